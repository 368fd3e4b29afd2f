#include "screens/scoring/game_scoring_view.h"

#include "l10n/app_localizations.h"
#include "l10n/presentation_texts.h"
#include "l10n/score_sheet_texts.h"
#include "state/app_store.h"

namespace velmora {

namespace {

QString refusalText(const match_ownership::Refusal& refusal, const ScoreSheetTexts& t)
{
    using What = match_ownership::Refusal::What;
    const QString lanes = t.refusalLanes(refusal.lanePair, refusal.lane);
    QString text;
    switch (refusal.what) {
    case What::balls: text = t.refusedBalls(refusal.balls, lanes); break;
    case What::takeOver: text = t.refusedTakeOver(lanes); break;
    case What::newMatch: text = t.refusedNewMatch(lanes); break;
    case What::removal: text = t.refusedRemoval(lanes); break;
    case What::change: text = t.refusedChange(lanes); break;
    }
    switch (refusal.why) {
    case match_refusals::Cause::lanes: return text + t.refusedForLanes(refusal.lane.has_value());
    case match_refusals::Cause::owner:
        return text + (refusal.ownerName ? t.refusedForOwner(*refusal.ownerName) : t.refusedForOwnerUnknown());
    case match_refusals::Cause::other: break;
    }
    return text + t.refusedWithoutReason();
}

} // namespace

GameScoringView GameScoringView::build(const AppStore& store, const QString& matchId, const ScoreSheetState& state,
                                       const AppLocalizations& texts)
{
    GameScoringView view;
    static_cast<ScoreSheetView&>(view) = ScoreSheetView::from(store, matchId, state, texts);
    view.found = view.page != Page::notFound;
    if (const std::optional<match_ownership::Refusal> refusal = store.matchRefusal(matchId)) {
        view.refusalNotice = refusalText(*refusal, texts.table<ScoreSheetTexts>());
        view.refusalSerial = refusal->serial;
    }
    if (view.page != Page::sheet)
        return view;
    const ApplicationSettings& settings = store.settings();
    SheetPresentationView& presentation = view.presentation;
    presentation.presentByDefault = settings.defaultPresentationModeEnabled;
    presentation.askMirroring = settings.promptForPresentationModeOnIos;
    presentation.tvAssist = settings.presentationTvOutputAssistEnabled;
    presentation.fontScale = settings.scoreSheetFontScale;
    if (view.boards.isEmpty())
        return view;
    const TeamBoardView& board = view.boards.first();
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
