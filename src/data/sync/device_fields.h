#pragma once
// Who speaks for each field of a device's record. The admin device holds
// what it says of a device (its name, role, lanes, notes and when it was
// registered); the device itself reports what it does (when it was last
// seen and active, its activity, its match and selection, its version).
// The LAN host and the devices' stores both read this one table.
#include <QList>

#include "models/club_models.h"

namespace velmora::device_fields {

enum class Owner {
    key,    // the record's id: never taken from another copy
    admin,  // what the admin device says of the device
    device, // what the device reports of itself
};

struct Field {
    const char* name; // its key in the record's JSON
    Owner owner;
    void (*copy)(ClubDevice& to, const ClubDevice& from);
};

// Every field of a device record, in the order of its JSON.
const QList<Field>& table();

// `to` with the fields `owner` speaks for taken from `from`.
void takeFields(ClubDevice& to, const ClubDevice& from, Owner owner);

} // namespace velmora::device_fields
