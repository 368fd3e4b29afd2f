#pragma once
// One club on 127.0.0.1 for the live road: an admin device that hosts the
// club network and serves the TV pages, and a scorer tablet of lane pair 1
// paired with it by a shared secret. Each store runs over a real SQLite file,
// the real LAN transport and (the admin) the real TV display server.
#include <QDir>
#include <QEventLoop>
#include <QHash>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

#include "data/app_persistence_services.h"
#include "data/display/display_publisher.h"
#include "data/firebase/firebase_runtime.h"
#include "data/persistence/local_database.h"
#include "data/repositories/app_repository.h"
#include "data/repositories/legacy_preferences.h"
#include "data/repositories/paired_device_repository.h"
#include "data/security/provisioning_secret_store.h"
#include "data/security/record_key_store.h"
#include "data/transport/lan_club_transport.h"
#include "models/record_support.h"
#include "state/app_store.h"

namespace velmora::live_road {

inline const QString kClubId = QStringLiteral("club-live");
inline const QString kAdminId = QStringLiteral("device-admin");
inline const QString kTabletId = QStringLiteral("device-tablet");
inline const QString kMatchId = QStringLiteral("match-live");
inline const QString kTeam1 = QStringLiteral("team-1");
inline const QString kTeam2 = QStringLiteral("team-2");
inline constexpr int kLineupSize = 6;

struct Ports {
    int sync = 0;
    int discovery = 0;
    int tv = 0;
};

inline QString bowlerId(int team, int n)
{
    return QStringLiteral("P%1%2").arg(team).arg(n, 3, 10, QLatin1Char('0'));
}

// Bowler n of team number t: added to the club and to the team's roster.
inline Player addRosterBowler(AppSnapshot& s, Team& team, int t, int n)
{
    Player p;
    p.id = bowlerId(t, n);
    p.firstName = QStringLiteral("Bowler%1%2").arg(t).arg(n);
    p.lastName = QStringLiteral("Team%1").arg(t);
    p.createdAt = team.createdAt;
    p.signupDate = team.createdAt;
    team.playerIds.append(p.id);
    s.players.insert({p.id, p});
    return p;
}

// The club as both devices hold it before the night starts: two teams of
// six, one league, one match in play on lane pair 1.
inline AppSnapshot clubSnapshot(bool admin, const Ports& ports)
{
    AppSnapshot s = AppSnapshot::empty();
    s.hasCompletedWelcome = true;
    s.club.id = kClubId;
    s.club.name = QStringLiteral("Lakeside Lanes");
    s.club.numberOfLanes = 12;
    s.club.laneAssignmentMode = LaneAssignmentMode::lanePair;
    s.applicationSettings.syncPort = ports.sync;
    s.applicationSettings.tvDisplayPort = ports.tv;
    s.deviceAccess.deviceId = admin ? kAdminId : kTabletId;
    s.deviceAccess.mode = admin ? DeviceMode::admin : DeviceMode::scorekeeper;
    s.deviceAccess.assignedLanePairs = {1};
    s.deviceAccess.assignedLanes = {1, 2};
    s.deviceAccess.scorekeeperName = admin ? QStringLiteral("Front desk") : QStringLiteral("Lanes 1-2");
    if (!admin) {
        s.deviceAccess.lanHostAddress = QStringLiteral("127.0.0.1");
        s.deviceAccess.hostProofSeen = true;
    }
    for (const QString& id : {kAdminId, kTabletId}) {
        ClubDevice d;
        d.id = id;
        d.name = id;
        d.mode = id == kAdminId ? DeviceMode::admin : DeviceMode::scorekeeper;
        d.registeredAt = QStringLiteral("2026-03-01T12:00:00.000");
        s.devices.insert({id, d});
    }

    League league;
    league.id = QStringLiteral("league-1");
    league.name = QStringLiteral("Tuesday Night");
    league.clubId = kClubId;
    league.teamIds = {kTeam1, kTeam2};
    league.startDate = QStringLiteral("2026-03-03T00:00:00.000");
    s.leagues.insert({league.id, league});
    LeagueMatch match;
    match.id = kMatchId;
    match.leagueId = league.id;
    match.date = QStringLiteral("2026-03-03T19:00:00.000");
    match.team1Id = kTeam1;
    match.team2Id = kTeam2;
    match.lanePair = 1;
    match.status = MatchStatus::inProgress;
    match.team1NameSnapshot = QStringLiteral("Pin Pals");
    match.team2NameSnapshot = QStringLiteral("Alley Cats");
    for (int t = 1; t <= 2; ++t) {
        Team team;
        team.id = t == 1 ? kTeam1 : kTeam2;
        team.name = t == 1 ? match.team1NameSnapshot : match.team2NameSnapshot;
        team.leagueId = league.id;
        team.teamNumber = t;
        team.createdAt = QStringLiteral("2026-03-01T12:00:00.000");
        QList<MatchLineupSlot> lineup;
        for (int n = 1; n <= kLineupSize; ++n) {
            const Player p = addRosterBowler(s, team, t, n);
            lineup.append(MatchLineupSlot::present(p.firstName, p.id, n - 1));
        }
        s.teams.insert({team.id, team});
        if (t == 1)
            match.team1LineupSlots = lineup;
        else
            match.team2LineupSlots = lineup;
    }
    match.team1LineupIds = match.lineupForTeam(kTeam1);
    match.team2LineupIds = match.lineupForTeam(kTeam2);
    for (int g = 0; g < 3; ++g)
        match.gameSets.append(MatchGame::initial(g, kTeam1, kTeam2));
    s.matches.insert({match.id, match});
    return s;
}

inline LanTransportConfig transportConfig(bool admin, const Ports& ports)
{
    LanTransportConfig c;
    c.role = admin ? LanTransportRole::host : LanTransportRole::client;
    c.syncPort = ports.sync;
    c.discoveryPort = ports.discovery;
    c.hostAddress = QStringLiteral("127.0.0.1");
    c.broadcastAddress = QStringLiteral("127.255.255.255");
    c.listenAddress = QStringLiteral("127.0.0.1");
    c.discoveryInterval = std::chrono::milliseconds(500);
    c.reconnectDelay = std::chrono::milliseconds(100);
    return c;
}

// A device of the club: its database file in `folder`, its transport, and
// the pairing secret in the admin's paired devices or the tablet's own store.
struct Device {
    std::shared_ptr<RecordKeyStore> keys; // of its file's rows
    std::shared_ptr<LocalDatabase> database;
    std::shared_ptr<LanClubTransport> transport;
    std::unique_ptr<AppStore> store;
};

// A device that starts from `club` over its own SQLite file `fileName` in
// `folder`: the admin knows every tablet's pairing secret in `secrets`, a
// tablet (its id is the club's device id) its own. Given the key store of an
// earlier start, the device starts again from what its file holds, and
// `club` only names the device.
// The services the program builds over a database file (its repository
// and its outbox, which keeps change records over a restart), with the
// given transport; the pairing stores are in memory, for a test to fill.
inline AppPersistenceServices roadServices(std::shared_ptr<LocalDatabase> database,
                                           std::shared_ptr<LanClubTransport> transport)
{
    AppPersistenceServices services =
        buildPersistenceServices(std::move(database), true, transport->config(), FirebaseRuntime::instance());
    services.clubTransport = std::move(transport);
    return services;
}

inline QCoro::Task<Device> startClubDevice(AppSnapshot club, Ports ports, QString folder, QString fileName,
                                           QHash<QString, QString> secrets,
                                           std::shared_ptr<RecordKeyStore> keptKeys = nullptr)
{
    const bool admin = club.deviceAccess.mode == DeviceMode::admin;
    const QString deviceId = club.deviceAccess.deviceId;
    Device device;
    device.keys = keptKeys ? keptKeys : std::make_shared<InMemoryRecordKeyStore>();
    device.database = std::make_shared<LocalDatabase>(QDir(folder).filePath(fileName), device.keys);
    device.transport = std::make_shared<LanClubTransport>(transportConfig(admin, ports));
    AppPersistenceServices services = roadServices(device.database, device.transport);
    for (auto it = secrets.cbegin(); it != secrets.cend(); ++it) {
        if (admin) {
            PairedDeviceRecord record{it.key(), club.club.id, it.value(), QStringLiteral("2026-03-01T12:00:00")};
            co_await services.pairedDeviceRepository->upsert(std::move(record));
        } else if (it.key() == deviceId) {
            co_await services.provisioningSecretStore->write(club.club.id, deviceId, it.value());
        }
    }
    if (!keptKeys)
        co_await services.appRepository->saveSnapshot(std::move(club));

    AppStoreOptions options;
    // The admin serves TV pages on 127.0.0.1; the address it would show in
    // TV URLs is never contacted.
    options.testRun = !admin;
    options.tvServerOptions.bindAddress = QHostAddress(QHostAddress::LocalHost);
    options.tvServerOptions.localAddresses = []() -> QCoro::Task<QStringList> {
        co_return QStringList{QStringLiteral("192.168.77.10")};
    };
    options.tvAdDefaultFolder = QDir(folder).filePath(QStringLiteral("tv-ads"));
    device.store = std::make_unique<AppStore>(std::move(services), std::move(options));
    co_await device.store->initialize();
    co_return device;
}

inline QCoro::Task<Device> startDevice(bool admin, Ports ports, QString folder, QString secret)
{
    return startClubDevice(clubSnapshot(admin, ports), ports, std::move(folder),
                           admin ? QStringLiteral("admin.db") : QStringLiteral("tablet.db"), {{kTabletId, secret}});
}

// The body of a plain HTTP GET on 127.0.0.1, run on the event loop; "" when
// no whole answer came within the time.
inline QByteArray httpGetBody(int port, const QByteArray& target, int timeoutMs = 5000)
{
    QTcpSocket socket;
    QByteArray buffer;
    QByteArray body;
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::connected, [&] {
        socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    });
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        buffer += socket.readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        qsizetype length = -1;
        for (const QByteArray& line : buffer.left(end).split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.toLower().startsWith("content-length:"))
                length = trimmed.mid(15).trimmed().toLongLong();
        }
        if (length >= 0 && buffer.size() - end - 4 >= length) {
            body = buffer.mid(end + 4, length);
            loop.quit();
        }
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    loop.exec();
    return body;
}

// What the admin's TV page shows for a lane; null when nothing came.
inline Json tvLane(int tvPort, int lane)
{
    const QByteArray body = httpGetBody(tvPort, "/api/lane/lane_" + QByteArray::number(lane));
    return body.isEmpty() ? Json() : Json::parse(body.toStdString(), nullptr, false);
}

// The marks of a row in a frame as a lane's TV state shows them
// ("<ball1>|<ball2>"), "" when the turn is not there.
inline QString turnMarks(const Json& state, int frame, int row)
{
    if (!state.is_object() || !state.contains("team") || !state["team"].is_object())
        return QString();
    const Json& rows = state["team"]["rows"];
    if (!rows.is_array() || row >= int(rows.size()))
        return QString();
    const Json& attempt = rows[size_t(row)]["attempts"][size_t(frame)];
    if (!attempt.is_object())
        return QString();
    return QString::fromStdString(attempt.value("ball1Result", std::string())) + QLatin1Char('|')
           + QString::fromStdString(attempt.value("ball2Result", std::string()));
}

// The same as the admin's TV page shows them for the lane.
inline QString tvTurn(int tvPort, int frame, int row, int lane = 1)
{
    return turnMarks(tvLane(tvPort, lane), frame, row);
}

} // namespace velmora::live_road
