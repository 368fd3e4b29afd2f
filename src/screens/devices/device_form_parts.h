#pragma once
// What the device editor and this device's settings dialog share: the lane
// or lane pair offers of the club, the row of lane chips, the role
// drop-down, a caption over a field, and the role / name / lane form both
// are built on.
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include "models/enums.h"

class QButtonGroup;
class QComboBox;
class QLabel;

namespace velmora {

class AppChip;
class AppLocalizations;
class FormField;

// The lane pairs a device may be given: half the club's lanes, 1 to 12.
int offeredLanePairCount(int numberOfLanes);

struct LaneChoice {
    int value = 1; // a lane in a single-lane club, a lane pair otherwise
    QString label;
    bool operator==(const LaneChoice&) const = default;
};

// "Lane n" for each of the club's lanes in a single-lane club; otherwise
// "Lanes a-b" for each offered pair.
QList<LaneChoice> laneChoices(LaneAssignmentMode mode, int numberOfLanes, const AppLocalizations& texts);

// A heading over one chip per choice; exactly one is chosen, and tapping the
// chosen chip keeps it chosen.
class LaneChoiceChips : public QWidget {
    Q_OBJECT
public:
    LaneChoiceChips(const QString& heading, const QList<LaneChoice>& choices, int chosen, QWidget* parent = nullptr);
    int chosen() const { return m_chosen; }
    QLabel* heading() const { return m_heading; }
    QList<AppChip*> chips() const { return m_chips; }
    // The chip of a value; null when it is not offered.
    AppChip* chipFor(int value) const;

private:
    QLabel* m_heading;
    QList<AppChip*> m_chips;
    QButtonGroup* m_group;
    int m_chosen;
};

// "Admin Device" then "Scorer Tablet", on the given role.
QComboBox* roleDropDown(const AppLocalizations& texts, DeviceMode mode);
DeviceMode roleOf(const QComboBox* dropDown);

// The form's caption over a field.
QWidget* captionedField(const QString& caption, QWidget* field);

// The role drop-down, the device name (capitalised as typed), the rows a
// dialog adds, then the chips of the one lane or lane pair a scorer tablet
// scores (hidden for an admin device). The form remembers both the lane and
// the lane pair; the chips stand for the one the club's mode uses.
class DeviceRoleForm : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QWidget* widget = nullptr;
        // None: shown for either role.
        std::optional<DeviceMode> onlyFor;
    };
    struct Options {
        int width = 0;
        DeviceMode mode = DeviceMode::scorekeeper;
        QString name;
        LaneAssignmentMode laneMode = LaneAssignmentMode::lanePair;
        int numberOfLanes = 0;
        int lanePair = 1;
        int lane = 1;
        QString laneHeading;
        // Between the name and the lanes, in this order.
        QList<Row> rows;
    };

    DeviceRoleForm(const AppLocalizations& texts, Options options, QWidget* parent = nullptr);

    QComboBox* roleField() const { return m_role; }
    FormField* nameField() const { return m_name; }
    LaneChoiceChips* laneChips() const { return m_lanes; }
    DeviceMode role() const;
    // The name as typed, trimmed.
    QString name() const;
    // The lane pair and the lane, the chosen chip standing for the one the
    // club's mode uses.
    int lanePair() const;
    int lane() const;

signals:
    // The rows of the chosen role are shown.
    void roleShown();

private:
    void showRole();

    LaneAssignmentMode m_laneMode;
    int m_lanePair;
    int m_lane;
    QList<Row> m_rows;
    QComboBox* m_role;
    FormField* m_name;
    LaneChoiceChips* m_lanes;
};

} // namespace velmora
