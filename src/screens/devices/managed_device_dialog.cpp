/*
 * Builds the dialog that adds or edits a device and turns its fields into a ManagedDeviceDraft.
 * The constructor wraps a DeviceRoleForm, which holds role, name and lane choice, and adds the
 * notes and the admin note as extra rows. ask() shows the dialog and hands its save button and
 * validatedDraft() to askValidated. Nothing is stored here; the draft goes back to the caller.
 */
#include "screens/devices/managed_device_dialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <optional>

#include "l10n/app_localizations.h"
#include "l10n/common_texts.h"
#include "l10n/device_texts.h"
#include "l10n/settings_texts.h"
#include "models/record_support.h"
#include "screens/devices/device_form_parts.h"
#include "theme/theme_host.h"
#include "widgets/form_field.h"
#include "widgets/modal_overlay.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

// Picks the list through a member pointer so lanes and lane pairs share one rule: {3, 4} gives 3,
// while a new device or an empty list gives 1.
int firstOr1(const std::optional<ClubDevice>& device, QList<int> ClubDevice::*lanes)
{
    if (!device || ((*device).*lanes).isEmpty())
        return 1;
    return ((*device).*lanes).first();
}

} // namespace

ManagedDeviceDialog::ManagedDeviceDialog(const AppLocalizations& texts, const ManagedDeviceDialogInputs& inputs,
                                         QWidget* parent)
    : DialogPanel(inputs.device ? texts.table<DeviceTexts>().editDevice() : texts.table<DeviceTexts>().addDevice(),
                  kWidth, parent)
{
    const auto& device = texts.table<DeviceTexts>();
    // Kept as a member because both the live check and validatedDraft() show it, the latter after
    // the constructor's texts argument is out of reach.
    m_nameRequired = device.deviceNameRequired();
    setObjectName(QStringLiteral("managedDeviceDialog"));
    m_notes = new QPlainTextEdit(inputs.device ? inputs.device->notes : QString());
    m_notes->setObjectName(QStringLiteral("deviceNotesField"));
    m_notes->setPlaceholderText(device.deviceNotesHint());
    // Tab moves on to the next control instead of putting a tab character into the notes.
    m_notes->setTabChangesFocus(true);
    m_notes->setAccessibleName(device.notesLabel());
    // Two lines at least, three at most before it scrolls.
    const int line = m_notes->fontMetrics().lineSpacing();
    // The 16 extra pixels come on top of the text lines: with a line spacing of 18 the field is 52
    // to 70 high.
    m_notes->setMinimumHeight(2 * line + 16);
    m_notes->setMaximumHeight(3 * line + 16);

    m_adminNote = new QLabel(device.adminDeviceLaneNote());
    m_adminNote->setObjectName(QStringLiteral("adminLaneNote"));
    m_adminNote->setTextFormat(Qt::PlainText);
    m_adminNote->setWordWrap(true);
    followTheme(m_adminNote, [this] {
        const AppTheme& t = appTheme();
        applyTextStyle(m_adminNote, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
    });

    // The lane mode picks the heading here, yet the form receives both a start lane and a start
    // pair, so neither value is lost for the draft.
    const bool singleLane = inputs.laneMode == LaneAssignmentMode::singleLane;
    m_form = new DeviceRoleForm(
        texts,
        {.width = kWidth,
         .mode = inputs.device ? inputs.device->mode : DeviceMode::scorekeeper,
         .name = inputs.device ? inputs.device->name : QString(),
         .laneMode = inputs.laneMode,
         .numberOfLanes = inputs.numberOfLanes,
         .lanePair = firstOr1(inputs.device, &ClubDevice::assignedLanePairs),
         .lane = firstOr1(inputs.device, &ClubDevice::assignedLanes),
         .laneHeading = singleLane ? device.assignedLaneHeading() : device.assignedLanePairHeading(),
         .rows = {{captionedField(device.notesLabel(), m_notes), std::nullopt}, {m_adminNote, DeviceMode::admin}}});
    m_form->setObjectName(QStringLiteral("deviceForm"));
    body()->addWidget(m_form);

    m_cancel =
        addAnswer(texts.table<CommonTexts>().cancel(), false, AppButton::Kind::text, QStringLiteral("cancelButton"));
    m_save = new AppButton(texts.table<SettingsTexts>().save(), AppButton::Kind::filled);
    m_save->setObjectName(QStringLiteral("saveButton"));
    addAction(m_save);

    // Changing the role changes which rows are visible, so the dialog is fitted to its contents
    // again.
    connect(m_form, &DeviceRoleForm::roleShown, this, [this] { adjustSize(); });
    // Return in the name field goes through the button, so it takes the same validated path as a
    // click.
    connect(nameField()->lineEdit(), &QLineEdit::returnPressed, m_save, &QAbstractButton::click);
    nameField()->setLiveCheck(FormField::required(m_nameRequired));
    adjustSize();
}

QComboBox* ManagedDeviceDialog::roleField() const
{
    return m_form->roleField();
}
FormField* ManagedDeviceDialog::nameField() const
{
    return m_form->nameField();
}
LaneChoiceChips* ManagedDeviceDialog::laneChips() const
{
    return m_form->laneChips();
}

// More than a getter: an empty name sets the field's error and moves the focus there, and a good
// one clears an earlier error.
std::optional<ManagedDeviceDraft> ManagedDeviceDialog::validatedDraft()
{
    FormField* nameField = m_form->nameField();
    const QString name = m_form->name();
    if (name.isEmpty()) {
        nameField->setError(m_nameRequired);
        nameField->lineEdit()->setFocus();
        return std::nullopt;
    }
    nameField->setError(std::nullopt);
    // Each list gets exactly one entry whatever the role or lane mode, for example pair 2 and lane
    // 3 give {2} and {3}.
    return ManagedDeviceDraft{.name = name,
                              .mode = m_form->role(),
                              .notes = trimText(m_notes->toPlainText()),
                              .assignedLanePairs = {m_form->lanePair()},
                              .assignedLanes = {m_form->lane()}};
}

QCoro::Task<std::optional<ManagedDeviceDraft>>
ManagedDeviceDialog::ask(ModalOverlay* overlay, const AppLocalizations& texts, ManagedDeviceDialogInputs inputs)
{
    // The texts are read only while the dialog is constructed, before the first wait. The inputs
    // are held by value in the coroutine.
    auto* dialog = new ManagedDeviceDialog(texts, inputs);
    co_return co_await askValidated<ManagedDeviceDraft>(overlay, dialog, dialog->m_save,
                                                        [dialog] { return dialog->validatedDraft(); });
}

} // namespace velmora
