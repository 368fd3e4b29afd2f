/*
 * Builds a league's matchup index from its calendar, saved lane assignments and matches, and holds
 * the small rules around it. Matchup ids are made from league, day and lane pair by one helper, so
 * a planned night and a match played on it meet under the same key. rebuildMatchups does the main
 * work in two passes, first over the nights of each league, then over the matches, with the
 * match's own fields written last. linkedMatch answers the same question for a single night and
 * pair, by id first and by local day second. Calendars that cannot be read count as empty.
 */
#include "state/schedule_rules.h"

#include <QHash>
#include <algorithm>

#include "models/errors.h"
#include "models/record_support.h"
#include "utils/schedule_utils.h"

namespace velmora::schedule {

namespace {

std::optional<QString> nonBlank(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

std::optional<QString> nonBlank(const std::optional<QString>& text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

// Lookups of a league's matches by matchup id and by night and lane pair;
// the first match in stored order wins either way.
struct LeagueMatchIndex {
    // The values are positions in the list of parsed matches, not in the record map.
    QHash<QString, qsizetype> byMatchupId;
    QHash<QPair<qint64, int>, qsizetype> byDayAndPair;
};

// The local day of an instant: its Julian day and its date-only text.
struct LocalDay {
    qint64 julianDay = 0;
    QString text;
};

// Local days and stored times, each worked out once per rebuild: time-zone
// lookups and date parsing are the dear part of it, and many matches share
// a night.
class LocalDays {
public:
    // Keyed by the instant, so equal times written differently share an entry. The result is
    // returned as a copy because a later insert may move what the hash holds.
    LocalDay of(const DateTime& time)
    {
        const qint64 instant = time.microsecondsSinceEpoch();
        auto it = m_byInstant.constFind(instant);
        if (it == m_byInstant.constEnd())
            it = m_byInstant.insert(instant, LocalDay{time.toLocal().date().toJulianDay(), dateOnly(time)});
        return it.value();
    }
    // A text that does not parse is remembered as none, so it is not tried again either.
    std::optional<DateTime> parse(const QString& text)
    {
        auto it = m_parsed.constFind(text);
        if (it == m_parsed.constEnd())
            it = m_parsed.insert(text, tryParseDate(text));
        return it.value();
    }

private:
    QHash<qint64, LocalDay> m_byInstant;
    QHash<QString, std::optional<DateTime>> m_parsed;
};

// A match's stored time read once; none when it does not parse.
struct ParsedMatch {
    const LeagueMatch* match = nullptr;
    std::optional<LocalDay> day;
};

// Anything from the "T" on is cut off, so a day and a full time of that day give the same id:
// "2025-01-08T19:00", pair 3 and league "L1" make "matchup-L1-2025-01-08-3".
QString matchupIdForDay(const QString& day, int lanePair, const QString& leagueId)
{
    const qsizetype t = day.indexOf(QLatin1Char('T'));
    return QStringLiteral("matchup-") + leagueId + QLatin1Char('-') + (t < 0 ? day : day.left(t)) + QLatin1Char('-')
           + QString::number(lanePair);
}

// Only a format error is turned into an empty calendar; other exceptions go on to the caller.
QList<LeagueNight> playableNights(const League& league)
{
    try {
        return buildPlayableLeagueNights(league);
    } catch (const FormatException&) {
        return {};
    }
}

MatchupStatus statusOf(const LeagueMatch& match)
{
    return matchupStatusForMatch(match);
}

// Everything of the match that the index follows, absent values included.
void takeMatchFields(LeagueMatchup& matchup, const LeagueMatch& match)
{
    matchup.matchId = match.id;
    matchup.scorecardModeAtStart = match.scorecardModeAtStart;
    matchup.scoringLaneNumber = match.scoringLaneNumber;
    matchup.status = statusOf(match);
    // Blank ids and names are stored as none, and they replace what the matchup held before.
    matchup.team1Id = nonBlank(match.team1Id);
    matchup.team2Id = nonBlank(match.team2Id);
    matchup.team1NameSnapshot = nonBlank(match.team1NameSnapshot);
    matchup.team2NameSnapshot = nonBlank(match.team2NameSnapshot);
}

} // namespace

QString scheduledMatchupId(const DateTime& date, int lanePair, const QString& leagueId)
{
    return matchupIdForDay(dateOnly(date), lanePair, leagueId);
}

MatchupStatus matchupStatusForMatch(const LeagueMatch& match)
{
    switch (match.status) {
    case MatchStatus::completed: return MatchupStatus::completed;
    case MatchStatus::inProgress: return MatchupStatus::inProgress;
    case MatchStatus::planned: break;
    }
    return MatchupStatus::scheduled;
}

bool sameMatchupFields(const LeagueMatch& a, const LeagueMatch& b)
{
    // Where the index files the match, then what it copies of it.
    if (a.leagueId != b.leagueId || a.matchupId != b.matchupId || a.date != b.date || a.lanePair != b.lanePair)
        return false;
    // Both matches go through the function the rebuild uses, so a field added there is compared
    // here without a further change.
    LeagueMatchup fromA;
    LeagueMatchup fromB;
    takeMatchFields(fromA, a);
    takeMatchFields(fromB, b);
    return fromA == fromB;
}

QList<Team> leagueTeams(const RecordMap<Team>& teams, const QString& leagueId)
{
    QList<Team> out;
    for (const auto& [id, team] : teams)
        if (team.leagueId == leagueId)
            out.append(team);
    // The stable sort keeps teams with the same number in stored order, which makes the result
    // repeatable.
    std::stable_sort(out.begin(), out.end(), [](const Team& a, const Team& b) { return a.teamNumber < b.teamNumber; });
    return out;
}

QList<LaneAssignment> assignmentsForDate(const League& league, const DateTime& date, const QList<Team>& teamsOfLeague)
{
    try {
        return assignmentsForLeagueDate(date, league, teamsOfLeague);
    } catch (const FormatException&) {
        // A start date that does not parse has no calendar; saved lists
        // are answered before the calendar is read.
        return {};
    }
}

QList<DateTime> playableDates(const League& league)
{
    try {
        return buildPlayableLeagueDates(league);
    } catch (const FormatException&) {
        return {};
    }
}

std::optional<LeagueMatch> linkedMatch(const RecordMap<LeagueMatch>& matches, const DateTime& date, int lanePair,
                                       const QString& leagueId)
{
    // The whole map is searched by id before any match is judged by day. A match carrying this id
    // therefore wins over one merely played on that night and pair, even when it comes later in
    // the map.
    const QString scheduledId = scheduledMatchupId(date, lanePair, leagueId);
    for (const auto& [id, match] : matches)
        if (match.leagueId == leagueId && match.matchupId == scheduledId)
            return match;
    // Days are compared in local time, so the hour does not matter. A match whose time does not
    // parse can be linked by its id only.
    const QDate day = date.toLocal().date();
    for (const auto& [id, match] : matches) {
        if (match.leagueId != leagueId || match.lanePair != lanePair)
            continue;
        const std::optional<DateTime> played = tryParseDate(match.date);
        if (played && played->toLocal().date() == day)
            return match;
    }
    return std::nullopt;
}

// The nights come first because they fix the week numbers that the second pass looks up. That pass
// then adds matches the calendar does not account for and writes each match's own values into its
// matchup.
MatchupRebuild rebuildMatchups(const RecordMap<League>& leagues, const RecordMap<Team>& teams,
                               const RecordMap<LeagueMatch>& matches)
{
    // Every league match's time is parsed once; the nights look matches up
    // by hash instead of walking all of them per lane pair.
    LocalDays days;
    QList<ParsedMatch> parsed;
    parsed.reserve(qsizetype(matches.size()));
    QHash<QString, LeagueMatchIndex> indexByLeague;
    for (const auto& [id, match] : matches) {
        if (!match.leagueId)
            continue;
        // The entry points into `matches`, so that map must stay unchanged until the rebuild is
        // done.
        ParsedMatch entry{&match, std::nullopt};
        if (const std::optional<DateTime> played = days.parse(match.date))
            entry.day = days.of(*played);
        LeagueMatchIndex& index = indexByLeague[*match.leagueId];
        // This is the position the entry takes when it is appended at the end of the loop body.
        // Nothing between here and there may skip the append, or the positions in the index would
        // be off.
        const qsizetype at = parsed.size();
        if (match.matchupId && !index.byMatchupId.contains(*match.matchupId))
            index.byMatchupId.insert(*match.matchupId, at);
        if (entry.day) {
            const QPair<qint64, int> key{entry.day->julianDay, match.lanePair};
            if (!index.byDayAndPair.contains(key))
                index.byDayAndPair.insert(key, at);
        }
        parsed.append(entry);
    }

    QHash<QString, QList<Team>> teamsByLeague;
    for (const auto& [id, team] : teams)
        teamsByLeague[team.leagueId].append(team);
    // The same order as in leagueTeams. The rounds are built from this list, so another order
    // could pair the teams differently.
    for (auto it = teamsByLeague.begin(); it != teamsByLeague.end(); ++it)
        std::stable_sort(it->begin(), it->end(),
                         [](const Team& a, const Team& b) { return a.teamNumber < b.teamNumber; });

    MatchupRebuild out;
    QHash<QString, QHash<qint64, int>> weekByLeagueDay;
    for (const auto& [leagueKey, league] : leagues) {
        const QList<LeagueNight> nights = playableNights(league);
        // The reference stays valid because nothing is added to the outer hash until the next
        // league. A league without nights still gets an empty entry.
        QHash<qint64, int>& weekByDay = weekByLeagueDay[league.id];
        const QList<Team> leagueTeamList = teamsByLeague.value(league.id);
        const LeagueMatchIndex index = indexByLeague.value(league.id);
        // The rounds once per league; each night's round follows from its
        // week number, so the calendar is not rebuilt per night.
        const QList<RoundRobinRound> rounds = buildRoundRobinRounds(leagueTeamList);
        for (qsizetype i = 0; i < nights.size(); ++i) {
            const QString& day = nights.at(i).day;
            // Weeks count the playable nights from 1, so the third night in the list is week 3
            // whatever lies between the dates.
            const int week = int(i + 1);
            // Goes through the same conversion as the match times, so night and match agree on the
            // day they are looked up by.
            const qint64 julianDay = days.of(nights.at(i).date).julianDay;
            weekByDay.insert(julianDay, week);
            const MatchupWeekType weekType = weekTypeForSeason(league.totalWeeks, week);
            const auto saved = league.weeklyLaneAssignments.find(day);
            // An empty saved list counts as nothing saved, and the night falls back to the
            // round-robin round of its week.
            const bool hasSaved = saved != league.weeklyLaneAssignments.end() && !saved->second.isEmpty();
            const QList<LaneAssignment> assignments =
                hasSaved ? saved->second : assignmentsForRoundOfWeek(rounds, week, day);
            for (const LaneAssignment& assignment : assignments) {
                const QString id = matchupIdForDay(day, assignment.lanePair, league.id);
                const LeagueMatch* linked = nullptr;
                // The id is tried before day and pair, as in linkedMatch, so both pick the same
                // match for a night.
                if (const auto found = index.byMatchupId.constFind(id); found != index.byMatchupId.constEnd())
                    linked = parsed.at(found.value()).match;
                else if (const auto same = index.byDayAndPair.constFind({julianDay, assignment.lanePair});
                         same != index.byDayAndPair.constEnd())
                    linked = parsed.at(same.value()).match;

                LeagueMatchup matchup;
                matchup.id = id;
                matchup.leagueId = league.id;
                matchup.weekNumber = week;
                matchup.date = assignment.date;
                matchup.lanePair = assignment.lanePair;
                matchup.weekType = weekType;
                // The name is the team's current one; no team id, or an id without a record, gives
                // none.
                const auto teamName = [&teams](const std::optional<QString>& teamId) -> std::optional<QString> {
                    if (!teamId)
                        return std::nullopt;
                    const auto team = teams.find(*teamId);
                    return team == teams.end() ? std::nullopt : std::optional<QString>(team->second.name);
                };
                if (linked) {
                    // A team the match leaves blank is filled from the assignment. This lasts only
                    // while the second pass does not file the match under this same id, since it
                    // then writes the match's own fields, blanks included.
                    matchup.team1Id = nonBlank(linked->team1Id) ? nonBlank(linked->team1Id) : assignment.team1Id;
                    matchup.team2Id = nonBlank(linked->team2Id) ? nonBlank(linked->team2Id) : assignment.team2Id;
                    matchup.status = statusOf(*linked);
                    matchup.matchId = linked->id;
                    matchup.scorecardModeAtStart = linked->scorecardModeAtStart;
                    matchup.scoringLaneNumber = linked->scoringLaneNumber;
                    matchup.team1NameSnapshot = nonBlank(linked->team1NameSnapshot)
                                                    ? nonBlank(linked->team1NameSnapshot)
                                                    : teamName(assignment.team1Id);
                    matchup.team2NameSnapshot = nonBlank(linked->team2NameSnapshot)
                                                    ? nonBlank(linked->team2NameSnapshot)
                                                    : teamName(assignment.team2Id);
                } else {
                    matchup.team1Id = assignment.team1Id;
                    matchup.team2Id = assignment.team2Id;
                    matchup.team1NameSnapshot = teamName(assignment.team1Id);
                    matchup.team2NameSnapshot = teamName(assignment.team2Id);
                }
                // If a night lists the same lane pair twice, both share one id and the later
                // assignment stays.
                out.matchups.insert_or_assign(id, std::move(matchup));
            }
        }
    }

    for (const ParsedMatch& entry : parsed) {
        const LeagueMatch& match = *entry.match;
        const QString& leagueId = *match.leagueId;
        const std::optional<QString> ownId = nonBlank(match.matchupId);
        // A match with neither an id nor a readable time has no night to
        // file it under.
        if (!ownId && !entry.day)
            continue;
        // The match's own id goes before its day. A match moved to another night thus stays with
        // the matchup it names.
        const QString key = ownId ? *ownId : matchupIdForDay(entry.day->text, match.lanePair, leagueId);

        const auto league = leagues.find(leagueId);
        int week = 0;
        MatchupWeekType weekType = MatchupWeekType::regular;
        if (league != leagues.end()) {
            // The league's current week stands in when the match has no readable day or its day is
            // no playable night. With current week 5, a match on a skipped night gets week 5,
            // while one on the third night gets 3.
            week = league->second.currentWeek;
            if (entry.day) {
                const auto weeks = weekByLeagueDay.constFind(leagueId);
                if (weeks != weekByLeagueDay.constEnd())
                    week = weeks->value(entry.day->julianDay, week);
            }
            // Week 0 remains when the league is unknown or its current week is 0; the type then
            // stays regular and a new matchup is filed under week 1.
            if (week >= 1)
                weekType = weekTypeForSeason(league->second.totalWeeks, week);
        }

        auto existing = out.matchups.find(key);
        // Reached by matches that no assignment led to, such as one on a skipped night or with an
        // id of its own. For a matchup already there, date, week and lane pair stay as the
        // calendar set them.
        if (existing == out.matchups.end()) {
            LeagueMatchup matchup;
            matchup.id = key;
            matchup.leagueId = leagueId;
            matchup.lanePair = match.lanePair;
            matchup.date = entry.day ? entry.day->text : match.date;
            matchup.weekNumber = week > 0 ? week : 1;
            matchup.weekType = weekType;
            existing = out.matchups.insert({key, std::move(matchup)}).first;
        }
        // If several matches share a key, the values of the last one in stored order remain.
        takeMatchFields(existing.value(), match);

        // Reports the id worked out for a match that had none, paired with the id of that match.
        if (!ownId)
            out.matchupIdsGiven.append({match.id, key});
    }
    return out;
}

QStringList toggledSkipDates(const QStringList& skipDates, const QString& day)
{
    QStringList out = skipDates;
    // Every copy of the day is removed, so one toggle is enough even if the list held it twice.
    // The list is then freed of other duplicates and sorted as text: toggling "2025-01-08" on
    // "2025-01-15", "2025-01-01" puts it between them.
    if (out.contains(day))
        out.removeAll(day);
    else
        out.append(day);
    out.removeDuplicates();
    std::sort(out.begin(), out.end());
    return out;
}

WeeklyLaneAssignments withSavedAssignments(const WeeklyLaneAssignments& saved, const QString& day,
                                           const QList<LaneAssignment>& assignments)
{
    QList<LaneAssignment> filed;
    filed.reserve(assignments.size());
    for (const LaneAssignment& assignment : assignments)
        filed.append(assignment.copyWith(day));
    WeeklyLaneAssignments out = saved;
    // Replaces the whole list of that night and leaves other nights alone. Saving an empty list
    // makes the rebuild use the round-robin pairing again.
    out.insert_or_assign(day, std::move(filed));
    return out;
}

int advancedWeek(int currentWeek, int totalWeeks)
{
    // The season's last week is the ceiling: week 12 of 12 stays 12. The inner max keeps the upper
    // bound at 1 or more, as std::clamp needs bounds in order, so a season of 0 weeks gives 1.
    return std::clamp(currentWeek + 1, 1, std::max(1, totalWeeks));
}

} // namespace velmora::schedule
