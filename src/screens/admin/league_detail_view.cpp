/*
 * Turns stored league records into ready-to-show strings and flags, reading the store without
 * changing it. build() looks the league up once and fills the sections in turn, with the selected
 * night deciding the marked chip and the lane board. initialSelectedDate() supplies a night before
 * the user has picked one. It takes that night from the same calendar helper as the chips, so
 * whenever the calendar has nights the opening night is one of them.
 */
#include "screens/admin/league_detail_view.h"

#include <QStringList>

#include "l10n/league_texts.h"
#include "models/record_support.h"
#include "state/app_store.h"
#include "utils/date_utils.h"
#include "utils/schedule_utils.h"

namespace velmora {

namespace {

LeagueLeaderboardEntry entry(const QString& id, const QString& name, int value, const QString& detail)
{
    return LeagueLeaderboardEntry{.id = id, .name = name, .value = value, .detail = detail};
}

// A calendar that cannot be built (no start date) has no nights.
QList<DateTime> calendarOf(const League& league)
{
    if (!tryParseDate(league.startDate))
        return {};
    return buildLeagueCalendarDates(league);
}

QString absenteeRuleText(const League& league, const LeagueTexts& texts)
{
    // Only the first score counts in static mode; value(0, 0) yields 0 for an empty list instead
    // of reading past its end.
    if (league.absenteeScoreMode == AbsenteeScoreMode::staticScore)
        return texts.staticRule(league.absenteeScores.value(0, 0));
    // The scores keep their stored order: 40, 35 and 30 become "40/35/30". An empty list passes an
    // empty string to the text.
    QStringList scores;
    for (int score : league.absenteeScores)
        scores << QString::number(score);
    return texts.decliningRule(scores.join(QLatin1Char('/')));
}

QString statusWords(MatchStatus status, const LeagueTexts& texts)
{
    switch (status) {
    case MatchStatus::planned: return texts.matchPlanned();
    case MatchStatus::inProgress: return texts.matchInProgress();
    case MatchStatus::completed: return texts.matchCompleted();
    }
    // Reached only by a value outside the three enumerators. Leaving out a default case lets the
    // compiler warn when a new status is added without words.
    return texts.matchInProgress();
}

// Ranks are positions in the incoming list; nothing is sorted or merged here. Equal values still
// get different ranks, so 381, 381 and 366 come out as ranks 1, 2 and 3.
LeagueDetailView::LeaderCard leaderCard(const QString& title, const QString& unit,
                                        const QList<LeagueLeaderboardEntry>& rows, const LeagueTexts& texts)
{
    LeagueDetailView::LeaderCard card{.title = title, .unit = unit};
    int rank = 0;
    for (const LeagueLeaderboardEntry& row : rows) {
        // A missing detail and one made only of spaces both end as an empty string, which the view
        // treats as blank. Other text keeps its spaces, because trimming serves the test alone.
        const QString detail = row.detail.value_or(QString());
        card.lines.append({.rank = texts.rank(++rank),
                           .name = row.name,
                           .detail = detail.trimmed().isEmpty() ? QString() : detail,
                           .value = texts.leaderValue(row.value, unit)});
    }
    return card;
}

} // namespace

const LeagueLeaderboards& previewLeagueLeaderboards()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and build() can use it without a copy.
    static const LeagueLeaderboards preview = [] {
        const QString season = QStringLiteral("Season to date");
        LeagueLeaderboards b;
        // The ids go no further than this set: leaderCard() copies name, detail and value, so no
        // sample id reaches the view.
        b.bowlerGames = {entry("demo_1", "Rita Kowalski", 71, "Team 4  -  Apr 14"),
                         entry("demo_2", "Hank Ostrowski", 69, "Team 2  -  Apr 07"),
                         entry("demo_3", "Dolores Brandt", 66, "Team 6  -  Apr 14")};
        b.bowlerSeries = {entry("demo_1", "Rita Kowalski", 192, "Team 4  -  Apr 14"),
                          entry("demo_4", "Walt Jaeger", 188, "Team 1  -  Apr 07"),
                          entry("demo_2", "Hank Ostrowski", 184, "Team 2  -  Apr 07")};
        b.teamGames = {entry("team_demo_1", "Team 4", 381, "Apr 14"), entry("team_demo_2", "Team 1", 372, "Apr 07"),
                       entry("team_demo_3", "Team 6", 366, "Apr 14")};
        b.teamSeries = {entry("team_demo_1", "Team 4", 1108, "Apr 14"), entry("team_demo_2", "Team 1", 1086, "Apr 07"),
                        entry("team_demo_3", "Team 2", 1074, "Apr 07")};
        b.teamFrames = {entry("team_demo_1", "Team 4", 66, "Game 2  -  Frame 4  -  Apr 14"),
                        entry("team_demo_2", "Team 1", 64, "Game 1  -  Frame 6  -  Apr 07"),
                        entry("team_demo_3", "Team 2", 63, "Game 3  -  Frame 1  -  Apr 07")};
        b.ringers = {entry("demo_5", "Gus Lindqvist", 18, season), entry("demo_1", "Rita Kowalski", 16, season),
                     entry("demo_6", "Marge Petrak", 15, season)};
        b.splits = {entry("demo_3", "Dolores Brandt", 9, season), entry("demo_4", "Walt Jaeger", 8, season),
                    entry("demo_6", "Marge Petrak", 7, season)};
        return b;
    }();
    return preview;
}

// Two cases end at now(): an unknown league id, and a league whose calendar is empty, for instance
// because its start date does not parse.
DateTime LeagueDetailView::initialSelectedDate(const AppStore& store, const QString& leagueId)
{
    if (const std::optional<League> league = store.leagueById(leagueId)) {
        const QList<DateTime> dates = calendarOf(*league);
        if (!dates.isEmpty())
            return dates.first();
    }
    return store.now();
}

LeagueDetailView LeagueDetailView::build(const AppStore& store, const QString& leagueId, const DateTime& selectedDate,
                                         const LeagueTexts& texts)
{
    LeagueDetailView view;
    view.leagueId = leagueId;
    const std::optional<League> found = store.leagueById(leagueId);
    // An unknown league returns a view with just the id set and found still false, so callers must
    // test found before relying on the other fields.
    if (!found)
        return view;
    const League& league = *found;
    view.found = true;
    view.title = store.leagueDisplayName(league);

    const QList<Team> teams = store.teamsForLeague(leagueId);
    const std::optional<DateTime> start = tryParseDate(league.startDate);
    // These nine rows are present for every league. A start date that does not parse leaves its
    // value empty instead of dropping the row, so the positions hold.
    view.summary = {
        {texts.season(), league.season},
        {texts.bowlingDay(), weekdayName(league.bowlingDay)},
        {texts.teams(), texts.ofCount(int(teams.size()), league.maxTeams)},
        {texts.startDate(), start ? formatShortDate(*start) : QString()},
        {texts.startTime(), formatStoredTime(league.startTime)},
        {texts.bowlers(), QString::number(league.requiredLineupSize)},
        {texts.currentWeek(), texts.ofCount(league.currentWeek, league.totalWeeks)},
        {texts.gamesPerNightShort(), QString::number(league.gamesPerNight)},
        {texts.absenteeRule(), absenteeRuleText(league, texts)},
    };
    // The tenth row needs both a recorded source and a source league that the store can still
    // find; otherwise it is left out.
    if (league.copiedFromLeagueId)
        if (const std::optional<League> source = store.leagueById(league.copiedFromLeagueId))
            view.summary.append({texts.copiedFrom(), store.leagueDisplayName(*source)});

    for (const StandingRow& row : store.standingsForLeague(leagueId))
        view.standings.append({.teamId = row.team.id,
                               .team = row.team.displayName(),
                               .wins = QString::number(row.wins),
                               .ties = QString::number(row.ties),
                               .losses = QString::number(row.losses),
                               .pins = QString::number(row.totalPins)});

    const LeagueLeaderboards boards = store.leagueLeaderboardsForLeague(leagueId);
    // The choice is made once for the whole set, so sample rows and real rows never appear side by
    // side on different cards.
    view.leadersPreview = boards.isEmpty();
    view.leadersSubtitle = view.leadersPreview ? texts.leadersPreviewSubtitle() : texts.leadersSubtitle();
    // Both branches are const lvalues of the same type, so this binds without a copy. boards must
    // therefore stay alive for as long as shown is used.
    const LeagueLeaderboards& shown = view.leadersPreview ? previewLeagueLeaderboards() : boards;
    view.leaderCards = {leaderCard(texts.teamHighGame(), texts.pinsUnit(), shown.teamGames, texts),
                        leaderCard(texts.teamHighSeries(), texts.pinsUnit(), shown.teamSeries, texts),
                        leaderCard(texts.teamHighFrames(), texts.pinsUnit(), shown.teamFrames, texts),
                        leaderCard(texts.ringerLeaders(), texts.ringersUnit(), shown.ringers, texts),
                        leaderCard(texts.splitLeaders(), texts.splitsUnit(), shown.splits, texts)};

    for (const DateTime& date : calendarOf(league)) {
        // The time of day is dropped before the lookup, so a night matches a skip date that is
        // stored as a bare date. A holiday still gets its chip, with the flag set and a suffix on
        // the label.
        const bool holiday = league.skipDates.contains(dateOnly(date));
        view.chips.append({.date = date,
                           .label = formatShortDate(date) + (holiday ? texts.holidaySuffix() : QString()),
                           .selected = sameDate(date, selectedDate),
                           .holiday = holiday});
    }

    // The board follows selectedDate even when that date is not on the calendar and no chip is
    // marked.
    view.board = LaneBoardView::build(store, league, selectedDate, texts);

    for (const LeagueMatch& match : store.matchesForLeague(leagueId)) {
        // A match whose date does not parse is still listed, with an empty date in its subtitle.
        const std::optional<DateTime> date = tryParseDate(match.date);
        view.matches.append(
            {.matchId = match.id,
             .title =
                 texts.matchTitle(store.matchTeamName(match, match.team1Id), store.matchTeamName(match, match.team2Id)),
             .subtitle = texts.matchSubtitle(date ? formatShortDate(*date) : QString(), formatLanePair(match.lanePair),
                                             statusWords(match.status, texts))});
    }
    return view;
}

} // namespace velmora
