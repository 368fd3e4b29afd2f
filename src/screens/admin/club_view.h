#pragma once
// What the club page edits and shows, without widgets: the form's values
// loaded from the stored club, its checks, whether it differs from what is
// stored, whether saving needs the admin PIN, the club it saves, and the
// saved summary.
#include <QList>
#include <QString>
#include <optional>

#include "models/club_models.h"
#include "models/settings_models.h"

namespace velmora {

class AppLocalizations;

struct ClubForm {
    QString name;
    QString address;
    QString phone;
    QString website;
    QString pointOfContact;
    QString laneCount;
    LaneAssignmentMode mode = LaneAssignmentMode::lanePair;
    // Opening and closing texts of "Monday" .. "Sunday", in that order.
    QList<DailyHours> hours;

    static ClubForm fromClub(const BowlingClub& club);

    // A day counts as closed while either time is blank.
    bool isClosed(int day) const;
    // "Closed" on blanks both times; off gives 18:00 / 22:00 to blank ones.
    void setClosed(int day, bool closed);
    // A picked time ("HH:mm"); a still blank other time is filled so the
    // day opens (22:00 after an opening time, 18:00 after a closing time).
    void setTime(int day, bool opening, const QString& time);

    // Trimmed texts differ from the stored club (the PIN fields take no part).
    bool differsFrom(const BowlingClub& stored) const;
    // The lane count's trimmed text or the mode differ from what is stored.
    bool changesLanes(const BowlingClub& stored) const;
    // The club to save: the stored club's id, trimmed texts, the lane count,
    // the mode, every day's trimmed times and the settings' ports.
    BowlingClub toClub(const BowlingClub& stored, const ApplicationSettings& settings) const;
    bool operator==(const ClubForm&) const = default;
};

// The lane count a text holds: a whole number (blanks around it allowed);
// none otherwise.
std::optional<int> parseLaneCount(const QString& text);

// The messages of the checked fields; none where the field is fine.
struct ClubFormErrors {
    std::optional<QString> name;
    std::optional<QString> pin;
    std::optional<QString> pinConfirmation;
    std::optional<QString> laneCount;
    bool any() const { return name || pin || pinConfirmation || laneCount; }
    bool operator==(const ClubFormErrors&) const = default;
};
ClubFormErrors validateClubForm(const ClubForm& form, bool firstRun, const QString& pin, const QString& pinConfirmation,
                                const AppLocalizations& texts);

// The "Saved Summary" card: the stored club and settings.
struct ClubSummaryView {
    struct Row {
        QString label;
        QString value;
        bool operator==(const Row&) const = default;
    };
    QList<Row> rows;
    bool operator==(const ClubSummaryView&) const = default;

    static ClubSummaryView from(const BowlingClub& club, const ApplicationSettings& settings,
                                const AppLocalizations& texts);
};

} // namespace velmora
