#pragma once
// The name a device is shown by, in every label, on the TV state and in its
// JSON. An admin device that still carries the default scorer name ("Scorer
// Tablet") is shown as "Admin Device"; every other device by its stored name.
// Stored names are never changed by this rule. Pure.
#include <QString>

#include "models/club_models.h"

namespace velmora::device_names {

QString shownName(const ClubDevice& device);
// This device by its own settings, before or without its club record.
QString shownName(const DeviceAccessConfig& access);
// The admin device shown as "Admin Device" rather than by a name of its own;
// a sentence names it "the admin device".
bool isAdminWithDefaultName(const ClubDevice& device);

} // namespace velmora::device_names
