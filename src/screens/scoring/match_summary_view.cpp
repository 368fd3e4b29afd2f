/*
 * Turns a stored match into a plain value that can be shown and compared. The store supplies the
 * match and its names, then each game gives one table with a row per team and, early in the list,
 * one result marble per team. Rows and marbles find a team's score through the same lookup, so the
 * two agree on who won.
 */
#include "screens/scoring/match_summary_view.h"

#include "l10n/app_localizations.h"
#include "l10n/score_entry_texts.h"
#include "l10n/score_sheet_texts.h"
#include "models/record_support.h"
#include "state/app_store.h"
#include "utils/date_utils.h"
#include "utils/schedule_utils.h"
#include "utils/scoring_utils.h"

namespace velmora {

namespace {

// The pointer reaches into game.teamScores, so it is valid only while that game stays alive and
// unchanged. If a team is entered twice, the first entry counts.
const TeamGameScore* scoreOf(const MatchGame& game, const QString& teamId)
{
    for (const TeamGameScore& score : game.teamScores)
        if (score.teamId == teamId)
            return &score;
    return nullptr;
}

int totalOf(const MatchGame& game, const QString& teamId)
{
    const TeamGameScore* score = scoreOf(game, teamId);
    return score ? score->totalScore() : 0;
}

RecapTableRow tableRow(const MatchGame& game, const QString& teamId, const QString& otherId, const QString& name)
{
    RecapTableRow row;
    row.teamName = name;
    const TeamGameScore* score = scoreOf(game, teamId);
    // Six cells are added even when fewer frames or no score exist, so both rows keep the same
    // columns.
    for (int f = 0; f < 6; ++f) {
        QString cell;
        if (score && f < score->frames.size()) {
            const ScoreFrame& frame = score->frames[f];
            // A frame nobody has bowled yet stays blank; a bowled 0 shows.
            if (frame.frameScore != 0 || !frame.attempts.isEmpty() || frame.isComplete)
                cell = QString::number(frame.frameScore);
        }
        row.frames.append(cell);
    }
    row.total = score ? score->totalScore() : 0;
    row.won = gameResultForTeam(game, teamId, otherId) == SeriesResult::win;
    return row;
}

} // namespace

SeriesResult gameResultForTeam(const MatchGame& game, const QString& teamId, const QString& otherTeamId)
{
    const int mine = totalOf(game, teamId);
    const int theirs = totalOf(game, otherTeamId);
    // Totals of 620 and 598 give a win, and swapping the teams gives a loss; two missing scores
    // compare as 0 and 0, a tie.
    return mine > theirs ? SeriesResult::win : mine < theirs ? SeriesResult::loss : SeriesResult::tie;
}

MatchSummaryView MatchSummaryView::from(const AppStore& store, const QString& matchId, const AppLocalizations& texts)
{
    MatchSummaryView view;
    view.matchId = matchId;
    const std::optional<LeagueMatch> found = store.matchById(matchId);
    // An unknown id leaves found false and only matchId filled.
    if (!found)
        return view;
    const LeagueMatch& match = *found;
    view.found = true;
    const QString& a = match.team1Id;
    const QString& b = match.team2Id;
    view.team1.name = store.matchTeamName(match, a);
    view.team2.name = store.matchTeamName(match, b);
    view.team1.seriesTotal = seriesTotal(match, a);
    view.team2.seriesTotal = seriesTotal(match, b);
    for (const MatchGame& game : match.gameSets) {
        // Both marble lists grow together, so team 1's size stands for both.
        if (view.team1.marbles.size() < 3) {
            view.team1.marbles.append(gameResultForTeam(game, a, b));
            view.team2.marbles.append(gameResultForTeam(game, b, a));
        }
        RecapGameView table;
        table.gameIndex = game.index;
        table.rows = {tableRow(game, a, b, view.team1.name), tableRow(game, b, a, view.team2.name)};
        view.games.append(table);
    }
    // Tables in game order; the title counts from the position.
    for (int i = 0; i < view.games.size(); ++i) {
        // The position replaces the stored index: games stored as 0 and 2 become 0 and 1, titled
        // with 1 and 2.
        view.games[i].gameIndex = i;
        view.games[i].title = texts.table<ScoreSheetTexts>().finalGameTitle(i + 1);
    }
    // A date that can't be parsed leaves its part of the line empty.
    const std::optional<DateTime> date = tryParseDate(match.date);
    view.detailLine = texts.table<ScoreEntryTexts>().matchRecapDetail(
        store.leagueName(match.leagueId), date ? formatShortDate(date->toLocal()) : QString(),
        formatLanePair(match.lanePair));
    return view;
}

} // namespace velmora
