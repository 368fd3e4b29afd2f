#pragma once
// This device's own network addresses. The interface list is injectable so
// that tests never depend on (or reveal) the machine's real addresses.
#include <QHostAddress>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velmora {

// One entry per interface, in the platform's order, each with its addresses
// in order. Throws when the platform cannot list the interfaces.
using NetworkInterfaceLister = std::function<QList<QList<QHostAddress>>()>;

// Sorted, duplicate-free text forms of the addresses, without loopback and
// link-local ones.
QStringList localIpAddressesFrom(const QList<QList<QHostAddress>>& interfaces);

// The local address list of this device, from `lister` (none: the
// platform's interfaces); fails when the interfaces cannot be listed.
QCoro::Task<QStringList> loadLocalIpAddresses(NetworkInterfaceLister lister = {});

// The first address in `addresses`, in their order, that is a private IPv4
// address (10/8, 172.16/12, 192.168/16; in loopback mode 127/8 as well).
std::optional<QString> firstPrivateIpv4Address(const QStringList& addresses);

// Loopback mode, for end-to-end runs of several programs on one machine:
// this device's only address is 127.0.0.1 and its servers listen there
// alone. Set once by the environment.
void setLoopbackOnly(bool on);
bool loopbackOnly();
// Where servers listen: every IPv4 address, or 127.0.0.1 in loopback mode.
QHostAddress serverListenAddress();

} // namespace velmora
