/*
 * Builds the match setup page and takes its choices through to a created match. Handlers change
 * m_setup and ask for a refresh; build() derives a view from m_setup and apply() writes that view
 * into the widgets, so the widgets hold no choices of their own. Picking a date and starting a
 * match run as coroutines, because both wait for an answer. While a start is under way, m_starting
 * keeps the start button and the lanes field disabled, even if a refresh comes in between.
 */
#include "screens/scoring/new_match_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <optional>

#include "l10n/club_texts.h"
#include "l10n/common_texts.h"
#include "l10n/match_setup_texts.h"
#include "l10n/shell_texts.h"
#include "screens/scoring/game_scoring_screen.h"
#include "screens/scoring/lineup_editor.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/route_navigation.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "utils/schedule_utils.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/date_time_pickers.h"
#include "widgets/dropdown_field.h"
#include "widgets/host_link_indicator.h"
#include "widgets/layout_helpers.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"
#include "widgets/page_surface.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

QList<DropdownField::Item> itemsOf(const QList<DropdownChoice>& choices)
{
    QList<DropdownField::Item> items;
    for (const DropdownChoice& choice : choices)
        items << DropdownField::Item{choice.label, choice.value};
    return items;
}

// These values stand behind the translated labels. The handler and apply() both compare with them,
// so the choice doesn't depend on the language.
const QString kLeagueType = QStringLiteral("league");
const QString kOpenType = QStringLiteral("open");

} // namespace

// The store's now() becomes the match date when the request brings none.
NewMatchScreen::NewMatchScreen(const ViewContext& context, NewMatchRequest arguments, QWidget* parent)
    : ViewScreen(context, parent), m_setup(std::move(arguments), AppScope::read(context).now())
{
    const auto& clubTexts = l10n().table<ClubTexts>();
    const auto& common = l10n().table<CommonTexts>();
    setObjectName(QStringLiteral("newMatchScreen"));

    m_matchType = new DropdownField(texts().matchTypeLabel());
    m_matchType->setObjectName(QStringLiteral("matchTypeField"));
    m_matchType->setItems({{texts().leagueMatchType(), kLeagueType}, {texts().openMatchType(), kOpenType}});
    m_league = new DropdownField(clubTexts.leagueLabel());
    m_league->setObjectName(QStringLiteral("leagueField"));
    m_dateLine = new QLabel;
    m_dateLine->setObjectName(QStringLiteral("matchDateLine"));
    m_pickDate = new AppButton(clubTexts.pickDate(), AppButton::Kind::outlined);
    m_pickDate->setObjectName(QStringLiteral("pickDateButton"));
    auto* dateRow = new QWidget;
    auto* dateLayout = new QHBoxLayout(dateRow);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    dateLayout->setSpacing(12);
    dateLayout->addWidget(m_dateLine, 1);
    dateLayout->addWidget(m_pickDate);
    m_lanes = new DropdownField(texts().lanesLabel());
    m_lanes->setObjectName(QStringLiteral("lanesField"));
    // The team fields get their label and object name in apply(), since both depend on the current
    // lanes and the chosen team.
    m_teams[0] = new DropdownField;
    m_teams[1] = new DropdownField;
    m_teamsPlaying = new QLabel;
    m_teamsPlaying->setObjectName(QStringLiteral("teamsPlayingNote"));
    m_teamsPlaying->setWordWrap(true);
    m_teamsPlaying->hide();
    m_setupCard = new SectionCard(
        texts().matchSetupTitle(),
        columnOf({m_matchType, m_league, dateRow, m_lanes, m_teams[0], m_teams[1], m_teamsPlaying}, 12), QString());
    m_setupCard->setObjectName(QStringLiteral("matchSetupCard"));

    m_clubSubsText = new QLabel;
    m_clubSubsText->setObjectName(QStringLiteral("clubSubsText"));
    m_clubSubsText->setWordWrap(true);
    auto* subsLabel = new QLabel(texts().showClubSubs());
    m_clubSubs = new AppSwitch;
    m_clubSubs->setObjectName(QStringLiteral("toggle-show-club-subs"));
    auto* subsRow = new QWidget;
    auto* subsLayout = new QHBoxLayout(subsRow);
    subsLayout->setContentsMargins(0, 0, 0, 0);
    subsLayout->setSpacing(12);
    subsLayout->addWidget(m_clubSubsText, 1);
    subsLayout->addWidget(subsLabel);
    subsLayout->addWidget(m_clubSubs);
    m_editors[0] = new LineupEditorWidget;
    m_editors[1] = new LineupEditorWidget;
    m_lineupsCard = new SectionCard(texts().lineupsTitle(), columnOf({subsRow, m_editors[0], m_editors[1]}, 16),
                                    texts().lineupsSubtitle());
    m_lineupsCard->setObjectName(QStringLiteral("lineupsCard"));

    m_start = new AppButton(common.startMatch(), AppButton::Kind::filled);
    m_start->setObjectName(QStringLiteral("startMatchButton"));
    m_start->setLeadingIcon(MaterialIcon::playArrow);
    auto* startRow = new QWidget;
    auto* startLayout = new QHBoxLayout(startRow);
    startLayout->setContentsMargins(0, 0, 0, 0);
    startLayout->addWidget(m_start);
    startLayout->addStretch(1);
    m_startReason = new QLabel;
    m_startReason->setObjectName(QStringLiteral("startReason"));
    m_startReason->setWordWrap(true);
    m_startReason->hide();
    auto* startCard = new SectionCard(common.startMatch(), columnOf({startRow, m_startReason}, 8));
    startCard->setObjectName(QStringLiteral("startMatchCard"));

    auto* body = new PageBody({m_setupCard, m_lineupsCard, startCard});
    auto* tracked = new DeviceActivityTracker(DeviceActivity::newMatch, std::nullopt, body, activityReporter(context));
    m_scaffold = new AppScaffold({.context = context,
                                  .title = l10n().table<ShellTexts>().newMatchTitle(),
                                  .section = AppSection::newMatch,
                                  .body = tracked,
                                  .showNavigation = true});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
    // subsLabel has no member, so the closure carries its pointer; the other labels are reached
    // through this.
    followTheme(this, [this, subsLabel] {
        const AppTheme& t = appTheme();
        applyTextStyle(m_dateLine, t.text.bodyLarge.withWeight(600));
        applyTextStyle(m_clubSubsText, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
        applyTextStyle(subsLabel, t.text.labelLarge);
        applyTextStyle(m_startReason, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
        applyTextStyle(m_teamsPlaying, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
    });

    // Each handler changes the choices, then shows the page at once.
    connect(m_matchType, &DropdownField::chosen, this, [this](const QString& value) {
        // The parameter named context hides the method of that name, hence this->. The handler
        // runs long after the constructor has returned, so it must ask the screen for its context
        // and not hold on to the reference parameter.
        m_setup.chooseMatchType(AppScope::read(this->context()),
                                value == kOpenType ? MatchType::open : MatchType::league);
        refresh();
    });
    connect(m_league, &DropdownField::chosen, this, [this](const QString& value) {
        m_setup.chooseLeague(AppScope::read(this->context()), value);
        refresh();
    });
    connect(m_lanes, &DropdownField::chosen, this, [this](const QString& value) {
        // toInt() gives 0 for text that isn't a number, and chooseLaneOrPair() drops anything
        // below 1.
        m_setup.chooseLaneOrPair(AppScope::read(this->context()), value.toInt());
        refresh();
    });
    for (int i = 0; i < 2; ++i) {
        connect(m_teams[i], &DropdownField::chosen, this, [this, i](const QString& value) {
            m_setup.chooseTeam(AppScope::read(this->context()),
                               i == 0 ? NewMatchSetup::Side::first : NewMatchSetup::Side::second, value);
            refresh();
        });
        m_editors[i]->onEdit = [this, i](int slot, const LineupEdit& edit) {
            // An editor's position isn't always its side. When only the second team has an editor,
            // that editor sits at position 0 while editorSides[0] is 1; using i alone would change
            // the first team's lineup. The fallback covers an edit that arrives before a view
            // lists the editor.
            const int side = i < m_view.editorSides.size() ? m_view.editorSides[i] : i;
            m_setup.editLineup(AppScope::read(this->context()),
                               side == 0 ? NewMatchSetup::Side::first : NewMatchSetup::Side::second, slot, edit);
            refresh();
        };
    }
    // clicked reports a press, whereas setChecked() doesn't emit it, so the setChecked() call in
    // apply() can't lead back into this handler.
    connect(m_clubSubs, &QAbstractButton::clicked, this, [this](bool on) {
        m_setup.setShowClubSubs(on);
        refresh();
    });
    connect(m_pickDate, &QPushButton::clicked, this, &NewMatchScreen::pickDate);
    connect(m_start, &QPushButton::clicked, this, &NewMatchScreen::start);

    // Settles league, lanes and teams once, so that the first view already shows the teams
    // assigned to the opening pair.
    m_setup.initialize(AppScope::read(context));
}

// Building can also move the selection: m_setup settles a busy lane or pair first, so the field
// may show another value than the one last chosen.
NewMatchView NewMatchScreen::build()
{
    return m_setup.build(AppScope::read(context()), l10n());
}

// The previous view isn't used. The fields are written again on each call, which makes what is
// shown follow from the new view and m_starting, not from the order of earlier changes.
void NewMatchScreen::apply(const NewMatchView*, const NewMatchView& view)
{
    m_setupCard->setSubtitle(view.setupSubtitle);
    m_matchType->setValue(view.matchType == MatchType::open ? kOpenType : kLeagueType);
    m_league->setVisible(view.showLeague);
    // Choices go in before the value, so the value is set against the list it belongs to. The
    // lanes and team fields keep the same order.
    m_league->setItems(itemsOf(view.leagueChoices));
    m_league->setValue(view.leagueValue);
    m_dateLine->setText(view.dateLine);
    m_lanes->setItems(itemsOf(view.laneChoices));
    m_lanes->setValue(view.laneValue);
    // The view knows nothing of a running start, so m_starting is added here and at the start
    // button. Without it a refresh during the wait would enable both again.
    m_lanes->setEnabled(view.laneEnabled && !m_starting);
    m_lanes->setHelper(view.laneHelper);
    for (int i = 0; i < 2; ++i) {
        // A single-lane layout has one selector; the second field is then hidden and keeps its old
        // contents until it is shown again.
        const bool shown = i < view.teamSelectors.size();
        m_teams[i]->setVisible(shown);
        if (!shown)
            continue;
        const TeamSelectorView& selector = view.teamSelectors[i];
        // The key contains the label and the chosen team, so the object name changes with the
        // choice and ends in "-none" while no team is chosen.
        m_teams[i]->setObjectName(selector.key);
        m_teams[i]->setLabel(selector.label);
        m_teams[i]->setItems(itemsOf(selector.choices));
        m_teams[i]->setValue(selector.value);
    }
    m_teamsPlaying->setText(view.teamsPlayingNote.value_or(QString()));
    m_teamsPlaying->setVisible(view.teamsPlayingNote.has_value());
    m_lineupsCard->setVisible(view.showLineups);
    m_clubSubsText->setText(view.clubSubsText);
    {
        // setChecked() emits toggled when the state changes; the blocker keeps a plain refresh
        // from looking like a change of the switch.
        const QSignalBlocker blocker(m_clubSubs);
        m_clubSubs->setChecked(view.showClubSubs);
    }
    for (int i = 0; i < 2; ++i) {
        const bool shown = i < view.editors.size();
        m_editors[i]->setVisible(shown);
        if (shown)
            m_editors[i]->apply(view.editors[i]);
    }
    m_start->setText(view.startLabel);
    m_start->setEnabled(view.startEnabled && !m_starting);
    m_startReason->setText(view.startReason);
    m_startReason->setVisible(!view.startReason.isEmpty());
}

void NewMatchScreen::pickDate()
{
    run(QStringLiteral("pickDate"), pickDateTask());
}

QCoro::Task<> NewMatchScreen::pickDateTask()
{
    const auto& common = l10n().table<CommonTexts>();
    const AppStore& store = AppScope::read(context());
    const BowlingClub club = store.club();
    // The club is captured by value, so the test keeps working on its own copy while the picker is
    // open, whatever the store does meanwhile.
    const auto open = [club](QDate day) { return isOpenMatchDay(club, day); };
    // The picker has to open on a day that can be chosen. With the match date on a closed Monday
    // and the club open on Tuesday, it opens on that Tuesday, even if Sunday is open too.
    const std::optional<QDate> initial =
        nearestSelectableDate(kFirstMatchDate, m_setup.matchDate().date(), kLastMatchDate, open);
    // No open day was found near the match date, so a notice takes the place of the picker.
    if (!initial) {
        notify(texts().noSelectableMatchDates());
        co_return;
    }
    DatePickerOptions options;
    options.first = kFirstMatchDate;
    options.last = kLastMatchDate;
    options.initial = *initial;
    options.selectable = open;
    options.title = l10n().table<ClubTexts>().pickDate();
    options.confirmLabel = common.ok();
    options.cancelLabel = common.cancel();
    // The velmora:: prefix is needed because the member pickDate() hides the free function of the
    // same name.
    const std::optional<QDate> picked = co_await guard(velmora::pickDate(context().overlay, options));
    // Without a picked day the setup stays as it was and no refresh is needed.
    if (!picked)
        co_return;
    m_setup.chooseDate(AppScope::read(context()), *picked);
    refresh();
}

void NewMatchScreen::start()
{
    // One match per press: further presses wait until this one has ended.
    if (m_starting)
        return;
    // The choices are checked again at the press, since the store may have changed after the
    // button was enabled. No request means no start, and m_starting stays down.
    const std::optional<NewMatchStart> request = m_setup.startRequest(AppScope::read(context()));
    if (!request)
        return;
    // The flag goes up before the task runs, so a second press returns early even while
    // createMatch() is still waiting.
    m_starting = true;
    m_start->setEnabled(false);
    // The notice is for errors that leave startTask(). A refusal by the store isn't an error, and
    // startTask() words that one itself.
    run(QStringLiteral("createMatch"), startTask(*request), Failure::notice(texts().couldNotStartMatch()));
}

// The request is taken by value because start() passes a local that is gone once the task is
// suspended; the coroutine keeps its own copy.
QCoro::Task<> NewMatchScreen::startTask(NewMatchStart request)
{
    AppStore& store = AppScope::read(context());
    // attempt() hands an error back as a value, so the controls can be released before the error
    // travels on.
    const Attempt<std::optional<LeagueMatch>> created = co_await guard(attempt(store.createMatch(
        request.date, request.lanePair, request.leagueId, request.matchType, request.team1Id, request.team1Slots,
        request.team2Id, request.team2Slots, request.claimOwnership, request.scoringLaneNumber)));
    // Releases the page after a start that leaves it open. The flag must drop first, or a later
    // apply() would disable both controls again; their state comes from the last view and not
    // simply from true.
    const auto startAgain = [this] {
        m_starting = false;
        m_start->setEnabled(m_view.startEnabled);
        m_lanes->setEnabled(m_view.laneEnabled);
    };
    if (created.error) {
        startAgain();
        // Thrown on only after the page is usable again, so that run() still learns of the
        // failure.
        std::rethrow_exception(created.error);
    }
    // Two layers lie here: the outer value exists because there was no error, while an empty match
    // inside it means the store refused.
    const std::optional<LeagueMatch>& match = *created.value;
    NoticeHost* notices = context().notices;
    if (!match) {
        startAgain();
        // The store's reason: a league's night on a pair takes one match
        // (name it, not the lanes), and a team plays one match at a time.
        using Reason = AppStore::MatchStartRefusal::Reason;
        const auto refusal = store.matchStartRefusal(request.date, request.lanePair, request.leagueId,
                                                     request.matchType, request.team1Id, request.team2Id);
        // Looked up only when the refusal is about the league's night, because the message then
        // names the match that holds the night.
        std::optional<LeagueMatch> taken;
        if (refusal && refusal->reason == Reason::leagueNightTaken && request.leagueId)
            taken = store.leagueMatchOnNight(request.date, request.lanePair, *request.leagueId);
        // This general text stays when the store gives no reason, or when the live match behind
        // the reason can no longer be found below.
        QString text = texts().cannotStartMatchForLanes();
        if (taken) {
            text = texts().leagueMatchAlreadyOnLanes(matchLanesLabel(*taken));
        } else if (refusal && refusal->reason == Reason::teamPlaying) {
            // The refusal names only the team, so the live matches are searched for the lanes it
            // plays on. If several fit, the last one in the store's order is named.
            for (const auto& [id, live] : store.matchRecords())
                if (live.status == MatchStatus::inProgress
                    && (live.team1Id == refusal->teamId || live.team2Id == refusal->teamId))
                    text = texts().startBlockedTeamPlaying(store.teamName(refusal->teamId), matchLanesLabel(live));
        } else if (refusal && refusal->reason == Reason::pairBusy) {
            for (const auto& [id, live] : store.matchRecords())
                if (live.status == MatchStatus::inProgress && live.lanePair == request.lanePair)
                    text = texts().matchInProgressOn(matchLanesLabel(live));
        }
        if (notices)
            notices->showNotice(text);
        co_return;
    }
    // The context is copied because pop() below can take this page away, and pushRoute() still
    // needs a context after that.
    const ViewContext ctx = context();
    Navigator* navigator = ctx.navigator;
    QWidget* page = ownPage();
    if (request.claimOwnership) {
        if (!navigator)
            co_return;
        // The sheet takes this page's place.
        const GameScoringArguments sheet{match->id, 0};
        // Three cases keep the way back sensible. With a page underneath, this one is popped
        // first, so going back from the sheet leads to that earlier page. As the only page it
        // can't be popped, so the whole stack is replaced. If another page lies on top, or this
        // one has left the navigator, the sheet is pushed and the stack below stays untouched.
        if (page && navigator->currentPage() == page && navigator->canPop()) {
            navigator->pop();
            pushRoute(ctx, AppRoutes::gameScoring, sheet);
        } else if (page && navigator->currentPage() == page) {
            replaceAllWithRoute(ctx, AppRoutes::gameScoring, sheet);
        } else {
            pushRoute(ctx, AppRoutes::gameScoring, sheet);
        }
        co_return;
    }
    // Without ownership no sheet opens on this device, so the notice is what confirms the start
    // and names the lanes.
    if (notices)
        notices->showNotice(texts().matchStartedOn(matchLanesLabel(*match)));
    // The page closes when it can; as the only page it stays for the next match.
    if (!(navigator && page && navigator->popPage(page)))
        startAgain();
}

// The screen may be the navigator's page itself or sit deeper inside one, so ancestry counts as
// well as identity. Null means there is no navigator or that none of its pages holds this screen.
QWidget* NewMatchScreen::ownPage() const
{
    Navigator* navigator = context().navigator;
    if (!navigator)
        return nullptr;
    for (QWidget* page : navigator->pages())
        if (page && (page == this || page->isAncestorOf(this)))
            return page;
    return nullptr;
}

} // namespace velmora
