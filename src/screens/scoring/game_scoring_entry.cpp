// The live score sheet's score entry: the selection, the score pad and
// what its buttons do, and ending a frame.
#include <QPointer>
#include <memory>

#include "l10n/common_texts.h"
#include "l10n/score_entry_texts.h"
#include "l10n/score_sheet_texts.h"
#include "screens/scoring/game_scoring_screen.h"
#include "screens/scoring/score_pad.h"
#include "screens/shell/app_scope.h"
#include "state/app_store.h"
#include "widgets/app_buttons.h"
#include "widgets/dialogs.h"
#include "widgets/modal_overlay.h"
#include "widgets/notice_host.h"

namespace velmora {

// Shared by row and cell selection. The signal goes out last, so its receivers find the state and
// the sheet already up to date.
void GameScoringScreen::setSelection(const ScoreEntryTarget& target)
{
    m_state.selectedTarget = target;
    refresh();
    emit targetSelected(target);
}

// Runs beside the selection and does not hold it up: if the store fails to note the bowler, that
// is logged and the highlight stays.
void GameScoringScreen::noteSelectedBowler(const ScoreEntryTarget& target)
{
    AppStore& store = AppScope::read(context());
    run(QStringLiteral("noteCurrentSelectedBowler"),
        store.noteCurrentSelectedBowler(m_matchId, target.row, target.teamId), Failure::logOnly());
}

// Looks the match up in the store at each call, so the result holds the scores as they are now.
// Callers must resolve again after changing the selected target or after waiting for an answer.
// Gives nothing when the match is no longer in the store.
std::optional<ResolvedScoreEntryTarget> GameScoringScreen::resolveSelection() const
{
    const AppStore& store = AppScope::read(context());
    const std::optional<LeagueMatch> match = store.matchById(m_matchId);
    if (!match)
        return std::nullopt;
    return scoreentry::resolve(store, *match, m_state.selectedGameIndex, m_state.selectedTarget);
}

// Highlights a bowler's row without opening the score pad. Nothing happens while the sheet is
// locked or not the page shown, or when the match or the row gives no target; the old selection
// then stays.
void GameScoringScreen::selectBowlerRow(const QString& teamId, int row)
{
    if (m_view.page != ScoreSheetView::Page::sheet || m_view.locked)
        return;
    const std::optional<LeagueMatch> match = AppScope::read(context()).matchById(m_matchId);
    const std::optional<ScoreEntryTarget> target =
        match ? scoreentry::rowTarget(*match, m_state.selectedGameIndex, teamId, row) : std::nullopt;
    if (!target)
        return;
    setSelection(*target);
    noteSelectedBowler(*target);
}

// Like selectBowlerRow(), but for a single frame, and it goes on to the score pad. setSelection()
// has to come before scoreTargetChosen(), which resolves the stored selection and not the target
// handed to it.
void GameScoringScreen::selectScoreTarget(const QString& teamId, int row, int frame)
{
    if (m_view.page != ScoreSheetView::Page::sheet || m_view.locked)
        return;
    const std::optional<LeagueMatch> match = AppScope::read(context()).matchById(m_matchId);
    const std::optional<ScoreEntryTarget> target =
        match ? scoreentry::cellTarget(*match, m_state.selectedGameIndex, teamId, row, frame) : std::nullopt;
    if (!target)
        return;
    setSelection(*target);
    noteSelectedBowler(*target);
    run(QStringLiteral("selectScoreTarget"), scoreTargetChosen(*target), Failure::logOnly());
}

// Leads from a chosen cell to the score pad, with a question in between when the cell needs a ball
// choice. The target is a copy because it has to live through the wait and takes on the chosen
// ball.
QCoro::Task<> GameScoringScreen::scoreTargetChosen(ScoreEntryTarget target)
{
    std::optional<ResolvedScoreEntryTarget> resolved = resolveSelection();
    QPointer<ModalOverlay> overlay = context().overlay;
    if (!resolved || !overlay)
        co_return;
    if (resolved->needsBallChoice()) {
        const auto& entry = l10n().table<ScoreEntryTexts>();
        auto* question = new DialogPanel(entry.correctWhichBallTitle(), 420);
        question->setObjectName(QStringLiteral("correctWhichBall"));
        question->addMessage(entry.correctWhichBallMessage());
        question->addAnswer(l10n().table<CommonTexts>().cancel(), 0, AppButton::Kind::text,
                            QStringLiteral("cancelButton"));
        question->addAnswer(entry.ballLabel(1), 1, AppButton::Kind::text, QStringLiteral("ball1Button"));
        question->addAnswer(entry.ballLabel(2), 2, AppButton::Kind::text, QStringLiteral("ball2Button"));
        QCoro::Task<int> asking = overlay->ask<int>(question, ModalKind::dialog, 0);
        const int ball = co_await guard(std::move(asking));
        // Cancel answers 0, so anything but 1 or 2 ends here with the cell still selected and no
        // pad opened.
        if (ball != 1 && ball != 2)
            co_return;
        // The choice has to be in m_state before resolving again, since resolveSelection() reads
        // it from there. The first result was made without a ball and cannot be used for the pad.
        target.ballChoice = ball;
        m_state.selectedTarget = target;
        refresh();
        resolved = resolveSelection();
        if (!resolved)
            co_return;
    }
    QCoro::Task<> pad = openScorePad(*resolved, m_state.selectedGameIndex);
    co_await guard(std::move(pad));
}

// Wires the pad's buttons to this sheet and shows the pad. Target and game index are captured by
// value, so a score goes to the cell the pad was opened for even if another game or cell is
// selected meanwhile. Each action checks the sheet and the pad separately, as either may be gone
// before the other.
QCoro::Task<> GameScoringScreen::openScorePad(ResolvedScoreEntryTarget target, int gameIndex)
{
    QPointer<ModalOverlay> overlay = context().overlay;
    if (!overlay)
        co_return;
    // The pad lives in the window's overlay and may outlast this sheet.
    QPointer<GameScoringScreen> self = this;
    // The actions reach the pad once it exists.
    auto pad = std::make_shared<QPointer<ScorePad>>();
    // The pad keeps the selection it was opened with.
    ScorePad::Actions actions;
    // Closes the pad before the recording starts, and does so even when the sheet no longer
    // exists; the score itself needs the sheet.
    actions.record = [self, pad, target, gameIndex](const ScoreOutcome& outcome) {
        if (*pad)
            (*pad)->closePad();
        if (self)
            self->run(QStringLiteral("recordAttempt"), self->recordSelectedOutcome(target, gameIndex, outcome),
                      Failure::logOnly());
    };
    // The pad is not closed here but handed on, because clearBall() may refuse and then leaves it
    // open.
    actions.clearBall = [self, pad, target, gameIndex](int ball) {
        if (self)
            self->run(QStringLiteral("clearAttemptBall"), self->clearBall(target, gameIndex, ball, *pad),
                      Failure::logOnly());
    };
    actions.markAbsent = [self, pad, target, gameIndex] {
        if (*pad)
            (*pad)->closePad();
        if (self)
            self->run(QStringLiteral("markLineupSlotAbsent"),
                      AppScope::read(self->context())
                          .markLineupSlotAbsent(gameIndex, self->m_matchId, target.row, target.teamId),
                      Failure::logOnly());
    };
    // Handed on open as well: replaceAbsentBowler() closes the pad once its own steps are over.
    actions.replaceAbsent = [self, pad, target, gameIndex] {
        if (self)
            self->run(QStringLiteral("replaceAbsentBowler"), self->replaceAbsentBowler(target, gameIndex, *pad),
                      Failure::logOnly());
    };
    // The shared holder is filled before the pad is shown, so a pressed button finds it set. The
    // actions hold copies of the same pointer and see the change.
    auto* shown = new ScorePad(ScorePadView::from(target, l10n()), l10n(), std::move(actions));
    *pad = shown;
    QCoro::Task<QVariant> showing = overlay->show(shown, ModalKind::bareDialog);
    co_await guard(std::move(showing));
}

// Turns the pad's outcome into an attempt and stores it; an outcome that gives no attempt for this
// target changes nothing. The selection is reset after the store is done, and without a ball
// choice, so an earlier choice of ball does not carry over to the next tap.
QCoro::Task<> GameScoringScreen::recordSelectedOutcome(ResolvedScoreEntryTarget target, int gameIndex,
                                                       ScoreOutcome outcome)
{
    const std::optional<BowlerAttempt> attempt = scoreentry::attemptFor(target, outcome);
    if (!attempt)
        co_return;
    AppStore& store = AppScope::read(context());
    QCoro::Task<> recording =
        store.recordAttempt(*attempt, target.frameIndex, gameIndex, target.row, m_matchId, target.teamId);
    co_await guard(std::move(recording));
    // The highlight stays on the cell; a second tap goes on with ball 2.
    m_state.selectedTarget = ScoreEntryTarget{target.teamId, target.row, target.frameIndex, std::nullopt};
    refresh();
}

QCoro::Task<> GameScoringScreen::clearBall(ResolvedScoreEntryTarget target, int gameIndex, int ball,
                                           QPointer<ScorePad> pad)
{
    // Ball 1 cannot be cleared from under a recorded ball 2. With "7" as the second result,
    // clearing ball 1 is refused and clearing ball 2 goes ahead; a result of blanks counts as not
    // recorded. The attempt is the one the pad was opened with.
    const bool ball2Recorded = target.attempt && !target.attempt->ball2Result.trimmed().isEmpty();
    if (ball == 1 && ball2Recorded) {
        // Refused: the pad stays open under the message.
        QPointer<ModalOverlay> overlay = context().overlay;
        if (!overlay)
            co_return;
        const auto& entry = l10n().table<ScoreEntryTexts>();
        auto* message = new DialogPanel(entry.cannotClearBall1Title(), 360);
        message->setObjectName(QStringLiteral("cannotClearBall1"));
        message->addMessage(entry.cannotClearBall1Message());
        message->addAnswer(l10n().table<CommonTexts>().ok(), true, AppButton::Kind::text, QStringLiteral("okButton"));
        QCoro::Task<QVariant> showing = overlay->show(message);
        co_await guard(std::move(showing));
        co_return;
    }
    if (pad)
        pad->closePad();
    AppStore& store = AppScope::read(context());
    QCoro::Task<> clearing =
        store.clearAttemptBall(ball, target.frameIndex, gameIndex, target.row, m_matchId, target.teamId);
    co_await guard(std::move(clearing));
}

namespace {
// Closes the score pad when the step ends, however it ends.
struct PadCloser {
    // A guarded pointer, since the pad may be closed and deleted while the step is still waiting.
    QPointer<ScorePad> pad;
    ~PadCloser()
    {
        if (pad)
            pad->closePad();
    }
};
} // namespace

// Lets the user pick a replacement for an absent bowler and puts that player in the slot. Each
// early exit, such as a missing match, no candidates or a cancelled choice, leaves the lineup as
// it was.
QCoro::Task<> GameScoringScreen::replaceAbsentBowler(ResolvedScoreEntryTarget target, int gameIndex,
                                                     QPointer<ScorePad> pad)
{
    // Declared first so that it is destroyed last: the pad stays up beneath the chooser and closes
    // at whichever co_return is reached.
    const PadCloser closer{pad};
    const AppStore& store = AppScope::read(context());
    const std::optional<LeagueMatch> match = store.matchById(m_matchId);
    if (!match)
        co_return;
    const QList<Player> candidates = store.availableReplacementPlayersForMatch(*match, target.teamId, target.row);
    const auto& entry = l10n().table<ScoreEntryTexts>();
    if (candidates.isEmpty()) {
        if (context().notices)
            context().notices->showNotice(entry.noReplacementBowlers());
        co_return;
    }
    QPointer<ModalOverlay> overlay = context().overlay;
    if (!overlay)
        co_return;
    // Players of the team itself are listed by plain name, the others with the substitute wording,
    // so the two can be told apart.
    QStringList ownBowlers;
    for (const Player& player : store.playersForTeam(target.teamId))
        ownBowlers.append(player.id);
    ChooseOptions options{
        .title = entry.replaceAbsentBowler(), .cancelLabel = l10n().table<CommonTexts>().cancel(), .width = 360};
    // The answer comes back as a position, so the choices must be added in the order of
    // candidates, with none left out.
    for (const Player& player : candidates)
        options.choices.append(
            {ownBowlers.contains(player.id) ? player.name() : entry.substituteName(player.name()), player.id});
    QCoro::Task<std::optional<int>> choosing = choose(overlay, std::move(options));
    const std::optional<int> chosen = co_await guard(std::move(choosing));
    // The range check keeps the lookup in candidates within bounds; with 3 candidates, 0 to 2
    // pass.
    if (!chosen || *chosen < 0 || *chosen >= candidates.size())
        co_return;
    AppStore& writable = AppScope::read(context());
    QCoro::Task<> replacing =
        writable.replaceAbsentSlot(gameIndex, m_matchId, candidates[*chosen].id, target.row, target.teamId);
    co_await guard(std::move(replacing));
    m_state.selectedTarget = ScoreEntryTarget{target.teamId, target.row, target.frameIndex, std::nullopt};
    refresh();
}

// Ends the team's current frame, asking first when spots are still open. The game index is read
// before the question, so the check and the store call concern the same game even if the selection
// changes while the dialog is up.
QCoro::Task<> GameScoringScreen::handleEndFrame(QString teamId)
{
    AppStore& store = AppScope::read(context());
    const std::optional<LeagueMatch> match = store.matchById(m_matchId);
    if (!match)
        co_return;
    const int gameIndex = m_state.selectedGameIndex;
    const scoreentry::EndFrameCheck check = scoreentry::endFrameCheck(*match, gameIndex, teamId);
    // The frame index counts from 0 and the message from 1: with 2 open spots at frame index 4,
    // the user is asked about 2 spots in frame 5. With no open spots the frame ends without a
    // question.
    if (check.openSpots > 0) {
        const auto& entry = l10n().table<ScoreEntryTexts>();
        QCoro::Task<bool> asking =
            confirm(context().overlay, {.title = entry.endFrameEarlyTitle(),
                                        .message = entry.endFrameEarlyMessage(check.openSpots, check.frameIndex + 1),
                                        .confirmLabel = texts().endFrame(),
                                        .cancelLabel = l10n().table<CommonTexts>().cancel()});
        const bool confirmed = co_await guard(std::move(asking));
        if (!confirmed)
            co_return;
    }
    QCoro::Task<> ending = store.endFrame(gameIndex, m_matchId, teamId);
    co_await guard(std::move(ending));
}

} // namespace velmora
