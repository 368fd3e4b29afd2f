/*
 * Keeps the score sheet of one match in step with the store. build() derives a view from the store
 * and the user's choices in m_state, and apply() creates the widgets it needs once and then
 * updates them in place. Selections change m_state first and then call refresh(), while footer
 * actions go to the store. Work that should not run in the middle of an update, such as opening
 * the summary, is noted in flags and carried out by afterFrame(), which a single zero-delay timer
 * starts however many requests came in.
 */
#include "screens/scoring/game_scoring_screen.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <optional>
#include <utility>

#include "l10n/common_texts.h"
#include "l10n/presentation_texts.h"
#include "l10n/score_entry_texts.h"
#include "l10n/score_sheet_texts.h"
#include "screens/scoring/history_match_detail_screen.h"
#include "screens/scoring/presentation_layout.h"
#include "screens/scoring/reorder_sheet.h"
#include "screens/shell/app_routes.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/route_navigation.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/dialogs.h"
#include "widgets/host_link_indicator.h"
#include "widgets/load_state_stack.h"
#include "widgets/modal_overlay.h"
#include "widgets/navigator.h"
#include "widgets/page_surface.h"
#include "widgets/score_sheet/match_footer_bar.h"
#include "widgets/score_sheet/score_card_area.h"
#include "widgets/score_sheet/score_sheet_header.h"
#include "widgets/text_views.h"

namespace velmora {

GameScoringScreen::GameScoringScreen(const ViewContext& context, QString matchId, int initialGameIndex, QWidget* parent)
    : ViewScreen(context, parent), m_matchId(std::move(matchId))
{
    setObjectName(QStringLiteral("gameScoringScreen"));
    // Taken as given, without a range check; build() replaces it with the index the view settled
    // on.
    m_state.selectedGameIndex = initialGameIndex;
    holdPage(texts().matchNotFound(), QStringLiteral("matchNotFound"));
}

QWidget* GameScoringScreen::restrictedPage()
{
    // Built on first need and then reused. It is added to m_pages, so apply() must have created
    // that stack before calling this.
    if (m_restricted)
        return m_restricted;
    auto* message = new QLabel(texts().laneAccessRestrictedMessage());
    message->setObjectName(QStringLiteral("laneAccessRestrictedMessage"));
    message->setWordWrap(true);
    applyTextStyle(message, appTheme().text.bodyMedium);
    auto* card = new SectionCard(texts().laneAccessRestrictedTitle(), message, texts().laneAccessRestrictedSubtitle());
    card->setObjectName(QStringLiteral("laneAccessRestricted"));
    m_restricted = new AppScaffold({.context = context(),
                                    .title = texts().liveScoringTitle(),
                                    .section = AppSection::home,
                                    .body = new PageBody({card}),
                                    .showNavigation = false,
                                    .showAppBar = true});
    m_pages->addWidget(m_restricted);
    return m_restricted;
}

// Runs once, from apply(), after m_pages exists and with m_view filled in. It only puts the parts
// together; applySheet() gives them their contents.
void GameScoringScreen::buildSheetPage()
{
    // The header, footer and layout are this screen's children: their
    // actions never outlive it.
    ScoreSheetHeaderBar::Actions headerActions;
    headerActions.selectTeam = [this](const QString& teamId) { selectDisplayTeam(teamId); };
    headerActions.togglePresentation = [this](bool on) { togglePresentationMode(on); };
    m_header = new ScoreSheetHeaderBar(l10n().table<PresentationTexts>(), std::move(headerActions));
    m_card = new ScoreCardArea(this->l10n(), ScoreSheetView::kSideBySideWidth);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout's own spacing is zero, so the gaps of 10 and 12 added below are the only ones
    // between header, boards and footer.
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addSpacing(10);
    layout->addWidget(m_card);
    layout->addSpacing(12);
    MatchFooterBar::Actions footerActions;
    footerActions.act = [this](MatchFooterAction action) { footerAction(action); };
    footerActions.selectGame = [this](int game) { selectGame(game); };
    m_footer = new MatchFooterBar(l10n(), std::move(footerActions));
    layout->addWidget(m_footer);
    // Takes up the spare height, which keeps the three parts together at the top on a tall window.
    layout->addStretch(1);
    // The top margin grows with the safe area: an inset of 24 gives 32, and no inset gives 8.
    auto* surface = new AppSurface(column, {.insets = QMargins(16, 16, 16, 16),
                                            .margin = QMargins(16, AppSurface::safeAreaTopInset() + 8, 16, 16),
                                            .scrollable = true,
                                            .maxWidth = 1920,
                                            .opacity = 0.93});
    m_normalLayout = surface;
    PresentationLayout::Actions actions;
    actions.selectGame = [this](int game) { selectGame(game); };
    // The lock and the team are looked up when the button is pressed, not when this is built, so
    // the action follows the latest view. An empty team id means there is no frame to end.
    actions.endFrame = [this] {
        if (!m_view.locked && !m_view.selectedDisplayTeamId.isEmpty())
            run(QStringLiteral("endFrame"), handleEndFrame(m_view.selectedDisplayTeamId), Failure::logOnly());
    };
    actions.showTv = [this] { showPresentationOutputOptions(); };
    actions.exit = [this] { exitScoringScreen(); };
    actions.toggle = [this](bool on) { togglePresentationMode(on); };
    m_presentationLayout = new PresentationLayout(l10n(), std::move(actions));
    // The team id is read from the grid's model at each tap, because this one grid is refilled
    // when another team is selected.
    ScoreSheetGrid* presentationGrid = m_presentationLayout->grid();
    connect(presentationGrid, &ScoreSheetGrid::attemptTapped, this, [this, presentationGrid](int row, int frame) {
        selectScoreTarget(presentationGrid->model().teamId, row, frame);
    });
    connect(presentationGrid, &ScoreSheetGrid::nameTapped, this,
            [this, presentationGrid](int row) { selectBowlerRow(presentationGrid->model().teamId, row); });
    // A stacked widget shows the first widget added to it, so the sheet starts in the normal
    // layout until updatePresentation() decides otherwise.
    m_layouts = new QStackedWidget;
    m_layouts->addWidget(surface);
    m_layouts->addWidget(m_presentationLayout);
    // The tracker wraps the stack rather than one layout, so it stays in place when presentation
    // mode switches between them.
    m_tracker = new DeviceActivityTracker(DeviceActivity::scoring, m_view.activityDetail, m_layouts,
                                          activityReporter(context()));
    // A non-null m_sheet is what the other methods take as proof that the header, footer and
    // layouts exist.
    m_sheet = new AppScaffold({.context = context(),
                               .title = texts().liveScoringTitle(),
                               .section = AppSection::history,
                               .body = m_tracker,
                               .showNavigation = false,
                               .showAppBar = false});
    m_pages->addWidget(m_sheet);
}

// Besides returning the view, this writes the corrected choices back to m_state, so
// selectedGameIndex() and the next build start from what is really shown.
GameScoringView GameScoringScreen::build()
{
    GameScoringView next = GameScoringView::build(AppScope::read(context()), m_matchId, m_state, l10n());
    // The choices follow what the sheet can show: the game clamped to the
    // match's games, the team to the visible ones.
    if (next.page == ScoreSheetView::Page::sheet) {
        m_state.selectedGameIndex = next.gameIndex;
        // With no team to show, the earlier choice is kept and can apply again once boards return.
        if (!next.selectedDisplayTeamId.isEmpty())
            m_state.selectedDisplayTeamId = next.selectedDisplayTeamId;
    }
    return next;
}

void GameScoringScreen::apply(const GameScoringView* old, const GameScoringView& view)
{
    // A sheet that could score and no longer can says who took the match,
    // once; when the admin device refused this device's write instead, the
    // window tells its reason.
    const bool refused = old && view.refusalSerial != old->refusalSerial;
    // The first view has no predecessor and so gives no notice, even if it is read-only from the
    // start. If the refusal serial moves from 4 to 5 in the same change that makes the sheet
    // read-only, refused is true and this notice is left out.
    if (!refused && old && old->page == ScoreSheetView::Page::sheet && !old->readOnly && view.readOnly
        && view.scoringDeviceName)
        notify(texts().scoredElsewhereNotice(*view.scoringDeviceName));
    if (!hasPage()) {
        m_pages = new QStackedWidget;
        setPage(m_pages);
    }
    // Returns before anything below, so a restricted view neither builds the sheet nor settles
    // m_openedCompleted.
    if (view.page == ScoreSheetView::Page::restricted) {
        m_pages->setCurrentWidget(restrictedPage());
        return;
    }
    if (!m_sheet)
        buildSheetPage();
    // The contents are brought up to date before the page is made current, so returning from the
    // restricted page does not show old scores. updatePresentation() comes last because it needs
    // the built header and layouts.
    applySheet();
    m_pages->setCurrentWidget(m_sheet);
    updatePresentation();

    // Remembers whether the match was already finished when the sheet first showed it. It is an
    // optional because "not yet known" must differ from false. A match opened finished stores true
    // and is never handed over from here; one opened at false and completed later makes handOver
    // true.
    if (!m_openedCompleted)
        m_openedCompleted = view.completed;
    // The two recap flags keep further updates of a completed match from asking for the summary
    // again.
    const bool handOver = view.completed && !*m_openedCompleted && !m_recapOpened && !m_recapScheduled;
    if (handOver)
        m_recapScheduled = true;
    // Only ever set here; afterFrame() clears it and checks the view again before acting on it.
    if (view.wantsAutoAbsent)
        m_autoAbsentDue = true;
    if (handOver || view.wantsAutoAbsent)
        scheduleAfterFrame();
}

void GameScoringScreen::applySheet()
{
    m_header->apply({m_view.title, m_view.subtitle, m_view.readOnlyNotice, m_view.chips});
    QList<ScoreCardBoard> boards;
    for (const TeamBoardView& board : std::as_const(m_view.boards))
        boards.append({board.teamId, board.board});
    // The handlers read the team id from the board's property when a signal arrives instead of
    // capturing it, so a board given to another team acts for that one.
    m_card->setBoards(boards, [this](TeamScoreBoard* board) {
        connect(board->grid(), &ScoreSheetGrid::attemptTapped, this, [this, board](int row, int frame) {
            selectScoreTarget(board->property("teamId").toString(), row, frame);
        });
        connect(board->grid(), &ScoreSheetGrid::nameTapped, this,
                [this, board](int row) { selectBowlerRow(board->property("teamId").toString(), row); });
        connect(board, &TeamScoreBoard::endFrameRequested, this, [this, board] {
            // Checked at the moment of the press, since the match may have been locked after the
            // board was connected.
            if (!m_view.locked)
                run(QStringLiteral("endFrame"), handleEndFrame(board->property("teamId").toString()),
                    Failure::logOnly());
        });
    });
    m_footer->apply(m_view.footer);
    m_tracker->setActivity(DeviceActivity::scoring, m_view.activityDetail);
}

// Several requests within one pass of the event loop share one timer. Having this object as the
// timer's context means it does not fire once the screen is destroyed.
void GameScoringScreen::scheduleAfterFrame()
{
    if (m_afterFrameScheduled)
        return;
    m_afterFrameScheduled = true;
    QTimer::singleShot(0, this, &GameScoringScreen::afterFrame);
}

void GameScoringScreen::afterFrame()
{
    // Cleared before any step runs, so a step that calls scheduleAfterFrame() gets a new pass
    // instead of being dropped.
    m_afterFrameScheduled = false;
    runPresentationSteps();
    // Taken and cleared before the recap can return early, so a sheet that is being replaced
    // leaves no absent-bowler work behind.
    const bool autoAbsentDue = std::exchange(m_autoAbsentDue, false);
    // The recap may have been opened directly by confirmFinalizeMatch() in the meantime, hence the
    // second flag.
    if (m_recapScheduled && !m_recapOpened) {
        m_recapScheduled = false;
        openMatchRecap();
        return;
    }
    // The view may have changed since the flag was set, so both the page and the wish are
    // confirmed against the current one.
    if (autoAbsentDue && m_view.page == ScoreSheetView::Page::sheet && m_view.wantsAutoAbsent) {
        AppStore& store = AppScope::read(context());
        run(QStringLiteral("GameScoringScreen.ensureAutoAbsentProgress"),
            store.ensureAutoAbsentProgress(m_view.gameIndex, m_matchId), Failure::logOnly());
    }
}

// Reordering and finalizing first open something for the user to answer, and exit only navigates;
// the other actions go straight to the store.
void GameScoringScreen::footerAction(MatchFooterAction action)
{
    AppStore& store = AppScope::read(context());
    switch (action) {
    case MatchFooterAction::reorder:
        run(QStringLiteral("openLineupReorderSheet"), openLineupReorderSheet(), Failure::logOnly());
        return;
    case MatchFooterAction::addGame:
        run(QStringLiteral("addGameToMatch"), store.addGameToMatch(m_matchId), Failure::logOnly());
        return;
    case MatchFooterAction::releaseClaim:
        run(QStringLiteral("releaseMatchOwnership"), store.releaseMatchOwnership(m_matchId), Failure::logOnly());
        return;
    case MatchFooterAction::takeOver:
        run(QStringLiteral("claimMatchOwnership"), store.claimMatchOwnership(m_matchId), Failure::logOnly());
        return;
    case MatchFooterAction::finalize:
        run(QStringLiteral("finalizeMatch"), confirmFinalizeMatch(), Failure::logOnly());
        return;
    case MatchFooterAction::exit: exitScoringScreen(); return;
    }
}

QCoro::Task<> GameScoringScreen::openLineupReorderSheet()
{
    const AppStore& store = AppScope::read(context());
    // The optional holds its own copy of the match, so the sheet is set up from one consistent
    // state. An unknown match or a missing overlay ends the action quietly.
    const std::optional<LeagueMatch> match = store.matchById(m_matchId);
    QPointer<ModalOverlay> overlay = context().overlay;
    if (!match || !overlay)
        co_return;
    // The sheet lives in the window's overlay and may outlast this screen.
    QPointer<GameScoringScreen> self = this;
    auto* sheet = new LineupReorderSheet(store, *match, m_view.reorderTeamIds, l10n(),
                                         [self](const QString& teamId, const QList<MatchLineupSlot>& lineup) {
                                             // Must come before any use of the screen, its context
                                             // included, because the callback can run after the
                                             // screen has been deleted.
                                             if (!self)
                                                 return;
                                             // The store is fetched again through the live screen,
                                             // since the reference taken above is const and
                                             // belongs to the time the sheet was opened.
                                             AppStore& writable = AppScope::read(self->context());
                                             self->run(QStringLiteral("reorderLineupSlots"),
                                                       writable.reorderLineupSlots(self->m_matchId, lineup, teamId),
                                                       Failure::logOnly());
                                         });
    QCoro::Task<QVariant> showing = overlay->show(sheet, ModalKind::bottomSheet);
    co_await guard(std::move(showing));
}

QCoro::Task<> GameScoringScreen::confirmFinalizeMatch()
{
    const auto& entry = l10n().table<ScoreEntryTexts>();
    QCoro::Task<bool> asking = confirm(context().overlay, {.title = entry.finalizeMatchTitle(),
                                                           .message = entry.finalizeMatchMessage(),
                                                           .confirmLabel = entry.finalize(),
                                                           .cancelLabel = l10n().table<CommonTexts>().cancel()});
    const bool confirmed = co_await guard(std::move(asking));
    // Anything but a yes leaves the match as it is.
    if (!confirmed)
        co_return;
    AppStore& store = AppScope::read(context());
    QCoro::Task<> finalizing = store.finalizeMatch(m_matchId);
    co_await guard(std::move(finalizing));
    // Reached only when the await above returns normally; an exception from it skips the summary.
    // Completing the match can also make apply() schedule a hand-over, and m_recapOpened lets just
    // one of the two through.
    openMatchRecap();
}

void GameScoringScreen::openMatchRecap()
{
    if (m_recapOpened)
        return;
    // Set before the signal and the handler, so a receiver that leads back here finds the work
    // already done.
    m_recapOpened = true;
    emit summaryRequested(m_matchId);
    // A handler takes the place of the navigation below, while the signal is sent either way.
    if (m_summaryHandler) {
        m_summaryHandler(m_matchId);
        return;
    }
    replacePageWithRoute(context(), ownPage(), AppRoutes::matchSummary, {m_matchId});
}

void GameScoringScreen::exitScoringScreen()
{
    Navigator* navigator = context().navigator;
    if (!navigator)
        return;
    // With a page underneath, only this screen's page is closed. When nothing can be popped, as
    // when the sheet is the first page, the stack is replaced by home so the user is not left
    // without a page.
    if (navigator->canPop())
        navigator->popPage(ownPage());
    else
        navigator->replaceAllNamed(AppRoutes::home);
}

// The navigator may hold a wrapper instead of the screen itself, so the search starts at this
// widget and climbs its parents until one is in the page list. If the screen sits inside a listed
// page, that page is returned; without a navigator or a match the result is null.
QWidget* GameScoringScreen::ownPage() const
{
    const Navigator* navigator = context().navigator;
    if (!navigator)
        return nullptr;
    const QList<QWidget*> pages = navigator->pages();
    for (QWidget* w = const_cast<GameScoringScreen*>(this); w; w = w->parentWidget())
        if (pages.contains(w))
            return w;
    return nullptr;
}

void GameScoringScreen::selectGame(int gameIndex)
{
    // Choosing the game already shown costs no rebuild.
    if (m_state.selectedGameIndex == gameIndex)
        return;
    // Stored before refresh(), because build() reads the choice from m_state. An index out of
    // range is not rejected here but corrected by build().
    m_state.selectedGameIndex = gameIndex;
    refresh();
}

QWidget* GameScoringScreen::footerBar() const
{
    return m_footer;
}

void GameScoringScreen::selectDisplayTeam(const QString& teamId)
{
    // As with games, a repeated choice stops here and a new one is stored before the view is
    // rebuilt.
    if (m_state.selectedDisplayTeamId == teamId)
        return;
    m_state.selectedDisplayTeamId = teamId;
    refresh();
}

QWidget* GameScoringScreen::currentPage() const
{
    // Asked first, because m_pages may still hold a sheet from before the match disappeared and
    // would name the wrong page.
    if (showsNotFound())
        return pageStates();
    return m_pages ? m_pages->currentWidget() : nullptr;
}

QList<TeamScoreBoard*> GameScoringScreen::boards() const
{
    // An empty list stands for a sheet that has not been built, so callers need no null check.
    return m_card ? m_card->boards() : QList<TeamScoreBoard*>{};
}

QLabel* GameScoringScreen::headerTitle() const
{
    return m_header ? m_header->title() : nullptr;
}
QLabel* GameScoringScreen::headerSubtitle() const
{
    return m_header ? m_header->subtitle() : nullptr;
}
QLabel* GameScoringScreen::readOnlyNotice() const
{
    return m_header ? m_header->readOnlyNotice() : nullptr;
}
QList<QWidget*> GameScoringScreen::laneChips() const
{
    return m_header ? m_header->chips() : QList<QWidget*>{};
}
bool GameScoringScreen::boardsSideBySide() const
{
    return m_card && m_card->sideBySide();
}

// A sheet that handed nothing on leaves the display alone. The command is given neither this
// screen nor its context, because both are going away while it is started.
GameScoringScreen::~GameScoringScreen()
{
    // The external display keeps no page of a sheet that is gone.
    if (m_presentation.handedOn())
        runCommand(nullptr, ViewContext{}, QStringLiteral("GameScoringScreen.clearExternalDisplay"),
                   m_externalDisplay->clearTvDisplay(), Failure::logOnly());
}

} // namespace velmora
