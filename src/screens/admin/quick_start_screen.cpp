/*
 * Shows a card for each league in the view, with its date, figures and startable matchups, and
 * starts the matches of one league or of all ready ones after a question. build() makes the view
 * from the store, the chosen dates and the busy flag, and apply() pushes it into the cards. Clicks
 * come back through the cards' callbacks to the screen, which changes its state and refreshes.
 * Both start tasks share m_busy: it is raised once the question is answered with yes and lowered
 * before the result is announced.
 */
#include "screens/admin/quick_start_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <optional>

#include "l10n/app_localizations.h"
#include "l10n/common_texts.h"
#include "l10n/match_setup_texts.h"
#include "l10n/shell_texts.h"
#include "models/date_time.h"
#include "models/record_support.h"
#include "screens/shell/app_scope.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "utils/date_utils.h"
#include "utils/schedule_utils.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/dialogs.h"
#include "widgets/dropdown_field.h"
#include "widgets/flow_layout.h"
#include "widgets/host_link_indicator.h"
#include "widgets/layout_helpers.h"
#include "widgets/notice_host.h"
#include "widgets/page_surface.h"
#include "widgets/panels.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

// Only the fixed widgets are made here; title, message and button text stay blank until the first
// apply().
QuickStartLeagueCard::QuickStartLeagueCard(const AppLocalizations& texts, QWidget* parent) : QWidget(parent)
{
    const auto& setupTexts = texts.table<MatchSetupTexts>();
    m_date = new DropdownField(setupTexts.scheduledDateLabel());
    m_date->setObjectName(QStringLiteral("scheduledDateField"));
    m_figures = new QWidget;
    auto* flow = new FlowLayout(m_figures, 12, 12);
    // The order is bound to the values array in apply(): scheduled, ready, already started.
    // Changing one without the other puts numbers under the wrong label.
    const QStringList labels{setupTexts.scheduledMatchupsLabel(), setupTexts.readyToStartLabel(),
                             setupTexts.alreadyStartedLabel()};
    for (const QString& label : labels) {
        auto* box = new RoundedPanel(QColor(), Qt::transparent, 14);
        box->setObjectName(QStringLiteral("figureBox"));
        box->setFixedWidth(180);
        auto* boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(14, 10, 14, 10);
        boxColumn->setSpacing(2);
        auto* name = new QLabel(label);
        auto* value = new QLabel;
        value->setObjectName(QStringLiteral("figureValue"));
        boxColumn->addWidget(name);
        boxColumn->addWidget(value);
        m_figureLabels << name;
        m_figureValues << value;
        flow->addWidget(box);
        followTheme(box, [box, name, value] {
            const AppTheme& t = appTheme();
            box->setColors(t.role(&MaterialScheme::surfaceContainerHigh), Qt::transparent);
            applyTextStyle(name, t.text.labelMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
            applyTextStyle(value, t.text.titleLarge.withWeight(800));
        });
    }
    QVBoxLayout* bodyColumn = nullptr;
    m_body = columnOf({}, 12, &bodyColumn);
    QWidget* rows = columnOf({}, 6, &m_rows);
    m_message = new EmptyState(QString());
    m_message->setObjectName(QStringLiteral("quickStartMessage"));
    m_start = new AppButton(QString(), AppButton::Kind::filled);
    m_start->setObjectName(QStringLiteral("startLeagueButton"));
    m_start->setLeadingIcon(MaterialIcon::playArrow);
    // The stretch after the button keeps it from filling the card's width. apply() hides this
    // whole row through the button's parent.
    auto* startRow = new QWidget;
    auto* startLayout = new QHBoxLayout(startRow);
    startLayout->setContentsMargins(0, 0, 0, 0);
    startLayout->addWidget(m_start);
    startLayout->addStretch(1);
    bodyColumn->addWidget(m_date);
    bodyColumn->addWidget(m_figures);
    bodyColumn->addWidget(rows);
    bodyColumn->addWidget(m_message);
    bodyColumn->addWidget(startRow);
    m_card = new SectionCard(QString(), m_body, QString());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_card);
    // Both callbacks are tested before the call because the card is built without them;
    // QuickStartScreen sets them right after creating it.
    connect(m_date, &DropdownField::chosen, this, [this](const QString& value) {
        if (onDateChosen)
            onDateChosen(value);
    });
    connect(m_start, &QPushButton::clicked, this, [this] {
        if (onStart)
            onStart();
    });
}

void QuickStartLeagueCard::apply(const QuickStartCardView& view)
{
    setObjectName(QStringLiteral("quickStartLeague-") + view.leagueId);
    // This comparison needs the previous m_view, so it must come before the assignment. Afterwards
    // the two lists would be equal and the rows would never be rebuilt.
    const bool rowsChanged = view.readyRows != m_view.readyRows;
    m_view = view;
    m_card->setTitle(view.title);
    m_card->setSubtitle(view.subtitle);
    m_date->setVisible(view.hasDates);
    m_figures->setVisible(view.hasDates);
    m_start->parentWidget()->setVisible(view.hasDates);
    QList<DropdownField::Item> items;
    for (const QuickStartDateItem& item : view.dates)
        items << DropdownField::Item{item.label, item.value};
    m_date->setItems(items);
    m_date->setValue(view.dateValue);
    m_date->setEnabled(view.datesEnabled);
    // With 5 scheduled, 3 ready and 2 started, the boxes read 5, 3 and 2 in the constructor's
    // label order. The loop bound relies on there being exactly three boxes.
    const int values[] = {view.scheduled, view.ready, view.alreadyStarted};
    for (int i = 0; i < 3; ++i)
        m_figureValues[i]->setText(QString::number(values[i]));
    if (rowsChanged) {
        clearLayout(m_rows);
        for (const QuickStartMatchupView& row : view.readyRows) {
            auto* line = new QWidget;
            line->setObjectName(QStringLiteral("readyMatchup"));
            auto* lineColumn = new QVBoxLayout(line);
            lineColumn->setContentsMargins(4, 4, 4, 4);
            lineColumn->setSpacing(2);
            auto* title = new QLabel(row.title);
            auto* subtitle = new QLabel(row.subtitle);
            lineColumn->addWidget(title);
            lineColumn->addWidget(subtitle);
            followTheme(line, [title, subtitle] {
                const AppTheme& t = appTheme();
                applyTextStyle(title, t.text.titleMedium.withWeight(700));
                applyTextStyle(subtitle, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
            });
            m_rows->addWidget(line);
        }
    }
    m_message->setMessage(view.message.value_or(QString()));
    m_message->setVisible(view.message.has_value());
    m_start->setText(view.startLabel);
    m_start->setEnabled(view.startEnabled);
}

// Read back from the widgets, so it reports the texts they hold: a label X with the value 3 gives
// "X 3".
QStringList QuickStartLeagueCard::figures() const
{
    QStringList out;
    for (int i = 0; i < m_figureLabels.size(); ++i)
        out << m_figureLabels[i]->text() + QLatin1Char(' ') + m_figureValues[i]->text();
    return out;
}

// Taken from the stored view rather than the widgets: title A with subtitle B gives "A: B".
QStringList QuickStartLeagueCard::readyRows() const
{
    QStringList out;
    for (const QuickStartMatchupView& row : m_view.readyRows)
        out << row.title + QStringLiteral(": ") + row.subtitle;
    return out;
}

QString QuickStartLeagueCard::message() const
{
    return m_view.message.value_or(QString());
}

// Sets up the parts that stay while the page lives. League cards depend on the view, so
// m_cardColumn starts empty and is filled by apply().
QuickStartScreen::QuickStartScreen(const ViewContext& context, QWidget* parent) : ViewScreen(context, parent)
{
    setObjectName(QStringLiteral("quickStartScreen"));

    m_startAll = new AppButton(texts().startAllReadyLeagues(), AppButton::Kind::filled);
    m_startAll->setObjectName(QStringLiteral("startAllReadyLeagues"));
    m_startAll->setLeadingIcon(MaterialIcon::playlistPlay);
    auto* intro = new QLabel(texts().scheduledMatchStartupText());
    intro->setWordWrap(true);
    auto* header = new SectionCard(texts().scheduledMatchStartupTitle(), intro, texts().scheduledMatchStartupSubtitle(),
                                   m_startAll);
    header->setObjectName(QStringLiteral("scheduledMatchStartup"));

    QWidget* cards = columnOf({}, 18, &m_cardColumn);
    m_noLeagues = new SectionCard(texts().activeLeaguesTitle(), new EmptyState(texts().noActiveLeagues()));
    m_noLeagues->setObjectName(QStringLiteral("activeLeaguesCard"));

    QStringList notes;
    for (const QString& note : texts().operationalNotes())
        notes << QStringLiteral("- ") + note;
    auto* notesText = new QLabel(notes.join(QLatin1Char('\n')));
    notesText->setObjectName(QStringLiteral("operationalNotes"));
    notesText->setWordWrap(true);
    auto* notesCard = new SectionCard(texts().operationalNotesTitle(), notesText);
    notesCard->setObjectName(QStringLiteral("operationalNotesCard"));

    auto* body = new PageBody({header, cards, m_noLeagues, notesCard});
    auto* tracked = new DeviceActivityTracker(DeviceActivity::dashboard, std::nullopt, body, activityReporter(context));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppScaffold({.context = context,
                                       .title = l10n().table<ShellTexts>().startLeagueNightTitle(),
                                       .section = AppSection::setup,
                                       .body = tracked,
                                       .showNavigation = false}));
    followTheme(this, [intro, notesText] {
        const AppTheme& t = appTheme();
        applyTextStyle(intro, t.text.bodyMedium);
        applyTextStyle(notesText, t.text.bodyMedium);
    });
    connect(m_startAll, &QPushButton::clicked, this, &QuickStartScreen::startAllLeagues);
}

QuickStartView QuickStartScreen::build()
{
    return buildQuickStartView(AppScope::read(context()), m_dates, m_busy, l10n());
}

void QuickStartScreen::apply(const QuickStartView*, const QuickStartView& view)
{
    QStringList order;
    for (const QuickStartCardView& card : view.cards)
        order << card.leagueId;
    // Cards are recreated only when the ids or their order change: going from A, B to B, A
    // rebuilds both, while a new date or count updates the existing widgets in place.
    if (order != m_cardOrder) {
        clearLayout(m_cardColumn);
        // m_cards holds plain pointers to the widgets just cleared from the layout, so it must be
        // emptied along with them.
        m_cards.clear();
        for (const QString& leagueId : order) {
            auto* card = new QuickStartLeagueCard(this->l10n());
            // The id is captured by value, because the loop variable refers into a local list that
            // is gone when a click arrives.
            card->onDateChosen = [this, leagueId](const QString& day) { chooseDate(leagueId, day); };
            card->onStart = [this, leagueId] { startLeague(leagueId); };
            m_cardColumn->addWidget(card);
            m_cards.insert(leagueId, card);
        }
        m_cardOrder = order;
    }
    // The lookup finds a card for each id here, since the step above keeps m_cards matched to the
    // ids of the view.
    for (const QuickStartCardView& card : view.cards)
        m_cards.value(card.leagueId)->apply(card);
    m_noLeagues->setVisible(view.cards.isEmpty());
    m_startAll->setEnabled(view.startAllEnabled);
}

// The flag reaches the widgets only through the refresh, which passes it to build(). Each
// setBusy(true) needs a setBusy(false) on failure too, or the date choice and both start actions
// keep returning early.
void QuickStartScreen::setBusy(bool busy)
{
    m_busy = busy;
    refresh();
}

// Maps the day text from the dropdown back to one of the league's playable dates, since m_dates is
// given a DateTime. A day that matches none changes nothing.
void QuickStartScreen::chooseDate(const QString& leagueId, const QString& day)
{
    if (m_busy)
        return;
    const std::optional<League> league = AppScope::read(context()).leagueById(leagueId);
    if (!league)
        return;
    for (const DateTime& date : buildPlayableLeagueDates(*league))
        if (dateOnly(date) == day) {
            m_dates.choose(leagueId, date);
            refresh();
            return;
        }
}

void QuickStartScreen::startLeague(const QString& leagueId)
{
    if (m_busy)
        return;
    const std::optional<League> league = AppScope::read(context()).leagueById(leagueId);
    if (!league)
        return;
    // The task takes its own copy of the league, which stays valid across its waits after this
    // function's optional is gone. An exception leaving the task is shown as the notice given
    // here.
    run(QStringLiteral("startLeague"), startLeagueTask(*league), Failure::notice(texts().couldNotStartMatches()));
}

// Asks about the league's selected date, then starts its matches. Without a date it ends silently;
// without startable matchups it ends with a notice.
QCoro::Task<> QuickStartScreen::startLeagueTask(League league)
{
    AppStore& store = AppScope::read(context());
    const std::optional<DateTime> date = m_dates.selectedFor(store, league);
    if (!date)
        co_return;
    const QList<LaneAssignment> ready = store.startableAssignmentsForDate(league, *date);
    if (ready.isEmpty()) {
        notify(texts().noMatchupsReadyToStart());
        co_return;
    }
    const QString name = store.leagueDisplayName(league);
    QStringList lines{texts().startOnDateQuestion(int(ready.size()), name, formatShortDate(*date))};
    for (const LaneAssignment& assignment : ready)
        lines << texts().laneMatchupLine(formatLanePair(assignment.lanePair), store.teamName(assignment.team1Id),
                                         store.teamName(assignment.team2Id));
    ConfirmOptions question{.title = texts().startScheduledMatchesTitle(),
                            .message = lines.join(QLatin1Char('\n')),
                            .confirmLabel = texts().startAction(),
                            .cancelLabel = l10n().table<CommonTexts>().cancel()};
    const bool yes = co_await guard(confirm(context().overlay, std::move(question)));
    // m_busy is not set while the question is open, so another start may have begun in the
    // meantime and has to be ruled out again.
    if (!yes || m_busy)
        co_return;
    setBusy(true);
    // attempt() hands an exception back as data instead of throwing it here, which lets
    // setBusy(false) run on both outcomes.
    const Attempt<int> started = co_await guard(attempt(store.quickStartLeagueMatches(league, *date)));
    // A failed start frees the page again; the runner shows the failure.
    setBusy(false);
    if (started.error)
        std::rethrow_exception(started.error);
    // The value is read only after the error check. The count comes from the start itself, so it
    // can be 0 although the question listed matchups.
    const int count = *started.value;
    notify(count == 0 ? texts().noNewMatchesStarted() : texts().matchesStartedFor(count, name));
}

void QuickStartScreen::startAllLeagues()
{
    if (m_busy)
        return;
    run(QStringLiteral("startAllLeagues"), startAllTask(), Failure::notice(texts().couldNotStartMatches()));
}

QCoro::Task<> QuickStartScreen::startAllTask()
{
    // A QPointer rather than a reference, because the loop below can outlast the page and must
    // notice when the store is destroyed.
    QPointer<AppStore> store = &AppScope::read(context());
    const QList<QuickStartBatch> batches = quickStartBatches(*store, m_dates);
    if (batches.isEmpty()) {
        notify(texts().noLeaguesReady());
        co_return;
    }
    int sum = 0;
    QStringList lines;
    for (const QuickStartBatch& batch : batches) {
        sum += batch.ready;
        lines << texts().readyBatchLine(store->leagueDisplayName(batch.league), formatShortDate(batch.date),
                                        batch.ready);
    }
    // The question needs the total, so it goes in front after the loop: batches of 4 and 2 give a
    // sum of 6 over 2 leagues, followed by their two lines.
    lines.prepend(texts().startAllQuestion(sum, int(batches.size())));
    ConfirmOptions question{.title = texts().startAllReadyLeagues(),
                            .message = lines.join(QLatin1Char('\n')),
                            .confirmLabel = texts().startAll(),
                            .cancelLabel = l10n().table<CommonTexts>().cancel()};
    const bool yes = co_await guard(confirm(context().overlay, std::move(question)));
    // The batches are not gathered again after the answer, so the leagues and dates started are
    // the ones the question listed.
    if (!yes || m_busy)
        co_return;
    setBusy(true);
    // The batches run to the end even when the page is closed meanwhile;
    // each sees the matches the earlier ones started.
    QPointer<QuickStartScreen> self = this;
    int total = 0;
    std::exception_ptr failure;
    for (const QuickStartBatch& batch : batches) {
        if (!store)
            break;
        // This wait leaves out guard, unlike the one above, so the loop can go on without the
        // page. No member of the screen may be used until self has been checked.
        const Attempt<int> started = co_await attempt(store->quickStartLeagueMatches(batch.league, batch.date));
        // The first failure ends the run: later leagues are not tried, and nothing here undoes the
        // matches already started.
        if (started.error) {
            failure = started.error;
            break;
        }
        total += *started.value;
    }
    // With the page gone, setBusy(), texts() and notify() would act on a destroyed object, so only
    // the failure is passed on.
    if (!self) {
        if (failure)
            std::rethrow_exception(failure);
        co_return;
    }
    setBusy(false);
    if (failure)
        std::rethrow_exception(failure);
    // The total adds up what the batches reported: 4 and then 0 announces 4. After a failure this
    // notice is skipped, even if earlier batches started matches.
    notify(total == 0 ? texts().noNewMatchesStarted() : texts().matchesStarted(total));
}

} // namespace velmora
