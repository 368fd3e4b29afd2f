// Who speaks for each field of a device record: the table the LAN host and
// the stores read when they take one side's fields from another copy.
#include <gtest/gtest.h>

#include "data/sync/device_fields.h"

using namespace velmora;
using device_fields::Owner;

namespace {

// Two records that differ in every field.
ClubDevice planned()
{
    ClubDevice d;
    d.id = QStringLiteral("device-a");
    d.name = QStringLiteral("Lane Tablet 3");
    d.mode = DeviceMode::scorekeeper;
    d.assignedLanePairs = {3};
    // Lane pair p holds lanes 2p - 1 and 2p, so pair 3 goes with lanes 5 and 6 here and pair 1
    // with lanes 1 and 2 in reported(). Keep both fields in step when changing either.
    d.assignedLanes = {5, 6};
    d.registeredAt = QStringLiteral("2026-03-01T12:00:00.000");
    d.lastSeenAt = QStringLiteral("2026-03-03T19:00:00.000");
    d.lastActivityAt = QStringLiteral("2026-03-03T19:00:00.000");
    d.activity = DeviceActivity::provisioning;
    d.activeMatchId = QStringLiteral("match-1");
    d.selectedTeamId = QStringLiteral("team-1");
    d.selectedRowIndex = 1;
    d.notes = QStringLiteral("by the bar");
    d.appVersion = QStringLiteral("1.0");
    return d;
}

ClubDevice reported()
{
    ClubDevice d;
    d.id = QStringLiteral("device-b");
    d.name = QStringLiteral("Scorer Tablet");
    d.mode = DeviceMode::admin;
    d.assignedLanePairs = {1};
    d.assignedLanes = {1, 2};
    d.registeredAt = QStringLiteral("2026-03-02T12:00:00.000");
    d.lastSeenAt = QStringLiteral("2026-03-03T20:00:00.000");
    d.lastActivityAt = QStringLiteral("2026-03-03T20:01:00.000");
    d.activity = DeviceActivity::scoring;
    d.activeMatchId = QStringLiteral("match-2");
    d.selectedTeamId = QStringLiteral("team-2");
    d.selectedRowIndex = 4;
    // An empty note still differs from "by the bar", so the comparison can tell which record the
    // note came from.
    d.notes = QString();
    d.appVersion = QStringLiteral("1.1");
    return d;
}

} // namespace

TEST(DeviceFields, EveryFieldOfARecordHasOneOwner)
{
    QStringList written;
    const Json record = planned().toJson();
    for (auto it = record.begin(); it != record.end(); ++it)
        written.append(QString::fromStdString(it.key()));
    QStringList owned;
    for (const device_fields::Field& field : device_fields::table())
        owned.append(QString::fromLatin1(field.name));
    // Both lists are compared in order: the table has to name the fields in the order the record's
    // JSON iterates its keys, so a new field needs a row at the matching place.
    EXPECT_EQ(owned, written);
    // removeDuplicates returns how many entries it dropped, so 0 means no field is named twice.
    EXPECT_EQ(owned.removeDuplicates(), 0);
}

TEST(DeviceFields, EachSideTakesExactlyTheFieldsItSpeaksFor)
{
    const ClubDevice admin = planned();
    const ClubDevice device = reported();
    for (const Owner owner : {Owner::admin, Owner::device}) {
        // Start from the other side's copy. For Owner::admin that is the device's record, which
        // then takes the admin's fields from planned(), so a field left uncopied keeps a visibly
        // different value.
        ClubDevice taken = owner == Owner::admin ? device : admin;
        device_fields::takeFields(taken, owner == Owner::admin ? admin : device, owner);
        const Json got = taken.toJson();
        for (const device_fields::Field& field : device_fields::table()) {
            // A field the current owner speaks for must come from that owner's record; the rest
            // must still hold what the copy started with.
            const ClubDevice& want = field.owner == owner ? (owner == Owner::admin ? admin : device)
                                                          : (owner == Owner::admin ? device : admin);
            EXPECT_EQ(got[field.name], want.toJson()[field.name]) << field.name;
        }
    }
}
