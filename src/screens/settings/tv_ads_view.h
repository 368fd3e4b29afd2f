#pragma once
// What the TV ads page and each of its ad cards show, built from the ad
// settings, the last scan of the folder and today's date.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "data/display/tv_ad_library.h"
#include "models/date_time.h"
#include "models/tv_ad_settings.h"

namespace velmora {

class TvAdsTexts;

// "Mar 7, 2026" for "2026-03-07"; a key that does not parse as it is.
QString shortTvAdDate(const QString& dateKey);
// The seconds both drop-downs offer.
QList<int> tvAdSecondsChoices();

struct AdCardView {
    QString key; // "ad-" and the file name
    TvAdFileInfo file;
    TvAdItem item;
    TvAdStatus status = TvAdStatus::playing;
    QString statusLabel;
    // No problem and a known image type: the switch, the fields, the thumbnail.
    bool usable = false;
    // The seconds drop-down: "Default (n s)" (none), the choices, and the
    // item's own value last when it is none of them.
    QStringList secondsLabels;
    QList<std::optional<int>> secondsValues;
    int secondsIndex = 0;
    QString startsLabel;
    QString endsLabel;
    bool operator==(const AdCardView&) const = default;

    static AdCardView build(const TvAdFileInfo& file, const TvAdSettings& settings, const DateTime& now,
                            const TvAdsTexts& texts);
};

struct TvAdsView {
    enum class Body { spinner, empty, cards };

    bool enabled = false;
    QString enabledSubtitle;
    // The stored folder setting (empty for the default folder): a change
    // rescans.
    QString storedFolder;
    QString folderText;
    std::optional<QString> folderError;
    bool customFolder = false;
    bool canOpenFolder = false;
    bool refreshEnabled = false;
    bool playOnIdleLanes = true;
    bool playBeforeMatchStarts = true;
    bool showLaneNumber = true;
    // The index among tvAdSecondsChoices(), none when the stored default is
    // not one of them (the hint then names it).
    std::optional<int> secondsIndex;
    QString secondsHint;
    std::optional<QString> adsSubtitle;
    bool previewEnabled = false;
    Body body = Body::spinner;
    QList<AdCardView> cards;
    std::optional<QString> serverNotice;
    bool operator==(const TvAdsView&) const = default;

    struct Inputs {
        TvAdSettings settings;
        std::optional<TvAdFolderScan> scan;
        bool loading = true;
        bool serverAvailable = false;
        std::optional<QString> serverMessage;
        DateTime now;
    };
    static TvAdsView build(const Inputs& inputs, const TvAdsTexts& texts);
};

} // namespace velmora
