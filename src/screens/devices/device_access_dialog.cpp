/*
 * Builds the settings dialog around a DeviceRoleForm, adding an address row for the scorekeeper
 * role and a scoring switch for the admin role. ask() creates the dialog and has askValidated tie
 * the save button to answer(). answer() starts from the configuration given at construction and
 * lays the fields' values over it. Nothing is stored here: the caller receives the new
 * configuration and decides what to do with it.
 */
#include "screens/devices/device_access_dialog.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "l10n/common_texts.h"
#include "l10n/device_texts.h"
#include "l10n/settings_texts.h"
#include "l10n/shell_texts.h"
#include "models/record_support.h"
#include "screens/devices/device_form_parts.h"
#include "state/device_names.h"
#include "widgets/form_field.h"
#include "widgets/modal_overlay.h"
#include "widgets/settings_rows.h"

namespace velmora {

// The switch's state lives in m_adminScoresMatches, apart from m_access. m_access stays as it was
// at opening, because answer() compares the typed name with the one first shown.
DeviceAccessDialog::DeviceAccessDialog(const AppLocalizations& texts, const DeviceAccessDialogInputs& inputs,
                                       QWidget* parent)
    : DialogPanel(texts.table<ShellTexts>().deviceSettingsTitle(), kWidth, parent), m_access(inputs.access),
      m_adminScoresMatches(inputs.access.adminScoresMatches)
{
    const auto& device = texts.table<DeviceTexts>();
    m_onSubtitle = device.scoreMatchesOnSubtitle();
    m_offSubtitle = device.scoreMatchesOffSubtitle();
    setObjectName(QStringLiteral("deviceAccessDialog"));
    m_hostAddress = new FormField({.label = device.adminDeviceIpAddress(),
                                   .helper = device.adminIpChangeHint(),
                                   .text = inputs.access.lanHostAddress.value_or(QString())});
    m_hostAddress->setObjectName(QStringLiteral("hostAddressField"));
    m_hostAddress->lineEdit()->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoPredictiveText);
    m_scoreMatches =
        new SettingsSwitchRow(device.scoreMatchesOnThisDevice(), m_adminScoresMatches ? m_onSubtitle : m_offSubtitle,
                              m_adminScoresMatches, [this](bool on) { setScoresMatches(on); });
    m_scoreMatches->setObjectName(QStringLiteral("scoreMatchesSwitch"));
    const bool singleLane = inputs.laneMode == LaneAssignmentMode::singleLane;
    // value(0, 1) falls back to 1 for an empty list and otherwise takes the first entry: assigned
    // pairs {3, 4} open on pair 3. The two extra rows exist for both roles and are merely hidden
    // for the other one, so answer() can read them at any time.
    m_form = new DeviceRoleForm(
        texts, {.width = kWidth,
                .mode = inputs.access.mode,
                .name = device_names::shownName(inputs.access),
                .laneMode = inputs.laneMode,
                .numberOfLanes = inputs.numberOfLanes,
                .lanePair = inputs.access.assignedLanePairs.value(0, 1),
                .lane = inputs.access.assignedLanes.value(0, 1),
                .laneHeading = singleLane ? device.assignedLanesHeading() : device.assignedLanePairsHeading(),
                .rows = {{m_hostAddress, DeviceMode::scorekeeper}, {m_scoreMatches, DeviceMode::admin}}});
    m_form->setObjectName(QStringLiteral("accessForm"));
    body()->addWidget(m_form);

    m_cancel =
        addAnswer(texts.table<CommonTexts>().cancel(), false, AppButton::Kind::text, QStringLiteral("cancelButton"));
    m_save = new AppButton(texts.table<SettingsTexts>().save(), AppButton::Kind::filled);
    m_save->setObjectName(QStringLiteral("saveButton"));
    addAction(m_save);
    // A role change shows or hides rows and so changes the height needed. The form has already
    // shown its first role inside its own constructor, before this connection exists, hence the
    // separate adjustSize() below.
    connect(m_form, &DeviceRoleForm::roleShown, this, [this] { adjustSize(); });
    adjustSize();
}

QComboBox* DeviceAccessDialog::roleField() const
{
    return m_form->roleField();
}
FormField* DeviceAccessDialog::nameField() const
{
    return m_form->nameField();
}
LaneChoiceChips* DeviceAccessDialog::laneChips() const
{
    return m_form->laneChips();
}

// Keeps the remembered value, the switch and the subtitle in step; answer() reads the remembered
// value, not the switch.
void DeviceAccessDialog::setScoresMatches(bool on)
{
    m_adminScoresMatches = on;
    m_scoreMatches->setValue(on);
    m_scoreMatches->setSubtitle(on ? m_onSubtitle : m_offSubtitle);
}

DeviceAccessConfig DeviceAccessDialog::answer() const
{
    // Starting from a copy carries over the fields this dialog does not show, such as the device
    // id.
    DeviceAccessConfig answer = m_access;
    answer.mode = m_form->role();
    const QString address = trimText(m_hostAddress->text());
    // An admin device keeps no admin address, and an emptied field clears it.
    answer.lanHostAddress =
        answer.mode == DeviceMode::scorekeeper && !address.isEmpty() ? std::optional<QString>(address) : std::nullopt;
    // A name left as shown keeps what is stored: the admin shown as "Admin
    // Device" keeps its default name, and so its name as a scorer tablet.
    const QString name = m_form->name();
    const QString shown = device_names::shownName(m_access);
    // With a stored name A shown as B, leaving B returns A and typing C returns C. Where the
    // stored name is itself what is shown, the field's text is returned as it is.
    answer.scorekeeperName = shown != m_access.scorekeeperName && name == shown ? m_access.scorekeeperName : name;
    // Both lists are written whatever the club's mode, each with exactly one entry. In a
    // single-lane club, a tablet opened with pair 2 and lane 5 whose chip 7 is picked answers
    // pairs {2} and lanes {7}.
    answer.assignedLanePairs = {m_form->lanePair()};
    answer.assignedLanes = {m_form->lane()};
    answer.adminScoresMatches = m_adminScoresMatches;
    return answer;
}

QCoro::Task<std::optional<DeviceAccessConfig>>
DeviceAccessDialog::ask(ModalOverlay* overlay, const AppLocalizations& texts, DeviceAccessDialogInputs inputs)
{
    // The texts reference is used only before the first suspension, while the inputs are held by
    // value in the coroutine. The callback calls answer() when it is run, so it sees the fields as
    // they stand then.
    auto* dialog = new DeviceAccessDialog(texts, inputs);
    co_return co_await askValidated<DeviceAccessConfig>(
        overlay, dialog, dialog->m_save, [dialog] { return std::optional<DeviceAccessConfig>(dialog->answer()); });
}

} // namespace velmora
