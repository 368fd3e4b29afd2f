/*
 * Lays out the scorer tablet's home page once and afterwards changes only what differs. The
 * constructor creates the cards, empty row columns and fixed buttons; build() turns the store into
 * a plain view, and apply() compares that view with the one before and writes it to the widgets.
 * Live matches and assignments go through syncHomeRows, which reuses the row of an entry that is
 * still equal. Presses lead out through pushRoute: to scoring with a match id, to a new match with
 * a request dated at that moment, or to the device page.
 */
#include "screens/devices/scorekeeper_home_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "l10n/common_texts.h"
#include "l10n/match_setup_texts.h"
#include "l10n/tablet_texts.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/route_navigation.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "widgets/app_bar.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/flow_layout.h"
#include "widgets/host_link_indicator.h"
#include "widgets/layout_helpers.h"
#include "widgets/list_row.h"
#include "widgets/navigator.h"
#include "widgets/page_surface.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

// Each lane card gets this same width, so cards line up in the flow layout whatever the length of
// their texts.
constexpr int kSummaryCardWidth = 280;

// One line of a list: title over subtitle, with its button at the right.
QWidget* actionRow(const QString& objectName, const QString& title, const QString& subtitle, QWidget* button)
{
    // The row has no parent yet; it gets one when syncHomeRows inserts it into the list's layout.
    // The trailing widget need not be a button: a pairing that cannot be opened passes a label.
    auto* row = new ListRow(ListRow::Kind::action);
    row->setObjectName(objectName);
    row->setTexts(title, subtitle);
    row->addTrailing(button);
    return row;
}

// The rows of a list, each kept while its view is unchanged: a row under the
// pointer outlives a store change that does not touch it, with its press.
template<typename View>
void syncHomeRows(QVBoxLayout* layout, QList<std::pair<View, QWidget*>>& rows, const QList<View>& views,
                  const std::function<QWidget*(const View&)>& make)
{
    // Works on two lists: `old` holds the rows not claimed yet, `kept` the result in the order of
    // `views`. With rows A, B, C and views B, D, the row of B moves to `kept`, D is made new, and
    // A and C stay in `old` to be removed.
    QList<std::pair<View, QWidget*>> old = std::move(rows);
    QList<std::pair<View, QWidget*>> kept;
    for (const View& view : views) {
        // Equality covers the whole view, so a changed subtitle is enough to get a new row. That
        // is needed, as the texts and the captured ids of a row are set only when it is made.
        const auto same = std::find_if(old.begin(), old.end(), [&](const auto& row) { return row.first == view; });
        if (same != old.end()) {
            kept << *same;
            // A claimed row leaves `old`, so two equal views get two widgets and never share one.
            old.erase(same);
        } else {
            kept << std::pair<View, QWidget*>{view, make(view)};
        }
    }
    // What is left in `old` has no view any more. The row is hidden at once because it stays a
    // child of the list until it is deleted, and deleted later because the store change may come
    // from a press on its own button.
    for (const auto& row : old) {
        layout->removeWidget(row.second);
        row.second->hide();
        row.second->deleteLater();
    }
    // Positions are settled from the top, so when row i is handled the rows before it already
    // stand right and index i is valid for the insert. A new row has index -1 and is inserted; a
    // row already in place is not touched, which keeps its hover and press.
    for (int i = 0; i < kept.size(); ++i) {
        QWidget* widget = kept[i].second;
        if (layout->indexOf(widget) == i)
            continue;
        layout->removeWidget(widget);
        layout->insertWidget(i, widget);
    }
    rows = std::move(kept);
}

} // namespace

// Makes the parts that live as long as the screen. Texts that depend on the store, such as the
// lanes subtitle, start empty and are filled by the first apply().
ScorekeeperHomeScreen::ScorekeeperHomeScreen(const ViewContext& context, QWidget* parent) : ViewScreen(context, parent)
{
    setObjectName(QStringLiteral("scorekeeperHomeScreen"));
    const auto& common = l10n().table<CommonTexts>();

    auto* laneBox = new QWidget;
    m_laneCards = new FlowLayout(laneBox, 12, 12);
    m_lanesCard = new SectionCard(texts().assignedLanesTitle(), laneBox, QString());
    m_lanesCard->setObjectName(QStringLiteral("assignedLanesCard"));

    // Made once and then only shown or hidden: apply() toggles it with the emptiness of the live
    // list, beside which it sits in the card.
    m_noLive = new EmptyState(texts().noLiveMatchesOnDevice());
    m_noLive->setObjectName(QStringLiteral("noLiveMatches"));
    QWidget* liveList = columnOf({}, 0, &m_liveRows);
    auto* liveCard =
        new SectionCard(texts().liveMatchesTitle(), columnOf({liveList, m_noLive}, 0), texts().liveMatchesSubtitle());
    liveCard->setObjectName(QStringLiteral("liveMatchesCard"));

    m_startMatch = new AppButton(common.startMatch(), AppButton::Kind::filled);
    m_startMatch->setObjectName(QStringLiteral("startMatchButton"));
    m_startMatchNote = new QLabel;
    m_startMatchNote->setObjectName(QStringLiteral("startMatchNote"));
    // One line: the box sits at the left at its own width, which a wrapping
    // label would make narrow.
    m_startMatchNote->hide();
    auto* startBox = new QWidget;
    auto* startColumn = new QVBoxLayout(startBox);
    startColumn->setContentsMargins(0, 0, 0, 0);
    startColumn->setSpacing(6);
    startColumn->addWidget(m_startMatch, 0, Qt::AlignLeft);
    startColumn->addWidget(m_startMatchNote);
    // The style is set inside the callback rather than once here, so that the label takes its font
    // and colour from the theme current at each run.
    followTheme(m_startMatchNote, [this] {
        const AppTheme& t = appTheme();
        applyTextStyle(m_startMatchNote, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
    });
    // The start button and its note live inside this empty state, so they are on screen only while
    // the board has no assignment. apply() still updates them when it is hidden, so they are right
    // once it appears.
    m_noAssignments = new EmptyState(common.noLeagueAssignmentsAreScheduledToday(), startBox);
    m_noAssignments->setObjectName(QStringLiteral("noAssignments"));
    QWidget* assignmentList = columnOf({}, 0, &m_assignmentRows);
    auto* boardCard = new SectionCard(texts().todaysLaneBoardTitle(), columnOf({assignmentList, m_noAssignments}, 0),
                                      texts().todaysLaneBoardSubtitle());
    boardCard->setObjectName(QStringLiteral("todaysLaneBoardCard"));

    m_deviceInfo = new AppButton(l10n().table<MatchSetupTexts>().deviceInfoTitle(), AppButton::Kind::outlined);
    m_deviceInfo->setObjectName(QStringLiteral("deviceInfoButton"));
    m_deviceInfo->setLeadingIcon(MaterialIcon::devices);
    auto* deviceBox = new QWidget;
    auto* deviceRow = new QHBoxLayout(deviceBox);
    deviceRow->setContentsMargins(0, 0, 0, 0);
    deviceRow->addWidget(m_deviceInfo);
    deviceRow->addStretch(1);
    auto* deviceCard = new SectionCard(texts().deviceCardTitle(), deviceBox);
    deviceCard->setObjectName(QStringLiteral("deviceCard"));

    auto* body = new PageBody({m_lanesCard, liveCard, boardCard, deviceCard});
    auto* tracked =
        new DeviceActivityTracker(DeviceActivity::scorekeeperHome, std::nullopt, body, activityReporter(context));
    // The title given here serves until the first apply(), which sets it from the view and so
    // follows a renamed tablet.
    m_scaffold = new AppScaffold({.context = context,
                                  .title = AppScope::read(context).deviceAccess().scorekeeperName,
                                  .section = AppSection::home,
                                  .body = tracked,
                                  .showNavigation = false});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    // The request is read from m_view at the press, not captured now, so it carries the lanes of
    // the latest view. `this->context()` is spelled out because the plain name would mean the
    // constructor's parameter, which the lambda does not capture.
    connect(m_startMatch, &QPushButton::clicked, this, [this] {
        pushRoute(this->context(), AppRoutes::newMatch,
                  datedRequest(m_view.startMatch, AppScope::read(this->context()).now()));
    });
    connect(m_deviceInfo, &QPushButton::clicked, this,
            [this] { pushRoute(this->context(), AppRoutes::scorekeeperDevice); });
}

ScorekeeperHomeView ScorekeeperHomeScreen::build()
{
    // "Now" is taken afresh, so the board turns to the new day after midnight.
    return buildScorekeeperHomeView(AppScope::read(context()), l10n(), AppScope::read(context()).now());
}

// `old` is null on the first call, which makes all three lists count as changed; that first pass
// also sets the visibility of both empty states. Later calls skip a list that is equal, while the
// title, subtitle and start button are cheap enough to set every time.
void ScorekeeperHomeScreen::apply(const ScorekeeperHomeView* old, const ScorekeeperHomeView& view)
{
    const bool lanesChanged = !old || view.laneCards != old->laneCards;
    const bool liveChanged = !old || view.liveMatches != old->liveMatches;
    const bool boardChanged = !old || view.assignments != old->assignments;

    m_scaffold->appBar()->setTitle(view.title);
    m_lanesCard->setSubtitle(view.lanesSubtitle);
    if (lanesChanged) {
        // Lane cards are thrown away and made again as a whole: they hold no button, so no press
        // can be lost as in the rows below.
        clearLayout(m_laneCards);
        for (const LaneCardView& lane : view.laneCards) {
            auto* card =
                new SummaryCard(lane.label, lane.value, MaterialIcon::sportsScore, texts().scorekeeperAccessEnabled());
            card->setObjectName(QStringLiteral("laneCard"));
            card->setFixedWidth(kSummaryCardWidth);
            m_laneCards->addWidget(card);
        }
    }
    if (liveChanged) {
        syncHomeRows<LiveMatchView>(m_liveRows, m_liveRowWidgets, view.liveMatches, [this](const LiveMatchView& match) {
            auto* button = new AppButton(texts().continueMatch(), AppButton::Kind::filled);
            button->setObjectName(QStringLiteral("continueButton"));
            // The id is copied for the click handler, since `match` refers into a view that may be
            // replaced long before the press.
            const QString matchId = match.matchId;
            connect(button, &QPushButton::clicked, this, [this, matchId] {
                pushRoute(context(), AppRoutes::gameScoring, {matchId, 0});
            });
            return actionRow(QStringLiteral("liveMatchRow"), match.title, match.subtitle, button);
        });
        m_noLive->setVisible(view.liveMatches.isEmpty());
    }
    if (boardChanged) {
        syncHomeRows<AssignmentView>(m_assignmentRows, m_assignmentRowWidgets, view.assignments,
                                     [this](const AssignmentView& item) { return assignmentRow(l10n(), item); });
        m_noAssignments->setVisible(view.assignments.isEmpty());
    }
    m_startMatch->setEnabled(view.startMatchEnabled);
    m_startMatchNote->setText(view.startMatchNote);
    // An empty note is hidden, not just blank, so the column keeps no line or spacing for it under
    // the button.
    m_startMatchNote->setVisible(!view.startMatchNote.isEmpty());
}

// Picks the one trailing widget of a pairing. A match to continue comes first, then a note that
// says why nothing can be opened, and the lineup button is what remains; the view sets at most one
// of the two optionals.
QWidget* ScorekeeperHomeScreen::assignmentRow(const AppLocalizations& texts, const AssignmentView& item)
{
    const auto& tabletTexts = texts.table<TabletTexts>();
    QWidget* action;
    if (item.existingMatchId) {
        auto* button = new AppButton(tabletTexts.continueMatch(), AppButton::Kind::filled);
        button->setObjectName(QStringLiteral("continueButton"));
        const QString matchId = *item.existingMatchId;
        connect(button, &QPushButton::clicked, this, [this, matchId] {
            pushRoute(context(), AppRoutes::gameScoring, {matchId, 0});
        });
        action = button;
    } else if (item.playedNote) {
        auto* note = new QLabel(*item.playedNote);
        note->setObjectName(QStringLiteral("playedNote"));
        // The note goes away with its row while the screen lives on, so the callback is registered
        // on the note itself and not on the screen.
        followTheme(note, [note] {
            const AppTheme& t = appTheme();
            applyTextStyle(note, t.text.labelLarge.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
        });
        action = note;
    } else {
        auto* button = new AppButton(tabletTexts.openLineup(), AppButton::Kind::outlined);
        button->setObjectName(QStringLiteral("openLineupButton"));
        // Copied, since `item` belongs to the caller's list and the handler outlives this call.
        const NewMatchRequest request = item.lineup;
        // Dated at the press: the view holds the day only.
        connect(button, &QPushButton::clicked, this, [this, request] {
            pushRoute(context(), AppRoutes::newMatch, datedRequest(request, AppScope::read(context()).now()));
        });
        action = button;
    }
    return actionRow(QStringLiteral("assignmentRow"), item.title, item.subtitle, action);
}

} // namespace velmora
