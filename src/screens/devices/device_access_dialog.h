#pragma once
// This device's settings: its role, name, the admin device's address on a
// scorer tablet, whether an admin device scores matches itself, and the
// tablet's lane or lane pair.
#include <optional>

#include <qcoro/qcorotask.h>

#include "models/club_models.h"
#include "widgets/dialogs.h"

class QComboBox;

namespace velmora {

class AppLocalizations;
class DeviceRoleForm;
class FormField;
class LaneChoiceChips;
class ModalOverlay;
class SettingsSwitchRow;

struct DeviceAccessDialogInputs {
    DeviceAccessConfig access;
    LaneAssignmentMode laneMode = LaneAssignmentMode::lanePair;
    int numberOfLanes = 0;
};

class DeviceAccessDialog : public DialogPanel {
    Q_OBJECT
public:
    static constexpr int kWidth = 460;

    DeviceAccessDialog(const AppLocalizations& texts, const DeviceAccessDialogInputs& inputs,
                       QWidget* parent = nullptr);

    // Shows the dialog; the configuration with the chosen role, name,
    // address, lanes and scoring switch, or none for Cancel or dismissing.
    static QCoro::Task<std::optional<DeviceAccessConfig>> ask(ModalOverlay* overlay, const AppLocalizations& texts,
                                                              DeviceAccessDialogInputs inputs);

    // The answer as the fields stand: every other field of the
    // configuration is kept.
    DeviceAccessConfig answer() const;

    QComboBox* roleField() const;
    FormField* nameField() const;
    FormField* hostAddressField() const { return m_hostAddress; }
    SettingsSwitchRow* scoreMatchesSwitch() const { return m_scoreMatches; }
    LaneChoiceChips* laneChips() const;
    AppButton* saveButton() const { return m_save; }
    AppButton* cancelButton() const { return m_cancel; }

private:
    void setScoresMatches(bool on);

    DeviceAccessConfig m_access;
    bool m_adminScoresMatches;
    QString m_onSubtitle;
    QString m_offSubtitle;
    FormField* m_hostAddress;
    SettingsSwitchRow* m_scoreMatches;
    DeviceRoleForm* m_form;
    AppButton* m_save;
    AppButton* m_cancel;
};

} // namespace velmora
