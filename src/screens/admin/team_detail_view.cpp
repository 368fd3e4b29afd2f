/*
 * Turns the store's records about one team into plain values that a page can show and compare.
 * TeamDetailView::build looks the team up, copies its summary, fills the roster and the pick
 * lists, then hands the team's matches to achievementsOf, which TeamAchievementsView::from also
 * uses for an unfiltered list. There one Best each for game, frame and series takes in candidates
 * match by match and gives its text at the end. Because a tie keeps the earlier candidate, the
 * order of the matches decides which date is shown.
 */
#include "screens/admin/team_detail_view.h"

#include <algorithm>
#include <functional>

#include "l10n/app_localizations.h"
#include "l10n/club_texts.h"
#include "models/record_support.h"
#include "state/app_store.h"
#include "utils/date_utils.h"
#include "utils/scoring_utils.h"

namespace velmora {

namespace {

// A running maximum with a description of where it was reached. Offered 180, 200 and another 200,
// it ends with the first 200 and that one's detail.
struct Best {
    std::optional<int> value;
    QString detail;
    // Only a strictly greater value replaces: a tie keeps the first met.
    void offer(int candidate, const std::function<QString()>& describe)
    {
        // Tested before describe() is called, so the text is built only for a candidate that wins.
        // While the value is unset the first candidate gets in, even a 0.
        if (value && candidate <= *value)
            return;
        value = candidate;
        detail = describe();
    }
    QString text(const ClubTexts& texts) const
    {
        if (!value)
            return texts.noAchievementValue();
        const QString number = QString::number(*value);
        // The detail can be blank, as for a series whose match has no readable date; the number
        // then stands alone.
        return detail.trimmed().isEmpty() ? number : texts.achievementValue(number, detail);
    }
};

QString matchDateText(const LeagueMatch& match)
{
    const std::optional<DateTime> date = tryParseDate(match.date);
    return date ? formatShortDate(*date) : QString();
}

// Works on pointers into the caller's matches and keeps none of them: the result holds only a flag
// and finished strings.
TeamAchievementsView achievementsOf(const QList<const LeagueMatch*>& matches, const QString& teamId,
                                    const AppLocalizations& texts)
{
    const auto& t = texts.table<ClubTexts>();
    Best game, frame, series;
    TeamAchievementsView view;
    for (const LeagueMatch* each : matches) {
        const LeagueMatch& match = *each;
        // Needed for from(), which passes its list on unfiltered; build() has already made the
        // same selection.
        if (match.status != MatchStatus::completed || (match.team1Id != teamId && match.team2Id != teamId))
            continue;
        view.hasCompletedMatches = true;
        const QString date = matchDateText(match);
        for (const MatchGame& played : match.gameSets) {
            const auto score = std::find_if(played.teamScores.begin(), played.teamScores.end(),
                                            [&](const TeamGameScore& s) { return s.teamId == teamId; });
            // A game without a score of this team adds no game or frame candidate, while the
            // match's series is still offered below.
            if (score == played.teamScores.end())
                continue;
            // Stored positions count from 0 and shown numbers from 1, so index 2 reads as game 3;
            // the frames are numbered the same way.
            const int gameNumber = played.index + 1;
            game.offer(score->totalScore(), [&] { return t.gameDetail(gameNumber, date); });
            for (qsizetype f = 0; f < score->frames.size(); ++f)
                frame.offer(score->frames[f].frameScore, [&] { return t.frameDetail(gameNumber, int(f) + 1, date); });
        }
        series.offer(seriesTotal(match, teamId), [&] { return date; });
    }
    view.highGame = game.text(t);
    view.highSeries = series.text(t);
    view.highFrame = frame.text(t);
    return view;
}

} // namespace

TeamAchievementsView TeamAchievementsView::from(const QList<LeagueMatch>& matches, const QString& teamId,
                                                const AppLocalizations& texts)
{
    QList<const LeagueMatch*> refs;
    refs.reserve(matches.size());
    for (const LeagueMatch& match : matches)
        refs.append(&match);
    return achievementsOf(refs, teamId, texts);
}

TeamDetailView TeamDetailView::build(const AppStore& store, const QString& teamId, const AppLocalizations& texts)
{
    const auto& t = texts.table<ClubTexts>();
    TeamDetailView view;
    view.teamId = teamId;
    const std::optional<Team> team = store.teamById(teamId);
    // An unknown id gives a view with only teamId filled in. The achievement texts then stay
    // empty, without even the text for a missing value.
    if (!team)
        return view;
    view.found = true;
    view.teamName = team->name;
    view.locked = store.isTeamRosterLocked(teamId);
    view.offersOverride = view.locked && store.isAdminSession();
    view.leagueName = store.leagueName(team->leagueId);
    view.captainName = store.playerName(team->captainId);
    view.captainId = team->captainId;
    view.hint = view.locked ? t.rosterLockedHint() : t.rosterAddHint();

    const QList<Player> roster = store.playersForTeam(teamId, true);
    view.rosterSize = QString::number(roster.size());
    view.captainChoices.append({t.noCaptainAssigned(), QString()});
    for (const Player& player : roster) {
        // An inactive player keeps a roster row and counts in rosterSize, but is not offered as
        // captain.
        if (player.isActive)
            view.captainChoices.append({player.name(), player.id});
        // The team's captainId may be unset; it then equals no player's id and no row is marked.
        view.roster.append(RosterRow{player.id, player.name(),
                                     t.rosterRowSubtitle(player.id, player.phone.isEmpty() ? t.noPhone() : player.phone,
                                                         player.isActive ? t.activeStatus() : t.inactiveStatus()),
                                     team->captainId == player.id});
    }
    for (const Player& player : store.assignablePlayersForTeam(teamId)) {
        view.assignable.append(
            {t.existingBowlerChoice(player.name(), player.id, store.playerRosterSummary(player.id)), player.id});
        view.assignableByName.append({player.name(), player.id});
    }
    // Only the team's completed matches, newest first as the store lists
    // them, without copying the club's matches on every refresh.
    QList<const LeagueMatch*> played;
    for (const auto& [id, match] : store.matchRecords())
        if (match.status == MatchStatus::completed && (match.team1Id == teamId || match.team2Id == teamId))
            played.append(&match);
    // Descending by date, so of two equal bests the one from the match sorted first is shown. The
    // stable sort leaves matches of the same date in the order they were collected.
    std::stable_sort(played.begin(), played.end(),
                     [](const LeagueMatch* a, const LeagueMatch* b) { return a->date > b->date; });
    view.achievements = achievementsOf(played, teamId, texts);
    return view;
}

} // namespace velmora
