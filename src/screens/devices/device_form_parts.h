#pragma once
// What the device editor and this device's settings dialog share: the lane
// or lane pair offers of the club, the row of lane chips, the role
// drop-down and a caption over a field.
#include <QList>
#include <QString>
#include <QWidget>

#include "models/enums.h"

class QButtonGroup;
class QComboBox;
class QLabel;

namespace velmora {

class AppChip;
class AppLocalizations;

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

} // namespace velmora
