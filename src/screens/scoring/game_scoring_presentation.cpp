// The live score sheet's presentation mode: the screen's side of
// PresentationMode (the layout shown, the switches, the questions and the
// lane's TV page on the external display).
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>

#include "l10n/presentation_texts.h"
#include "screens/scoring/game_scoring_screen.h"
#include "screens/scoring/presentation_layout.h"
#include "screens/shell/app_scope.h"
#include "state/app_store.h"
#include "widgets/dialogs.h"
#include "widgets/modal_overlay.h"
#include "widgets/notice_host.h"
#include "widgets/score_sheet/score_sheet_header.h"

namespace velmora {

bool GameScoringScreen::presentationLayoutAvailable() const
{
    // Measured on the whole window rather than on this widget, so the answer does not depend on
    // how much room the screen itself has been given.
    return presentation::layoutAvailable(window()->size());
}

bool GameScoringScreen::showsPresentation() const
{
    // False as well while the sheet has not been built, since m_layouts is still null then.
    return m_layouts && m_layouts->currentWidget() == m_presentationLayout;
}

QAbstractButton* GameScoringScreen::compactPresentationSwitch() const
{
    // Null until buildSheetPage() has made the header.
    return m_header ? m_header->presentationSwitch() : nullptr;
}

QLabel* GameScoringScreen::presentationSpaceNote() const
{
    return m_header ? m_header->presentationNote() : nullptr;
}

void GameScoringScreen::resizeEvent(QResizeEvent* event)
{
    ScreenBase::resizeEvent(event);
    // A resize can arrive before the sheet exists, so m_sheet is tested first and roomChanged() is
    // not even asked. Afterwards only a size for which it reports a change runs the layout
    // decision again.
    if (m_sheet && m_presentation.roomChanged(presentationLayoutAvailable()))
        updatePresentation();
}

void GameScoringScreen::showEvent(QShowEvent* event)
{
    ScreenBase::showEvent(event);
    // The first decisions wait for the window's real size; a question that
    // found the sheet off screen is asked now.
    updatePresentation();
}

PresentationMode::Sight GameScoringScreen::presentationSight() const
{
    // Gathered anew for each decision, because window size and visibility can change without a new
    // view.
    return {.capable = m_view.presentationCapable, .available = presentationLayoutAvailable(), .visible = isVisible()};
}

void GameScoringScreen::updatePresentation()
{
    // The header, both layouts and their stack are created together with m_sheet, so this one test
    // covers every pointer used below. It also lets showEvent() call in before the first view has
    // been applied.
    if (m_view.page != ScoreSheetView::Page::sheet || !m_sheet)
        return;
    const PresentationMode::Sight sight = presentationSight();
    const SheetPresentationView& shown = m_view.presentation;
    const bool presents = m_presentation.update(sight, AppScope::read(context()).settings(), shown.tvAddress);
    m_header->applyPresentation(sight.capable, m_presentation.state().presentationMode, sight.available);

    // Having no boards falls back to the normal layout even when the mode is on, because first()
    // needs at least one entry.
    if (presents && !m_view.boards.isEmpty()) {
        const TeamBoardView& board = m_view.boards.first();
        PresentationHeaderView header;
        header.title = shown.title;
        header.subtitle = shown.subtitle;
        header.readOnly = m_view.readOnly;
        header.gameCount = m_view.footer.gameCount;
        header.selectedGame = m_view.gameIndex;
        header.endFrameEnabled = !m_view.locked;
        header.showTv = shown.tvAssist;
        header.presentationMode = m_presentation.state().presentationMode;
        // The layout is filled before it becomes the current widget, so it does not appear with
        // the contents of an earlier update.
        m_presentationLayout->apply(header, board.board.grid, int(board.board.grid.rows.size()), shown.fontScale);
        m_layouts->setCurrentWidget(m_presentationLayout);
    } else {
        m_layouts->setCurrentWidget(m_normalLayout);
    }
    // Questions and display changes are left to afterFrame(), because this function also runs from
    // inside resize and show events.
    if (m_presentation.hasPending())
        scheduleAfterFrame();
}

void GameScoringScreen::togglePresentationMode(bool on)
{
    const AppStore& store = AppScope::read(context());
    // An ignored toggle ends here. A refusal for lack of space still goes on to
    // updatePresentation(), which sets the header from the mode's actual state rather than from
    // what was tapped.
    switch (m_presentation.toggle(on, presentationSight(), store.settings())) {
    case PresentationMode::Toggled::ignored: return;
    case PresentationMode::Toggled::needsMoreSpace:
        if (context().notices)
            context().notices->showNotice(l10n().table<PresentationTexts>().needsMoreSpace());
        break;
    case PresentationMode::Toggled::done: break;
    }
    updatePresentation();
}

// What presentation mode left for after the frame, in the order it arose.
void GameScoringScreen::runPresentationSteps()
{
    // Taking the steps removes them from the mode, and the visibility passed in lets it hold back
    // what needs a sheet on screen.
    const PresentationMode::Pending steps = m_presentation.takePending(isVisible());
    if (steps.showOutputOptions)
        showPresentationOutputOptions();
    if (steps.askMirroring)
        run(QStringLiteral("promptForPresentationMode"), promptForPresentationMode(), Failure::logOnly());
    // A missing address is an instruction too: with one the display is given that page, without
    // one it is cleared.
    if (steps.handOn)
        run(QStringLiteral("syncExternalDisplay"),
            steps.address ? m_externalDisplay->showTvDisplayUrl(*steps.address) : m_externalDisplay->clearTvDisplay(),
            Failure::logOnly());
}

void GameScoringScreen::showPresentationOutputOptions()
{
    // Tested here because both the header's TV action and the pending step come through this
    // function.
    if (!AppScope::read(context()).settings().presentationTvOutputAssistEnabled)
        return;
    run(QStringLiteral("showPresentationOutputOptions"), presentationOutputOptions(), Failure::logOnly());
}

QCoro::Task<> GameScoringScreen::presentationOutputOptions()
{
    QPointer<ModalOverlay> overlay = context().overlay;
    // The sheet widget is created only after this test, so none is left without a parent when
    // there is no overlay.
    if (!overlay)
        co_return;
    auto* sheet = new PresentationOutputSheet(l10n().table<PresentationTexts>());
    QCoro::Task<QVariant> showing = overlay->show(sheet, ModalKind::bottomSheet);
    co_await guard(std::move(showing));
}

QCoro::Task<> GameScoringScreen::promptForPresentationMode()
{
    const PresentationTexts& texts = l10n().table<PresentationTexts>();
    QCoro::Task<bool> asking = confirm(context().overlay, {.title = texts.mirroringTitle(),
                                                           .message = texts.mirroringMessage(),
                                                           .confirmLabel = texts.turnOn(),
                                                           .cancelLabel = texts.notNow()});
    const bool turnOn = co_await guard(std::move(asking));
    // Both answers are reported, but only a yes changes what is shown. The settings are read again
    // here because they may have changed while the question was open.
    m_presentation.mirroringAnswered(turnOn, AppScope::read(context()).settings());
    if (turnOn)
        updatePresentation();
}

} // namespace velmora
