/*
 * Builds route names from lane ids and app sections, and takes lane display names apart again. The
 * parsing functions answer none for a name or id of another form instead of throwing, so a caller
 * can try them in turn on any route name.
 */
#include "screens/shell/app_routes.h"

#include <QRegularExpression>

namespace velmora {

QString AppRoutes::displayForLane(const QString& laneId)
{
    // The id goes in as given; only reading trims, so an id with blanks around it comes back
    // without them.
    return displayPrefix + laneId;
}

std::optional<QString> AppRoutes::laneIdFromDisplayRoute(const std::optional<QString>& routeName)
{
    // The slash that ends the prefix matters: "/display-remote/a/b" does not start with
    // "/display/" and is refused here.
    if (!routeName || !routeName->startsWith(displayPrefix))
        return std::nullopt;
    const QString laneId = routeName->mid(displayPrefix.size()).trimmed();
    if (laneId.isEmpty())
        return std::nullopt;
    return laneId;
}

std::optional<RemoteLaneDisplayRoute> AppRoutes::remoteLaneRouteFromName(const std::optional<QString>& routeName)
{
    if (!routeName || !routeName->startsWith(displayRemotePrefix))
        return std::nullopt;
    QStringList pieces;
    // Blank pieces are dropped, so doubled or trailing slashes do no harm:
    // "/display-remote/ab//lane_3/" gives "ab" and "lane_3", while a third non-blank piece makes
    // the name invalid.
    for (const QString& piece : routeName->mid(displayRemotePrefix.size()).trimmed().split(QLatin1Char('/'))) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            pieces << trimmed;
    }
    if (pieces.size() != 2)
        return std::nullopt;
    return RemoteLaneDisplayRoute{pieces[0], pieces[1]};
}

std::optional<qint64> AppRoutes::laneNumberFromLaneId(const QString& laneId)
{
    // Static, so the pattern is built once. The anchors refuse "lane_3b"; "LANE_007" passes and
    // gives 7.
    static const QRegularExpression pattern(QStringLiteral("^lane_(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(laneId.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    // \d also matches digits of other scripts; toLongLong refuses those.
    const qint64 number = match.captured(1).toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return number;
}

QString toString(AppSection section)
{
    // Without a default case the compiler can warn when a new section is not handled; the empty
    // string below is for a value outside the enumeration.
    switch (section) {
    case AppSection::home: return QStringLiteral("AppSection.home");
    case AppSection::setup: return QStringLiteral("AppSection.setup");
    case AppSection::newMatch: return QStringLiteral("AppSection.newMatch");
    case AppSection::history: return QStringLiteral("AppSection.history");
    case AppSection::settings: return QStringLiteral("AppSection.settings");
    case AppSection::rules: return QStringLiteral("AppSection.rules");
    case AppSection::about: return QStringLiteral("AppSection.about");
    }
    return {};
}

QString routeFor(AppSection section)
{
    switch (section) {
    case AppSection::home: return AppRoutes::home;
    case AppSection::setup: return AppRoutes::setup;
    // This route is typed by its arguments, so only its name is returned and the page is named
    // without a request.
    case AppSection::newMatch: return AppRoutes::newMatch.name;
    case AppSection::history: return AppRoutes::history;
    case AppSection::settings: return AppRoutes::applicationSettings;
    case AppSection::rules: return AppRoutes::rules;
    case AppSection::about: return AppRoutes::about;
    }
    return {};
}

} // namespace velmora
