#pragma once
// The device editor: the admin device registers a device it plans to set up,
// or edits a registered one (role, name, notes and the one lane or lane pair
// it scores).
#include <QList>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "models/club_models.h"
#include "widgets/dialogs.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace velmora {

class AppLocalizations;
class DeviceRoleForm;
class FormField;
class LaneChoiceChips;
class ModalOverlay;

// The editor's answer. Both lane lists always hold the last chosen value,
// whatever the role; the store keeps what fits the club.
struct ManagedDeviceDraft {
    QString name;
    DeviceMode mode = DeviceMode::scorekeeper;
    QString notes;
    QList<int> assignedLanePairs;
    QList<int> assignedLanes;
    bool operator==(const ManagedDeviceDraft&) const = default;
};

struct ManagedDeviceDialogInputs {
    std::optional<ClubDevice> device; // none: a new device
    LaneAssignmentMode laneMode = LaneAssignmentMode::lanePair;
    int numberOfLanes = 0;
};

class ManagedDeviceDialog : public DialogPanel {
    Q_OBJECT
public:
    static constexpr int kWidth = 460;

    ManagedDeviceDialog(const AppLocalizations& texts, const ManagedDeviceDialogInputs& inputs,
                        QWidget* parent = nullptr);

    // Shows the editor and awaits its answer; none for Cancel or dismissing.
    static QCoro::Task<std::optional<ManagedDeviceDraft>> ask(ModalOverlay* overlay, const AppLocalizations& texts,
                                                              ManagedDeviceDialogInputs inputs);

    // The answer when the name is valid; otherwise none and the field shows
    // its message.
    std::optional<ManagedDeviceDraft> validatedDraft();

    QComboBox* roleField() const;
    FormField* nameField() const;
    QPlainTextEdit* notesField() const { return m_notes; }
    QLabel* adminNote() const { return m_adminNote; }
    LaneChoiceChips* laneChips() const;
    AppButton* saveButton() const { return m_save; }
    AppButton* cancelButton() const { return m_cancel; }

private:
    QString m_nameRequired;
    QPlainTextEdit* m_notes;
    QLabel* m_adminNote;
    DeviceRoleForm* m_form;
    AppButton* m_save;
    AppButton* m_cancel;
};

} // namespace velmora
