#include "screens/devices/device_access_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "l10n/common_texts.h"
#include "l10n/device_texts.h"
#include "l10n/settings_texts.h"
#include "l10n/shell_texts.h"
#include "l10n/tablet_texts.h"
#include "models/record_support.h"
#include "screens/devices/device_form_parts.h"
#include "utils/input_formatters.h"
#include "widgets/form_field.h"
#include "widgets/formatted_input.h"
#include "widgets/modal_overlay.h"
#include "widgets/settings_rows.h"

namespace velmora {

DeviceAccessDialog::DeviceAccessDialog(const AppLocalizations& texts, const DeviceAccessDialogInputs& inputs,
                                       QWidget* parent)
    : DialogPanel(texts.table<ShellTexts>().deviceSettingsTitle(), kWidth, parent)
    , m_access(inputs.access)
    , m_laneMode(inputs.laneMode)
    , m_adminScoresMatches(inputs.access.adminScoresMatches)
    , m_selectedLanePair(inputs.access.assignedLanePairs.value(0, 1))
    , m_selectedLane(inputs.access.assignedLanes.value(0, 1))
    , m_onSubtitle(texts.table<DeviceTexts>().scoreMatchesOnSubtitle())
    , m_offSubtitle(texts.table<DeviceTexts>().scoreMatchesOffSubtitle())
{
    setObjectName(QStringLiteral("deviceAccessDialog"));
    m_role = roleDropDown(texts, inputs.access.mode);
    m_name = new FormField({.label = texts.table<DeviceTexts>().deviceNameLabel(), .text = inputs.access.scorekeeperName});
    m_name->setObjectName(QStringLiteral("deviceNameField"));
    attachInputFormatter(m_name->lineEdit(), std::make_shared<CapitalizedWordsTextInputFormatter>());
    m_hostAddress = new FormField({.label = texts.table<DeviceTexts>().adminDeviceIpAddress(),
                                   .helper = texts.table<DeviceTexts>().adminIpChangeHint(),
                                   .text = inputs.access.lanHostAddress.value_or(QString())});
    m_hostAddress->setObjectName(QStringLiteral("hostAddressField"));
    m_hostAddress->lineEdit()->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoPredictiveText);
    m_scoreMatches = new SettingsSwitchRow(texts.table<DeviceTexts>().scoreMatchesOnThisDevice(),
                                           m_adminScoresMatches ? m_onSubtitle : m_offSubtitle, m_adminScoresMatches,
                                           [this](bool on) { setScoresMatches(on); });
    m_scoreMatches->setObjectName(QStringLiteral("scoreMatchesSwitch"));
    const bool singleLane = m_laneMode == LaneAssignmentMode::singleLane;
    m_lanes = new LaneChoiceChips(singleLane ? texts.table<DeviceTexts>().assignedLanesHeading() : texts.table<DeviceTexts>().assignedLanePairsHeading(),
                                  laneChoices(m_laneMode, inputs.numberOfLanes, texts),
                                  singleLane ? m_selectedLane : m_selectedLanePair);

    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("accessForm"));
    form->setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(captionedField(texts.table<TabletTexts>().roleLabel(), m_role));
    column->addWidget(m_name);
    column->addWidget(m_hostAddress);
    column->addWidget(m_scoreMatches);
    column->addWidget(m_lanes);
    body()->addWidget(form);

    m_cancel = addAnswer(texts.table<CommonTexts>().cancel(), false, AppButton::Kind::text, QStringLiteral("cancelButton"));
    m_save = new AppButton(texts.table<SettingsTexts>().save(), AppButton::Kind::filled);
    m_save->setObjectName(QStringLiteral("saveButton"));
    addAction(m_save);
    connect(m_role, &QComboBox::currentIndexChanged, this, [this] { showRole(); });
    showRole();
}

void DeviceAccessDialog::showRole()
{
    const bool admin = roleOf(m_role) == DeviceMode::admin;
    m_hostAddress->setVisible(!admin);
    m_scoreMatches->setVisible(admin);
    m_lanes->setVisible(!admin);
    adjustSize();
}

void DeviceAccessDialog::setScoresMatches(bool on)
{
    m_adminScoresMatches = on;
    m_scoreMatches->setValue(on);
    m_scoreMatches->setSubtitle(on ? m_onSubtitle : m_offSubtitle);
}

DeviceAccessConfig DeviceAccessDialog::answer() const
{
    DeviceAccessConfig answer = m_access;
    answer.mode = roleOf(m_role);
    const QString address = trimText(m_hostAddress->text());
    // An admin device keeps no admin address, and an emptied field clears it.
    answer.lanHostAddress =
        answer.mode == DeviceMode::scorekeeper && !address.isEmpty() ? std::optional<QString>(address) : std::nullopt;
    answer.scorekeeperName = trimText(m_name->text());
    const int chosen = m_lanes->chosen();
    const bool singleLane = m_laneMode == LaneAssignmentMode::singleLane;
    answer.assignedLanePairs = {singleLane ? m_selectedLanePair : chosen};
    answer.assignedLanes = {singleLane ? chosen : m_selectedLane};
    answer.adminScoresMatches = m_adminScoresMatches;
    return answer;
}

QCoro::Task<std::optional<DeviceAccessConfig>> DeviceAccessDialog::ask(ModalOverlay* overlay,
                                                                        const AppLocalizations& texts,
                                                                        DeviceAccessDialogInputs inputs)
{
    if (!overlay)
        co_return std::nullopt;
    auto* dialog = new DeviceAccessDialog(texts, inputs);
    // The dialog is gone once answered: its answer waits here.
    auto answer = std::make_shared<std::optional<DeviceAccessConfig>>();
    QObject::connect(dialog->m_save, &QAbstractButton::clicked, dialog, [dialog, answer] {
        *answer = dialog->answer();
        ModalOverlay::answer(dialog, true);
    });
    const bool saved = co_await overlay->ask<bool>(dialog, ModalKind::dialog, false);
    std::optional<DeviceAccessConfig> result;
    if (saved)
        result = *answer;
    co_return result;
}

} // namespace velmora
