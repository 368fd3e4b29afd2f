#include "screens/scoring/game_scoring_screen.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>
#include <QTimer>

#include "screens/shell/app_scope.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "widgets/app_background.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/common_views.h"
#include "widgets/flow_layout.h"
#include "widgets/host_link_indicator.h"
#include "widgets/navigator.h"
#include "widgets/score_sheet/team_score_board.h"
#include "widgets/theme_follow.h"

namespace velmora {

// The dark header bar: club and league, the lane line, the read-only
// warning and, in single-lane mode, one chip per lane team.
class ScoreSheetHeaderBar : public QWidget {
public:
    explicit ScoreSheetHeaderBar(std::function<void(const QString&)> onChip) : m_onChip(std::move(onChip))
    {
        setObjectName(QStringLiteral("scoreSheetHeader"));
        title = new ElidingLabel;
        title->setObjectName(QStringLiteral("scoreSheetTitle"));
        subtitle = new ElidingLabel;
        subtitle->setObjectName(QStringLiteral("scoreSheetSubtitle"));
        readOnly = new QLabel;
        readOnly->setObjectName(QStringLiteral("scoreSheetReadOnly"));
        readOnly->setWordWrap(true);
        chipRow = new QWidget;
        m_chips = new FlowLayout(chipRow, 8, 8);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(20, 14, 20, 14);
        column->setSpacing(4);
        column->addWidget(title);
        column->addWidget(subtitle);
        column->addWidget(readOnly);
        column->addWidget(chipRow);
        followTheme(this, [this] {
            applyTextStyle(title, appTheme().text.titleLarge.withWeight(800).withColor(Qt::white));
            applyTextStyle(subtitle, appTheme().text.bodyMedium.withColor(withOpacity(Qt::white, 0.78)));
            applyTextStyle(readOnly, appTheme().text.bodySmall.withWeight(700).withColor(QColor(0xFF, 0xC8, 0x57)));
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

    QLabel* title;
    QLabel* subtitle;
    QLabel* readOnly;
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
    ScoreCardArea()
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
            auto* board = new TeamScoreBoard;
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
    void arrange()
    {
        const bool wide = boards.size() == 2 && ScoreSheetView::boardsSideBySide(width());
        const QBoxLayout::Direction direction = wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (m_layout->direction() != direction)
            m_layout->setDirection(direction);
    }

    QBoxLayout* m_layout;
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
        auto* label = new QLabel(l10n().matchNotFound());
        label->setObjectName(QStringLiteral("matchNotFound"));
        label->setAlignment(Qt::AlignCenter);
        applyTextStyle(label, appTheme().text.bodyLarge);
        m_notFound = new AppEmptyScaffold(label);
        m_pages->addWidget(m_notFound);
    }
    return m_notFound;
}

QWidget* GameScoringScreen::restrictedPage()
{
    if (!m_restricted) {
        const AppLocalizations& texts = l10n();
        auto* message = new QLabel(texts.laneAccessRestrictedMessage());
        message->setObjectName(QStringLiteral("laneAccessRestrictedMessage"));
        message->setWordWrap(true);
        applyTextStyle(message, appTheme().text.bodyMedium);
        auto* card = new SectionCard(texts.laneAccessRestrictedTitle(), message, texts.laneAccessRestrictedSubtitle());
        card->setObjectName(QStringLiteral("laneAccessRestricted"));
        m_restricted = new AppScaffold({.context = context(),
                                        .title = texts.liveScoringTitle(),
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
    m_header = new ScoreSheetHeaderBar([self](const QString& teamId) {
        if (self)
            self->selectDisplayTeam(teamId);
    });
    m_card = new ScoreCardArea;
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addSpacing(10);
    layout->addWidget(m_card);
    // The match actions' footer bar goes here, 12 below the card.
    layout->addStretch(1);
    auto* surface = new AppSurface(column, {.insets = QMargins(16, 16, 16, 16),
                                            .margin = QMargins(16, AppSurface::safeAreaTopInset() + 8, 16, 16),
                                            .scrollable = true,
                                            .maxWidth = 1920,
                                            .opacity = 0.93});
    m_tracker = new DeviceActivityTracker(DeviceActivity::scoring, m_view.activityDetail, surface,
                                          activityReporter(context()));
    m_sheet = new AppScaffold({.context = context(),
                               .title = l10n().liveScoringTitle(),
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
                self->selectTarget(ScoreEntryTarget{board->property("teamId").toString(), row, frame, std::nullopt});
        });
        QObject::connect(board->grid(), &ScoreSheetGrid::nameTapped, self, [self, board](int row) {
            if (!self)
                return;
            // A bowler row is chosen in the frame being bowled.
            const QString teamId = board->property("teamId").toString();
            int frame = 0;
            for (const TeamBoardView& view : self->m_view.boards)
                if (view.teamId == teamId)
                    frame = view.currentFrame;
            self->selectTarget(ScoreEntryTarget{teamId, row, frame, std::nullopt});
        });
    });
    for (TeamScoreBoard* board : std::as_const(m_card->boards))
        board->grid()->setTexts(&l10n());
    m_tracker->setActivity(DeviceActivity::scoring, m_view.activityDetail);
}

void GameScoringScreen::afterFrame()
{
    m_afterFrameScheduled = false;
    if (m_recapScheduled && !m_recapOpened) {
        m_recapScheduled = false;
        m_recapOpened = true;
        emit summaryRequested(m_matchId);
        if (m_summaryHandler)
            m_summaryHandler(m_matchId);
        return;
    }
    if (m_view.page == ScoreSheetView::Page::sheet && m_view.wantsAutoAbsent) {
        AppStore& store = AppScope::read(context());
        run(QStringLiteral("GameScoringScreen.ensureAutoAbsentProgress"),
            store.ensureAutoAbsentProgress(m_view.gameIndex, m_matchId), Failure::logOnly());
    }
}

void GameScoringScreen::selectTarget(const std::optional<ScoreEntryTarget>& target)
{
    if (m_view.locked || target == m_state.selectedTarget)
        return;
    m_state.selectedTarget = target;
    refresh();
    if (target)
        emit targetSelected(*target);
}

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

void openGameScoring(const ViewContext& context, const QString& matchId, int gameIndex)
{
    if (context.navigator)
        context.navigator->push(new GameScoringScreen(context, matchId, gameIndex));
}

} // namespace velmora
