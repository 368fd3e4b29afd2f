/*
 * Turns the store's records about one bowler into display strings, with a fallback text wherever a
 * record or field is absent. build() looks the player up first and stops there if the id is
 * unknown. The record, rosters and lifetime places ignore the page's filters, the season choices
 * come from all the bowler's leagues, the league choices follow the season, and the statistics and
 * history follow both filters. Filter choices use an empty value for "all".
 */
#include "screens/admin/player_detail_view.h"

#include <QSet>
#include <algorithm>

#include "l10n/app_localizations.h"
#include "l10n/club_texts.h"
#include "models/record_support.h"
#include "state/app_store.h"
#include "utils/date_utils.h"

namespace velmora {

namespace {

// A stored signup date that is not a date (an edited backup) shows as it
// is stored rather than breaking the page.
QString signupDateText(const Player& player)
{
    const std::optional<DateTime> date = tryParseDate(player.signupDate);
    return date ? formatShortDate(*date) : player.signupDate;
}

// Shows only the year of a readable date. Otherwise it falls back to the stored text in full, as
// signupDateText does.
QString memberSinceText(const Player& player)
{
    const std::optional<DateTime> date = tryParseDate(player.signupDate);
    return date ? QString::number(date->year()) : player.signupDate;
}

QString playerDetailViewOrNotSet(const QString& text, const ClubTexts& texts)
{
    return text.isEmpty() ? texts.valueNotSet() : text;
}

QString matchDate(const LeagueMatch& match)
{
    const std::optional<DateTime> date = tryParseDate(match.date);
    return date ? formatShortDate(*date) : match.date;
}

PlayerDetailView::StandingRow standingRow(const QString& label, const PlayerLifetimeStatStanding& standing,
                                          const ClubTexts& texts)
{
    // Without a rank the total is forced to 0, whatever the standing's value holds. Rank 2 with
    // value 310 gives "2" and "310"; no rank with value 310 gives the unranked text and "0".
    return {label, standing.rank ? QString::number(*standing.rank) : texts.unranked(),
            QString::number(standing.rank ? standing.value : 0)};
}

} // namespace

std::optional<QString> leagueFilterAfterSeason(const QList<League>& bowlerLeagues,
                                               const std::optional<QString>& leagueFilter,
                                               const std::optional<QString>& season)
{
    if (!leagueFilter)
        return std::nullopt;
    // Both seasons are trimmed, so a league stored as "Fall " matches the choice "Fall"; case
    // still counts. A filter on a Fall league survives choosing Fall or no season and is dropped
    // when Spring is chosen.
    for (const League& league : bowlerLeagues)
        if (league.id == *leagueFilter && (!season || league.season.trimmed() == season->trimmed()))
            return leagueFilter;
    return std::nullopt;
}

QString averagePerGame(int totalScore, int games)
{
    // The cast keeps the fraction: 451 pins in 3 games is 150.33 and prints "150.3". The zero test
    // comes first so that nothing is divided by zero.
    return QString::number(games == 0 ? 0.0 : double(totalScore) / double(games), 'f', 1);
}

QList<League> PlayerDetailView::bowlerLeagues(const AppStore& store, const QString& playerId)
{
    // A set, because many matches share one league. Matches without a league add nothing.
    QSet<QString> ids;
    for (const LeagueMatch& match : store.matchesForPlayer(playerId))
        if (match.leagueId)
            ids.insert(*match.leagueId);
    QList<League> leagues;
    // Walking the store's leagues instead of the ids yields full records and skips an id whose
    // league is no longer in the store.
    for (const League& league : store.leagues())
        if (ids.contains(league.id))
            leagues.append(league);
    // The stable sort leaves leagues with equal season and name in the store's order, so the list
    // does not shuffle between builds.
    std::stable_sort(leagues.begin(), leagues.end(), [](const League& a, const League& b) {
        const QString seasonA = a.season.toLower(), seasonB = b.season.toLower();
        if (seasonA != seasonB)
            return seasonA < seasonB;
        return a.name.toLower() < b.name.toLower();
    });
    return leagues;
}

PlayerDetailView PlayerDetailView::build(const AppStore& store, const QString& playerId,
                                         const std::optional<QString>& season, const std::optional<QString>& leagueId,
                                         const AppLocalizations& texts)
{
    const auto& t = texts.table<ClubTexts>();
    PlayerDetailView view;
    const std::optional<Player> player = store.playerById(playerId);
    // An unknown id returns the default view. Its active field is still true, so found must be
    // tested before any other field is used.
    if (!player)
        return view;
    view.found = true;
    view.title = player->name();
    view.active = player->isActive;
    const QString sex =
        !player->sex ? t.valueNotSet() : (*player->sex == PlayerSex::male ? t.sexMale() : t.sexFemale());
    view.details = {
        {t.bowlerIdLabel(), player->id},
        {t.firstNameLabel(), player->firstName},
        {t.lastNameLabel(), player->lastName},
        {t.nicknameLabel(), playerDetailViewOrNotSet(player->nickname, t)},
        {t.phoneLabel(), playerDetailViewOrNotSet(player->phone, t)},
        {t.emailLabel(), playerDetailViewOrNotSet(player->email, t)},
        {t.sexLabel(), sex},
        {t.signupDateLabel(), signupDateText(*player)},
        {t.memberSinceLabel(), memberSinceText(*player)},
        {t.rosterSummaryLabel(), store.playerRosterSummary(playerId)},
        {t.statusLabel(), player->isActive ? t.activeStatus() : t.inactiveStatus()},
    };

    for (const TeamMembership& membership : store.membershipsForPlayer(playerId)) {
        // Ended memberships are left out; the page lists current rosters only.
        if (!membership.isActive)
            continue;
        const std::optional<League> league = store.leagueById(membership.leagueId);
        const std::optional<Team> team = store.teamById(membership.teamId);
        MembershipRow row;
        // The league or team record may be missing or have a blank name. The store's name lookup
        // by id then supplies the text, while season and team number use their "to be decided"
        // texts.
        row.league = league && !league->name.trimmed().isEmpty() ? league->name : store.leagueName(membership.leagueId);
        row.season = league && !league->season.trimmed().isEmpty() ? league->season : t.seasonTbd();
        row.teamNumber = team ? QString::number(team->teamNumber) : t.teamNumberTbd();
        row.teamName = team && !team->name.trimmed().isEmpty() ? team->name : store.teamName(membership.teamId);
        view.memberships.append(row);
    }

    const PlayerLifetimeStandings lifetime = store.lifetimeStandingsForPlayer(playerId);
    // With no lifetime figures the list stays empty instead of holding three unranked rows.
    if (!lifetime.isEmpty())
        view.standings = {standingRow(t.pinfallAchievement(), lifetime.pinfall, t),
                          standingRow(t.ringersAchievement(), lifetime.ringers, t),
                          standingRow(t.splitsAchievement(), lifetime.splits, t)};

    const QList<League> leagues = bowlerLeagues(store, playerId);
    QStringList seasons;
    for (const League& league : leagues) {
        const QString trimmed = league.season.trimmed();
        // Trimming before the duplicate test folds "Fall" and "Fall " into one choice. Blank
        // seasons are skipped, so the empty value below can only mean all seasons.
        if (!trimmed.isEmpty() && !seasons.contains(trimmed))
            seasons.append(trimmed);
    }
    std::sort(seasons.begin(), seasons.end());
    view.seasonChoices.append({t.allSeasons(), QString()});
    for (const QString& s : seasons)
        view.seasonChoices.append({s, s});
    view.leagueChoices.append({t.allLeagues(), QString()});
    // Narrowed by season alone. The chosen league does not shorten its own list, so another league
    // can be picked directly.
    for (const League& league : leagues)
        if (!season || league.season.trimmed() == season->trimmed())
            view.leagueChoices.append({store.leagueDisplayName(league), league.id});

    // The store takes league before season, the reverse of build()'s own order. Both are optional
    // strings, so a swap would still compile.
    const PlayerStats stats = store.statsForPlayer(playerId, leagueId, season);
    view.stats = {{t.matchesStat(), QString::number(stats.matches)},
                  {t.gamesStat(), QString::number(stats.games)},
                  {t.totalScoreStat(), QString::number(stats.totalScore)},
                  {t.averagePerGameStat(), averagePerGame(stats.totalScore, stats.games)}};

    // Rows keep the order in which the store returns the matches.
    for (const LeagueMatch& match : store.matchesForPlayer(playerId, leagueId, season))
        view.history.append(
            {match.id,
             t.matchRowTitle(store.matchTeamName(match, match.team1Id), store.matchTeamName(match, match.team2Id)),
             t.matchRowSubtitle(store.leagueName(match.leagueId), matchDate(match))});
    return view;
}

} // namespace velmora
