/*
 * Turns settings given as text into the transport's configuration. fromBuild writes its port
 * numbers as text and passes through fromSettings, so both entries share the trimming, the
 * defaults and the loopback override.
 */
#include "data/transport/lan_transport_config.h"

#include "data/platform/build_settings.h"
#include "data/platform/network_info.h"

namespace velmora {

QString lanTransportRoleText(LanTransportRole role)
{
    return role == LanTransportRole::host ? QStringLiteral("LanTransportRole.host")
                                          : QStringLiteral("LanTransportRole.client");
}

namespace {
// The whole trimmed text must be a decimal number: " 8100 " gives 8100, while "81x" and an empty
// text give the fallback.
int parsePort(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : fallback;
}
} // namespace

LanTransportConfig LanTransportConfig::fromSettings(const QString& transportMode, const QString& role,
                                                    const QString& discoveryPort, const QString& syncPort,
                                                    const QString& hostAddress, const QString& broadcastAddress)
{
    LanTransportConfig config;
    config.enabled = transportMode.trimmed().toLower() == QLatin1String("lan");
    // Any other word leaves the role unset instead of choosing one.
    const QString r = role.trimmed().toLower();
    if (r == QLatin1String("host"))
        config.role = LanTransportRole::host;
    else if (r == QLatin1String("client"))
        config.role = LanTransportRole::client;
    // The fallbacks repeat the defaults of the struct's fields, so a change to one needs the
    // other.
    config.discoveryPort = parsePort(discoveryPort, 42831);
    config.syncPort = parsePort(syncPort, 9999);
    const QString host = hostAddress.trimmed();
    if (!host.isEmpty())
        config.hostAddress = host;
    const QString broadcast = broadcastAddress.trimmed();
    config.broadcastAddress = broadcast.isEmpty() ? QStringLiteral("255.255.255.255") : broadcast;
    // Comes last so that it overrides a configured broadcast address as well; hostAddress stays as
    // given.
    if (loopbackOnly()) {
        config.listenAddress = QStringLiteral("127.0.0.1");
        config.broadcastAddress = QStringLiteral("127.255.255.255");
    }
    return config;
}

LanTransportConfig LanTransportConfig::fromBuild(const BuildSettings& build)
{
    return fromSettings(build.transportMode, build.lanRole, QString::number(build.discoveryPort),
                        QString::number(build.syncPort), build.lanHost, build.broadcastAddress);
}

} // namespace velmora
