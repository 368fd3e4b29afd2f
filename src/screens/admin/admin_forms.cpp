/*
 * Shapes text while it is typed, redirects a page's back arrow, and builds two modal dialogs whose
 * answers come back through coroutines. A caller awaits askBowlerDraft or askPickOne; each creates
 * a panel, hands it to the overlay and turns the QVariant it gets back into an optional, where
 * empty means nothing was chosen. The bowler panel keeps the signup date in a member and shows it
 * only as a line of text, and its Save button answers only once validatedDraft gives a record.
 * Cancel in both dialogs answers an invalid QVariant, which the checks after the await tell apart
 * from a real answer.
 */
#include "screens/admin/admin_forms.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <functional>
#include <optional>

#include "l10n/app_localizations.h"
#include "l10n/club_texts.h"
#include "l10n/common_texts.h"
#include "l10n/settings_texts.h"
#include "models/date_time.h"
#include "models/record_support.h"
#include "screens/shell/command_runner.h"
#include "theme/theme_host.h"
#include "utils/date_utils.h"
#include "utils/input_formatters.h"
#include "widgets/app_bar.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/date_time_pickers.h"
#include "widgets/dropdown_field.h"
#include "widgets/form_field.h"
#include "widgets/modal_overlay.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"
#include "widgets/view_context.h"
#include "widgets/wheel_guard.h"

namespace velmora {

namespace {

// Keeps the value the field had before each edit, which a formatter needs.
class FormatterBinding : public QObject {
public:
    // The field is the QObject parent, so the binding and its connections go away together with
    // the field.
    FormatterBinding(QLineEdit* field, std::shared_ptr<const TextInputFormatter> formatter)
        : QObject(field), m_field(field), m_formatter(std::move(formatter))
    {
        // Seeds the previous value, so that the first keystroke is compared with the text the
        // field started with.
        remember();
        // textEdited fires for user edits but not for setText, so text set by code is left
        // unshaped and the setText inside edited() does not come back here. The handler relies on
        // this signal arriving ahead of textChanged for the same edit, while m_last still holds
        // the state before it.
        connect(field, &QLineEdit::textEdited, this, [this](const QString& text) { edited(text); });
        // Text set by code must be remembered too, or the next keystroke would be compared with a
        // value the field no longer shows.
        connect(field, &QLineEdit::textChanged, this, [this] {
            if (!m_applying)
                remember();
        });
        // Moving the caret without changing the text, with an arrow key or a click, also changes
        // the old value the formatter is given.
        connect(field, &QLineEdit::cursorPositionChanged, this, [this] {
            if (!m_applying)
                remember();
        });
    }

private:
    void remember() { m_last = TextEditingValue{m_field->text(), TextSelection::collapsed(m_field->cursorPosition())}; }

    // Gives the formatter the value before and after the edit, writes its result back, and then
    // stores that result as the old value for the next edit.
    void edited(const QString& text)
    {
        const TextEditingValue typed{text, TextSelection::collapsed(m_field->cursorPosition())};
        const TextEditingValue shaped = m_formatter->formatEditUpdate(m_last, typed);
        // setText and setCursorPosition both emit signals. The flag keeps the half-finished state
        // between them out of m_last; remember() below records the final one.
        m_applying = true;
        // setText moves the caret to the end and clears the undo history, so it is skipped when
        // the formatter left the text as typed.
        if (shaped.text != text)
            m_field->setText(shaped.text);
        const int caret = shaped.selection.extentOffset;
        // A negative offset means the formatter gave no caret, and the end of the text is used. An
        // offset past the end is cut back: with the text "555" a caret of 5 becomes 3, and -1
        // becomes 3 as well.
        m_field->setCursorPosition(caret < 0 ? int(shaped.text.size()) : std::min(caret, int(shaped.text.size())));
        m_applying = false;
        remember();
    }

    QLineEdit* m_field;
    std::shared_ptr<const TextInputFormatter> m_formatter;
    TextEditingValue m_last;
    bool m_applying = false;
};

} // namespace

void bindTextFormatter(QLineEdit* field, std::shared_ptr<const TextInputFormatter> formatter)
{
    // The new object needs no other owner than the field. A null field or a null formatter makes
    // this a no-op.
    if (field && formatter)
        new FormatterBinding(field, std::move(formatter));
}

void interceptBack(AppScaffold* scaffold, std::function<void()> onBack)
{
    AppAppBar* bar = scaffold ? scaffold->appBar() : nullptr;
    if (!bar)
        return;
    // The null slot matches every connection from this signal to the scaffold, so the handler in
    // place until now no longer runs beside the new one. The new connection also has the scaffold
    // as its receiver, so a second call replaces the first callback instead of adding to it.
    QObject::disconnect(bar, &AppAppBar::backRequested, scaffold, nullptr);
    QObject::connect(bar, &AppAppBar::backRequested, scaffold, std::move(onBack));
}

// ---- Bowler form ----------------------------------------------------------------

BowlerFormPanel::BowlerFormPanel(ModalOverlay* overlay, const AppLocalizations& l10n, BowlerFormOptions options,
                                 QWidget* parent)
    : DialogPanel(options.title, options.width, parent), m_overlay(overlay), m_l10n(l10n)
{
    setObjectName(QStringLiteral("bowlerFormDialog"));
    const auto& club = l10n.table<ClubTexts>();
    const auto& common = l10n.table<CommonTexts>();
    // Each call appends to the body, so the order of the calls below is the order on screen.
    auto field = [&](const QString& label, const QString& text, const char* name) {
        auto* f = new FormField({.label = label, .text = text});
        f->lineEdit()->setObjectName(QLatin1String(name));
        body()->addWidget(f);
        return f;
    };
    m_first = field(club.firstNameLabel(), options.firstName, "firstNameField");
    m_last = field(club.lastNameLabel(), options.lastName, "lastNameField");
    // These checks react while the user types. Save uses the separate blank test in
    // validatedDraft, so a change to what counts as required belongs in both places.
    m_first->setLiveCheck(FormField::required(club.requiredField()));
    m_last->setLiveCheck(FormField::required(club.requiredField()));
    m_nickname = field(club.nicknameLabel(), options.nickname, "nicknameField");
    m_phone = field(club.phoneLabel(), options.phone, "phoneField");
    m_email = field(club.emailLabel(), options.email, "emailField");
    // Texts that came in through the options are shown as they are; shaping starts with the first
    // edit the user makes in a field.
    bindTextFormatter(m_first->lineEdit(), std::make_shared<PersonNameTextInputFormatter>());
    bindTextFormatter(m_last->lineEdit(), std::make_shared<PersonNameTextInputFormatter>());
    bindTextFormatter(m_nickname->lineEdit(), std::make_shared<CapitalizedWordsTextInputFormatter>());
    bindTextFormatter(m_phone->lineEdit(), std::make_shared<UsPhoneNumberTextInputFormatter>());
    bindTextFormatter(m_email->lineEdit(), std::make_shared<LowercaseEmailTextInputFormatter>());
    m_phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase
                                             | Qt::ImhNoPredictiveText);

    body()->addSpacing(12);
    m_sex = new DropdownField(club.sexLabel());
    m_sex->comboBox()->setObjectName(QStringLiteral("sexDropdown"));
    // The strings "male" and "female" are item ids that validatedDraft maps back to the enum, and
    // the empty id stands for no value. The three places must keep using the same strings.
    const QString sexValue =
        options.sex ? (*options.sex == PlayerSex::male ? QStringLiteral("male") : QStringLiteral("female")) : QString();
    m_sex->setItems({{club.valueNotSet(), QString()},
                     {club.sexMale(), QStringLiteral("male")},
                     {club.sexFemale(), QStringLiteral("female")}},
                    sexValue);
    body()->addWidget(m_sex);

    body()->addSpacing(12);
    auto* dateRow = new QHBoxLayout;
    dateRow->setSpacing(12);
    m_signupText = plainTextLabel(QString(), QStringLiteral("signupDateText"));
    m_signupText->setWordWrap(false);
    m_pickDate = new AppButton(club.pickDate(), AppButton::Kind::outlined);
    m_pickDate->setObjectName(QStringLiteral("pickDateButton"));
    dateRow->addWidget(m_signupText, 1);
    dateRow->addWidget(m_pickDate);
    body()->addLayout(dateRow);
    // Without this option m_startingTeam stays null, which validatedDraft tests for. An empty list
    // still gives a drop-down, holding the none entry alone.
    if (options.startingTeams) {
        body()->addSpacing(12);
        m_startingTeam = new DropdownField(options.startingTeamLabel);
        m_startingTeam->setObjectName(QStringLiteral("teamField"));
        // The empty id marks the none entry; it is selected below, and validatedDraft turns it
        // into no team.
        QList<DropdownField::Item> items{{options.noTeamLabel, QString()}};
        for (const auto& [label, id] : *options.startingTeams)
            items.append({label, id});
        m_startingTeam->setItems(items);
        m_startingTeam->setValue(QString());
        body()->addWidget(m_startingTeam);
    }
    QLabel* note = nullptr;
    if (options.showRosterNote) {
        body()->addSpacing(12);
        note = plainTextLabel(club.manageRostersNote(), QStringLiteral("rosterNote"));
        body()->addWidget(note);
    }
    // Must be set before the setSignupDate call below, which already uses it to write the line.
    m_dateLine = std::move(options.dateLine);
    // The note has no member, so its pointer is captured by copy; it is null when the roster note
    // is not shown.
    followTheme(this, [this, note] {
        const AppTheme& t = appTheme();
        applyTextStyle(m_signupText, t.text.bodyLarge);
        if (note)
            applyTextStyle(note, t.text.bodySmall);
    });
    m_today = options.today;
    // An invalid date falls back to today, so m_today has to be assigned first.
    setSignupDate(options.signupDate.isValid() ? options.signupDate : m_today);

    addAnswer(common.cancel(), QVariant(), AppButton::Kind::text, QStringLiteral("cancelButton"));
    auto* save = new AppButton(l10n.table<SettingsTexts>().save(), AppButton::Kind::filled);
    save->setObjectName(QStringLiteral("saveButton"));
    addAction(save);
    // A complete draft closes the dialog with the record as its answer. Otherwise the dialog stays
    // open, with the errors that validatedDraft has just set, and the focus moves to the first of
    // them.
    connect(save, &QAbstractButton::clicked, this, [this] {
        if (const std::optional<AppStore::PlayerFields> draft = validatedDraft())
            ModalOverlay::answer(this, QVariant::fromValue(*draft));
        else
            focusFirstError();
    });
    connect(m_pickDate, &QAbstractButton::clicked, this, [this] {
        // The panel can be closed while the date picker is open, so the coroutine gets a pointer
        // that turns null when that happens.
        QPointer<BowlerFormPanel> self = this;
        const auto& common = m_l10n.table<CommonTexts>();
        DatePickerOptions picker{.first = QDate(2000, 1, 1),
                                 .last = m_today,
                                 .initial = m_signupDate,
                                 .title = m_l10n.table<ClubTexts>().pickDate(),
                                 .confirmLabel = common.ok(),
                                 .cancelLabel = common.cancel()};
        // The lambda captures nothing and takes everything as parameters. Parameters are kept in
        // the coroutine's frame, while captures would live in the lambda object, which is gone
        // once this click handler returns.
        auto pick = [](QPointer<BowlerFormPanel> panel, ModalOverlay* overlay,
                       DatePickerOptions picker) -> QCoro::Task<> {
            const std::optional<QDate> day = co_await guarded(panel.data(), pickDate(overlay, std::move(picker)));
            // No day means the picker was left without a choice, and the old date stays.
            if (day && panel)
                panel->setSignupDate(*day);
        };
        runCommand(this, ViewContext{}, QStringLiteral("BowlerForm.pickDate"), pick(self, m_overlay, std::move(picker)),
                   Failure::logOnly());
    });
}

// Both the constructor and the picker go through here, which keeps the stored date and the visible
// line in step.
void BowlerFormPanel::setSignupDate(QDate date)
{
    m_signupDate = date;
    const QString day = formatShortDate(DateTime::localFrom(date));
    m_signupText->setText(m_dateLine ? m_dateLine(day) : m_l10n.table<ClubTexts>().signupDateLine(day));
}

// Tests the trimmed names but leaves the fields' own text alone; the trimming shows only in the
// returned record.
std::optional<AppStore::PlayerFields> BowlerFormPanel::validatedDraft()
{
    const QString required = m_l10n.table<ClubTexts>().requiredField();
    const bool firstBlank = m_first->text().trimmed().isEmpty();
    const bool lastBlank = m_last->text().trimmed().isEmpty();
    // Both errors are set before the early return, so two blank names are marked at once and a
    // name filled in since the last try loses its mark. For example, a first name of two spaces
    // with a filled last name marks only the first.
    m_first->setError(firstBlank ? std::optional<QString>(required) : std::nullopt);
    m_last->setError(lastBlank ? std::optional<QString>(required) : std::nullopt);
    if (firstBlank || lastBlank)
        return std::nullopt;
    std::optional<PlayerSex> sex;
    if (m_sex->value() == QLatin1String("male"))
        sex = PlayerSex::male;
    else if (m_sex->value() == QLatin1String("female"))
        sex = PlayerSex::female;
    // Stays empty both when the form has no team drop-down and when the none entry is selected.
    std::optional<QString> teamId;
    if (m_startingTeam && !m_startingTeam->value().value_or(QString()).isEmpty())
        teamId = m_startingTeam->value();
    return AppStore::PlayerFields{.firstName = m_first->text().trimmed(),
                                  .lastName = m_last->text().trimmed(),
                                  .nickname = m_nickname->text().trimmed(),
                                  .phone = m_phone->text().trimmed(),
                                  .email = m_email->text().trimmed(),
                                  .sex = sex,
                                  .signupDate = dateOnly(DateTime::localFrom(m_signupDate)),
                                  .teamId = teamId};
}

QCoro::Task<std::optional<AppStore::PlayerFields>> askBowlerDraft(ModalOverlay* overlay, const AppLocalizations& l10n,
                                                                  BowlerFormOptions options)
{
    if (!overlay)
        co_return std::nullopt;
    auto* panel = new BowlerFormPanel(overlay, l10n, std::move(options));
    const QVariant answer = co_await overlay->show(panel, ModalKind::dialog, QVariant());
    // Cancel leaves an invalid QVariant, which cannot be converted, so it ends up as no draft.
    if (!answer.canConvert<AppStore::PlayerFields>())
        co_return std::nullopt;
    co_return answer.value<AppStore::PlayerFields>();
}

QCoro::Task<std::optional<QString>> askPickOne(ModalOverlay* overlay, const AppLocalizations& l10n,
                                               PickOneOptions options)
{
    // The check for entries is needed because first() is called on the list below; with nothing to
    // pick, no dialog is shown.
    if (!overlay || options.entries.isEmpty())
        co_return std::nullopt;
    auto* panel = new DialogPanel(options.title, options.width);
    panel->setObjectName(QStringLiteral("pickOneDialog"));
    auto* dropdown = new DropdownField;
    dropdown->comboBox()->setObjectName(QStringLiteral("pickOneDropdown"));
    // The second part of an entry is its id, so this preselects by id rather than by label.
    dropdown->setItems(options.entries, options.entries.first().second);
    panel->body()->addWidget(dropdown);
    if (!options.hint.isEmpty()) {
        auto* hint = plainTextLabel(options.hint, appTheme().text.bodySmall, QStringLiteral("pickOneHint"));
        panel->body()->addWidget(hint);
    }
    panel->addAnswer(l10n.table<CommonTexts>().cancel(), QVariant(), AppButton::Kind::text,
                     QStringLiteral("cancelButton"));
    auto* confirm = new AppButton(options.confirmLabel, AppButton::Kind::filled);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    panel->addAction(confirm);
    QObject::connect(confirm, &QAbstractButton::clicked, panel,
                     [panel, dropdown] { ModalOverlay::answer(panel, dropdown->value().value_or(QString())); });
    const QVariant answer = co_await overlay->show(panel, ModalKind::dialog, QVariant());
    // The type is tested instead of the text because an entry may have an empty id. Confirming
    // such an entry returns an optional holding "", while Cancel returns an empty optional.
    if (answer.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return answer.toString();
}

} // namespace velmora
