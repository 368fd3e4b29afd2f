#pragma once
// TV advertising: the club's ad settings, the ad files found in the ad folder
// and the rules that turn them into a status per file and a lane playlist.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <tsl/ordered_map.h>

#include "models/date_time.h"
#include "models/enums.h"
#include "models/json.h"

namespace velmora {

// Per-file settings of one ad image.
struct TvAdItem {
    std::optional<QString> advertiser = {}; // blank counts as none
    std::optional<int> seconds = {};        // none uses the settings' default
    std::optional<QString> startDate = {};  // date key yyyy-MM-dd
    std::optional<QString> endDate = {};    // date key yyyy-MM-dd
    bool enabled = true;

    bool operator==(const TvAdItem&) const = default;

    // The item of a file without settings of its own: enabled, nothing set.
    static TvAdItem defaults() { return {}; }
    bool isDefault() const;

    Json toJson() const;
    static TvAdItem fromJson(const Json& json);

    struct Changes {
        std::optional<QString> advertiser = {}; // give blank text to clear
        std::optional<int> seconds = {};
        bool clearSeconds = false;
        std::optional<QString> startDate = {};
        bool clearStartDate = false;
        std::optional<QString> endDate = {};
        bool clearEndDate = false;
        std::optional<bool> enabled = {};
    };
    // A clearing flag wins over a given value; nothing is clamped here.
    TvAdItem copyWith(const Changes& changes) const;
};

using TvAdItemMap = tsl::ordered_map<QString, TvAdItem>;

struct TvAdSettings {
    static constexpr int minSeconds = 3;
    static constexpr int maxSeconds = 120;
    static constexpr int defaultSecondsValue = 10;

    bool enabled = false;
    std::optional<QString> folderPath = {}; // none: the ad library's default folder
    int defaultSeconds = defaultSecondsValue;
    bool playOnIdleLanes = true;
    bool playBeforeMatchStarts = true;
    bool showLaneNumber = true;
    TvAdItemMap items; // keyed by file name, insertion order kept

    bool operator==(const TvAdSettings&) const = default;

    static TvAdSettings defaults() { return {}; }

    Json toJson() const;
    // Null gives the defaults; an object is read leniently except for its
    // flags, which must be booleans. Anything else fails the read.
    static TvAdSettings fromJson(const Json& json);

    bool hasCustomFolder() const;
    TvAdItem itemFor(const QString& fileName) const;
    // A default item removes the file's entry; any other is set in place or
    // appended.
    TvAdSettings withItem(const QString& fileName, const TvAdItem& item) const;

    struct Changes {
        std::optional<bool> enabled = {};
        std::optional<QString> folderPath = {};
        bool clearFolderPath = false;
        std::optional<int> defaultSeconds = {};
        std::optional<bool> playOnIdleLanes = {};
        std::optional<bool> playBeforeMatchStarts = {};
        std::optional<bool> showLaneNumber = {};
        std::optional<TvAdItemMap> items = {};
    };
    // The resulting defaultSeconds is clamped to 3..120.
    TvAdSettings copyWith(const Changes& changes) const;
};

// One image file found in the ad folder.
struct TvAdFileInfo {
    QString id; // 16 lower-case hex digits from name, size and modification time
    QString fileName;
    QString path;
    std::optional<QString> contentType = {}; // none for an unsupported type
    TvAdFileProblem problem = TvAdFileProblem::none;

    bool operator==(const TvAdFileInfo&) const = default;
};

// One ad image ready to serve.
struct TvAdAsset {
    QByteArray bytes;
    QString contentType;
    QString entityTag; // the file's id in double quotes

    bool operator==(const TvAdAsset&) const = default;
};

// yyyy-MM-dd of the moment's local day.
QString tvAdDateKey(const DateTime& time);

TvAdStatus tvAdStatusFor(const TvAdFileInfo& file, const TvAdSettings& settings, const DateTime& now);

// The playing files in file-name order (case-insensitive), each as
// {"id", "url": "/ads/" + id, "seconds"}; a JSON array.
Json buildTvAdPlaylist(const TvAdSettings& settings, const QList<TvAdFileInfo>& files, const DateTime& now);

} // namespace velmora
