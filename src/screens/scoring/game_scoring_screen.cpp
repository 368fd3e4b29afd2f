#include "screens/scoring/game_scoring_screen.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <algorithm>

#include "l10n/common_texts.h"
#include "l10n/presentation_texts.h"
#include "l10n/score_entry_texts.h"
#include "l10n/score_sheet_texts.h"
#include "screens/scoring/history_match_detail_screen.h"
#include "screens/scoring/presentation_layout.h"
#include "screens/scoring/reorder_sheet.h"
#include "screens/scoring/score_pad.h"
#include "screens/shell/app_routes.h"
#include "screens/shell/app_scope.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "widgets/app_background.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/common_views.h"
#include "widgets/dialogs.h"
#include "widgets/flow_layout.h"
#include "widgets/host_link_indicator.h"
#include "widgets/modal_overlay.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"
#include "widgets/score_sheet/team_score_board.h"
#include "widgets/theme_follow.h"

namespace velmora {

// The dark header bar: club and league, the lane line, the read-only
// warning and, in single-lane mode, one chip per lane team.
class ScoreSheetHeaderBar : public QWidget {
public:
    ScoreSheetHeaderBar(std::function<void(const QString&)> onChip, const PresentationTexts& texts,
                        std::function<void(bool)> onPresentation)
        : m_onChip(std::move(onChip))
    {
        setObjectName(QStringLiteral("scoreSheetHeader"));
        title = new ElidingLabel;
        title->setObjectName(QStringLiteral("scoreSheetTitle"));
        subtitle = new ElidingLabel;
        subtitle->setObjectName(QStringLiteral("scoreSheetSubtitle"));
        readOnly = new QLabel;
        readOnly->setObjectName(QStringLiteral("scoreSheetReadOnly"));
        readOnly->setWordWrap(true);
        presentationRow = new QWidget;
        auto* presentation = new QHBoxLayout(presentationRow);
        presentation->setContentsMargins(0, 2, 0, 0);
        presentation->setSpacing(10);
        presentationLabel = new QLabel(texts.presentation());
        presentationSwitch = new AppSwitch;
        presentationSwitch->setObjectName(QStringLiteral("compactPresentationSwitch"));
        presentationSwitch->setCheckable(true);
        QObject::connect(presentationSwitch, &QAbstractButton::clicked, this,
                         [on = std::move(onPresentation)](bool value) { on(value); });
        presentation->addWidget(presentationLabel);
        presentation->addWidget(presentationSwitch);
        presentation->addStretch(1);
        presentationNote = new QLabel(texts.needsMoreSpace());
        presentationNote->setObjectName(QStringLiteral("presentationNeedsSpace"));
        presentationNote->setWordWrap(true);
        chipRow = new QWidget;
        m_chips = new FlowLayout(chipRow, 8, 8);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(20, 14, 20, 14);
        column->setSpacing(4);
        column->addWidget(title);
        column->addWidget(subtitle);
        column->addWidget(presentationRow);
        column->addWidget(presentationNote);
        column->addWidget(readOnly);
        column->addWidget(chipRow);
        followTheme(this, [this] {
            applyTextStyle(title, appTheme().text.titleLarge.withWeight(800).withColor(Qt::white));
            applyTextStyle(subtitle, appTheme().text.bodyMedium.withColor(withOpacity(Qt::white, 0.78)));
            applyTextStyle(readOnly, appTheme().text.bodySmall.withWeight(700).withColor(QColor(0xFF, 0xC8, 0x57)));
            applyTextStyle(presentationLabel, appTheme().text.labelLarge.withWeight(700).withColor(Qt::white));
            applyTextStyle(presentationNote, appTheme().text.bodySmall.withColor(withOpacity(Qt::white, 0.78)));
        });
    }

    void apply(const ScoreSheetView& view)
    {
        static_cast<ElidingLabel*>(title)->setFullText(view.title);
        static_cast<ElidingLabel*>(subtitle)->setFullText(view.subtitle);
        readOnly->setText(view.readOnlyNotice.value_or(QString()));
        readOnly->setVisible(view.readOnlyNotice.has_value());
        if (view.chips != m_chipViews) {
            m_chipViews = view.chips;
            // Chips follow the teams: rebuilt only when a label or the choice changes.
            for (QWidget* chip : std::as_const(chips))
                chip->deleteLater();
            chips.clear();
            for (const LaneChipView& chipView : view.chips) {
                auto* chip = new AppChip(chipView.label);
                chip->setObjectName(QStringLiteral("laneChip-") + chipView.teamId);
                chip->setCheckable(true);
                chip->setChecked(chipView.selected);
                const QString teamId = chipView.teamId;
                QObject::connect(chip, &QAbstractButton::clicked, this, [this, teamId] { m_onChip(teamId); });
                m_chips->addWidget(chip);
                chips.append(chip);
            }
        }
        chipRow->setVisible(!view.chips.isEmpty());
    }

    void applyPresentation(bool capable, bool mode, bool available)
    {
        presentationRow->setVisible(capable);
        presentationSwitch->setChecked(mode);
        presentationSwitch->setEnabled(available);
        presentationNote->setVisible(capable && !available);
    }

    QLabel* title;
    QLabel* subtitle;
    QLabel* readOnly;
    QWidget* presentationRow;
    QLabel* presentationLabel;
    QAbstractButton* presentationSwitch;
    QLabel* presentationNote;
    QWidget* chipRow;
    QList<QWidget*> chips;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(scoresheet::ink(), 0.96));
        p.drawRoundedRect(rect(), 18, 18);
    }

private:
    std::function<void(const QString&)> m_onChip;
    FlowLayout* m_chips;
    QList<LaneChipView> m_chipViews;
};

// The score card: one board, or two that stand side by side in two equal
// columns 12 apart once the card is wide enough and stack otherwise.
class ScoreCardArea : public QWidget {
public:
    explicit ScoreCardArea(const AppLocalizations& texts) : m_texts(texts)
    {
        setObjectName(QStringLiteral("scoreCard"));
        m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(12);
    }

    // Keeps the board widgets (and so their grids) across changes.
    void setBoards(const QList<TeamBoardView>& views, std::function<void(TeamScoreBoard*)> wire)
    {
        while (boards.size() > views.size())
            delete boards.takeLast();
        while (boards.size() < views.size()) {
            auto* board = new TeamScoreBoard(m_texts);
            wire(board);
            m_layout->addWidget(board, 1, Qt::AlignTop);
            boards.append(board);
        }
        for (qsizetype i = 0; i < views.size(); ++i) {
            boards[i]->setProperty("teamId", views[i].teamId);
            boards[i]->setModel(views[i].board);
        }
        arrange();
    }

    bool sideBySide() const { return m_layout->direction() == QBoxLayout::LeftToRight; }

    QList<TeamScoreBoard*> boards;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        arrange();
        QWidget::resizeEvent(event);
    }

private:
    // The width the card has while the page shows no scroll bar: deciding on
    // it keeps the arrangement from depending on whether the bar came first.
    int widthWithoutScrollBar() const
    {
        for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(w)) {
                // What the shown bar takes from the viewport.
                const int bar = area->width() - 2 * area->frameWidth() - area->viewport()->width();
                return width() + std::max(0, bar);
            }
        }
        return width();
    }

    void arrange()
    {
        const bool wide = boards.size() == 2 && ScoreSheetView::boardsSideBySide(widthWithoutScrollBar());
        const QBoxLayout::Direction direction = wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (m_layout->direction() != direction)
            m_layout->setDirection(direction);
    }

    const AppLocalizations& m_texts;
    QBoxLayout* m_layout;
};

// The match actions: a rounded bar whose items wrap and line up at its end.
class MatchFooterBar : public QWidget {
public:
    MatchFooterBar(const AppLocalizations& texts, std::function<void(const QString&)> onAction)
        : m_texts(texts), m_onAction(std::move(onAction))
    {
        setObjectName(QStringLiteral("matchFooter"));
        m_flow = new FlowLayout(this, 10, 10);
        m_flow->setContentsMargins(14, 12, 14, 12);
        m_flow->setRowAlignment(Qt::AlignRight);
    }

    void apply(const MatchFooterView& view)
    {
        if (m_applied && view == m_view)
            return;
        m_applied = true;
        m_view = view;
        // Later: the clicked item may be one of them.
        for (QWidget* item : std::as_const(m_items))
            item->deleteLater();
        m_items.clear();
        while (QLayoutItem* item = m_flow->takeAt(0))
            delete item;

        if (view.showReorder)
            button(m_texts.table<ScoreEntryTexts>().reorder(), QStringLiteral("reorder"), MaterialIcon(0xe8fe), AppButton::Kind::tonal);
        for (int g = 0; g < view.gameCount; ++g) {
            auto* chip = new AppChip(m_texts.table<ScoreSheetTexts>().gameNumberLabel(g + 1));
            chip->setObjectName(QStringLiteral("gameChip-") + QString::number(g));
            chip->setChecked(g == view.selectedGame);
            connect(chip, &QAbstractButton::clicked, this, [this, g, chip] {
                chip->setChecked(g == m_view.selectedGame);
                m_onAction(QStringLiteral("game-") + QString::number(g));
            });
            add(chip);
        }
        if (view.showAddGame)
            button(m_texts.table<ScoreEntryTexts>().addGame(), QStringLiteral("addGame"), MaterialIcon(0xe145), AppButton::Kind::tonal);
        if (view.showReleaseClaim)
            button(m_texts.table<ScoreEntryTexts>().releaseClaim(), QStringLiteral("releaseClaim"), MaterialIcon(0xe16f),
                   AppButton::Kind::outlined);
        if (view.showTakeOver)
            button(m_texts.table<ScoreEntryTexts>().takeOverMatch(), QStringLiteral("takeOverMatch"), MaterialIcon(0xe8d4),
                   AppButton::Kind::outlined);
        AppButton* finalize = button(view.finalized ? m_texts.table<ScoreEntryTexts>().matchFinalized() : m_texts.table<ScoreEntryTexts>().finalizeMatch(),
                                     QStringLiteral("finalizeMatch"), MaterialIcon::check, AppButton::Kind::filled);
        finalize->setEnabled(view.finalizeEnabled);
        button(m_texts.table<ScoreEntryTexts>().exitScoring(), QStringLiteral("exitScoring"), MaterialIcon::arrowBack, AppButton::Kind::outlined);
    }

    QList<QWidget*> items() const { return m_items; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppTheme& t = appTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(scoresheet::border(), 1));
        p.setBrush(withOpacity(t.role(&MaterialScheme::surface), 0.96));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    }

private:
    void add(QWidget* item)
    {
        m_flow->addWidget(item);
        m_items.append(item);
    }

    AppButton* button(const QString& label, const QString& action, MaterialIcon icon, AppButton::Kind kind)
    {
        auto* b = new AppButton(label, kind);
        b->setObjectName(action);
        b->setLeadingIcon(icon);
        connect(b, &QAbstractButton::clicked, this, [this, action] { m_onAction(action); });
        add(b);
        return b;
    }

    const AppLocalizations& m_texts;
    std::function<void(const QString&)> m_onAction;
    FlowLayout* m_flow;
    QList<QWidget*> m_items;
    MatchFooterView m_view;
    bool m_applied = false;
};

GameScoringScreen::GameScoringScreen(const ViewContext& context, QString matchId, int initialGameIndex, QWidget* parent)
    : ScreenBase(context, parent)
    , m_matchId(std::move(matchId))
{
    setObjectName(QStringLiteral("gameScoringScreen"));
    m_state.selectedGameIndex = initialGameIndex;
    m_pages = new QStackedLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);
    AppScope::of(this);
    refresh();
}

QWidget* GameScoringScreen::notFoundPage()
{
    if (!m_notFound) {
        auto* label = new QLabel(l10n().table<ScoreSheetTexts>().matchNotFound());
        label->setObjectName(QStringLiteral("matchNotFound"));
        label->setAlignment(Qt::AlignCenter);
        applyTextStyle(label, appTheme().text.bodyLarge);
        m_notFound = new AppEmptyScaffold(this->l10n(), label);
        m_pages->addWidget(m_notFound);
    }
    return m_notFound;
}

QWidget* GameScoringScreen::restrictedPage()
{
    if (!m_restricted) {
        const AppLocalizations& texts = l10n();
        auto* message = new QLabel(texts.table<ScoreSheetTexts>().laneAccessRestrictedMessage());
        message->setObjectName(QStringLiteral("laneAccessRestrictedMessage"));
        message->setWordWrap(true);
        applyTextStyle(message, appTheme().text.bodyMedium);
        auto* card = new SectionCard(texts.table<ScoreSheetTexts>().laneAccessRestrictedTitle(), message, texts.table<ScoreSheetTexts>().laneAccessRestrictedSubtitle());
        card->setObjectName(QStringLiteral("laneAccessRestricted"));
        m_restricted = new AppScaffold({.context = context(),
                                        .title = texts.table<ScoreSheetTexts>().liveScoringTitle(),
                                        .section = AppSection::home,
                                        .body = new PageBody({card}),
                                        .showNavigation = false,
                                        .showAppBar = true});
        m_pages->addWidget(m_restricted);
    }
    return m_restricted;
}

void GameScoringScreen::buildSheetPage()
{
    QPointer<GameScoringScreen> self = this;
    m_header = new ScoreSheetHeaderBar(
        [self](const QString& teamId) {
            if (self)
                self->selectDisplayTeam(teamId);
        },
        l10n().table<PresentationTexts>(),
        [self](bool on) {
            if (self)
                self->togglePresentationMode(on);
        });
    m_card = new ScoreCardArea(this->l10n());
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addSpacing(10);
    layout->addWidget(m_card);
    layout->addSpacing(12);
    m_footer = new MatchFooterBar(l10n(), [self](const QString& action) {
        if (self)
            self->footerAction(action);
    });
    layout->addWidget(m_footer);
    layout->addStretch(1);
    auto* surface = new AppSurface(column, {.insets = QMargins(16, 16, 16, 16),
                                            .margin = QMargins(16, AppSurface::safeAreaTopInset() + 8, 16, 16),
                                            .scrollable = true,
                                            .maxWidth = 1920,
                                            .opacity = 0.93});
    m_normalLayout = surface;
    PresentationLayout::Actions actions;
    actions.selectGame = [self](int game) {
        if (self)
            self->selectGame(game);
    };
    actions.endFrame = [self] {
        if (self && !self->m_view.locked && !self->m_view.selectedDisplayTeamId.isEmpty())
            self->run(QStringLiteral("endFrame"), self->handleEndFrame(self->m_view.selectedDisplayTeamId),
                      Failure::logOnly());
    };
    actions.showTv = [self] {
        if (self)
            self->showPresentationOutputOptions();
    };
    actions.exit = [self] {
        if (self)
            self->exitScoringScreen();
    };
    actions.toggle = [self](bool on) {
        if (self)
            self->togglePresentationMode(on);
    };
    m_presentationLayout = new PresentationLayout(l10n(), std::move(actions));
    ScoreSheetGrid* presentationGrid = m_presentationLayout->grid();
    connect(presentationGrid, &ScoreSheetGrid::attemptTapped, this, [self, presentationGrid](int row, int frame) {
        if (self)
            self->selectScoreTarget(presentationGrid->model().teamId, row, frame);
    });
    connect(presentationGrid, &ScoreSheetGrid::nameTapped, this, [self, presentationGrid](int row) {
        if (self)
            self->selectBowlerRow(presentationGrid->model().teamId, row);
    });
    m_layouts = new QStackedWidget;
    m_layouts->addWidget(surface);
    m_layouts->addWidget(m_presentationLayout);
    m_tracker = new DeviceActivityTracker(DeviceActivity::scoring, m_view.activityDetail, m_layouts,
                                          activityReporter(context()));
    m_sheet = new AppScaffold({.context = context(),
                               .title = l10n().table<ScoreSheetTexts>().liveScoringTitle(),
                               .section = AppSection::history,
                               .body = m_tracker,
                               .showNavigation = false,
                               .showAppBar = false});
    m_pages->addWidget(m_sheet);
}

void GameScoringScreen::refresh()
{
    const AppStore& store = AppScope::read(context());
    m_view = ScoreSheetView::from(store, m_matchId, m_state, l10n());
    switch (m_view.page) {
    case ScoreSheetView::Page::notFound: m_pages->setCurrentWidget(notFoundPage()); return;
    case ScoreSheetView::Page::restricted: m_pages->setCurrentWidget(restrictedPage()); return;
    case ScoreSheetView::Page::sheet: break;
    }
    m_state.selectedGameIndex = m_view.gameIndex;
    if (!m_view.selectedDisplayTeamId.isEmpty())
        m_state.selectedDisplayTeamId = m_view.selectedDisplayTeamId;
    if (!m_sheet)
        buildSheetPage();
    applySheet();
    m_pages->setCurrentWidget(m_sheet);
    updatePresentation();

    if (!m_openedCompleted)
        m_openedCompleted = m_view.completed;
    const bool handOver = m_view.completed && !*m_openedCompleted && !m_recapOpened && !m_recapScheduled;
    if (handOver)
        m_recapScheduled = true;
    if ((handOver || m_view.wantsAutoAbsent) && !m_afterFrameScheduled) {
        m_afterFrameScheduled = true;
        QTimer::singleShot(0, this, &GameScoringScreen::afterFrame);
    }
}

void GameScoringScreen::applySheet()
{
    m_header->apply(m_view);
    QPointer<GameScoringScreen> self = this;
    m_card->setBoards(m_view.boards, [self](TeamScoreBoard* board) {
        QObject::connect(board->grid(), &ScoreSheetGrid::attemptTapped, self, [self, board](int row, int frame) {
            if (self)
                self->selectScoreTarget(board->property("teamId").toString(), row, frame);
        });
        QObject::connect(board->grid(), &ScoreSheetGrid::nameTapped, self, [self, board](int row) {
            if (self)
                self->selectBowlerRow(board->property("teamId").toString(), row);
        });
        QObject::connect(board, &TeamScoreBoard::endFrameRequested, self, [self, board] {
            if (self && !self->m_view.locked)
                self->run(QStringLiteral("endFrame"), self->handleEndFrame(board->property("teamId").toString()),
                          Failure::logOnly());
        });
    });
    m_footer->apply(m_view.footer);
    m_tracker->setActivity(DeviceActivity::scoring, m_view.activityDetail);
}

void GameScoringScreen::afterFrame()
{
    m_afterFrameScheduled = false;
    if (m_recapScheduled && !m_recapOpened) {
        m_recapScheduled = false;
        openMatchRecap();
        return;
    }
    if (m_view.page == ScoreSheetView::Page::sheet && m_view.wantsAutoAbsent) {
        AppStore& store = AppScope::read(context());
        run(QStringLiteral("GameScoringScreen.ensureAutoAbsentProgress"),
            store.ensureAutoAbsentProgress(m_view.gameIndex, m_matchId), Failure::logOnly());
    }
}

void GameScoringScreen::setSelection(const ScoreEntryTarget& target)
{
    m_state.selectedTarget = target;
    refresh();
    emit targetSelected(target);
}

void GameScoringScreen::noteSelectedBowler(const ScoreEntryTarget& target)
{
    AppStore& store = AppScope::read(context());
    run(QStringLiteral("noteCurrentSelectedBowler"),
        store.noteCurrentSelectedBowler(m_matchId, target.row, target.teamId), Failure::logOnly());
}

std::optional<ResolvedScoreEntryTarget> GameScoringScreen::resolveSelection() const
{
    const AppStore& store = AppScope::read(context());
    const std::optional<LeagueMatch> match = store.matchById(m_matchId);
    if (!match)
        return std::nullopt;
    return scoreentry::resolve(store, *match, m_state.selectedGameIndex, m_state.selectedTarget);
}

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

QCoro::Task<> GameScoringScreen::scoreTargetChosen(ScoreEntryTarget target)
{
    std::optional<ResolvedScoreEntryTarget> resolved = resolveSelection();
    QPointer<ModalOverlay> overlay = context().overlay;
    if (!resolved || !overlay)
        co_return;
    if (resolved->needsBallChoice()) {
        const AppLocalizations& texts = l10n();
        auto* question = new DialogPanel(texts.table<ScoreEntryTexts>().correctWhichBallTitle(), 420);
        question->setObjectName(QStringLiteral("correctWhichBall"));
        question->addMessage(texts.table<ScoreEntryTexts>().correctWhichBallMessage());
        question->addAnswer(texts.table<CommonTexts>().cancel(), 0, AppButton::Kind::text, QStringLiteral("cancelButton"));
        question->addAnswer(texts.table<ScoreEntryTexts>().ballLabel(1), 1, AppButton::Kind::text, QStringLiteral("ball1Button"));
        question->addAnswer(texts.table<ScoreEntryTexts>().ballLabel(2), 2, AppButton::Kind::text, QStringLiteral("ball2Button"));
        QCoro::Task<int> asking = overlay->ask<int>(question, ModalKind::dialog, 0);
        const int ball = co_await guard(std::move(asking));
        if (ball != 1 && ball != 2)
            co_return;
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

QCoro::Task<> GameScoringScreen::openScorePad(ResolvedScoreEntryTarget target, int gameIndex)
{
    QPointer<ModalOverlay> overlay = context().overlay;
    if (!overlay)
        co_return;
    QPointer<GameScoringScreen> self = this;
    // The actions reach the pad once it exists.
    auto pad = std::make_shared<QPointer<ScorePad>>();
    // The pad keeps the selection it was opened with.
    ScorePad::Actions actions;
    actions.record = [self, pad, target, gameIndex](const ScoreOutcome& outcome) {
        if (*pad)
            (*pad)->closePad();
        if (self)
            self->run(QStringLiteral("recordAttempt"), self->recordSelectedOutcome(target, gameIndex, outcome),
                      Failure::logOnly());
    };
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
    actions.replaceAbsent = [self, pad, target, gameIndex] {
        if (self)
            self->run(QStringLiteral("replaceAbsentBowler"), self->replaceAbsentBowler(target, gameIndex, *pad),
                      Failure::logOnly());
    };
    auto* shown = new ScorePad(ScorePadView::from(target, l10n()), l10n(), std::move(actions));
    *pad = shown;
    QCoro::Task<QVariant> showing = overlay->show(shown, ModalKind::bareDialog);
    co_await guard(std::move(showing));
}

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
    const bool ball2Recorded = target.attempt && !target.attempt->ball2Result.trimmed().isEmpty();
    if (ball == 1 && ball2Recorded) {
        // Refused: the pad stays open under the message.
        QPointer<ModalOverlay> overlay = context().overlay;
        if (!overlay)
            co_return;
        const AppLocalizations& texts = l10n();
        auto* message = new DialogPanel(texts.table<ScoreEntryTexts>().cannotClearBall1Title(), 360);
        message->setObjectName(QStringLiteral("cannotClearBall1"));
        message->addMessage(texts.table<ScoreEntryTexts>().cannotClearBall1Message());
        message->addAnswer(texts.table<CommonTexts>().ok(), true, AppButton::Kind::text, QStringLiteral("okButton"));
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
    QPointer<ScorePad> pad;
    ~PadCloser()
    {
        if (pad)
            pad->closePad();
    }
};
} // namespace

QCoro::Task<> GameScoringScreen::replaceAbsentBowler(ResolvedScoreEntryTarget target, int gameIndex,
                                                     QPointer<ScorePad> pad)
{
    const PadCloser closer{pad};
    const AppStore& store = AppScope::read(context());
    const std::optional<LeagueMatch> match = store.matchById(m_matchId);
    if (!match)
        co_return;
    const QList<Player> candidates = store.availableReplacementPlayersForMatch(*match, target.teamId, target.row);
    const AppLocalizations& texts = l10n();
    if (candidates.isEmpty()) {
        if (context().notices)
            context().notices->showNotice(texts.table<ScoreEntryTexts>().noReplacementBowlers());
        co_return;
    }
    QPointer<ModalOverlay> overlay = context().overlay;
    if (!overlay)
        co_return;
    QStringList ownBowlers;
    for (const Player& player : store.playersForTeam(target.teamId))
        ownBowlers.append(player.id);
    ChooseOptions options{.title = texts.table<ScoreEntryTexts>().replaceAbsentBowler(), .cancelLabel = texts.table<CommonTexts>().cancel(), .width = 360};
    for (const Player& player : candidates)
        options.choices.append({ownBowlers.contains(player.id) ? player.name() : texts.table<ScoreEntryTexts>().substituteName(player.name()),
                                player.id});
    QCoro::Task<std::optional<int>> choosing = choose(overlay, std::move(options));
    const std::optional<int> chosen = co_await guard(std::move(choosing));
    if (!chosen || *chosen < 0 || *chosen >= candidates.size())
        co_return;
    AppStore& writable = AppScope::read(context());
    QCoro::Task<> replacing =
        writable.replaceAbsentSlot(gameIndex, m_matchId, candidates[*chosen].id, target.row, target.teamId);
    co_await guard(std::move(replacing));
    m_state.selectedTarget = ScoreEntryTarget{target.teamId, target.row, target.frameIndex, std::nullopt};
    refresh();
}

QCoro::Task<> GameScoringScreen::handleEndFrame(QString teamId)
{
    AppStore& store = AppScope::read(context());
    const std::optional<LeagueMatch> match = store.matchById(m_matchId);
    if (!match)
        co_return;
    const int gameIndex = m_state.selectedGameIndex;
    const scoreentry::EndFrameCheck check = scoreentry::endFrameCheck(*match, gameIndex, teamId);
    if (check.openSpots > 0) {
        const AppLocalizations& texts = l10n();
        QCoro::Task<bool> asking = confirm(context().overlay, {.title = texts.table<ScoreEntryTexts>().endFrameEarlyTitle(),
                                                               .message = texts.table<ScoreEntryTexts>().endFrameEarlyMessage(
                                                                   check.openSpots, check.frameIndex + 1),
                                                               .confirmLabel = texts.table<ScoreSheetTexts>().endFrame(),
                                                               .cancelLabel = texts.table<CommonTexts>().cancel()});
        const bool confirmed = co_await guard(std::move(asking));
        if (!confirmed)
            co_return;
    }
    QCoro::Task<> ending = store.endFrame(gameIndex, m_matchId, teamId);
    co_await guard(std::move(ending));
}

void GameScoringScreen::footerAction(const QString& action)
{
    AppStore& store = AppScope::read(context());
    if (action.startsWith(QStringLiteral("game-")))
        selectGame(action.mid(5).toInt());
    else if (action == QStringLiteral("reorder"))
        run(QStringLiteral("openLineupReorderSheet"), openLineupReorderSheet(), Failure::logOnly());
    else if (action == QStringLiteral("addGame"))
        run(QStringLiteral("addGameToMatch"), store.addGameToMatch(m_matchId), Failure::logOnly());
    else if (action == QStringLiteral("releaseClaim"))
        run(QStringLiteral("releaseMatchOwnership"), store.releaseMatchOwnership(m_matchId), Failure::logOnly());
    else if (action == QStringLiteral("takeOverMatch"))
        run(QStringLiteral("claimMatchOwnership"), store.claimMatchOwnership(m_matchId), Failure::logOnly());
    else if (action == QStringLiteral("finalizeMatch"))
        run(QStringLiteral("finalizeMatch"), confirmFinalizeMatch(), Failure::logOnly());
    else if (action == QStringLiteral("exitScoring"))
        exitScoringScreen();
}

QCoro::Task<> GameScoringScreen::openLineupReorderSheet()
{
    const AppStore& store = AppScope::read(context());
    const std::optional<LeagueMatch> match = store.matchById(m_matchId);
    QPointer<ModalOverlay> overlay = context().overlay;
    if (!match || !overlay)
        co_return;
    QPointer<GameScoringScreen> self = this;
    auto* sheet = new LineupReorderSheet(store, *match, m_view.reorderTeamIds, l10n(),
                                         [self](const QString& teamId, const QList<MatchLineupSlot>& lineup) {
                                             if (!self)
                                                 return;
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
    const AppLocalizations& texts = l10n();
    QCoro::Task<bool> asking = confirm(context().overlay, {.title = texts.table<ScoreEntryTexts>().finalizeMatchTitle(),
                                                           .message = texts.table<ScoreEntryTexts>().finalizeMatchMessage(),
                                                           .confirmLabel = texts.table<ScoreEntryTexts>().finalize(),
                                                           .cancelLabel = texts.table<CommonTexts>().cancel()});
    const bool confirmed = co_await guard(std::move(asking));
    if (!confirmed)
        co_return;
    AppStore& store = AppScope::read(context());
    QCoro::Task<> finalizing = store.finalizeMatch(m_matchId);
    co_await guard(std::move(finalizing));
    openMatchRecap();
}

void GameScoringScreen::openMatchRecap()
{
    if (m_recapOpened)
        return;
    m_recapOpened = true;
    emit summaryRequested(m_matchId);
    if (m_summaryHandler) {
        m_summaryHandler(m_matchId);
        return;
    }
    if (Navigator* navigator = context().navigator)
        navigator->replacePage(ownPage(), new HistoryMatchDetailScreen(context(), m_matchId));
}

void GameScoringScreen::exitScoringScreen()
{
    Navigator* navigator = context().navigator;
    if (!navigator)
        return;
    if (navigator->canPop())
        navigator->popPage(ownPage());
    else
        navigator->replaceAllNamed(AppRoutes::home);
}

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
    if (m_state.selectedGameIndex == gameIndex)
        return;
    m_state.selectedGameIndex = gameIndex;
    refresh();
}

QWidget* GameScoringScreen::footerBar() const { return m_footer; }

void GameScoringScreen::selectDisplayTeam(const QString& teamId)
{
    if (m_state.selectedDisplayTeamId == teamId)
        return;
    m_state.selectedDisplayTeamId = teamId;
    refresh();
}

QWidget* GameScoringScreen::currentPage() const { return m_pages->currentWidget(); }

QList<TeamScoreBoard*> GameScoringScreen::boards() const { return m_card ? m_card->boards : QList<TeamScoreBoard*>{}; }

QLabel* GameScoringScreen::headerTitle() const { return m_header ? m_header->title : nullptr; }
QLabel* GameScoringScreen::headerSubtitle() const { return m_header ? m_header->subtitle : nullptr; }
QLabel* GameScoringScreen::readOnlyNotice() const { return m_header ? m_header->readOnly : nullptr; }
QList<QWidget*> GameScoringScreen::laneChips() const { return m_header ? m_header->chips : QList<QWidget*>{}; }
bool GameScoringScreen::boardsSideBySide() const { return m_card && m_card->sideBySide(); }

GameScoringScreen::~GameScoringScreen()
{
    // The external display keeps no page of a sheet that is gone.
    if (m_handedOn)
        runCommand(nullptr, ViewContext{}, QStringLiteral("GameScoringScreen.clearExternalDisplay"),
                   m_externalDisplay->clearTvDisplay(), Failure::logOnly());
}

bool GameScoringScreen::presentationLayoutAvailable() const
{
    return presentation::layoutAvailable(window()->size());
}

bool GameScoringScreen::showsPresentation() const
{
    return m_layouts && m_layouts->currentWidget() == m_presentationLayout;
}

QAbstractButton* GameScoringScreen::compactPresentationSwitch() const
{
    return m_header ? m_header->presentationSwitch : nullptr;
}

QLabel* GameScoringScreen::presentationSpaceNote() const { return m_header ? m_header->presentationNote : nullptr; }

void GameScoringScreen::resizeEvent(QResizeEvent* event)
{
    ScreenBase::resizeEvent(event);
    if (m_layouts && m_lastAvailable != presentationLayoutAvailable())
        updatePresentation();
}

void GameScoringScreen::showEvent(QShowEvent* event)
{
    ScreenBase::showEvent(event);
    // The first decisions wait for the window's real size.
    if (m_layouts && !m_presentation.defaultsApplied)
        updatePresentation();
}

void GameScoringScreen::updatePresentation()
{
    if (m_view.page != ScoreSheetView::Page::sheet || !m_layouts)
        return;
    const AppStore& store = AppScope::read(context());
    const ApplicationSettings& settings = store.settings();
    const bool capable = m_view.presentationCapable;
    const bool available = presentationLayoutAvailable();
    m_lastAvailable = available;
    if (capable && !m_presentation.defaultsApplied && isVisible()) {
        if (presentation::applyDefaults(m_presentation, settings, available))
            promptOutputOptionsIfNeeded();
    }
    m_header->applyPresentation(capable, m_presentation.presentationMode, available);

    const std::optional<LeagueMatch> match = store.matchById(m_matchId);
    const bool shows = presentation::showsPresentation(m_presentation, capable, available) && match
        && !m_view.boards.isEmpty();
    if (shows) {
        const TeamBoardView& board = m_view.boards.first();
        const PresentationTexts& texts = l10n().table<PresentationTexts>();
        PresentationHeaderView header;
        header.title = texts.laneAndTeam(board.lane, store.matchTeamName(*match, board.teamId));
        header.subtitle = texts.clubAndLeague(store.club().name, store.matchLeagueName(*match));
        header.readOnly = m_view.readOnly;
        header.gameCount = m_view.footer.gameCount;
        header.selectedGame = m_view.gameIndex;
        header.endFrameEnabled = !m_view.locked;
        header.showTv = settings.presentationTvOutputAssistEnabled;
        header.presentationMode = m_presentation.presentationMode;
        m_presentationLayout->apply(header, board.board.grid, int(board.board.grid.rows.size()),
                                    settings.scoreSheetFontScale);
        m_layouts->setCurrentWidget(m_presentationLayout);
    } else {
        m_layouts->setCurrentWidget(m_normalLayout);
    }

    if (m_presentation.defaultsApplied && !m_mirroringScheduled
        && presentation::wantsMirroringQuestion(m_presentation, settings, capable)) {
        m_mirroringScheduled = true;
        QTimer::singleShot(0, this, [this] {
            run(QStringLiteral("promptForPresentationMode"), promptForPresentationMode(), Failure::logOnly());
        });
    }
    syncExternalDisplay();
}

void GameScoringScreen::togglePresentationMode(bool on)
{
    if (!m_view.presentationCapable)
        return;
    if (!on) {
        m_presentation.presentationMode = false;
        updatePresentation();
        return;
    }
    if (!presentationLayoutAvailable()) {
        if (context().notices)
            context().notices->showNotice(l10n().table<PresentationTexts>().needsMoreSpace());
        updatePresentation();
        return;
    }
    const bool wasOff = !m_presentation.presentationMode;
    m_presentation.presentationMode = true;
    if (wasOff)
        promptOutputOptionsIfNeeded();
    updatePresentation();
}

void GameScoringScreen::promptOutputOptionsIfNeeded()
{
    if (!presentation::takeOutputOptionsPrompt(m_presentation, AppScope::read(context()).settings()))
        return;
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            showPresentationOutputOptions();
    });
}

void GameScoringScreen::showPresentationOutputOptions()
{
    if (!AppScope::read(context()).settings().presentationTvOutputAssistEnabled)
        return;
    run(QStringLiteral("showPresentationOutputOptions"), presentationOutputOptions(), Failure::logOnly());
}

QCoro::Task<> GameScoringScreen::presentationOutputOptions()
{
    QPointer<ModalOverlay> overlay = context().overlay;
    if (!overlay)
        co_return;
    auto* sheet = new PresentationOutputSheet(l10n().table<PresentationTexts>());
    QCoro::Task<QVariant> showing = overlay->show(sheet, ModalKind::bottomSheet);
    co_await guard(std::move(showing));
}

QCoro::Task<> GameScoringScreen::promptForPresentationMode()
{
    if (m_presentation.promptHandled)
        co_return;
    if (!isVisible()) {
        // Not on screen now: a later build asks again.
        m_mirroringScheduled = false;
        co_return;
    }
    m_presentation.promptHandled = true;
    const PresentationTexts& texts = l10n().table<PresentationTexts>();
    QCoro::Task<bool> asking = confirm(context().overlay, {.title = texts.mirroringTitle(),
                                                           .message = texts.mirroringMessage(),
                                                           .confirmLabel = texts.turnOn(),
                                                           .cancelLabel = texts.notNow()});
    const bool turnOn = co_await guard(std::move(asking));
    if (!turnOn)
        co_return;
    m_presentation.presentationMode = true;
    promptOutputOptionsIfNeeded();
    updatePresentation();
}

void GameScoringScreen::syncExternalDisplay()
{
    const AppStore& store = AppScope::read(context());
    std::optional<QString> address;
    if (store.settings().presentationTvOutputAssistEnabled && m_view.singleLaneMode
        && !m_view.selectedDisplayTeamId.isEmpty() && !m_view.boards.isEmpty())
        address = store.tvDisplayUrlForLane(QStringLiteral("lane_") + QString::number(m_view.boards.first().lane));
    if (address == m_presentation.externalDisplayUrl)
        return;
    m_presentation.externalDisplayUrl = address;
    QTimer::singleShot(0, this, [this] {
        const std::optional<QString> url = m_presentation.externalDisplayUrl;
        if (url == m_handedOn)
            return;
        m_handedOn = url;
        run(QStringLiteral("syncExternalDisplay"),
            url ? m_externalDisplay->showTvDisplayUrl(*url) : m_externalDisplay->clearTvDisplay(), Failure::logOnly());
    });
}

void openGameScoring(const ViewContext& context, const QString& matchId, int gameIndex)
{
    if (context.navigator)
        context.navigator->push(new GameScoringScreen(context, matchId, gameIndex));
}

} // namespace velmora
