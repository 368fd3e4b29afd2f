/*
 * Puts together the value the score sheet screen shows. ScoreSheetView::from supplies the sheet
 * itself, then the store adds the presentation settings, the TV address and the header texts. It
 * fills in stages, and an early return leaves the later fields at their defaults.
 */
#include "screens/scoring/game_scoring_view.h"

#include "l10n/app_localizations.h"
#include "l10n/presentation_texts.h"
#include "state/app_store.h"

namespace velmora {

GameScoringView GameScoringView::build(const AppStore& store, const QString& matchId, const ScoreSheetState& state,
                                       const AppLocalizations& texts)
{
    GameScoringView view;
    // Assigns just the base part; the fields GameScoringView adds are set below.
    static_cast<ScoreSheetView&>(view) = ScoreSheetView::from(store, matchId, state, texts);
    view.found = view.page != Page::notFound;
    view.refusalSerial = store.lastMatchRefusalSerial(matchId);
    if (view.page != Page::sheet)
        return view;
    const ApplicationSettings& settings = store.settings();
    SheetPresentationView& presentation = view.presentation;
    presentation.presentByDefault = settings.defaultPresentationModeEnabled;
    presentation.askMirroring = settings.promptForPresentationModeOnIos;
    presentation.tvAssist = settings.presentationTvOutputAssistEnabled;
    presentation.fontScale = settings.scoreSheetFontScale;
    // The code below takes the first board, so an empty list has to stop here, with the settings
    // already filled in.
    if (view.boards.isEmpty())
        return view;
    const TeamBoardView& board = view.boards.first();
    // Lane 3 asks the store for the key "lane_3".
    if (presentation.tvAssist && view.singleLaneMode && !view.selectedDisplayTeamId.isEmpty())
        presentation.tvAddress = store.tvDisplayUrlForLane(QStringLiteral("lane_") + QString::number(board.lane));
    if (const std::optional<LeagueMatch> match = store.matchById(matchId)) {
        const PresentationTexts& presentationTexts = texts.table<PresentationTexts>();
        presentation.title = presentationTexts.laneAndTeam(board.lane, store.matchTeamName(*match, board.teamId));
        presentation.subtitle = presentationTexts.clubAndLeague(store.club().name, store.matchLeagueName(*match));
    }
    return view;
}

} // namespace velmora
