#pragma once
// The process's local time zone, read once.

namespace velmora {

// Call first thing in main. With TZ unset, glibc checks /etc/localtime
// (a stat and often a re-read) on every local-time conversion, and Qt asks
// it on each one: that is most of the time of calendar and schedule work.
// Naming the same file in TZ makes glibc read it once. A change of the
// system time zone is then seen at the next start.
void readLocalTimeZoneOnce();

} // namespace velmora
