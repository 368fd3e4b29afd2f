/*
 * Pairs each field of a device record with its JSON key, its owner and a function that copies that
 * one member. takeFields walks these rows and copies those of the asked owner, so two copies of a
 * record can be merged by who speaks for what.
 */
#include "data/sync/device_fields.h"

namespace velmora::device_fields {

namespace {

// The member pointer is a template argument, so each instance is a plain function whose address
// fits Field::copy.
template<auto Member>
void copyMember(ClubDevice& to, const ClubDevice& from)
{
    to.*Member = from.*Member;
}

} // namespace

const QList<Field>& table()
{
    // takeFields sees a member only through its row here; without one, `to` keeps its old value.
    static const QList<Field> fields{
        {"id", Owner::key, &copyMember<&ClubDevice::id>},
        {"name", Owner::admin, &copyMember<&ClubDevice::name>},
        {"mode", Owner::admin, &copyMember<&ClubDevice::mode>},
        {"assignedLanePairs", Owner::admin, &copyMember<&ClubDevice::assignedLanePairs>},
        {"assignedLanes", Owner::admin, &copyMember<&ClubDevice::assignedLanes>},
        {"registeredAt", Owner::admin, &copyMember<&ClubDevice::registeredAt>},
        {"lastSeenAt", Owner::device, &copyMember<&ClubDevice::lastSeenAt>},
        {"lastActivityAt", Owner::device, &copyMember<&ClubDevice::lastActivityAt>},
        {"activity", Owner::device, &copyMember<&ClubDevice::activity>},
        {"activeMatchId", Owner::device, &copyMember<&ClubDevice::activeMatchId>},
        {"selectedTeamId", Owner::device, &copyMember<&ClubDevice::selectedTeamId>},
        {"selectedRowIndex", Owner::device, &copyMember<&ClubDevice::selectedRowIndex>},
        {"notes", Owner::admin, &copyMember<&ClubDevice::notes>},
        {"appVersion", Owner::device, &copyMember<&ClubDevice::appVersion>},
    };
    return fields;
}

void takeFields(ClubDevice& to, const ClubDevice& from, Owner owner)
{
    for (const Field& field : table())
        if (field.owner == owner)
            field.copy(to, from);
}

} // namespace velmora::device_fields
