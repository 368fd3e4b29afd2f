#pragma once
// Route names of the application, the arguments of the routes whose page
// needs some, and the helpers that build and take apart the lane display
// names. Every group of screens opens the pages of the others by these
// names only; the route table above the groups builds the pages.
#include <QList>
#include <QString>
#include <optional>

#include "models/date_time.h"
#include "widgets/app_section.h"
#include "widgets/asset_bundle.h"

namespace velmora {

// A route whose page is opened with a value of `Arguments`.
template<typename Arguments>
struct TypedRoute {
    QString name;
};

// What the match setup page is opened with; every part optional.
struct NewMatchRequest {
    std::optional<QString> leagueId;
    std::optional<DateTime> date;
    std::optional<int> lanePair;
    std::optional<QList<int>> allowedLanePairs;
    bool operator==(const NewMatchRequest&) const = default;
};

struct TeamDetailArguments {
    QString teamId;
};

struct LeagueDetailArguments {
    QString leagueId;
};

struct PlayerDetailArguments {
    QString playerId;
};

struct GameScoringArguments {
    QString matchId;
    int gameIndex = 0;
};

struct MatchSummaryArguments {
    QString matchId;
};

struct WhatsNewArguments {
    AssetBundle assets = AssetBundle::standard();
};

// A PDF of the assets folder shown under `title`.
struct DocumentArguments {
    QString title;
    QString assetPath;
    AssetBundle assets = AssetBundle::standard();
};

struct LegalNoticesArguments {
    QString versionLabel;
};

// The parts of "/display-remote/<club key>/<lane id>".
struct RemoteLaneDisplayRoute {
    QString clubKey;
    QString laneId;
    bool operator==(const RemoteLaneDisplayRoute&) const = default;
};

class AppRoutes {
public:
    AppRoutes() = delete;

    static inline const QString home = QStringLiteral("/");
    static inline const QString welcome = QStringLiteral("/welcome");
    static inline const QString setup = QStringLiteral("/setup");
    static inline const QString club = QStringLiteral("/club");
    static inline const QString leagues = QStringLiteral("/leagues");
    static inline const QString teams = QStringLiteral("/teams");
    static inline const QString players = QStringLiteral("/players");
    static inline const QString devices = QStringLiteral("/devices");
    static inline const QString deviceSettings = QStringLiteral("/device-settings");
    static inline const QString branding = QStringLiteral("/branding");
    static inline const QString applicationSettings = QStringLiteral("/application-settings");
    static inline const QString tvDisplays = QStringLiteral("/settings/tv-displays");
    static inline const QString tvAds = QStringLiteral("/settings/tv-displays/ads");
    static inline const QString presentation = QStringLiteral("/settings/presentation");
    static inline const QString advanced = QStringLiteral("/settings/advanced");
    static inline const QString dataRecovery = QStringLiteral("/data-recovery");
    static inline const QString quickStart = QStringLiteral("/quick-start");
    static inline const QString history = QStringLiteral("/history");
    static inline const QString rules = QStringLiteral("/rules");
    static inline const QString about = QStringLiteral("/about");
    // The scorer tablet's own device page.
    static inline const QString scorekeeperDevice = QStringLiteral("/scorekeeper-device");
    // The setup code page, pushed for the scan result it is closed with.
    static inline const QString pairingCode = QStringLiteral("/setup-code");

    // The pages opened over the one that shows the record.
    // Opened bare (on its defaults) or with a request.
    static inline const TypedRoute<NewMatchRequest> newMatch{QStringLiteral("/new-match")};
    static inline const TypedRoute<TeamDetailArguments> teamDetail{QStringLiteral("/teams/detail")};
    static inline const TypedRoute<LeagueDetailArguments> leagueDetail{QStringLiteral("/leagues/detail")};
    static inline const TypedRoute<PlayerDetailArguments> playerDetail{QStringLiteral("/players/detail")};
    static inline const TypedRoute<GameScoringArguments> gameScoring{QStringLiteral("/match/scoring")};
    static inline const TypedRoute<MatchSummaryArguments> matchSummary{QStringLiteral("/match/summary")};
    static inline const TypedRoute<WhatsNewArguments> whatsNew{QStringLiteral("/about/whats-new")};
    static inline const TypedRoute<DocumentArguments> document{QStringLiteral("/about/document")};
    static inline const TypedRoute<LegalNoticesArguments> legalNotices{QStringLiteral("/about/legal-notices")};

    static inline const QString displayPrefix = QStringLiteral("/display/");
    static inline const QString displayRemotePrefix = QStringLiteral("/display-remote/");

    // "/display/" followed by the lane id.
    static QString displayForLane(const QString& laneId);
    // The trimmed rest of a "/display/" name; none when empty or another start.
    static std::optional<QString> laneIdFromDisplayRoute(const std::optional<QString>& routeName);
    // Exactly two non-empty pieces after "/display-remote/": club key, lane id.
    static std::optional<RemoteLaneDisplayRoute> remoteLaneRouteFromName(const std::optional<QString>& routeName);
    // The number of "lane_<digits>" (any letter case, surrounding blanks
    // allowed); none when it does not match or overflows 64 bits.
    static std::optional<qint64> laneNumberFromLaneId(const QString& laneId);
};

// "AppSection." followed by the value's name.
QString toString(AppSection section);
// The route the section navigation goes to.
QString routeFor(AppSection section);

} // namespace velmora
