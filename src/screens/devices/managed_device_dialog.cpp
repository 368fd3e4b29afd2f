#include "screens/devices/managed_device_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "l10n/common_texts.h"
#include "l10n/device_texts.h"
#include "l10n/settings_texts.h"
#include "l10n/tablet_texts.h"
#include "models/record_support.h"
#include "screens/devices/device_form_parts.h"
#include "theme/theme_host.h"
#include "utils/input_formatters.h"
#include "widgets/common_views.h"
#include "widgets/form_field.h"
#include "widgets/formatted_input.h"
#include "widgets/modal_overlay.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

int firstOr1(const std::optional<ClubDevice>& device, QList<int> ClubDevice::*lanes)
{
    if (!device || ((*device).*lanes).isEmpty())
        return 1;
    return ((*device).*lanes).first();
}

} // namespace

ManagedDeviceDialog::ManagedDeviceDialog(const AppLocalizations& texts, const ManagedDeviceDialogInputs& inputs,
                                         QWidget* parent)
    : DialogPanel(inputs.device ? texts.table<DeviceTexts>().editDevice() : texts.table<DeviceTexts>().addDevice(), kWidth, parent)
    , m_laneMode(inputs.laneMode)
    , m_nameRequired(texts.table<DeviceTexts>().deviceNameRequired())
    , m_selectedLanePair(firstOr1(inputs.device, &ClubDevice::assignedLanePairs))
    , m_selectedLane(firstOr1(inputs.device, &ClubDevice::assignedLanes))
{
    setObjectName(QStringLiteral("managedDeviceDialog"));
    const DeviceMode mode = inputs.device ? inputs.device->mode : DeviceMode::scorekeeper;

    m_role = roleDropDown(texts, mode);
    m_name = new FormField({.label = texts.table<DeviceTexts>().deviceNameLabel(), .text = inputs.device ? inputs.device->name : QString()});
    m_name->setObjectName(QStringLiteral("deviceNameField"));
    attachInputFormatter(m_name->lineEdit(), std::make_shared<CapitalizedWordsTextInputFormatter>());

    m_notes = new QPlainTextEdit(inputs.device ? inputs.device->notes : QString());
    m_notes->setObjectName(QStringLiteral("deviceNotesField"));
    m_notes->setPlaceholderText(texts.table<DeviceTexts>().deviceNotesHint());
    m_notes->setTabChangesFocus(true);
    m_notes->setAccessibleName(texts.table<DeviceTexts>().notesLabel());
    // Two lines at least, three at most before it scrolls.
    const int line = m_notes->fontMetrics().lineSpacing();
    m_notes->setMinimumHeight(2 * line + 16);
    m_notes->setMaximumHeight(3 * line + 16);

    m_adminNote = new QLabel(texts.table<DeviceTexts>().adminDeviceLaneNote());
    m_adminNote->setObjectName(QStringLiteral("adminLaneNote"));
    m_adminNote->setTextFormat(Qt::PlainText);
    m_adminNote->setWordWrap(true);
    followTheme(m_adminNote, [this] {
        const AppTheme& t = appTheme();
        applyTextStyle(m_adminNote, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
    });

    const bool singleLane = m_laneMode == LaneAssignmentMode::singleLane;
    m_lanes = new LaneChoiceChips(singleLane ? texts.table<DeviceTexts>().assignedLaneHeading() : texts.table<DeviceTexts>().assignedLanePairHeading(),
                                  laneChoices(m_laneMode, inputs.numberOfLanes, texts),
                                  singleLane ? m_selectedLane : m_selectedLanePair);

    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("deviceForm"));
    form->setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(captionedField(texts.table<TabletTexts>().roleLabel(), m_role));
    column->addWidget(m_name);
    column->addWidget(captionedField(texts.table<DeviceTexts>().notesLabel(), m_notes));
    column->addWidget(m_adminNote);
    column->addWidget(m_lanes);
    body()->addWidget(form);

    m_cancel = addAnswer(texts.table<CommonTexts>().cancel(), false, AppButton::Kind::text, QStringLiteral("cancelButton"));
    m_save = new AppButton(texts.table<SettingsTexts>().save(), AppButton::Kind::filled);
    m_save->setObjectName(QStringLiteral("saveButton"));
    addAction(m_save);

    connect(m_role, &QComboBox::currentIndexChanged, this, [this] { showRole(); });
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, m_save, &QAbstractButton::click);
    showRole();
}

void ManagedDeviceDialog::showRole()
{
    const bool admin = roleOf(m_role) == DeviceMode::admin;
    m_adminNote->setVisible(admin);
    m_lanes->setVisible(!admin);
    adjustSize();
}

std::optional<ManagedDeviceDraft> ManagedDeviceDialog::validatedDraft()
{
    const QString name = trimText(m_name->text());
    if (name.isEmpty()) {
        m_name->setError(m_nameRequired);
        m_name->lineEdit()->setFocus();
        return std::nullopt;
    }
    m_name->setError(std::nullopt);
    if (m_laneMode == LaneAssignmentMode::singleLane)
        m_selectedLane = m_lanes->chosen();
    else
        m_selectedLanePair = m_lanes->chosen();
    return ManagedDeviceDraft{.name = name,
                              .mode = roleOf(m_role),
                              .notes = trimText(m_notes->toPlainText()),
                              .assignedLanePairs = {m_selectedLanePair},
                              .assignedLanes = {m_selectedLane}};
}

QCoro::Task<std::optional<ManagedDeviceDraft>> ManagedDeviceDialog::ask(ModalOverlay* overlay,
                                                                         const AppLocalizations& texts,
                                                                         ManagedDeviceDialogInputs inputs)
{
    if (!overlay)
        co_return std::nullopt;
    auto* dialog = new ManagedDeviceDialog(texts, inputs);
    // The dialog is gone once answered: the draft waits here.
    auto answer = std::make_shared<std::optional<ManagedDeviceDraft>>();
    QObject::connect(dialog->m_save, &QAbstractButton::clicked, dialog, [dialog, answer] {
        if (std::optional<ManagedDeviceDraft> draft = dialog->validatedDraft()) {
            *answer = std::move(draft);
            ModalOverlay::answer(dialog, true);
        }
    });
    const bool saved = co_await overlay->ask<bool>(dialog, ModalKind::dialog, false);
    std::optional<ManagedDeviceDraft> result;
    if (saved)
        result = *answer;
    co_return result;
}

} // namespace velmora
