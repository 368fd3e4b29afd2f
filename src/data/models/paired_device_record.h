#pragma once
// One scorer tablet paired with this admin device. The secret is clear text
// in memory only; the database keeps it sealed.
#include <QString>

namespace velmora {

struct PairedDeviceRecord {
    QString deviceId;
    QString clubId;
    QString secret;
    QString pairedAt; // local time, ISO-8601 without a zone

    bool operator==(const PairedDeviceRecord&) const = default;
};

} // namespace velmora
