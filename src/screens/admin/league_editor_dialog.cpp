/*
 * Shows a form that creates or edits a league and returns the answer through a coroutine. Widget
 * signals write into m_state; choices that affect other fields then call rebuild(), which writes
 * the state back into the widgets. The constructor has to create the widgets before its closing
 * rebuild(), which uses them unchecked apart from the creation mode pair. The pickers run as
 * coroutines of their own and come back through setStartTime() and setStartDate().
 * askLeagueEditor() opens the dialog and gets its result from validatedResult().
 */
#include "screens/admin/league_editor_dialog.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <optional>

#include "l10n/app_localizations.h"
#include "l10n/club_texts.h"
#include "l10n/common_texts.h"
#include "l10n/league_texts.h"
#include "l10n/settings_texts.h"
#include "models/date_time.h"
#include "screens/admin/admin_forms.h"
#include "screens/shell/command_runner.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "utils/date_utils.h"
#include "utils/input_formatters.h"
#include "widgets/date_time_pickers.h"
#include "widgets/dropdown_field.h"
#include "widgets/form_field.h"
#include "widgets/modal_overlay.h"
#include "widgets/settings_rows.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

// These two days bound the date picker only; a date that reaches the state another way is not
// checked against them here.
const QDate kFirstPickableDay(2024, 1, 1);
const QDate kLastPickableDay(2100, 1, 1);

// The drop-down items, the chosen handler and rebuild() all use this one mapping, so the strings
// they compare cannot drift apart.
QString modeValue(LeagueCreationMode mode)
{
    return mode == LeagueCreationMode::blank ? QStringLiteral("blank") : QStringLiteral("copyExisting");
}

// The field is created without a parent and gets one when the caller adds it to the form's layout,
// so each result must be added or it leaks.
FormField* numberField(const QString& label, const QString& helper, const QString& name)
{
    auto* field = new FormField({.label = label, .helper = helper, .digitsOnly = true});
    field->setObjectName(name);
    return field;
}

} // namespace

// An empty league opens the form for a new one. Today's date is taken from store.now(), so the
// form follows the store's clock.
LeagueEditorDialog::LeagueEditorDialog(const AppStore& store, const AppLocalizations& l10n,
                                       std::optional<League> league, QWidget* parent)
    : DialogPanel(league ? l10n.table<LeagueTexts>().editLeagueTitle() : l10n.table<LeagueTexts>().newLeagueTitle(),
                  kWidth, parent),
      m_store(store), m_l10n(l10n), m_texts(l10n.table<LeagueTexts>()),
      m_state(LeagueEditorState::open(store.club(), league, store.now().date()))
{
    setObjectName(QStringLiteral("leagueEditorDialog"));
    const LeagueTexts& texts = m_texts;
    const auto& club = l10n.table<ClubTexts>();
    QVBoxLayout* form = body();

    // The mode and source drop-downs exist only for a new league. When an existing one is edited
    // both pointers stay null, which is why rebuild() tests m_mode first.
    if (m_state.isNew()) {
        m_mode = new DropdownField(texts.createFrom());
        m_mode->setObjectName(QStringLiteral("creationModeField"));
        m_mode->setItems({{texts.newBlankLeague(), modeValue(LeagueCreationMode::blank)},
                          {texts.completedSeason(), modeValue(LeagueCreationMode::copyExisting)}});
        connect(m_mode, &DropdownField::chosen, this, [this](const QString& value) {
            const auto mode = value == modeValue(LeagueCreationMode::blank) ? LeagueCreationMode::blank
                                                                            : LeagueCreationMode::copyExisting;
            // The lookup may find no league, for example while no source has been chosen, and the
            // empty result is passed on as it is.
            m_state.chooseMode(mode, m_store.leagueById(m_state.sourceLeagueId), m_store.now().date());
            rebuild();
        });
        form->addWidget(m_mode);
        m_source = new DropdownField(texts.sourceLeague());
        m_source->setObjectName(QStringLiteral("sourceLeagueField"));
        connect(m_source, &DropdownField::chosen, this, [this](const QString& id) {
            // If the chosen league is no longer in the store the state stays as it was. The
            // rebuild() below still runs, so the drop-down goes back to the source held in the
            // state and its list is refreshed.
            if (const std::optional<League> source = m_store.leagueById(id))
                m_state.chooseSource(*source, m_store.now().date());
            rebuild();
        });
        form->addWidget(m_source);
    }

    m_name = new FormField({.label = texts.leagueName(), .text = m_state.name});
    m_name->setObjectName(QStringLiteral("leagueNameField"));
    bindTextFormatter(m_name->lineEdit(), std::make_shared<CapitalizedWordsTextInputFormatter>());
    // textEdited fires only when the user types, while textChanged also fires when code sets the
    // text. Using textEdited here keeps a name filled in from a source league from counting as the
    // user's own.
    connect(m_name->lineEdit(), &QLineEdit::textEdited, this, [this] { m_state.hasEditedName = true; });
    connect(m_name->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) { m_state.name = text; });
    form->addWidget(m_name);
    m_season = new FormField({.label = texts.season(), .text = m_state.season});
    m_season->setObjectName(QStringLiteral("seasonField"));
    bindTextFormatter(m_season->lineEdit(), std::make_shared<CapitalizedWordsTextInputFormatter>());
    connect(m_season->lineEdit(), &QLineEdit::textChanged, this,
            [this](const QString& text) { m_state.season = text; });
    form->addWidget(m_season);
    m_name->setLiveCheck(FormField::required(club.requiredField()));
    m_season->setLiveCheck(FormField::required(club.requiredField()));

    m_day = new DropdownField(texts.bowlingDay());
    m_day->setObjectName(QStringLiteral("bowlingDayField"));
    connect(m_day, &DropdownField::chosen, this, [this](const QString& day) {
        // The item values are weekday numbers that rebuild() wrote as text, so toInt() reads back
        // the same number. The rebuild() is needed because the suggested start times depend on the
        // day.
        m_state.chooseBowlingDay(day.toInt());
        rebuild();
    });
    form->addWidget(m_day);
    m_suggested = new DropdownField(texts.suggestedStartTime());
    m_suggested->setObjectName(QStringLiteral("suggestedTimeField"));
    // A suggestion and a time from the picker take the same path, so both end in setStartTime()
    // and refresh the text line beside the button.
    connect(m_suggested, &DropdownField::chosen, this, [this](const QString& time) { setStartTime(time); });
    form->addWidget(m_suggested);

    auto* timeRow = new QHBoxLayout;
    m_timeText = plainTextLabel(QString(), QStringLiteral("startTimeText"));
    m_pickTime = new AppButton(texts.pickTime(), AppButton::Kind::outlined);
    m_pickTime->setObjectName(QStringLiteral("pickTimeButton"));
    connect(m_pickTime, &QAbstractButton::clicked, this, [this] { openTimePicker(); });
    timeRow->addWidget(m_timeText, 1);
    timeRow->addWidget(m_pickTime);
    form->addLayout(timeRow);
    auto* dateRow = new QHBoxLayout;
    m_dateText = plainTextLabel(QString(), QStringLiteral("startDateText"));
    m_pickDate = new AppButton(club.pickDate(), AppButton::Kind::outlined);
    m_pickDate->setObjectName(QStringLiteral("pickDateButton"));
    connect(m_pickDate, &QAbstractButton::clicked, this, [this] { openDatePicker(); });
    dateRow->addWidget(m_dateText, 1);
    dateRow->addWidget(m_pickDate);
    form->addLayout(dateRow);

    m_frequency = new DropdownField(texts.frequency());
    m_frequency->setObjectName(QStringLiteral("frequencyField"));
    m_frequency->setItems({{texts.weekly(), QStringLiteral("weekly")}, {texts.biweekly(), QStringLiteral("biweekly")}});
    // No rebuild() is needed, since the frequency fills no widget other than this drop-down.
    connect(m_frequency, &DropdownField::chosen, this, [this](const QString& value) {
        m_state.frequency = value == QStringLiteral("biweekly") ? BowlingFrequency::biweekly : BowlingFrequency::weekly;
    });
    form->addWidget(m_frequency);

    m_maxTeams = numberField(texts.maxTeams(), texts.maxTeamsHelper(store.club().numberOfLanes),
                             QStringLiteral("maxTeamsField"));
    // Number fields are held in the state as text, exactly as typed, so an empty or half-typed
    // number survives a rebuild(). They are created without text and get their first values from
    // the rebuild() that ends the constructor.
    connect(m_maxTeams->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& t) { m_state.maxTeams = t; });
    form->addWidget(m_maxTeams);
    // The callback stores the new value and also sets it on the row. It reaches the row through
    // m_autoCreate, which is assigned only once construction has finished, so it must not run
    // during construction.
    m_autoCreate = new SettingsSwitchRow(texts.autoCreateTeams(), texts.autoCreateTeamsSubtitle(),
                                         m_state.autoCreateTeams, [this](bool on) {
                                             m_state.autoCreateTeams = on;
                                             m_autoCreate->setValue(on);
                                         });
    m_autoCreate->setObjectName(QStringLiteral("autoCreateRow"));
    form->addWidget(m_autoCreate);
    m_totalWeeks = numberField(texts.totalWeeks(), QString(), QStringLiteral("totalWeeksField"));
    connect(m_totalWeeks->lineEdit(), &QLineEdit::textChanged, this,
            [this](const QString& t) { m_state.totalWeeks = t; });
    form->addWidget(m_totalWeeks);
    m_currentWeek = numberField(texts.currentWeek(), QString(), QStringLiteral("currentWeekField"));
    connect(m_currentWeek->lineEdit(), &QLineEdit::textChanged, this,
            [this](const QString& t) { m_state.currentWeek = t; });
    form->addWidget(m_currentWeek);
    m_games = numberField(texts.gamesPerNight(), texts.gamesPerNightHelper(), QStringLiteral("gamesPerNightField"));
    connect(m_games->lineEdit(), &QLineEdit::textChanged, this,
            [this](const QString& t) { m_state.gamesPerNight = t; });
    form->addWidget(m_games);

    auto* lineupHeading = plainTextLabel(texts.matchLineup(), QStringLiteral("matchLineupHeading"));
    auto* lineupText = plainTextLabel(texts.matchLineupText(), QStringLiteral("matchLineupText"));
    form->addWidget(lineupHeading);
    form->addWidget(lineupText);

    m_rule = new DropdownField(texts.absenteeScoringRule());
    m_rule->setObjectName(QStringLiteral("absenteeRuleField"));
    m_rule->setItems({{texts.staticAbsentee(), QStringLiteral("staticScore")},
                      {texts.decliningAbsentee(), QStringLiteral("decliningScore")}});
    connect(m_rule, &DropdownField::chosen, this, [this](const QString& value) {
        m_state.absenteeMode = value == QStringLiteral("decliningScore") ? AbsenteeScoreMode::decliningScore
                                                                         : AbsenteeScoreMode::staticScore;
        rebuild();
    });
    form->addWidget(m_rule);
    m_static =
        numberField(texts.absenteePerFrame(), texts.absenteePerFrameHelper(), QStringLiteral("staticAbsenteeField"));
    connect(m_static->lineEdit(), &QLineEdit::textChanged, this,
            [this](const QString& t) { m_state.staticAbsentee = t; });
    form->addWidget(m_static);
    // The index is captured by value because each field writes to its own slot. Slots count from 0
    // while labels and object names count from 1: slot 0 is decliningField1. Only the first field
    // carries the helper text.
    for (int i = 0; i < LeagueEditorState::kDecliningFields; ++i) {
        FormField* field = numberField(texts.absentBowlerScore(i + 1), i == 0 ? texts.absentBowlerHelper() : QString(),
                                       QStringLiteral("decliningField%1").arg(i + 1));
        connect(field->lineEdit(), &QLineEdit::textChanged, this,
                [this, i](const QString& t) { m_state.declining[i] = t; });
        // The position in m_declining must equal the slot in m_state.declining, as rebuild() pairs
        // the two by index.
        m_declining << field;
        form->addWidget(field);
    }
    m_active = new SettingsSwitchRow(texts.activeLeague(), QString(), m_state.isActive, [this](bool on) {
        m_state.isActive = on;
        m_active->setValue(on);
    });
    m_active->setObjectName(QStringLiteral("activeLeagueRow"));
    form->addWidget(m_active);

    addAnswer(l10n.table<CommonTexts>().cancel(), false, AppButton::Kind::text, QStringLiteral("cancelButton"));
    // Cancel is added with an answer attached, Save as a bare action. Its outcome is decided by
    // the check that askLeagueEditor() passes along with the save button.
    m_save = new AppButton(l10n.table<SettingsTexts>().save(), AppButton::Kind::filled);
    m_save->setObjectName(QStringLiteral("saveButton"));
    addAction(m_save);

    // The theme is read inside the callback, so each run picks up the current fonts and colours
    // rather than those from construction.
    followTheme(this, [lineupHeading, lineupText] {
        const AppTheme& t = appTheme();
        applyTextStyle(lineupHeading, t.text.titleSmall.withWeight(700));
        applyTextStyle(lineupText, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
    });
    rebuild();
}

void LeagueEditorDialog::rebuild()
{
    const BowlingClub& club = m_store.club();
    // This comes first because it may change the state, and the day list, the start times and the
    // date line below must all show the adjusted values.
    m_state.adjustToOpenDays(club);
    const bool copyMode = m_state.isNew() && m_state.creationMode == LeagueCreationMode::copyExisting;

    if (m_mode) {
        m_mode->setValue(modeValue(m_state.creationMode));
        QList<DropdownField::Item> sources;
        for (const League& league : m_store.leagues())
            sources.append({m_store.leagueDisplayName(league), league.id});
        // Sorting ignores case, and being stable it keeps names that compare equal in store order,
        // so the list does not reshuffle between rebuilds.
        std::stable_sort(sources.begin(), sources.end(), [](const auto& a, const auto& b) {
            return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
        });
        m_source->setItems(sources);
        m_source->setValue(m_state.sourceLeagueId);
        m_source->setVisible(copyMode);
    }
    // Fields the code changed (a source league) show their new text; the
    // user's own typing is already there.
    auto show = [](FormField* field, const QString& text) {
        // Equal text is skipped because setting the text of a QLineEdit moves its cursor to the
        // end, which would disturb a user editing in the middle of a word.
        if (field->text() != text)
            field->setText(text);
    };
    show(m_name, m_state.name);
    show(m_season, m_state.season);
    show(m_maxTeams, m_state.maxTeams);
    show(m_totalWeeks, m_state.totalWeeks);
    show(m_currentWeek, m_state.currentWeek);
    show(m_games, m_state.gamesPerNight);
    show(m_static, m_state.staticAbsentee);
    for (int i = 0; i < m_declining.size(); ++i)
        show(m_declining[i], m_state.declining[i]);

    QList<DropdownField::Item> days;
    for (int day : usableWeekdays(club))
        days.append({weekdayName(day), QString::number(day)});
    m_day->setItems(days);
    m_day->setValue(QString::number(m_state.bowlingDay));

    // A start time off the suggestions (picked with "Pick Time") joins them
    // in time order, so the drop-down shows the start time it stands beside.
    QStringList suggestions = suggestedStartTimes(club, m_state.bowlingDay);
    if (!m_state.startTime.trimmed().isEmpty() && !suggestions.contains(m_state.startTime)) {
        const std::optional<QTime> start = parseTimeString(m_state.startTime);
        // The default position is the end, which serves both a start time later than all
        // suggestions and one that does not parse. With 18:00, 19:00 and 20:00 suggested and a
        // start of 19:30, the first later entry is at index 2, giving 18:00, 19:00, 19:30, 20:00.
        qsizetype at = suggestions.size();
        // A suggestion that does not parse counts as midnight. Midnight is never later than the
        // start time, so such an entry is passed over and cannot become the insertion point.
        for (qsizetype i = 0; start && i < suggestions.size(); ++i)
            if (parseTimeString(suggestions[i]).value_or(QTime(0, 0)) > *start) {
                at = i;
                break;
            }
        suggestions.insert(at, m_state.startTime);
    }
    QList<DropdownField::Item> times;
    for (const QString& time : suggestions)
        times.append({formatStoredTime(time), time});
    m_suggested->setItems(times);
    // After the insertion above only a blank start time can be missing from the list; the
    // drop-down then shows no selection.
    m_suggested->setValue(suggestions.contains(m_state.startTime) ? std::optional<QString>(m_state.startTime)
                                                                  : std::nullopt);
    m_timeText->setText(m_texts.startTimeLine(formatStoredTime(m_state.startTime)));
    m_dateText->setText(m_texts.startDateLine(formatShortDate(DateTime::localFrom(m_state.startDate))));
    m_frequency->setValue(m_state.frequency == BowlingFrequency::biweekly ? QStringLiteral("biweekly")
                                                                          : QStringLiteral("weekly"));
    m_autoCreate->setValue(m_state.autoCreateTeams);
    // Creating teams automatically is offered only for a new blank league, not when editing or
    // copying.
    m_autoCreate->setVisible(m_state.isNew() && !copyMode);
    const bool declining = m_state.absenteeMode == AbsenteeScoreMode::decliningScore;
    m_rule->setValue(declining ? QStringLiteral("decliningScore") : QStringLiteral("staticScore"));
    // Switching the rule only hides fields. Their text stays in the state, so changing back shows
    // the earlier scores again.
    m_static->setVisible(!declining);
    for (FormField* field : m_declining)
        field->setVisible(declining);
    m_active->setValue(m_state.isActive);
}

// Without a restriction every day passes. dayOfWeek() counts Monday as 1 to Sunday as 7, so
// openWeekdays() has to use the same numbers: with only 2 and 4 open, a Wednesday (3) is refused.
bool LeagueEditorDialog::isPickableDay(QDate day) const
{
    const BowlingClub& club = m_store.club();
    return !dayChoiceRestricted(club) || openWeekdays(club).contains(day.dayOfWeek());
}

void LeagueEditorDialog::setStartTime(const QString& time)
{
    m_state.startTime = time;
    rebuild();
}

// The state decides what a new date means for the other fields, so the form is refreshed from it
// instead of printing the given date directly.
void LeagueEditorDialog::setStartDate(QDate date)
{
    m_state.chooseStartDate(date);
    rebuild();
}

void LeagueEditorDialog::openTimePicker()
{
    const auto& t = m_l10n.table<CommonTexts>();
    ModalOverlay* overlay = ModalOverlay::of(this);
    // A blank or unreadable start time makes the picker open at 19:00; the state itself is not
    // touched until a time is confirmed.
    const std::optional<QTime> current = parseTimeString(m_state.startTime);
    TimePickerOptions options{.initial = current.value_or(QTime(19, 0)),
                              .title = m_texts.pickTime(),
                              .confirmLabel = t.ok(),
                              .cancelLabel = t.cancel()};
    // The lambda captures nothing on purpose. Its closure object is gone once this method returns,
    // while parameters are copied into the coroutine frame and live as long as the picker is open.
    auto pick = [](QPointer<LeagueEditorDialog> dialog, ModalOverlay* overlay,
                   TimePickerOptions picker) -> QCoro::Task<> {
        const std::optional<QTime> time =
            co_await guarded(dialog.data(), velmora::pickTime(overlay, std::move(picker)));
        // An empty result means there is no time to apply. The QPointer is tested again because
        // the dialog may have been destroyed while the coroutine was waiting. The time is stored
        // in padded 24-hour form, so five past seven in the evening becomes "19:05".
        if (time && dialog)
            dialog->setStartTime(time->toString(QStringLiteral("HH:mm")));
    };
    runCommand(this, ViewContext{}, QStringLiteral("LeagueEditor.pickTime"),
               pick(QPointer<LeagueEditorDialog>(this), overlay, std::move(options)), Failure::logOnly());
}

void LeagueEditorDialog::openDatePicker()
{
    const auto& common = m_l10n.table<CommonTexts>();
    ModalOverlay* overlay = ModalOverlay::of(this);
    // The selectable callback and the coroutine both hold this guarded pointer. Once the dialog is
    // gone the callback refuses each day instead of calling into a deleted object.
    QPointer<LeagueEditorDialog> self(this);
    DatePickerOptions options{.first = kFirstPickableDay,
                              .last = kLastPickableDay,
                              .initial = m_state.startDate,
                              .selectable = [self](QDate day) { return self && self->isPickableDay(day); },
                              .title = m_l10n.table<ClubTexts>().pickDate(),
                              .confirmLabel = common.ok(),
                              .cancelLabel = common.cancel()};
    auto pick = [](QPointer<LeagueEditorDialog> dialog, ModalOverlay* overlay,
                   DatePickerOptions picker) -> QCoro::Task<> {
        const std::optional<QDate> day = co_await guarded(dialog.data(), velmora::pickDate(overlay, std::move(picker)));
        if (day && dialog)
            dialog->setStartDate(*day);
    };
    runCommand(this, ViewContext{}, QStringLiteral("LeagueEditor.pickDate"), pick(self, overlay, std::move(options)),
               Failure::logOnly());
}

// Runs when the user tries to save. An empty return means the form is not ready and the dialog has
// marked the reason on its fields.
std::optional<LeagueEditorResult> LeagueEditorDialog::validatedResult()
{
    const QString required = m_l10n.table<ClubTexts>().requiredField();
    const bool nameBlank = m_name->text().trimmed().isEmpty();
    const bool seasonBlank = m_season->text().trimmed().isEmpty();
    // Both errors are set before the early return, so two blank fields are marked in one go.
    // Passing nullopt clears a mark left by an earlier attempt. Text made only of spaces counts as
    // blank.
    m_name->setError(nameBlank ? std::optional<QString>(required) : std::nullopt);
    m_season->setError(seasonBlank ? std::optional<QString>(required) : std::nullopt);
    if (nameBlank || seasonBlank)
        return std::nullopt;
    // The result is built from m_state, not read from the widgets. That works because the
    // textChanged handlers copy each edit into the state as it happens.
    return m_state.result(m_store.club().id);
}

// store and l10n arrive as references, and the coroutine frame does not extend their lives, so the
// caller must keep both alive until the task finishes. An empty league asks for a new one.
QCoro::Task<std::optional<LeagueEditorResult>> askLeagueEditor(ModalOverlay* overlay, const AppStore& store,
                                                               const AppLocalizations& l10n,
                                                               std::optional<League> league)
{
    auto* dialog = new LeagueEditorDialog(store, l10n, std::move(league));
    // The check captures the dialog as a raw pointer, so the dialog has to exist for as long as
    // the save button can trigger it.
    co_return co_await DialogPanel::askValidated<LeagueEditorResult>(overlay, dialog, dialog->saveButton(),
                                                                     [dialog] { return dialog->validatedResult(); });
}

} // namespace velmora
