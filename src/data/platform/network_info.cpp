/*
 * Lists this device's addresses, picks a private IPv4 one and decides where servers listen.
 * Interfaces come from an injected lister or from Qt and pass through one filter that drops
 * unwanted addresses, removes duplicates and sorts. The process-wide loopback flag changes the
 * default list, the private-address test and the listen address, so it should be set before they
 * are used.
 */
#include "data/platform/network_info.h"

#include <QNetworkInterface>
#include <QSet>
#include <algorithm>
#include <atomic>

namespace velmora {

namespace {
QList<QList<QHostAddress>> platformInterfaces()
{
    QList<QList<QHostAddress>> out;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        QList<QHostAddress> addresses;
        for (const QNetworkAddressEntry& entry : iface.addressEntries())
            addresses.append(entry.ip());
        out.append(addresses);
    }
    return out;
}
} // namespace

QStringList localIpAddressesFrom(const QList<QList<QHostAddress>>& interfaces)
{
    QStringList out;
    QSet<QString> seen;
    for (const auto& addresses : interfaces) {
        for (QHostAddress address : addresses) {
            if (address.isNull() || address.isLoopback() || address.isLinkLocal())
                continue;
            const auto protocol = address.protocol();
            if (protocol != QAbstractSocket::IPv4Protocol && protocol != QAbstractSocket::IPv6Protocol)
                continue;
            // The scope names an interface, so without clearing it the same IPv6 address on two
            // interfaces would count as two. The loop variable is a copy, and the caller's list
            // stays unchanged.
            address.setScopeId(QString());
            const QString text = address.toString();
            if (!seen.contains(text)) {
                seen.insert(text);
                out.append(text);
            }
        }
    }
    // The order is by text, not by number: an address ending in .10 comes before the same one
    // ending in .9. It also decides which address firstPrivateIpv4Address meets first.
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    return out;
}

namespace {
// Atomic, so that the mode can be read on one thread while another sets it.
std::atomic<bool> loopbackMode{false};
} // namespace

void setLoopbackOnly(bool on)
{
    loopbackMode = on;
}
bool loopbackOnly()
{
    return loopbackMode;
}

QHostAddress serverListenAddress()
{
    return QHostAddress(loopbackOnly() ? QHostAddress::LocalHost : QHostAddress::AnyIPv4);
}

QCoro::Task<QStringList> loadLocalIpAddresses(NetworkInterfaceLister lister)
{
    // An injected lister wins over loopback mode; the fixed answer replaces only the platform's
    // interfaces.
    if (!lister && loopbackOnly())
        co_return QStringList{QStringLiteral("127.0.0.1")};
    const auto interfaces = lister ? lister() : platformInterfaces();
    co_return localIpAddressesFrom(interfaces);
}

std::optional<QString> firstPrivateIpv4Address(const QStringList& addresses)
{
    for (const QString& address : addresses) {
        if (!address.contains(QLatin1Char('.')))
            continue;
        if (address.startsWith(QLatin1String("10.")) || address.startsWith(QLatin1String("192.168.")))
            return address;
        if (loopbackOnly() && address.startsWith(QLatin1String("127.")))
            return address;
        if (address.startsWith(QLatin1String("172."))) {
            bool ok = false;
            // Only second parts 16 to 31 belong to the private block: 172.20 passes, 172.32 does
            // not, and a part that is no number is refused through ok.
            const int second = address.section(QLatin1Char('.'), 1, 1).toInt(&ok);
            if (ok && second >= 16 && second <= 31)
                return address;
        }
    }
    return std::nullopt;
}

} // namespace velmora
