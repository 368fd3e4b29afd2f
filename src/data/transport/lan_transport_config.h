#pragma once
// What the LAN transport is configured with, built once at start from the
// build-time settings. The limits below bound everything a peer can make the
// transport hold; tests shorten the durations.
#include <QString>
#include <chrono>
#include <optional>

#include "data/platform/build_settings.h"
#include "models/date_time.h"

namespace velmora {

enum class LanTransportRole { host, client };
// "LanTransportRole.host" / "LanTransportRole.client".
QString lanTransportRoleText(LanTransportRole role);

struct LanTransportConfig {
    bool enabled = true;
    std::optional<LanTransportRole> role;
    int discoveryPort = 42831;
    int syncPort = 9999;
    std::optional<QString> hostAddress;
    QString broadcastAddress = QStringLiteral("255.255.255.255");
    std::chrono::milliseconds discoveryInterval{2000};
    std::chrono::milliseconds reconnectDelay{3000};
    std::chrono::milliseconds heartbeatInterval{20000};
    // Three heartbeat intervals without a line from the host end the link.
    std::chrono::milliseconds hostSilenceLimit{60000};
    // What the silence and the time since the link went down are measured on.
    WallClock clock;

    // Timings of the handshake.
    std::chrono::milliseconds helloDeadline{15000};
    std::chrono::milliseconds hostAckTimeout{5000};
    // Address the host listens on (TCP and UDP); all IPv4 interfaces.
    QString listenAddress = QStringLiteral("0.0.0.0");

    // Bounds on what the network can make us hold. Before a link is
    // authenticated the bounds are tight: the host takes 16 KiB before a
    // valid hello, the tablet one line of 64 KiB (the hello_ack) before the
    // host has proven itself. An authenticated peer holds the club secret,
    // yet its lines are bounded by what a host or tablet sends for the
    // largest club the LAN carries: a full sync and a republish are one line
    // each, with every match of the club.
    static constexpr qint64 largestClubMatches = 4000; // eleven years of a 12-lane house with two leagues
    // A finished three-game match of two six-bowler teams takes about 63 KB of
    // a sealed line; the rest is room for fuller matches.
    static constexpr qint64 sealedLineBytesPerMatch = 80 * 1024;
    qint64 maxPreHelloBytes = 16384;
    qint64 maxUnprovenHostLineBytes = 65536;
    qint64 maxLineBytes = largestClubMatches * sealedLineBytesPerMatch; // 312.5 MiB
    // Unsent bytes one link may hold before its peer counts as not reading.
    qint64 maxQueuedBytesPerLink = qint64(8) << 20;
    int maxHeldEnvelopes = 10000;
    int maxSeenHelloNonces = 10000;
    int maxPendingConnectionsPerAddress = 16;

    static LanTransportConfig fromBuild(const BuildSettings& build);
    // Parses build-time texts as fromBuild does (tests use it).
    static LanTransportConfig fromSettings(const QString& transportMode, const QString& role,
                                           const QString& discoveryPort, const QString& syncPort,
                                           const QString& hostAddress, const QString& broadcastAddress);
};

} // namespace velmora
