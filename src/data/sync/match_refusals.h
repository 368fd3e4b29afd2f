#pragma once
// Why the admin device refused a tablet's write of a match: the words its
// LAN host logs and sends back with its own copy, and what the tablet reads
// from them to tell its scorer. Both sides use these functions, so a change
// of the words cannot leave the tablet guessing. Pure.
#include <QString>

namespace velmora::match_refusals {

enum class Cause {
    owner, // another device owns the match
    lanes, // the match, or the part written, is on a lane the tablet no longer has
    other, // anything else (a malformed change)
};

// "match <id> is owned by another device"
QString ownerText(const QString& matchId);
// "match <id> is on a lane this tablet is not assigned to", naming the part
// written when one is given.
QString lanesText(const QString& matchId, const QString& partKey = {});

Cause causeOf(const QString& reason);

} // namespace velmora::match_refusals
