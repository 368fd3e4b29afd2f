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

QLabel* textLabel(const QString& text, const char* name)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setObjectName(QLatin1String(name));
    return label;
}

QTime timeOr(const QString& text, QTime fallback)
{
    const std::optional<QTime> parsed = parseTimeString(text);
    return parsed ? *parsed : fallback;
}

} // namespace

ClubScreen::ClubScreen(const ViewContext& context, QWidget* parent) : ViewScreen(context, parent)
{
    setObjectName(QStringLiteral("clubScreen"));
    const AppLocalizations& texts = l10n();
    // The form is loaded once; later store changes never overwrite edits.
    const AppStore& store = AppScope::read(context);
    m_firstRun = store.club().name.trimmed().isEmpty();
    m_form = ClubForm::fromClub(store.club());

    m_save = new AppButton(texts.table<SettingsTexts>().save(), AppButton::Kind::filled);
    m_save->setObjectName(QStringLiteral("saveClubButton"));
    m_save->setLeadingIcon(MaterialIcon::save);
    m_save->setToolTip(texts.table<ClubTexts>().saveClubTooltip());

    auto* summary = new QWidget;
    auto* summaryColumn = new QVBoxLayout(summary);
    summaryColumn->setContentsMargins(0, 0, 0, 0);
    summaryColumn->setSpacing(8);
    for (const ClubSummaryView::Row& row : ClubSummaryView::from(store.club(), store.settings(), texts).rows) {
        auto* line = new LabelValueRow(row.label, row.value);
        m_summaryRows << line;
        summaryColumn->addWidget(line);
    }

    auto* body = new PageBody({new SectionCard(texts.table<ClubTexts>().clubConfigurationTitle(), buildForm(),
                                               texts.table<ClubTexts>().clubConfigurationSubtitle()),
                               new SectionCard(texts.table<ClubTexts>().savedSummaryTitle(), summary)});
    m_scaffold = new AppScaffold({.context = context,
                                  .title = texts.table<ShellTexts>().bowlingClubTitle(),
                                  .section = AppSection::setup,
                                  .body = body,
                                  .actions = {m_save},
                                  .showNavigation = !m_firstRun});
    interceptBack(m_scaffold, [this] { requestBack(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    connect(m_save, &QAbstractButton::clicked, this, [this] {
        run(QStringLiteral("save"), save(), Failure::notice(l10n().table<ClubTexts>().clubSaveFailedPrefix()));
    });
}

QWidget* ClubScreen::buildForm()
{
    const AppLocalizations& texts = l10n();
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
    m_name = field(texts.table<ClubTexts>().clubNameLabel(), m_form.name, "clubNameField");
    m_address = field(texts.table<ClubTexts>().clubAddressLabel(), m_form.address, "clubAddressField");
    m_phone = field(texts.table<ClubTexts>().phoneLabel(), m_form.phone, "clubPhoneField");
    m_website = field(texts.table<ClubTexts>().clubWebsiteLabel(), m_form.website, "clubWebsiteField");
    m_contact = field(texts.table<ClubTexts>().pointOfContactLabel(), m_form.pointOfContact, "clubContactField");
    bindTextFormatter(m_name->lineEdit(), std::make_shared<CapitalizedWordsTextInputFormatter>());
    bindTextFormatter(m_address->lineEdit(), std::make_shared<CapitalizedWordsTextInputFormatter>());
    bindTextFormatter(m_contact->lineEdit(), std::make_shared<CapitalizedWordsTextInputFormatter>());
    bindTextFormatter(m_phone->lineEdit(), std::make_shared<UsPhoneNumberTextInputFormatter>());
    m_phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    if (m_firstRun) {
        m_pin = new FormField({.label = texts.table<ClubTexts>().setAdminPinLabel(), .obscured = true});
        m_pin->lineEdit()->setObjectName(QStringLiteral("setAdminPinField"));
        m_pinConfirmation =
            new FormField({.label = texts.table<SettingsTexts>().confirmAdminPinLabel(), .obscured = true});
        m_pinConfirmation->lineEdit()->setObjectName(QStringLiteral("confirmAdminPinField"));
        for (FormField* pin : {m_pin, m_pinConfirmation}) {
            pin->lineEdit()->setInputMethodHints(pin->lineEdit()->inputMethodHints() | Qt::ImhDigitsOnly);
            column->addWidget(pin);
        }
    }
    m_laneCount = field(texts.table<ClubTexts>().numberOfLanesLabel(), m_form.laneCount, "laneCountField");
    m_laneCount->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    // A shown error goes as soon as its field is valid, not at the next Save.
    auto liveCheck = [this](std::optional<QString> ClubFormErrors::*error) {
        return [this, error](const QString&) {
            return validateClubForm(this->form(), m_firstRun, m_pin ? m_pin->text() : QString(),
                                    m_pinConfirmation ? m_pinConfirmation->text() : QString(), l10n())
                   .*error;
        };
    };
    m_name->setLiveCheck(liveCheck(&ClubFormErrors::name));
    m_laneCount->setLiveCheck(liveCheck(&ClubFormErrors::laneCount));
    if (m_pin) {
        m_pin->setLiveCheck(liveCheck(&ClubFormErrors::pin));
        m_pinConfirmation->setLiveCheck(liveCheck(&ClubFormErrors::pinConfirmation));
    }

    auto* modeHeading = textLabel(texts.table<ClubTexts>().scorekeeperAssignmentMode(), "modeHeading");
    auto* modeNote = textLabel(texts.table<ClubTexts>().scorekeeperAssignmentModeNote(), "modeNote");
    m_mode =
        new SegmentedControl({texts.table<ClubTexts>().singleLaneSegment(), texts.table<ClubTexts>().lanePairSegment()},
                             m_form.mode == LaneAssignmentMode::singleLane ? 0 : 1);
    m_mode->setObjectName(QStringLiteral("laneModeControl"));
    connect(m_mode, &SegmentedControl::selectedChanged, this, [this](int index) {
        m_form.mode = index == 0 ? LaneAssignmentMode::singleLane : LaneAssignmentMode::lanePair;
    });
    column->addSpacing(8);
    column->addWidget(modeHeading);
    column->addWidget(modeNote);
    column->addWidget(m_mode, 0, Qt::AlignLeft);

    auto* hoursHeading = textLabel(texts.table<AboutTexts>().aboutHoursOfOperation(), "hoursHeading");
    column->addSpacing(8);
    column->addWidget(hoursHeading);
    auto* days = new QWidget;
    auto* flow = new FlowLayout(days, 12, 12);
    flow->setContentsMargins(0, 0, 0, 0);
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

QWidget* ClubScreen::buildDayCard(int day)
{
    const AppLocalizations& texts = l10n();
    DayWidgets widgets;
    auto* card = new RoundedPanel(QColor(), QColor(), 12);
    card->setObjectName(QStringLiteral("dayCard") + clubDayNames().at(day));
    card->setFixedWidth(kDayCardWidth);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 10, 14, 12);
    column->setSpacing(8);
    auto* top = new QHBoxLayout;
    auto* name = textLabel(clubDayNames().at(day), "dayName");
    auto* closedLabel = textLabel(texts.table<ClubTexts>().dayClosedLabel(), "closedLabel");
    widgets.closed = new AppSwitch;
    widgets.closed->setObjectName(QStringLiteral("closedSwitch"));
    widgets.closed->setAccessibleName(clubDayNames().at(day) + QLatin1Char(' ')
                                      + texts.table<ClubTexts>().dayClosedLabel());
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
    m_days.append(widgets);

    followTheme(card, [card, name, closedLabel] {
        const AppTheme& t = appTheme();
        card->setColors(t.role(&MaterialScheme::surfaceContainerLow), t.role(&MaterialScheme::outlineVariant));
        applyTextStyle(name, t.text.titleSmall.withWeight(700));
        applyTextStyle(closedLabel, t.text.bodyMedium);
    });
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

void ClubScreen::showDay(int day)
{
    const DayWidgets& widgets = m_days.at(day);
    const bool closed = m_form.isClosed(day);
    // The day's "Closed" switch: on for a closed day. Its word stays
    // "Closed", so an open day never reads "Open" beside a switch that is off.
    widgets.closed->setChecked(closed);
    const DailyHours& hours = m_form.hours.at(day);
    widgets.open->setText(l10n().table<ClubTexts>().openTimeButton(formatStoredTime(hours.open)));
    widgets.close->setText(l10n().table<ClubTexts>().closeTimeButton(formatStoredTime(hours.close)));
    widgets.open->setVisible(!closed);
    widgets.close->setVisible(!closed);
}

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
    return form().differsFrom(AppScope::read(context()).club());
}

ClubSummaryView ClubScreen::build()
{
    const AppStore& store = AppScope::read(context());
    return ClubSummaryView::from(store.club(), store.settings(), l10n());
}

void ClubScreen::apply(const ClubSummaryView*, const ClubSummaryView& summary)
{
    for (qsizetype i = 0; i < summary.rows.size() && i < m_summaryRows.size(); ++i)
        m_summaryRows[i]->setValue(summary.rows[i].value);
}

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

QCoro::Task<> ClubScreen::save()
{
    if (!validate())
        co_return;
    const bool firstRun = m_firstRun;
    const ClubForm edited = form();
    AppStore& store = AppScope::read(context());
    ApplicationSettings settings = store.settings();
    if (firstRun)
        settings.adminPin = m_pin->text().trimmed();
    co_await guard(store.saveApplicationSettings(settings));

    if (!firstRun && edited.changesLanes(store.club())) {
        const bool confirmed = co_await guard(confirmWithPin());
        if (!confirmed)
            co_return;
    }
    BowlingClub club = edited.toClub(store.club(), store.settings());
    co_await guard(store.saveClub(std::move(club)));

    if (firstRun) {
        if (Navigator* navigator = context().navigator)
            navigator->replaceAllNamed(AppRoutes::home);
        co_return;
    }
    notify(l10n().table<ClubTexts>().bowlingClubSaved());
}

QCoro::Task<bool> ClubScreen::confirmWithPin()
{
    ModalOverlay* overlay = context().overlay;
    if (!overlay)
        co_return false;
    const AppLocalizations& texts = l10n();
    auto* dialog = new PinDialog(&AppScope::read(context()),
                                 {.title = texts.table<ClubTexts>().confirmClubChangesTitle(),
                                  .prompt = texts.table<ClubTexts>().confirmClubChangesPrompt(),
                                  .fieldLabel = texts.table<ShellTexts>().adminPinLabel(),
                                  .wrongPin = texts.table<ClubTexts>().pinDidNotMatch(),
                                  .confirmLabel = texts.table<ClubTexts>().confirmAnswer(),
                                  .cancelLabel = texts.table<CommonTexts>().cancel()},
                                 kPinDialogWidth);
    dialog->setObjectName(QStringLiteral("clubPinDialog"));
    // Enter in the field confirms, as the Confirm button does.
    if (auto* confirm = dialog->findChild<AppButton*>(QStringLiteral("unlockButton")))
        connect(dialog->pinField(), &QLineEdit::returnPressed, confirm, &QAbstractButton::click);
    const QVariant answer = co_await guard(overlay->show(dialog, ModalKind::dialog, QVariant()));
    co_return answer.typeId() == QMetaType::QString;
}

QCoro::Task<> ClubScreen::pickDayTime(int day, bool opening)
{
    const DailyHours& hours = m_form.hours.at(day);
    const QTime initial = opening ? timeOr(hours.open, QTime(18, 0)) : timeOr(hours.close, QTime(22, 0));
    const AppLocalizations& texts = l10n();
    TimePickerOptions options{.initial = initial,
                              .title = texts.table<ClubTexts>().selectTimeTitle(),
                              .confirmLabel = texts.table<CommonTexts>().ok(),
                              .cancelLabel = texts.table<CommonTexts>().cancel()};
    const std::optional<QTime> picked = co_await guard(pickTime(context().overlay, std::move(options)));
    if (!picked)
        co_return;
    m_form.setTime(day, opening, picked->toString(QStringLiteral("HH:mm")));
    showDay(day);
}

void ClubScreen::requestBack()
{
    if (m_firstRun) {
        notify(l10n().table<ClubTexts>().completeClubSetupFirst());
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
    const AppLocalizations& texts = l10n();
    ConfirmOptions options{.title = texts.table<ClubTexts>().discardChangesTitle(),
                           .message = texts.table<ClubTexts>().clubChangesNotSaved(),
                           .confirmLabel = texts.table<ClubTexts>().discardAnswer(),
                           .cancelLabel = texts.table<ClubTexts>().keepEditing()};
    const bool discard = co_await guard(confirm(context().overlay, std::move(options)));
    if (discard)
        leavePage();
}

void ClubScreen::leavePage()
{
    Navigator* navigator = context().navigator;
    if (!navigator)
        return;
    for (QWidget* page : navigator->pages())
        if (page && (page == this || page->isAncestorOf(this)))
            navigator->popPage(page);
}

} // namespace velmora
