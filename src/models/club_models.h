#pragma once
// The club, the host session of the club network, this device's role and
// the club's record of each device.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <tsl/ordered_map.h>

#include "models/date_time.h"
#include "models/enums.h"
#include "models/json.h"

namespace velmora {

// The opening hours of one day, as "HH:mm" texts; empty when closed.
struct DailyHours {
    QString open;
    QString close;

    bool isClosed() const;

    bool operator==(const DailyHours&) const = default;
    Json toJson() const;
    static DailyHours fromJson(const Json& json);
};

// "Monday" .. "Sunday": the keys of the club's opening hours, day 1 first.
const QStringList& clubDayNames();

using HoursOfOperation = tsl::ordered_map<QString, DailyHours>;

struct BowlingClub {
    QString id = QStringLiteral("club-1");
    QString name;
    QString address;
    QString phone;
    HoursOfOperation hoursOfOperation;
    QString website;
    QString pointOfContact;
    int numberOfLanes = 12;
    LaneAssignmentMode laneAssignmentMode = LaneAssignmentMode::lanePair;
    int tvDisplayPort = 9090;
    int serverPort = 9999;

    // Every default, with the seven days holding empty times.
    static BowlingClub empty();

    bool operator==(const BowlingClub&) const = default;
    Json toJson() const;
    static BowlingClub fromJson(const Json& json);
};

// Which device hosts the club network, and since when.
struct ClubSession {
    std::optional<QString> hostDeviceId;
    std::optional<QString> hostClaimedAt;
    std::optional<QString> lastUpdatedAt;

    bool operator==(const ClubSession&) const = default;
    Json toJson() const;
    static ClubSession fromJson(const Json& json);
};

// The role and setup of this device.
struct DeviceAccessConfig {
    QString deviceId;
    DeviceMode mode = DeviceMode::admin;
    QString adminPin = defaultAdminPin();
    int tvDisplayPort = 9090;
    std::optional<QString> lanHostAddress;
    QString scorekeeperName = QStringLiteral("Scorer Tablet");
    QList<int> assignedLanePairs{1};
    QList<int> assignedLanes{1, 2};
    bool adminScoresMatches = false;
    bool hostProofSeen = false;

    // The PIN a device takes when none is set (see setDefaultAdminPin).
    static QString defaultAdminPin();
    static DeviceAccessConfig defaults() { return {}; }

    bool operator==(const DeviceAccessConfig&) const = default;
    Json toJson() const;
    static DeviceAccessConfig fromJson(const Json& json);
};

// The club's record of one device: admin device or scorer tablet.
struct ClubDevice {
    QString id;
    QString name = QStringLiteral("Unnamed Device");
    DeviceMode mode = DeviceMode::scorekeeper;
    QList<int> assignedLanePairs{1};
    QList<int> assignedLanes{1, 2};
    QString registeredAt;
    std::optional<QString> lastSeenAt;
    std::optional<QString> lastActivityAt;
    DeviceActivity activity = DeviceActivity::provisioning;
    std::optional<QString> activeMatchId;
    std::optional<QString> selectedTeamId;
    std::optional<int> selectedRowIndex;
    QString notes;
    std::optional<QString> appVersion;

    bool hasReportedIn() const;

    bool operator==(const ClubDevice&) const = default;
    Json toJson() const;
    // A missing "registeredAt" takes the time of reading.
    static ClubDevice fromJson(const Json& json, const WallClock& clock = {});
};

} // namespace velmora
