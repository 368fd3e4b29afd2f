/*
 * Edits the club's record on a page with two modes: first setup, chosen when the stored club name
 * is blank, and later editing. Typed texts live in the fields, while the lane mode and the daily
 * hours live in m_form; form() merges the two, and validation, the check for unsaved changes and
 * saving all read that merged copy. Saving validates, writes the settings, asks for the PIN if the
 * lanes change outside first setup, and then writes the club. The build and apply pair refreshes
 * only the summary rows. Leaving goes through requestBack, which refuses during first setup and
 * otherwise asks before edits are dropped.
 */
#include "screens/admin/club_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <optional>

#include "l10n/about_texts.h"
#include "l10n/club_texts.h"
#include "l10n/common_texts.h"
#include "l10n/settings_texts.h"
#include "l10n/shell_texts.h"
#include "screens/admin/admin_forms.h"
#include "screens/shell/app_routes.h"
#include "screens/shell/app_scope.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "utils/date_utils.h"
#include "utils/input_formatters.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/date_time_pickers.h"
#include "widgets/dialogs.h"
#include "widgets/flow_layout.h"
#include "widgets/form_field.h"
#include "widgets/modal_overlay.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"
#include "widgets/page_surface.h"
#include "widgets/panels.h"
#include "widgets/pin_dialog.h"
#include "widgets/segmented_control.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

constexpr int kDayCardWidth = 320;
constexpr int kPinDialogWidth = 420;

// Falls back when the stored text does not parse as a time, so the time picker has a starting
// value in either case.
QTime timeOr(const QString& text, QTime fallback)
{
    const std::optional<QTime> parsed = parseTimeString(text);
    return parsed ? *parsed : fallback;
}

} // namespace

ClubScreen::ClubScreen(const ViewContext& context, QWidget* parent) : ViewScreen(context, parent)
{
    setObjectName(QStringLiteral("clubScreen"));
    // The form is loaded once; later store changes never overwrite edits.
    const AppStore& store = AppScope::read(context);
    // Decided once and then kept, even after a save has given the club a name. It controls the PIN
    // fields, the navigation, the validation, the back arrow and what happens after saving.
    m_firstRun = store.club().name.trimmed().isEmpty();
    // Must be filled before buildForm() runs below, because the fields take their first texts from
    // it.
    m_form = ClubForm::fromClub(store.club());

    m_save = new AppButton(l10n().table<SettingsTexts>().save(), AppButton::Kind::filled);
    m_save->setObjectName(QStringLiteral("saveClubButton"));
    m_save->setLeadingIcon(MaterialIcon::save);
    m_save->setToolTip(texts().saveClubTooltip());

    auto* summary = new QWidget;
    auto* summaryColumn = new QVBoxLayout(summary);
    summaryColumn->setContentsMargins(0, 0, 0, 0);
    summaryColumn->setSpacing(8);
    // The labels are fixed here and apply() later changes only the values by position, so the rows
    // have to come in the same order each time.
    for (const ClubSummaryView::Row& row : ClubSummaryView::from(store.club(), store.settings(), l10n()).rows) {
        auto* line = new LabelValueRow(row.label, row.value);
        m_summaryRows << line;
        summaryColumn->addWidget(line);
    }

    auto* body = new PageBody(
        {new SectionCard(texts().clubConfigurationTitle(), buildForm(), texts().clubConfigurationSubtitle()),
         new SectionCard(texts().savedSummaryTitle(), summary)});
    m_scaffold = new AppScaffold({.context = context,
                                  .title = l10n().table<ShellTexts>().bowlingClubTitle(),
                                  .section = AppSection::setup,
                                  .body = body,
                                  .actions = {m_save},
                                  .showNavigation = !m_firstRun});
    // Needs the finished scaffold, since it replaces the handler on that scaffold's app bar.
    interceptBack(m_scaffold, [this] { requestBack(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    connect(m_save, &QAbstractButton::clicked, this,
            [this] { run(QStringLiteral("save"), save(), Failure::notice(texts().clubSaveFailedPrefix())); });
}

// Creates the fields in screen order, wires their formatters and checks, and then adds the lane
// mode and the day cards. The PIN fields exist only during first setup.
QWidget* ClubScreen::buildForm()
{
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto field = [&](const QString& label, const QString& text, const char* name) {
        auto* f = new FormField({.label = label, .text = text});
        f->lineEdit()->setObjectName(QLatin1String(name));
        column->addWidget(f);
        return f;
    };
    m_name = field(texts().clubNameLabel(), m_form.name, "clubNameField");
    m_address = field(texts().clubAddressLabel(), m_form.address, "clubAddressField");
    m_phone = field(texts().phoneLabel(), m_form.phone, "clubPhoneField");
    m_website = field(texts().clubWebsiteLabel(), m_form.website, "clubWebsiteField");
    m_contact = field(texts().pointOfContactLabel(), m_form.pointOfContact, "clubContactField");
    bindTextFormatter(m_name->lineEdit(), std::make_shared<CapitalizedWordsTextInputFormatter>());
    bindTextFormatter(m_address->lineEdit(), std::make_shared<CapitalizedWordsTextInputFormatter>());
    bindTextFormatter(m_contact->lineEdit(), std::make_shared<CapitalizedWordsTextInputFormatter>());
    bindTextFormatter(m_phone->lineEdit(), std::make_shared<UsPhoneNumberTextInputFormatter>());
    m_phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // Both PIN fields are created together or not at all. Code elsewhere tests m_pin or m_firstRun
    // before using either of them, so the pair must not be split.
    if (m_firstRun) {
        m_pin = new FormField({.label = texts().setAdminPinLabel(), .obscured = true});
        m_pin->lineEdit()->setObjectName(QStringLiteral("setAdminPinField"));
        m_pinConfirmation =
            new FormField({.label = l10n().table<SettingsTexts>().confirmAdminPinLabel(), .obscured = true});
        m_pinConfirmation->lineEdit()->setObjectName(QStringLiteral("confirmAdminPinField"));
        for (FormField* pin : {m_pin, m_pinConfirmation}) {
            // The new hint is added to the present ones, so those an obscured field already has
            // are kept.
            pin->lineEdit()->setInputMethodHints(pin->lineEdit()->inputMethodHints() | Qt::ImhDigitsOnly);
            column->addWidget(pin);
        }
    }
    m_laneCount = field(texts().numberOfLanesLabel(), m_form.laneCount, "laneCountField");
    m_laneCount->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    // A shown error goes as soon as its field is valid, not at the next Save.
    auto liveCheck = [this](std::optional<QString> ClubFormErrors::*error) {
        // Validates the whole form and picks out one error through the member pointer, because a
        // field's error can depend on another field, as with the PIN and its confirmation. The
        // text passed in is ignored; the fields are read directly.
        return [this, error](const QString&) {
            // The this-> is needed: the local widget named form would otherwise hide the method.
            return validateClubForm(this->form(), m_firstRun, m_pin ? m_pin->text() : QString(),
                                    m_pinConfirmation ? m_pinConfirmation->text() : QString(), l10n())
                   .*error;
        };
    };
    // Attached only now that all the text fields exist, since each check calls form(), which reads
    // every one of them.
    m_name->setLiveCheck(liveCheck(&ClubFormErrors::name));
    m_laneCount->setLiveCheck(liveCheck(&ClubFormErrors::laneCount));
    if (m_pin) {
        m_pin->setLiveCheck(liveCheck(&ClubFormErrors::pin));
        m_pinConfirmation->setLiveCheck(liveCheck(&ClubFormErrors::pinConfirmation));
    }

    auto* modeHeading = plainTextLabel(texts().scorekeeperAssignmentMode(), QStringLiteral("modeHeading"));
    auto* modeNote = plainTextLabel(texts().scorekeeperAssignmentModeNote(), QStringLiteral("modeNote"));
    // Segment 0 is the single lane and segment 1 the lane pair; the handler below maps the index
    // back in the same way, so the order of the labels matters.
    m_mode = new SegmentedControl({texts().singleLaneSegment(), texts().lanePairSegment()},
                                  m_form.mode == LaneAssignmentMode::singleLane ? 0 : 1);
    m_mode->setObjectName(QStringLiteral("laneModeControl"));
    // The choice goes straight into m_form, and form() picks it up when it copies that object.
    connect(m_mode, &SegmentedControl::selectedChanged, this, [this](int index) {
        m_form.mode = index == 0 ? LaneAssignmentMode::singleLane : LaneAssignmentMode::lanePair;
    });
    column->addSpacing(8);
    column->addWidget(modeHeading);
    column->addWidget(modeNote);
    column->addWidget(m_mode, 0, Qt::AlignLeft);

    auto* hoursHeading =
        plainTextLabel(l10n().table<AboutTexts>().aboutHoursOfOperation(), QStringLiteral("hoursHeading"));
    column->addSpacing(8);
    column->addWidget(hoursHeading);
    auto* days = new QWidget;
    auto* flow = new FlowLayout(days, 12, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    // buildDayCard appends to m_days, so counting up from 0 makes a card's position there equal to
    // its day number. showDay uses that one number for both m_days and the hours.
    for (int day = 0; day < clubDayNames().size(); ++day)
        flow->addWidget(buildDayCard(day));
    column->addWidget(days);

    followTheme(form, [modeHeading, modeNote, hoursHeading] {
        const AppTheme& t = appTheme();
        applyTextStyle(modeHeading, t.text.titleMedium.withWeight(700));
        applyTextStyle(hoursHeading, t.text.titleMedium.withWeight(700));
        applyTextStyle(modeNote, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
    });
    return form;
}

// Builds one day's card without any times in it; showDay fills in the texts and the visibility at
// the end, and again after each change.
QWidget* ClubScreen::buildDayCard(int day)
{
    DayWidgets widgets;
    auto* card = new RoundedPanel(QColor(), QColor(), 12);
    card->setObjectName(QStringLiteral("dayCard") + clubDayNames().at(day));
    card->setFixedWidth(kDayCardWidth);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 10, 14, 12);
    column->setSpacing(8);
    auto* top = new QHBoxLayout;
    auto* name = plainTextLabel(clubDayNames().at(day), QStringLiteral("dayName"));
    auto* closedLabel = plainTextLabel(texts().dayClosedLabel(), QStringLiteral("closedLabel"));
    widgets.closed = new AppSwitch;
    widgets.closed->setObjectName(QStringLiteral("closedSwitch"));
    // Every card's switch carries the same word, so the accessible name adds the day to tell them
    // apart.
    widgets.closed->setAccessibleName(clubDayNames().at(day) + QLatin1Char(' ') + texts().dayClosedLabel());
    top->addWidget(name, 1);
    top->addWidget(closedLabel);
    top->addWidget(widgets.closed);
    widgets.closedLabel = closedLabel;
    column->addLayout(top);
    auto* times = new QHBoxLayout;
    times->setSpacing(8);
    widgets.open = new AppButton(QString(), AppButton::Kind::outlined);
    widgets.open->setObjectName(QStringLiteral("openTimeButton"));
    widgets.close = new AppButton(QString(), AppButton::Kind::outlined);
    widgets.close->setObjectName(QStringLiteral("closeTimeButton"));
    times->addWidget(widgets.open);
    times->addWidget(widgets.close);
    times->addStretch(1);
    column->addLayout(times);
    widgets.card = card;
    // Must come before the showDay call below, which looks the widgets up by day in this list.
    m_days.append(widgets);

    followTheme(card, [card, name, closedLabel] {
        const AppTheme& t = appTheme();
        card->setColors(t.role(&MaterialScheme::surfaceContainerLow), t.role(&MaterialScheme::outlineVariant));
        applyTextStyle(name, t.text.titleSmall.withWeight(700));
        applyTextStyle(closedLabel, t.text.bodyMedium);
    });
    // Listens to clicked and not toggled: showDay calls setChecked, which does not emit clicked,
    // so refreshing the card never runs this handler again.
    connect(widgets.closed, &QAbstractButton::clicked, this, [this, day](bool checked) {
        m_form.setClosed(day, checked);
        showDay(day);
    });
    connect(widgets.open, &QAbstractButton::clicked, this,
            [this, day] { run(QStringLiteral("pickDayTime"), pickDayTime(day, true), Failure::logOnly()); });
    connect(widgets.close, &QAbstractButton::clicked, this,
            [this, day] { run(QStringLiteral("pickDayTime"), pickDayTime(day, false), Failure::logOnly()); });
    showDay(day);
    return card;
}

// Copies one day's state from m_form to its widgets and never the other way. Handlers therefore
// change m_form first and call this afterwards.
void ClubScreen::showDay(int day)
{
    const DayWidgets& widgets = m_days.at(day);
    const bool closed = m_form.isClosed(day);
    // The day's "Closed" switch: on for a closed day. Its word stays
    // "Closed", so an open day never reads "Open" beside a switch that is off.
    widgets.closed->setChecked(closed);
    const DailyHours& hours = m_form.hours.at(day);
    widgets.open->setText(texts().openTimeButton(formatStoredTime(hours.open)));
    widgets.close->setText(texts().closeTimeButton(formatStoredTime(hours.close)));
    // A closed day hides both time buttons, though their texts are still kept up to date.
    widgets.open->setVisible(!closed);
    widgets.close->setVisible(!closed);
}

// Starts from m_form for the lane mode and the hours and then overwrites the texts with what the
// fields show. The texts inside m_form itself stay as they were loaded, so code that needs the
// current input has to call this instead of reading m_form.
ClubForm ClubScreen::form() const
{
    ClubForm form = m_form;
    form.name = m_name->text();
    form.address = m_address->text();
    form.phone = m_phone->text();
    form.website = m_website->text();
    form.pointOfContact = m_contact->text();
    form.laneCount = m_laneCount->text();
    return form;
}

bool ClubScreen::hasUnsavedChanges() const
{
    // Compares with the club in the store at this moment, not with the values loaded when the page
    // opened. Right after a save the comparison therefore runs against the saved record.
    return form().differsFrom(AppScope::read(context()).club());
}

ClubSummaryView ClubScreen::build()
{
    const AppStore& store = AppScope::read(context());
    return ClubSummaryView::from(store.club(), store.settings(), l10n());
}

void ClubScreen::apply(const ClubSummaryView*, const ClubSummaryView& summary)
{
    // Stops at the shorter of the two lists: with 6 values and 5 row widgets, the first 5 are
    // updated and the sixth is ignored.
    for (qsizetype i = 0; i < summary.rows.size() && i < m_summaryRows.size(); ++i)
        m_summaryRows[i]->setValue(summary.rows[i].value);
}

// Sets the error of each checked field, and an empty optional clears an old one, so a repeated
// Save shows only what is still wrong.
bool ClubScreen::validate()
{
    const ClubFormErrors errors = validateClubForm(form(), m_firstRun, m_pin ? m_pin->text() : QString(),
                                                   m_pinConfirmation ? m_pinConfirmation->text() : QString(), l10n());
    m_name->setError(errors.name);
    if (m_pin) {
        m_pin->setError(errors.pin);
        m_pinConfirmation->setError(errors.pinConfirmation);
    }
    m_laneCount->setError(errors.laneCount);
    return !errors.any();
}

// The steps run in a fixed order, and a failed validation or a declined PIN ends the coroutine
// before the club is written.
QCoro::Task<> ClubScreen::save()
{
    if (!validate())
        co_return;
    const bool firstRun = m_firstRun;
    // Taken before the first await, so anything typed while a save or the PIN dialog is pending
    // does not slip into what gets written after validation.
    const ClubForm edited = form();
    AppStore& store = AppScope::read(context());
    // A copy of the stored settings in which only the PIN may change. Outside first setup it is
    // written back just as it was read, so declining the PIN question afterwards leaves no edit
    // half saved.
    ApplicationSettings settings = store.settings();
    if (firstRun)
        settings.adminPin = m_pin->text().trimmed();
    co_await guard(store.saveApplicationSettings(settings));

    // The PIN is asked for only when the edit affects lanes. During first setup the question is
    // skipped, because the PIN was entered on this same form.
    if (!firstRun && edited.changesLanes(store.club())) {
        const bool confirmed = co_await guard(confirmWithPin());
        if (!confirmed)
            co_return;
    }
    // Reads the store again after the awaits, so the settings saved above are the ones the club is
    // built with.
    BowlingClub club = edited.toClub(store.club(), store.settings());
    co_await guard(store.saveClub(std::move(club)));

    // After first setup the home page replaces the whole page stack, this screen included, so the
    // coroutine ends here without touching the screen again. Later saves stay on the page and show
    // a notice.
    if (firstRun) {
        if (Navigator* navigator = context().navigator)
            navigator->replaceAllNamed(AppRoutes::home);
        co_return;
    }
    notify(texts().bowlingClubSaved());
}

// Without an overlay there is no way to ask, and that counts as a refusal: save() then stops
// before writing the club.
QCoro::Task<bool> ClubScreen::confirmWithPin()
{
    ModalOverlay* overlay = context().overlay;
    if (!overlay)
        co_return false;
    auto* dialog = new PinDialog(&AppScope::read(context()),
                                 {.title = texts().confirmClubChangesTitle(),
                                  .prompt = texts().confirmClubChangesPrompt(),
                                  .fieldLabel = l10n().table<ShellTexts>().adminPinLabel(),
                                  .wrongPin = texts().pinDidNotMatch(),
                                  .confirmLabel = texts().confirmAnswer(),
                                  .cancelLabel = l10n().table<CommonTexts>().cancel()},
                                 kPinDialogWidth);
    dialog->setObjectName(QStringLiteral("clubPinDialog"));
    // Enter in the field confirms, as the Confirm button does.
    if (auto* confirm = dialog->findChild<AppButton*>(QStringLiteral("unlockButton")))
        connect(dialog->pinField(), &QLineEdit::returnPressed, confirm, &QAbstractButton::click);
    const QVariant answer = co_await guard(overlay->show(dialog, ModalKind::dialog, QVariant()));
    // Only the type of the answer matters: a string means confirmed, while the empty QVariant
    // passed to show() as the fallback means not confirmed.
    co_return answer.typeId() == QMetaType::QString;
}

// Serves both buttons of a day; the flag selects the opening or the closing time for reading as
// well as for writing.
QCoro::Task<> ClubScreen::pickDayTime(int day, bool opening)
{
    const auto& t = l10n().table<CommonTexts>();
    const DailyHours& hours = m_form.hours.at(day);
    // Stored text that does not parse starts the picker at 18:00 for opening and at 22:00 for
    // closing. Nothing is stored until the user picks a time.
    const QTime initial = opening ? timeOr(hours.open, QTime(18, 0)) : timeOr(hours.close, QTime(22, 0));
    TimePickerOptions options{
        .initial = initial, .title = texts().selectTimeTitle(), .confirmLabel = t.ok(), .cancelLabel = t.cancel()};
    const std::optional<QTime> picked = co_await guard(pickTime(context().overlay, std::move(options)));
    if (!picked)
        co_return;
    // The time is kept as 24-hour text, so half past six in the evening becomes "18:30". It
    // changes m_form only; the store gets it with the next Save.
    m_form.setTime(day, opening, picked->toString(QStringLiteral("HH:mm")));
    showDay(day);
}

// The back arrow has three outcomes: during first setup a notice and no way out, without edits an
// immediate exit, and with edits a question first.
void ClubScreen::requestBack()
{
    if (m_firstRun) {
        notify(texts().completeClubSetupFirst());
        return;
    }
    if (!hasUnsavedChanges()) {
        leavePage();
        return;
    }
    run(QStringLiteral("confirmLeave"), confirmLeave(), Failure::logOnly());
}

QCoro::Task<> ClubScreen::confirmLeave()
{
    ConfirmOptions options{.title = texts().discardChangesTitle(),
                           .message = texts().clubChangesNotSaved(),
                           .confirmLabel = texts().discardAnswer(),
                           .cancelLabel = texts().keepEditing()};
    // Only the discard answer leaves the page. With any other outcome the edits remain in the
    // fields and in m_form.
    const bool discard = co_await guard(confirm(context().overlay, std::move(options)));
    if (discard)
        leavePage();
}

void ClubScreen::leavePage()
{
    Navigator* navigator = context().navigator;
    if (!navigator)
        return;
    // The navigator may hold a page that wraps this screen instead of the screen itself, so a page
    // matches if it is this widget or contains it. Other pages are left in place.
    for (QWidget* page : navigator->pages())
        if (page && (page == this || page->isAncestorOf(this)))
            navigator->popPage(page);
}

} // namespace velmora
