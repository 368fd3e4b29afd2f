// A simulated league night with real parts: the admin device and six scorer
// tablets are processes of this program (--role admin|tablet), each a whole
// store over its own SQLite file, linked over the real LAN transport on
// 127.0.0.1; the admin serves the TV pages. Each night's matches are made by
// the admin's quick start, as "Start Tonight's Matches" makes them (the admin
// owns them), and reach the tablets over the LAN; a pair's next match is
// started once its last one is finished. The driver (this program without
// --role) enters every ball through a tablet's store command at a ball every
// 50-200 ms per lane (seeded), lets 24 televisions poll the twelve lanes every
// 1.5 s, and on a schedule stops one tablet for 20 s and until the admin has
// closed its link for not reading, kills another and starts it again, and
// restarts the admin between games. At the end every match on
// every device and on the TV equals the scores the domain rules give for the
// same balls, no outbox holds anything and the logs hold no error the
// schedule did not cause. Each device's heap after the night is shown beside
// its heap after the first game and the same club's in a process started
// afresh after the night.
//   league_night_soak [--rounds N] [--played FRAMES] [--seed S] [--keep DIR] [--long]
// --long plays twelve matches a pair, every ball of them; without it one
// match a pair whose games are bowled before the night but for their last
// frame (--played sets how many frames are), about two minutes.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFutureWatcher>
#include <QProcess>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <deque>
#include <malloc.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <qcoro/qcorotimer.h>
#include <set>
#include <string_view>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "child_reports.h"
#include "data/async/start_detached.h"
#include "data/async/thread_handoff.h"
#include "data/platform/app_environment.h"
#include "data/repositories/change_outbox.h"
#include "data/security/record_cipher.h"
#include "data/sync/lane_access.h"
#include "night_club.h"
#include "night_log_judgment.h"
#include "programs/live_road_setup.h"
#include "programs/loopback_http.h"
#include "state/device_pairing.h"
#include "test_build_settings.h"

// The sanitizer's count of bytes in use, when it is linked in.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

using namespace velmora;
using namespace velmora::night;
using velmora::loopback::freePort;
using velmora::loopback::getBody;
using Clock = std::chrono::steady_clock;

namespace {

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}
double secondsSince(qint64 startNs)
{
    return double(nowNs() - startNs) / 1e9;
}

constexpr const char* kAnswerMark = "night: ";

// ============================================================================
// The devices
// ============================================================================

// The LAN transport, keeping the store's side of it: the frames bowled
// before the night come in there, as a peer's copy of the match would.
class NightTransport : public LanClubTransport {
public:
    using LanClubTransport::LanClubTransport;
    QCoro::Task<> initialize(ClubTransportBinding& binding) override
    {
        peerSide = &binding;
        return LanClubTransport::initialize(binding);
    }
    QCoro::Task<> restart(ClubTransportBinding& binding) override
    {
        peerSide = &binding;
        return LanClubTransport::restart(binding);
    }
    ClubTransportBinding* peerSide = nullptr;
};

struct NightDevice {
    std::shared_ptr<LocalDatabase> database;
    std::shared_ptr<NightTransport> transport;
    std::shared_ptr<SqliteChangeOutbox> outbox;
    std::unique_ptr<AppStore> store;
    NightBalls balls;
    int playedFrames = 0;
    std::map<QString, QString> ids; // a match's name -> the id the quick start gave it
};

QString deviceName(int device)
{
    return device == 0 ? QStringLiteral("admin") : QStringLiteral("tablet%1").arg(device);
}

// The record key of a device's file: kept beside it, as the keyring would.
QByteArray deviceKey(const QString& folder, int device)
{
    QFile file(QDir(folder).filePath(deviceName(device) + QStringLiteral(".key")));
    if (file.exists() && file.open(QIODevice::ReadOnly))
        return QByteArray::fromHex(file.readAll());
    const QByteArray key = RecordCipher::newKey();
    if (file.open(QIODevice::WriteOnly))
        file.write(key.toHex());
    return key;
}

QString pairingSecret(const QString& folder, int pair)
{
    QFile file(QDir(folder).filePath(QStringLiteral("secrets.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')).value(pair - 1);
}

QCoro::Task<NightDevice> startNightDevice(int device, live_road::Ports ports, QString folder, int rounds, unsigned seed,
                                          int playedFrames)
{
    const bool admin = device == 0;
    const QString path = QDir(folder).filePath(deviceName(device) + QStringLiteral(".db"));
    const bool fresh = !QFile::exists(path);
    NightDevice d;
    d.database =
        std::make_shared<LocalDatabase>(path, std::make_shared<InMemoryRecordKeyStore>(deviceKey(folder, device)));
    d.transport = std::make_shared<NightTransport>(live_road::transportConfig(admin, ports));
    d.outbox = std::make_shared<SqliteChangeOutbox>(d.database);
    auto repository = std::make_shared<SqliteAppRepository>(d.database, std::make_shared<InMemoryLegacyPreferences>());
    auto paired = std::make_shared<InMemoryPairedDeviceRepository>();
    auto secrets = std::make_shared<InMemoryProvisioningSecretStore>();
    if (admin) {
        for (int p = 1; p <= kPairs; ++p) {
            PairedDeviceRecord record{tabletId(p), kClubId, pairingSecret(folder, p),
                                      QStringLiteral("2026-03-01T12:00:00")};
            co_await paired->upsert(std::move(record));
        }
    } else {
        co_await secrets->write(kClubId, tabletId(device), pairingSecret(folder, device));
    }
    if (fresh)
        co_await repository->saveSnapshot(nightClub(device, rounds, ports.sync, ports.tv));
    d.balls = nightBalls(seed, rounds);
    d.playedFrames = playedFrames;

    AppPersistenceServices services{repository,  d.outbox, std::make_shared<NoopDisplayPublisher>(),
                                    d.transport, paired,   secrets};
    AppStoreOptions options;
    options.testRun = !admin;
    options.build = testing::buildSettingsOfThisBuild();
    options.tvServerOptions.bindAddress = QHostAddress(QHostAddress::LocalHost);
    options.tvServerOptions.localAddresses = []() -> QCoro::Task<QStringList> {
        co_return QStringList{QStringLiteral("192.168.77.10")};
    };
    options.tvAdDefaultFolder = QDir(folder).filePath(QStringLiteral("tv-ads"));
    d.store = std::make_unique<AppStore>(std::move(services), std::move(options));
    co_await d.store->initialize();
    co_return d;
}

void answer(const QString& line)
{
    std::printf("%s%s\n", kAnswerMark, qPrintable(line));
    std::fflush(stdout);
}

// The id the quick start gave the match of that name (match-r<round>-p<pair>),
// looked up by its night and pair; none while this device lacks it.
std::optional<QString> matchIdOf(NightDevice& device, const QString& name)
{
    const RecordMap<LeagueMatch>& matches = device.store->matchRecords();
    if (const auto known = device.ids.find(name);
        known != device.ids.end() && matches.find(known->second) != matches.end())
        return known->second;
    const std::optional<std::pair<int, int>> place = roundAndPair(name);
    if (!place)
        return std::nullopt;
    const std::optional<LeagueMatch> match =
        device.store->leagueMatchOnNight(nightStart(place->first), place->second, kLeagueId);
    if (!match)
        return std::nullopt;
    device.ids[name] = match->id;
    return match->id;
}

// The started match with the frames bowled before the night, as a peer's
// copy whose game parts are stamped newer than the quick start's.
LeagueMatch preBowled(const NightDevice& device, LeagueMatch started, int round, int pair)
{
    const LeagueMatch played = playedMatch(device.balls, round, pair, device.playedFrames);
    for (int g = 0; g < started.gameSets.size() && g < played.gameSets.size(); ++g) {
        for (TeamGameScore& score : started.gameSets[g].teamScores)
            for (const TeamGameScore& bowled : played.gameSets[g].teamScores)
                if (bowled.teamId == score.teamId)
                    score.frames = bowled.frames;
        started.gameSets[g].isComplete = false;
    }
    // Stamped as the admin's, the same on every device and newer than the
    // quick start's own stamps: a copy of the match still on its way (a relay,
    // a snapshot after a republish) cannot take the frames back out, while a
    // live ball's stamp is newer still. An unstamped copy would be replaced
    // whole by the next stamped one.
    for (int g = 0; g < started.gameSets.size(); ++g)
        for (const TeamGameScore& score : started.gameSets[g].teamScores)
            started.syncRevisions.insert_or_assign(QStringLiteral("game%1:%2").arg(g).arg(score.teamId),
                                                   MatchPartRevision{1000, kAdminId});
    return started;
}

// A full sync pushed to a tablet that does not read: it ends when the host
// closes the link, as starving the tablet asks.
QCoro::Task<> pushUnread(std::shared_ptr<NightTransport> transport, QString deviceId)
{
    try {
        co_await transport->pushFullSyncToDevice(deviceId);
    } catch (const std::exception&) {
    }
}

// Commands, one a line, each answered with one line that starts with its tag.
// A match is named match-r<round>-p<pair>; the device finds its own id for it.
//   ball <tag> <match> <team> <game> <frame> <row> <mark> <1|2>  -> done <tag> <startNs> <endNs>
//   show <tag> <match> <team> <game> <frame> <row>               -> turn <tag> <ball1>|<ball2>
//   finalize <tag> <match>                                       -> done <tag> <startNs> <endNs>
//   linked <tag> [device id]                                     -> linked <tag> yes|no
//   outbox <tag>                       -> outbox <tag> <unsent> <kept rows>
//   match <tag> <match>                -> match <tag> <json>
//   memory <tag>                       -> memory <tag> <heap in use, kB>
//   quickstart <tag> <round>           -> quickstart <tag> <started> <id of pair 1> ... <id of pair 6> ("-": none)
//   seed <tag> <match>                 -> seeded <tag> <id>
//   starve <tag> <device id>           -> starved <tag> <full syncs pushed>
// quickstart (the admin) starts the round's night as the dashboard's "Start
// Tonight's Matches" does; seed waits until the device holds the match and
// takes its frames bowled before the night as a peer's copy. starve (the
// admin) pushes full syncs to a tablet that has stopped reading until the
// host closes its link.
// A command that throws answers "fail <tag> <text>". "started" once the store is up.
QCoro::Task<> roleCommand(std::shared_ptr<NightDevice> device, QStringList w)
{
    const QString command = w.value(0);
    const QString tag = w.value(1);
    AppStore& store = *device->store;
    try {
        if (command == QLatin1String("ball") && w.size() == 9) {
            const std::optional<QString> match = matchIdOf(*device, w[2]);
            const int team = w[3].toInt();
            const int pair = roundAndPair(w[2]).value_or(std::pair<int, int>{0, 0}).second;
            const std::optional<ScoreOutcome> outcome = outcomeForMark(w[7]);
            if (!outcome || !match) {
                answer(QStringLiteral("fail %1 %2")
                           .arg(tag, match ? QStringLiteral("unknown mark") : QStringLiteral("no match ") + w[2]));
                co_return;
            }
            const QString bowler = bowlerId(pair, team, w[6].toInt());
            const BowlerAttempt attempt = w[8] == QLatin1String("2") ? buildSecondBallAttempt(bowler, *outcome)
                                                                     : buildFirstBallAttempt(bowler, *outcome);
            const qint64 start = nowNs();
            co_await store.recordAttempt(attempt, w[5].toInt(), w[4].toInt(), w[6].toInt(), *match, teamId(pair, team));
            answer(QStringLiteral("done %1 %2 %3").arg(tag).arg(start).arg(nowNs()));
        } else if (command == QLatin1String("finalize") && w.size() == 3) {
            const qint64 start = nowNs();
            co_await store.finalizeMatch(matchIdOf(*device, w[2]).value_or(w[2]));
            answer(QStringLiteral("done %1 %2 %3").arg(tag).arg(start).arg(nowNs()));
        } else if (command == QLatin1String("show") && w.size() == 7) {
            QString marks = QStringLiteral("|");
            const auto found = store.matchRecords().find(matchIdOf(*device, w[2]).value_or(w[2]));
            const int team = w[3].toInt(), game = w[4].toInt(), frame = w[5].toInt(), row = w[6].toInt();
            if (found != store.matchRecords().end() && game < found->second.gameSets.size()) {
                const TeamGameScore score = found->second.gameSets[game].teamScores.value(team - 1);
                if (frame < score.frames.size() && row < score.frames[frame].attempts.size()) {
                    const BowlerAttempt& a = score.frames[frame].attempts[row];
                    marks = a.ball1Result + QLatin1Char('|') + a.ball2Result;
                }
            }
            answer(QStringLiteral("turn %1 %2").arg(tag, marks));
        } else if (command == QLatin1String("linked")) {
            // The admin asked of a tablet: whether it holds that tablet's link.
            const bool linked = w.size() == 3
                                    ? device->transport->authenticatedDeviceIds().contains(w[2])
                                    : device->transport->isHost()
                                          || (device->transport->isConnected() && device->transport->hostProven());
            answer(QStringLiteral("linked %1 %2").arg(tag, linked ? QStringLiteral("yes") : QStringLiteral("no")));
        } else if (command == QLatin1String("outbox")) {
            const QList<SyncMutation> kept = co_await device->outbox->keptChanges();
            answer(QStringLiteral("outbox %1 %2 %3").arg(tag).arg(store.unsentMutations().size()).arg(kept.size()));
        } else if (command == QLatin1String("memory")) {
            // The heap in use: what the program holds, without what the
            // allocator or the sanitizer keeps back.
            const qint64 heap = __sanitizer_get_current_allocated_bytes
                                    ? qint64(__sanitizer_get_current_allocated_bytes())
                                    : qint64(mallinfo2().uordblks);
            answer(QStringLiteral("memory %1 %2").arg(tag).arg(heap / 1024));
        } else if (command == QLatin1String("match") && w.size() == 3) {
            const auto found = store.matchRecords().find(matchIdOf(*device, w[2]).value_or(w[2]));
            answer(QStringLiteral("match %1 ").arg(tag)
                   + (found == store.matchRecords().end() ? QStringLiteral("none")
                                                          : QString::fromStdString(found->second.toJson().dump())));
        } else if (command == QLatin1String("quickstart") && w.size() == 3) {
            const int round = w[2].toInt();
            const std::optional<League> league = store.leagueById(kLeagueId);
            if (!league) {
                answer(QStringLiteral("fail %1 no league").arg(tag));
                co_return;
            }
            const int started = co_await store.quickStartLeagueMatches(*league, nightStart(round));
            QStringList ids;
            for (int p = 1; p <= kPairs; ++p)
                ids.append(matchIdOf(*device, matchId(round, p)).value_or(QStringLiteral("-")));
            answer(QStringLiteral("quickstart %1 %2 %3").arg(tag).arg(started).arg(ids.join(QLatin1Char(' '))));
        } else if (command == QLatin1String("seed") && w.size() == 3) {
            const std::optional<std::pair<int, int>> place = roundAndPair(w[2]);
            if (!place) {
                answer(QStringLiteral("fail %1 no match named %2").arg(tag, w[2]));
                co_return;
            }
            // The quick start's copy comes over the LAN; a busy admin sends it late.
            std::optional<QString> id;
            for (int waited = 0; !(id = matchIdOf(*device, w[2])) && waited < 240; ++waited) {
                co_await QCoro::sleepFor(std::chrono::milliseconds(500));
                if (store.isDisposed())
                    co_return;
            }
            if (!id) {
                answer(QStringLiteral("fail %1 %2 did not come in two minutes").arg(tag, w[2]));
                co_return;
            }
            // Taken again while a snapshot being installed set it aside.
            for (int tries = 0; device->playedFrames > 0; ++tries) {
                const auto held = store.matchRecords().find(*id);
                if (held == store.matchRecords().end()) {
                    answer(QStringLiteral("fail %1 %2 was removed").arg(tag, w[2]));
                    co_return;
                }
                const LeagueMatch copy = preBowled(*device, held->second, place->first, place->second);
                if (held->second.gameSets == copy.gameSets)
                    break;
                if (tries == 20) {
                    answer(QStringLiteral("fail %1 %2 did not take its frames bowled before the night").arg(tag, w[2]));
                    co_return;
                }
                if (tries > 0)
                    co_await QCoro::sleepFor(std::chrono::milliseconds(500));
                if (store.isDisposed())
                    co_return;
                co_await device->transport->peerSide->applyMatchUpsert(copy);
            }
            answer(QStringLiteral("seeded %1 %2").arg(tag, *id));
        } else if (command == QLatin1String("starve") && w.size() == 3) {
            // The full syncs wait on the link; once more than its bound
            // waits, the next line sent to it has the host close the link.
            // However much the system's buffers take, the pushes pass it.
            const std::shared_ptr<NightTransport> transport = device->transport;
            int pushed = 0;
            for (int turn = 0; transport->authenticatedDeviceIds().contains(w[2]); ++turn) {
                if (turn == 1200) {
                    answer(QStringLiteral("fail %1 the link to %2 is open after %3 full syncs")
                               .arg(tag, w[2])
                               .arg(pushed));
                    co_return;
                }
                if (transport->queuedBytes(w[2]) <= transport->config().maxQueuedBytesPerLink) {
                    ++pushed;
                    startDetached(pushUnread(transport, w[2]), QStringLiteral("A full sync to a starved tablet"));
                } else if (const std::optional<ClubDevice> own =
                               transport->binding()->deviceById(transport->binding()->deviceId())) {
                    co_await transport->publishDevice(*own);
                }
                co_await QCoro::sleepFor(std::chrono::milliseconds(100));
                if (store.isDisposed())
                    co_return;
            }
            answer(QStringLiteral("starved %1 %2").arg(tag).arg(pushed));
        } else {
            answer(QStringLiteral("fail %1 unknown command %2").arg(tag, command));
        }
    } catch (const std::exception& e) {
        answer(QStringLiteral("fail %1 %2").arg(tag, QString::fromUtf8(e.what()).simplified()));
    }
}

// Arguments after --role: admin|tablet, device number, folder, sync,
// discovery and TV port, rounds, seed, frames bowled before the night.
int roleMain(QCoreApplication& app, const QStringList& args)
{
    if (args.size() != 11)
        return 2;
    velmora::AppEnvironment environment;
    environment.build = velmora::testing::buildSettingsOfThisBuild();
    environment.apply();
    const int device = args[3].toInt();
    const QString folder = args[4];
    const live_road::Ports ports{args[5].toInt(), args[6].toInt(), args[7].toInt()};
    const int rounds = args[8].toInt();
    const unsigned seed = args[9].toUInt();
    const int playedFrames = args[10].toInt();
    auto target = std::make_shared<NightDevice>();
    [](std::shared_ptr<NightDevice> target, int device, live_road::Ports ports, QString folder, int rounds,
       unsigned seed, int playedFrames) -> QCoro::Task<> {
        try {
            NightDevice started = co_await startNightDevice(device, ports, folder, rounds, seed, playedFrames);
            *target = std::move(started);
            answer(QStringLiteral("started"));
        } catch (const std::exception& e) {
            answer(QStringLiteral("fail 0 ") + QString::fromUtf8(e.what()));
        }
    }(target, device, ports, folder, rounds, seed, playedFrames);

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[8192];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            // The end of the night or a restart: as the program's window
            // closing, the store is disposed and the process ends once its
            // writes are in the file (the driver gives it a minute).
            input.setEnabled(false);
            if (!target->store) {
                QCoreApplication::quit();
                return;
            }
            target->store->dispose();
            auto* watcher = new QFutureWatcher<std::optional<QString>>(&app);
            QObject::connect(watcher, &QFutureWatcherBase::finished, &app, [watcher] {
                if (const std::optional<QString> failure = watcher->result())
                    qWarning("The close did not write everything: %s", qPrintable(*failure));
                QCoreApplication::quit();
            });
            watcher->setFuture(target->store->closed());
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QStringList words =
                QString::fromUtf8(pending.left(end)).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            pending.remove(0, end + 1);
            if (words.isEmpty())
                continue;
            if (!target->store) {
                answer(QStringLiteral("fail %1 not started").arg(words.value(1)));
                continue;
            }
            roleCommand(target, words);
        }
    });
    return app.exec();
}

// ============================================================================
// The driver: televisions and probes (threads of their own)
// ============================================================================

std::optional<Json> getLane(int& fd, int port, int lane)
{
    const std::string target = "/api/lane/lane_" + std::to_string(lane);
    const bool reused = fd >= 0;
    std::optional<std::string> body = getBody(fd, port, target);
    // A kept-alive connection the server has closed meanwhile: a browser
    // asks again on a new one.
    if (!body && reused)
        body = getBody(fd, port, target);
    if (!body)
        return std::nullopt;
    Json json = Json::parse(*body, nullptr, false);
    if (json.is_discarded())
        return std::nullopt;
    return json;
}

// The oracle of every match of the night, read by every thread. Its matches
// are named by round and pair; the ids the quick start gave them are learnt
// as the matches start.
class Oracle {
public:
    std::map<QString, LeagueMatch> matches; // filled before the night

    // By name or by the id the devices know it by.
    const LeagueMatch* find(const QString& id) const
    {
        auto found = matches.find(id);
        if (found == matches.end()) {
            const std::lock_guard lock(m_mutex);
            const auto named = m_names.find(id);
            if (named != m_names.end())
                found = matches.find(named->second);
        }
        return found == matches.end() ? nullptr : &found->second;
    }
    void learn(const QString& name, const QString& id)
    {
        const std::lock_guard lock(m_mutex);
        m_names[id] = name;
        m_ids[name] = id;
    }
    // The id of a named match; "" before it has started.
    QString idOf(const QString& name) const
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_ids.find(name);
        return found == m_ids.end() ? QString() : found->second;
    }

private:
    mutable std::mutex m_mutex;
    std::map<QString, QString> m_names; // id -> name
    std::map<QString, QString> m_ids;   // name -> id
};

QString jsonText(const Json& json, const char* key)
{
    return json.is_object() && json.contains(key) && json[key].is_string()
               ? QString::fromStdString(json[key].get<std::string>())
               : QString();
}

int jsonInt(const Json& json, const char* key)
{
    return json.is_object() && json.contains(key) && json[key].is_number_integer() ? json[key].get<int>() : -1;
}

// What is wrong with a lane's TV state against the oracle; "" when nothing.
// `whole` asks for every ball of the shown game; otherwise a ball not shown
// yet is fine, but a ball shown must be the oracle's.
QString tvFault(const Json& lane, const Oracle& oracle, bool whole)
{
    const QString id = jsonText(lane, "matchId");
    if (id.isEmpty())
        return whole ? QStringLiteral("no match on the lane") : QString();
    const LeagueMatch* match = oracle.find(id);
    if (!match)
        return QStringLiteral("an unknown match %1").arg(id);
    const int game = jsonInt(lane, "currentGameNumber") - 1;
    if (game < 0 || game >= match->gameSets.size())
        return QStringLiteral("%1: game number %2").arg(id).arg(game + 1);
    const Json& team = lane["team"];
    const QString team_ = jsonText(team, "teamId");
    const int side = team_ == match->team1Id ? 0 : team_ == match->team2Id ? 1 : -1;
    if (side < 0)
        return QStringLiteral("%1: team %2").arg(id, team_);
    const TeamGameScore& score = match->gameSets[game].teamScores[side];
    const Json& rows = team["rows"];
    if (!rows.is_array() || rows.size() < size_t(kLineup))
        return QStringLiteral("%1: %2 rows").arg(id).arg(rows.is_array() ? int(rows.size()) : -1);
    for (int row = 0; row < kLineup; ++row)
        for (int f = 0; f < kFrames; ++f) {
            const BowlerAttempt& want = score.frames[f].attempts[row];
            const QString shown = live_road::turnMarks(lane, f, row);
            const QString wanted = want.ball1Result + QLatin1Char('|') + want.ball2Result;
            const bool fine = whole ? shown == wanted
                                    : shown.isEmpty() || shown == QLatin1String("|") || shown == wanted
                                          || shown == want.ball1Result + QLatin1Char('|');
            if (!fine)
                return QStringLiteral("%1 game %2 team %3 frame %4 row %5: shows \"%6\", the rules \"%7\"")
                    .arg(id)
                    .arg(game + 1)
                    .arg(side + 1)
                    .arg(f + 1)
                    .arg(row + 1)
                    .arg(shown, wanted);
        }
    if (whole) {
        if (jsonInt(team, "currentGameScore") != score.totalScore())
            return QStringLiteral("%1 game %2: game score %3, the rules %4")
                .arg(id)
                .arg(game + 1)
                .arg(jsonInt(team, "currentGameScore"))
                .arg(score.totalScore());
        const int series = seriesTotal(*match, score.teamId);
        if (jsonInt(team, "seriesScore") != series)
            return QStringLiteral("%1: series %2, the rules %3").arg(id).arg(jsonInt(team, "seriesScore")).arg(series);
    }
    return QString();
}

// The final-result card of a finished match against the oracle.
QString finalCardFault(const Json& lane, const QString& id, const LeagueMatch& match)
{
    if (jsonText(lane, "matchId") != id)
        return QStringLiteral("the lane shows %1").arg(jsonText(lane, "matchId"));
    const Json& card = lane["finalResult"];
    if (!card.is_object())
        return QStringLiteral("no final card");
    if (jsonInt(card, "team1Total") != seriesTotal(match, match.team1Id)
        || jsonInt(card, "team2Total") != seriesTotal(match, match.team2Id))
        return QStringLiteral("final totals %1:%2").arg(jsonInt(card, "team1Total")).arg(jsonInt(card, "team2Total"));
    const Json& games = card["games"];
    if (!games.is_array() || games.size() != size_t(kGames))
        return QStringLiteral("final games");
    for (int g = 0; g < kGames; ++g)
        for (int t = 0; t < 2; ++t) {
            const TeamGameScore& score = match.gameSets[g].teamScores[t];
            const Json& line = games[size_t(g)];
            if (jsonInt(line, t == 0 ? "team1Total" : "team2Total") != score.totalScore())
                return QStringLiteral("final game %1 team %2 total").arg(g + 1).arg(t + 1);
            const Json& frames = line[t == 0 ? "team1Frames" : "team2Frames"];
            for (int f = 0; f < kFrames; ++f)
                if (!frames.is_array() || frames.size() <= size_t(f)
                    || QString::fromStdString(frames[size_t(f)].get<std::string>())
                           != QString::number(score.frames[f].frameScore))
                    return QStringLiteral("final game %1 team %2 frame %3").arg(g + 1).arg(t + 1).arg(f + 1);
        }
    return QString();
}

// A television: polls its lane every 1.5 s over a kept-alive connection and
// checks every answer against the oracle.
class Television {
public:
    Television(int port, int lane, std::chrono::milliseconds offset, const Oracle& oracle)
        : m_thread([this, port, lane, offset, &oracle] { loop(port, lane, offset, oracle); })
    {
    }
    ~Television() { stop(); }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    std::atomic<int> polls{0};
    std::atomic<int> failures{0};
    std::mutex faultLock;
    QStringList faults;
    std::vector<qint64> failedAt; // when each failed poll was sent
    // Answers showing a match the admin had just started, before its quick
    // start's answer told the driver its id: checked after the night.
    std::vector<std::pair<int, Json>> later;

private:
    void loop(int port, int lane, std::chrono::milliseconds offset, const Oracle& oracle)
    {
        int fd = -1;
        auto next = Clock::now() + offset;
        while (!m_stop) {
            if (Clock::now() < next) {
                std::this_thread::sleep_for(
                    std::min<Clock::duration>(next - Clock::now(), std::chrono::milliseconds(50)));
                continue;
            }
            next += std::chrono::milliseconds(1500);
            const qint64 sent = nowNs();
            const std::optional<Json> state = getLane(fd, port, lane);
            if (!state) {
                ++failures;
                const std::lock_guard lock(faultLock);
                failedAt.push_back(sent);
                continue;
            }
            ++polls;
            if (const QString id = jsonText(*state, "matchId"); !id.isEmpty() && !oracle.find(id)) {
                const std::lock_guard lock(faultLock);
                if (later.size() < 1000)
                    later.emplace_back(lane, *state);
            } else if (const QString fault = tvFault(*state, oracle, false); !fault.isEmpty()) {
                const std::lock_guard lock(faultLock);
                faults.append(QStringLiteral("lane %1: ").arg(lane) + fault);
            }
        }
        if (fd >= 0)
            ::close(fd);
    }

    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Jobs that poll the admin's TV until a lane shows what is awaited: a ball
// just entered on a tablet (its time is measured) or a finished match. One
// job at a time, on a thread of its own; results come back on the driver's
// thread.
class TvWatcher {
public:
    struct Job {
        std::vector<int> lanes;
        std::function<QString(const Json&, int lane)> fault; // "" when the lane shows it
        int timeoutMs = 0;
        int pauseMs = 5;
        std::function<void(QString fault, qint64 shownNs)> done; // called on the driver's thread
    };
    explicit TvWatcher(int port) : m_port(port), m_thread([this] { loop(); }) {}
    ~TvWatcher()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    bool idle() const { return m_idle; }
    void add(Job job)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
            m_idle = false;
        }
        m_wake.notify_all();
    }

private:
    void loop()
    {
        int fd = -1;
        for (;;) {
            Job job;
            {
                std::unique_lock lock(m_mutex);
                m_idle = m_jobs.empty();
                m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
                if (m_stop)
                    break;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            const qint64 giveUp = nowNs() + qint64(job.timeoutMs) * 1'000'000;
            QString fault = QStringLiteral("nothing came");
            while (!m_stop) {
                fault.clear();
                for (const int lane : job.lanes) {
                    const std::optional<Json> state = getLane(fd, m_port, lane);
                    fault = state ? job.fault(*state, lane) : QStringLiteral("lane %1 did not answer").arg(lane);
                    if (!fault.isEmpty())
                        break;
                }
                if (fault.isEmpty() || nowNs() > giveUp)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(job.pauseMs));
            }
            const qint64 shown = nowNs();
            // Through Qt's event queue: the thread check sees the order only when told.
            QMetaObject::invokeMethod(qApp,
                                      handedOver([done = std::move(job.done), fault, shown] { done(fault, shown); }),
                                      Qt::QueuedConnection);
        }
        if (fd >= 0)
            ::close(fd);
    }

    int m_port;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    std::atomic<bool> m_idle{true};
    bool m_stop = false;
    std::thread m_thread;
};

// ============================================================================
// The driver: child processes
// ============================================================================

class Child : public QObject {
public:
    using Answer = std::function<void(const QStringList&)>;

    Child(int device, QStringList arguments, QString log)
        : m_device(device), m_arguments(std::move(arguments)), m_log(std::move(log))
    {
    }
    ~Child() override { kill(); }

    int device() const { return m_device; }
    bool started() const { return m_started; }
    bool running() const { return m_process && m_process->state() == QProcess::Running; }
    qint64 pid() const { return m_process ? m_process->processId() : 0; }
    QString failure;
    std::function<void()> onStarted;
    std::function<void()> onFinished;

    void start()
    {
        if (m_process)
            m_process.release()->deleteLater();
        m_process = std::make_unique<QProcess>();
        m_started = false;
        m_waiting.clear();
        m_partial.clear();
        m_process->setStandardErrorFile(m_log, QIODevice::Append);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Each log line tells its time (the driver's clock) and its kind.
        env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{time boot} %{type} %{message}"));
        // The sanitizer holds freed memory back up to its quarantine: a
        // small one lets the process's memory show the program's own.
        QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("quarantine_size_mb=16"));
        m_process->setProcessEnvironment(env);
        QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, this, [this] { read(); });
        QProcess* process = m_process.get();
        QObject::connect(process, &QProcess::finished, this, [this, process] {
            if (process == m_process.get() && onFinished)
                onFinished();
        });
        m_process->start(QCoreApplication::applicationFilePath(), m_arguments);
    }
    // Sends a command; `then` gets the answer's words after the tag.
    void ask(const QString& command, const QStringList& words, Answer then)
    {
        const int tag = ++m_tag;
        m_waiting[tag] = std::move(then);
        m_process->write((command + QLatin1Char(' ') + QString::number(tag) + QLatin1Char(' ')
                          + words.join(QLatin1Char(' ')) + QLatin1Char('\n'))
                             .toUtf8());
    }
    void forgetAnswers() { m_waiting.clear(); }
    // The end of the night or a restart: the input closes and it ends by itself.
    void close() { m_process->closeWriteChannel(); }
    void signal(int number) { ::kill(pid_t(pid()), number); }
    void kill()
    {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    QProcess* process() { return m_process.get(); }

private:
    void read()
    {
        m_partial += m_process->readAllStandardOutput();
        qsizetype end;
        while ((end = m_partial.indexOf('\n')) >= 0) {
            const QByteArray line = m_partial.left(end).trimmed();
            m_partial.remove(0, end + 1);
            if (!line.startsWith(kAnswerMark)) {
                // The LAN log writes to standard output: into the log, with
                // the time it came.
                QFile log(m_log);
                if (log.open(QIODevice::Append))
                    log.write(QByteArray::number(double(nowNs()) / 1e9, 'f', 3) + " out " + line + '\n');
                continue;
            }
            QStringList words = QString::fromUtf8(line.mid(qsizetype(std::strlen(kAnswerMark))))
                                    .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.value(0) == QLatin1String("started")) {
                m_started = true;
                if (onStarted)
                    onStarted();
                continue;
            }
            const int tag = words.value(1).toInt();
            const auto waiting = m_waiting.find(tag);
            if (words.value(0) == QLatin1String("fail") && (tag == 0 || waiting == m_waiting.end())) {
                failure = words.mid(2).join(QLatin1Char(' '));
                continue;
            }
            if (waiting == m_waiting.end())
                continue;
            Answer then = std::move(waiting->second);
            m_waiting.erase(waiting);
            const QString kind = words.value(0);
            words.remove(0, std::min<qsizetype>(2, words.size()));
            words.prepend(kind);
            then(words);
        }
    }

    int m_device;
    QStringList m_arguments;
    QString m_log;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_partial;
    std::map<int, Answer> m_waiting;
    int m_tag = 0;
    bool m_started = false;
};

bool spinUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

double percentile(std::vector<double> samples, double p)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, size_t(p * double(samples.size() - 1) + 0.5))];
}

qint64 rssKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// ============================================================================
// The night
// ============================================================================

struct Options {
    int rounds = 1;
    unsigned seed = 20260303;
    QString keep;
    int stopSeconds = 20;
    // Frames of every game bowled before the night: the short form bowls
    // the last frame of each game live, the long form every ball.
    int playedFrames = kFrames - 1;
};

// A span of the night in which the schedule may cause error lines on the
// named devices (-1: every device).
struct Window {
    QString what;
    int device;
    qint64 fromNs;
    qint64 toNs = 0; // 0 while open
};

class Night {
public:
    Night(const Options& options, const QString& folder)
        : m_options(options), m_folder(folder), m_balls(nightBalls(options.seed, options.rounds)),
          m_random(options.seed)
    {
        for (int r = 0; r < options.rounds; ++r)
            for (int p = 1; p <= kPairs; ++p)
                m_oracle.matches.emplace(matchId(r, p), oracleMatch(m_balls, r, p));
        m_ports = {freePort(false), freePort(true), freePort(false)};
        QFile secrets(QDir(folder).filePath(QStringLiteral("secrets.txt")));
        secrets.open(QIODevice::WriteOnly);
        for (int p = 1; p <= kPairs; ++p)
            secrets.write(DevicePairing::newSecret().toUtf8() + '\n');
        secrets.close();
        const int lastBall = options.rounds * kBallsPerMatch;
        // The schedule: pair 2's tablet stopped a quarter into the night, pair
        // 4's killed at two fifths, the admin restarted between the games
        // nearest halfway (never between two matches).
        m_stopAt = live(std::max(lastBall / 4, live(0)) + kLineup);
        m_killAt = live(lastBall * 2 / 5 + 3);
        m_adminRestartGame = std::max(1, (options.rounds * kGames) / 2);
        if (m_adminRestartGame % kGames == 0)
            ++m_adminRestartGame;
        m_adminRestartGame = std::min(m_adminRestartGame, options.rounds * kGames - 1);
    }

    int run();

private:
    int live(int index) const { return nextLive(index, m_options.playedFrames); }
    struct Lane {
        int number = 0; // 1..12
        int pair = 0;
        int team = 0;
        int next = 0;      // the next ball's index
        int inFlight = -1; // the ball sent and not yet answered
        qint64 sentNs = 0;
        qint64 dueNs = 0;
        bool sampled = false;
        std::mt19937 pace;
    };
    struct Pair {
        int round = 0;
        // starting: the admin's quick start has not made the round's match
        // yet; seeding: devices still to take its frames bowled before the
        // night (in `seedWaiting`).
        enum Phase { starting, seeding, playing, checking, finalizing, done } phase = starting;
        std::set<int> seedWaiting;
        bool finalizeInFlight = false;
        qint64 finishedNs = 0;
    };

    std::unique_ptr<Child> makeChild(int device);
    Child& tablet(int pair) { return *m_children[size_t(pair)]; }
    Child& admin() { return *m_children[0]; }
    void startChild(int device);
    void tick();
    bool mayBowl(const Lane& lane) const;
    void bowl(Lane& lane);
    void onBallDone(Lane& lane, const QStringList& answer);
    void advance(Lane& lane, qint64 startNs);
    struct Memory {
        qint64 rss = 0;  // kB
        qint64 heap = 0; // kB in use
    };
    void sampleMemory(std::map<int, Memory>& into, bool onlyMissing);
    std::map<int, Memory> freshMemory();
    void startWaitingPairs();
    void seedPair(int pair);
    void askSeed(int pair, int device);
    void matchFinished(int pair);
    void finalize(int pair);
    void gameCompleted(int globalGame);
    void stopTablet();
    void continueTablet();
    void killTablet();
    void restartAdmin();
    void resumeAfterRestart(int pair);
    void watchLinks();
    void fail(const QString& text);
    void closeWindow(const QString& what);
    bool finalCheck();
    QStringList scanLogs(int& allowed);

    Options m_options;
    QString m_folder;
    NightBalls m_balls;
    Oracle m_oracle;
    live_road::Ports m_ports;
    std::mt19937 m_random;
    std::vector<std::unique_ptr<Child>> m_children; // 0 the admin, 1..6 the tablets
    std::vector<Lane> m_lanes;
    std::vector<Pair> m_pairs;
    std::unique_ptr<TvWatcher> m_probe;                 // a ball's way to the TV
    std::vector<std::unique_ptr<TvWatcher>> m_checkers; // finished matches on the TV, one a pair
    std::vector<std::unique_ptr<Television>> m_tvs;
    QStringList m_failures;
    struct Report {
        int device;
        QString text;
    };
    QList<Report> m_reports; // sanitizer reports found in the logs, whole
    int m_slowReaders = 0;   // links the admin closed for a tablet that fell behind

    int m_stopAt = 0, m_killAt = 0, m_adminRestartGame = 0;
    bool m_stopped = false, m_stopDone = false, m_killed = false, m_killDone = false;
    bool m_starving = false, m_starved = false, m_stopTimeUp = false;
    bool m_starvedRelinked = false, m_adminAskedLink = false;
    bool m_adminRestarting = false, m_adminRestartDone = false;
    bool m_relinkPending[kPairs + 1] = {};
    bool m_quickStartInFlight = false;
    qint64 m_nextQuickStartNs = 0;
    int m_quickStarted = 0; // matches the admin's quick start made
    std::vector<Window> m_windows;
    qint64 m_adminDownNs = 0, m_adminUpNs = 0;

    // Progress and figures.
    std::vector<int> m_lanesDoneWithGame; // per global game
    int m_resent = 0;
    std::map<std::pair<int, int>, qint64> m_probeShown;  // (lane, ball) -> when the TV showed it
    std::map<std::pair<int, int>, qint64> m_ballStarted; // (lane, ball) -> the tablet's command start
    int m_probeLost = 0;
    std::map<int, Memory> m_baseMemory; // per device, after the first game of its life
    std::map<int, Memory> m_endMemory;
    int m_reconnects = 0;
    bool m_everLinked[kPairs + 1] = {};
    bool m_stall = false;
    bool m_ending = false;
    QEventLoop m_loop;
    int m_ballsDone = 0;
    bool m_linked[kPairs + 1] = {};
    bool m_linkAsked[kPairs + 1] = {};
    qint64 m_startNs = 0;
    qint64 m_lastProgressNs = 0;
};

std::unique_ptr<Child> Night::makeChild(int device)
{
    const QString role = device == 0 ? QStringLiteral("admin") : QStringLiteral("tablet");
    auto child = std::make_unique<Child>(
        device,
        QStringList{QStringLiteral("--role"), role, QString::number(device), m_folder, QString::number(m_ports.sync),
                    QString::number(m_ports.discovery), QString::number(m_ports.tv), QString::number(m_options.rounds),
                    QString::number(m_options.seed), QString::number(m_options.playedFrames)},
        QDir(m_folder).filePath(deviceName(device) + QStringLiteral(".log")));
    return child;
}

void Night::fail(const QString& text)
{
    if (m_failures.size() < 30)
        m_failures.append(text);
    std::fprintf(stderr, "soak: FAULT %s\n", qPrintable(text));
}

void Night::closeWindow(const QString& what)
{
    for (Window& w : m_windows)
        if (w.what == what && w.toNs == 0)
            w.toNs = nowNs();
}

bool Night::mayBowl(const Lane& lane) const
{
    if (lane.inFlight >= 0 || lane.next >= m_options.rounds * kBallsPerMatch)
        return false;
    const Pair& pair = m_pairs[size_t(lane.pair)];
    const BallPlace place = placeOf(lane.next);
    if (pair.phase != Pair::playing || place.round != pair.round)
        return false;
    const Child& t = *m_children[size_t(lane.pair)];
    if (!t.started() || !t.running() || (m_stopped && lane.pair == 2))
        return false;
    // The admin restarts between games: no lane starts the game after it
    // until the admin is back.
    const int globalGame = place.round * kGames + place.game;
    if (globalGame >= m_adminRestartGame && !m_adminRestartDone)
        return false;
    return true;
}

void Night::bowl(Lane& lane)
{
    const BallPlace p = placeOf(lane.next);
    const QString mark = m_balls.lanes[size_t(lane.number - 1)][size_t(lane.next)];
    const QString match = matchId(p.round, lane.pair);
    const QString id = m_oracle.idOf(match);
    lane.inFlight = lane.next;
    lane.sentNs = nowNs();
    lane.sampled = false;
    // One ball at a time goes to the probe, in quiet spells of the schedule:
    // a ball that ends its team's game is not looked for (the lane may move on).
    bool quiet = !m_stopped && !m_killed && !m_adminRestarting;
    for (int p = 1; p <= kPairs; ++p)
        quiet = quiet && !m_relinkPending[p];
    const bool endsGame = p.frame == kFrames - 1 && p.row == kLineup - 1 && p.ball == 2;
    if (quiet && !endsGame && m_probe->idle() && admin().started()) {
        lane.sampled = true;
        const LeagueMatch& oracle = *m_oracle.find(match);
        const BowlerAttempt& want = oracle.gameSets[p.game].teamScores[lane.team - 1].frames[p.frame].attempts[p.row];
        const QString shown =
            p.ball == 1 ? want.ball1Result + QLatin1Char('|') : want.ball1Result + QLatin1Char('|') + want.ball2Result;
        const QString team = teamId(lane.pair, lane.team);
        TvWatcher::Job job;
        job.lanes = {lanes::laneNumberForTeam(oracle, oracle.gameSets[p.game], team)};
        job.fault = [id, team, p, shown](const Json& state, int) -> QString {
            if (jsonText(state, "matchId") != id || jsonText(state["team"], "teamId") != team)
                return QStringLiteral("another match or team");
            const int game = jsonInt(state, "currentGameNumber");
            if (game > p.game + 1 || (game == p.game + 1 && live_road::turnMarks(state, p.frame, p.row) == shown))
                return QString();
            return QStringLiteral("not yet");
        };
        job.timeoutMs = 60000;
        job.pauseMs = 5;
        const std::pair<int, int> key{lane.number, lane.next};
        job.done = [this, key](QString fault, qint64 shownNs) {
            if (fault.isEmpty())
                m_probeShown[key] = shownNs;
            else
                ++m_probeLost;
        };
        m_probe->add(std::move(job));
    }
    const int number = lane.number;
    tablet(lane.pair).ask(QStringLiteral("ball"),
                          {match, QString::number(lane.team), QString::number(p.game), QString::number(p.frame),
                           QString::number(p.row), mark, QString::number(p.ball)},
                          [this, number](const QStringList& a) { onBallDone(m_lanes[size_t(number - 1)], a); });
    // The kill comes while the tablet enters a ball.
    if (lane.pair == 4 && lane.team == 1 && lane.inFlight == m_killAt && !m_killDone) {
        m_killDone = true;
        QTimer::singleShot(5, [this] { killTablet(); });
    }
}

void Night::startChild(int device)
{
    Child& child = *m_children[size_t(device)];
    child.onStarted = [this, device] {
        if (device == 0 && m_adminRestarting) {
            m_adminRestarting = false;
            m_adminRestartDone = true;
            m_adminUpNs = nowNs();
            for (int p = 1; p <= kPairs; ++p)
                m_relinkPending[p] = true;
        }
        if (device == 4 && m_killed) {
            m_killed = false;
            resumeAfterRestart(4);
        }
        // Frames bowled before the night that its last life did not take.
        for (int p = 1; p <= kPairs; ++p)
            if (m_pairs[size_t(p)].phase == Pair::seeding && m_pairs[size_t(p)].seedWaiting.count(device))
                askSeed(p, device);
    };
    child.onFinished = [this, device] {
        if (m_ending)
            return;
        // Started again from the event loop: the old process object goes
        // after its own signal.
        if (device == 0 && m_adminRestarting) {
            QTimer::singleShot(0, [this] { startChild(0); });
            return;
        }
        if (device == 4 && m_killed) {
            QTimer::singleShot(0, [this] { startChild(4); });
            return;
        }
        fail(QStringLiteral("%1 ended in the night (exit code %2)")
                 .arg(deviceName(device))
                 .arg(m_children[size_t(device)]->process()->exitCode()));
        m_stall = true;
    };
    child.start();
}

void Night::advance(Lane& lane, qint64 startNs)
{
    const int ball = lane.inFlight;
    if (lane.sampled && startNs > 0)
        m_ballStarted[{lane.number, ball}] = startNs;
    lane.next = live(ball + 1);
    lane.inFlight = -1;
    ++m_ballsDone;
    m_lastProgressNs = nowNs();
    const qint64 delay = qint64(std::uniform_int_distribution<int>(50, 200)(lane.pace)) * 1'000'000;
    lane.dueNs = std::max(lane.sentNs + delay, nowNs());
    if (lane.pair == 2 && lane.team == 1 && lane.next == m_stopAt && !m_stopDone)
        stopTablet();
    if ((ball + 1) % kBallsPerGame == 0) {
        const int game = ball / kBallsPerGame;
        if (++m_lanesDoneWithGame[size_t(game)] == kLanes)
            gameCompleted(game);
    }
    if ((ball + 1) % kBallsPerMatch == 0) {
        const Lane& other = m_lanes[size_t(lane.team == 1 ? lane.number : lane.number - 2)];
        if (other.next == lane.next && other.inFlight < 0)
            matchFinished(lane.pair);
    }
}

void Night::onBallDone(Lane& lane, const QStringList& answer)
{
    if (answer.value(0) == QLatin1String("done")) {
        advance(lane, answer.value(1).toLongLong());
        return;
    }
    const BallPlace p = placeOf(lane.inFlight);
    fail(QStringLiteral("tablet %1 refused ball %2 of lane %3 (round %4 game %5 frame %6 row %7): %8")
             .arg(lane.pair)
             .arg(p.ball)
             .arg(lane.number)
             .arg(p.round + 1)
             .arg(p.game + 1)
             .arg(p.frame + 1)
             .arg(p.row + 1)
             .arg(answer.mid(1).join(QLatin1Char(' '))));
    // Entered again a second later, as a scorer would.
    lane.inFlight = -1;
    lane.dueNs = nowNs() + 1'000'000'000;
}

void Night::tick()
{
    const qint64 now = nowNs();
    for (Lane& lane : m_lanes)
        if (now >= lane.dueNs && mayBowl(lane))
            bowl(lane);
    bool done = true;
    for (int p = 1; p <= kPairs; ++p)
        done = done && m_pairs[size_t(p)].phase == Pair::done;
    startWaitingPairs();
    if (done || m_stall)
        m_loop.quit();
    else if (now - m_lastProgressNs > 240'000'000'000LL) {
        fail(QStringLiteral("no ball was entered for four minutes"));
        m_stall = true;
    }
}

// The admin's quick start for the earliest round a pair waits for: it starts
// every pair of that night that is free (the others it leaves), so it is
// asked again until each waiting pair has its match. Then every device takes
// the match's frames bowled before the night before its first live ball.
void Night::startWaitingPairs()
{
    int round = -1;
    for (int p = 1; p <= kPairs; ++p) {
        const Pair& state = m_pairs[size_t(p)];
        if (state.phase != Pair::starting)
            continue;
        if (!m_oracle.idOf(matchId(state.round, p)).isEmpty())
            seedPair(p);
        else if (round < 0 || state.round < round)
            round = state.round;
    }
    if (round < 0 || m_quickStartInFlight || m_adminRestarting || !admin().started() || !admin().running()
        || nowNs() < m_nextQuickStartNs)
        return;
    m_quickStartInFlight = true;
    admin().ask(QStringLiteral("quickstart"), {QString::number(round)}, [this, round](const QStringList& answer) {
        m_quickStartInFlight = false;
        m_nextQuickStartNs = nowNs() + 500'000'000;
        if (answer.value(0) != QLatin1String("quickstart")) {
            fail(QStringLiteral("the admin's quick start of night %1 failed: %2")
                     .arg(round + 1)
                     .arg(answer.mid(1).join(QLatin1Char(' '))));
            return;
        }
        m_quickStarted += answer.value(1).toInt();
        for (int p = 1; p <= kPairs; ++p) {
            const QString id = answer.value(1 + p);
            const QString name = matchId(round, p);
            const QString known = m_oracle.idOf(name);
            if (id == QLatin1String("-") || id == known)
                continue;
            if (!known.isEmpty())
                fail(QStringLiteral("the admin holds %1 for %2, which started as %3").arg(id, name, known));
            else
                m_oracle.learn(name, id);
        }
        m_lastProgressNs = nowNs();
        startWaitingPairs();
    });
}

void Night::seedPair(int pair)
{
    Pair& state = m_pairs[size_t(pair)];
    state.phase = Pair::seeding;
    // With nothing bowled before the night only the pair's tablet must hold
    // the match before its first ball: the others get it as they get balls.
    for (int d = 0; d <= kPairs; ++d)
        if (m_options.playedFrames > 0 || d == pair)
            state.seedWaiting.insert(d);
    const std::set<int> asked = state.seedWaiting;
    for (const int d : asked)
        askSeed(pair, d);
}

void Night::askSeed(int pair, int device)
{
    Child& child = *m_children[size_t(device)];
    if (!child.started() || !child.running() || (device == 4 && m_killed) || (device == 0 && m_adminRestarting))
        return; // asked again once it is back
    const int round = m_pairs[size_t(pair)].round;
    const QString name = matchId(round, pair);
    child.ask(QStringLiteral("seed"), {name}, [this, pair, device, round, name](const QStringList& answer) {
        Pair& state = m_pairs[size_t(pair)];
        if (state.phase != Pair::seeding || state.round != round || !state.seedWaiting.count(device))
            return;
        if (answer.value(0) != QLatin1String("seeded"))
            fail(QStringLiteral("%1 did not take %2: %3")
                     .arg(deviceName(device), name, answer.mid(1).join(QLatin1Char(' '))));
        else if (answer.value(1) != m_oracle.idOf(name))
            fail(QStringLiteral("%1 holds %2 as %3, the admin as %4")
                     .arg(deviceName(device), name, answer.value(1), m_oracle.idOf(name)));
        state.seedWaiting.erase(device);
        m_lastProgressNs = nowNs();
        if (state.seedWaiting.empty())
            state.phase = Pair::playing;
    });
}

void Night::matchFinished(int pair)
{
    Pair& state = m_pairs[size_t(pair)];
    state.phase = Pair::checking;
    const QString match = matchId(state.round, pair);
    const QString id = m_oracle.idOf(match);
    TvWatcher::Job job;
    job.lanes = {2 * pair - 1, 2 * pair};
    job.fault = [this, id](const Json& lane, int) -> QString {
        if (jsonText(lane, "matchId") != id)
            return QStringLiteral("the lane shows %1").arg(jsonText(lane, "matchId"));
        if (jsonInt(lane, "currentGameNumber") != kGames)
            return QStringLiteral("game %1").arg(jsonInt(lane, "currentGameNumber"));
        return tvFault(lane, m_oracle, true);
    };
    // Relays wait behind the other pairs' balls on a loaded machine.
    job.timeoutMs = 150000;
    job.pauseMs = 100;
    job.done = [this, pair, match](QString fault, qint64) {
        if (!fault.isEmpty())
            fail(QStringLiteral("the TV of pair %1 did not show %2 as the rules score it: %3")
                     .arg(pair)
                     .arg(match, fault));
        finalize(pair);
    };
    m_checkers[size_t(pair)]->add(std::move(job));
}

void Night::finalize(int pair)
{
    Pair& state = m_pairs[size_t(pair)];
    state.phase = Pair::finalizing;
    if (!tablet(pair).started() || (pair == 4 && m_killed))
        return; // sent again once the tablet is back
    const QString match = matchId(state.round, pair);
    tablet(pair).ask(QStringLiteral("finalize"), {match}, [this, pair, match](const QStringList& answer) {
        Pair& state = m_pairs[size_t(pair)];
        if (answer.value(0) != QLatin1String("done"))
            fail(QStringLiteral("tablet %1 could not finish %2: %3")
                     .arg(pair)
                     .arg(match, answer.mid(1).join(QLatin1Char(' '))));
        m_lastProgressNs = nowNs();
        if (state.round + 1 < m_options.rounds) {
            // The pair's next match: the admin starts it once it sees this one finished.
            ++state.round;
            state.phase = Pair::starting;
            return;
        }
        // The last match stays on the lanes with its final card.
        TvWatcher::Job job;
        job.lanes = {2 * pair - 1, 2 * pair};
        const LeagueMatch* oracle = m_oracle.find(match);
        job.fault = [oracle, id = m_oracle.idOf(match)](const Json& lane, int) {
            return finalCardFault(lane, id, *oracle);
        };
        job.timeoutMs = 120000;
        job.pauseMs = 100;
        job.done = [this, pair, match](QString fault, qint64) {
            if (!fault.isEmpty())
                fail(QStringLiteral("the TV of pair %1 did not show the final card of %2: %3")
                         .arg(pair)
                         .arg(match, fault));
            m_pairs[size_t(pair)].phase = Pair::done;
        };
        m_checkers[size_t(pair)]->add(std::move(job));
    });
}

void Night::sampleMemory(std::map<int, Memory>& into, bool onlyMissing)
{
    for (int d = 0; d <= kPairs; ++d) {
        Child& child = *m_children[size_t(d)];
        if ((onlyMissing && into.count(d)) || !child.running() || !child.started() || (d == 2 && m_stopped)
            || (d == 4 && m_killed) || (d == 0 && m_adminRestarting))
            continue;
        into[d].rss = rssKb(child.pid());
        child.ask(QStringLiteral("memory"), {},
                  [&into, d](const QStringList& a) { into[d].heap = a.value(1).toLongLong(); });
    }
}

// Every device started again over the club it holds after the night and
// linked: its heap is what the same data costs without the night behind it.
std::map<int, Night::Memory> Night::freshMemory()
{
    std::map<int, Memory> fresh;
    m_windows.push_back({QStringLiteral("fresh"), -1, nowNs()});
    for (auto& child : m_children) {
        child->onStarted = nullptr;
        child->onFinished = nullptr;
        child->start();
        if (child->device() == 0 && !spinUntil([&] { return child->started(); }, 60000))
            break;
    }
    bool linked = spinUntil(
        [&] {
            for (auto& child : m_children)
                if (!child->started())
                    return false;
            return true;
        },
        60000);
    for (int p = 1; p <= kPairs && linked; ++p) {
        linked = spinUntil(
            [&] {
                // Kept by the answer: an answer later than the wait may still come.
                auto yes = std::make_shared<std::optional<bool>>();
                tablet(p).ask(QStringLiteral("linked"), {},
                              [yes](const QStringList& a) { *yes = a.value(1) == QLatin1String("yes"); });
                if (spinUntil([&] { return yes->has_value(); }, 10000) && **yes)
                    return true;
                spinUntil([] { return false; }, 200);
                return false;
            },
            60000);
    }
    // The first sync after the link settles.
    spinUntil([] { return false; }, 5000);
    if (linked) {
        sampleMemory(fresh, false);
        spinUntil(
            [&] {
                for (const auto& [d, m] : fresh)
                    if (m.heap == 0)
                        return false;
                return fresh.size() == size_t(kPairs + 1);
            },
            30000);
    } else {
        fail(QStringLiteral("the devices did not start and link again after the night"));
    }
    for (auto& child : m_children)
        child->close();
    for (auto& child : m_children)
        if (child->process() && !child->process()->waitForFinished(60000))
            child->kill();
    return fresh;
}

void Night::gameCompleted(int game)
{
    std::printf("soak: game %d of %d done by every lane at %.0f s\n", game + 1, m_options.rounds * kGames,
                secondsSince(m_startNs));
    std::fflush(stdout);
    // A device's memory is first taken after the first game of its life.
    sampleMemory(m_baseMemory, true);
    if (game + 1 == m_adminRestartGame)
        restartAdmin();
}

// Tablet 2 stops reading: the admin closes its link once more waits unread
// than its bound, and the tablet goes on once that is done and its time is
// up. The window is the tablet's alone: the admin's lines of the closing are
// judged as a slow reader's.
void Night::stopTablet()
{
    m_stopDone = true;
    m_stopped = true;
    m_starving = true;
    m_windows.push_back({QStringLiteral("stop"), 2, nowNs()});
    std::printf("soak: tablet 2 stopped (SIGSTOP) at %.0f s\n", secondsSince(m_startNs));
    tablet(2).signal(SIGSTOP);
    admin().ask(QStringLiteral("starve"), {tabletId(2)}, [this](const QStringList& answer) {
        if (answer.value(0) == QLatin1String("starved"))
            std::printf("soak: the admin closed the stopped tablet's link after %d full syncs at %.0f s\n",
                        answer.value(1).toInt(), secondsSince(m_startNs));
        else
            fail(QStringLiteral("the admin did not close the stopped tablet's link: ")
                 + answer.mid(1).join(QLatin1Char(' ')));
        m_starving = false;
        m_starved = answer.value(0) == QLatin1String("starved");
        continueTablet();
    });
    QTimer::singleShot(m_options.stopSeconds * 1000, [this] {
        m_stopTimeUp = true;
        continueTablet();
    });
}

void Night::continueTablet()
{
    if (!m_stopped || m_starving || !m_stopTimeUp)
        return;
    tablet(2).signal(SIGCONT);
    m_stopped = false;
    m_relinkPending[2] = true;
    m_lastProgressNs = nowNs();
    std::printf("soak: tablet 2 continued (SIGCONT) at %.0f s\n", secondsSince(m_startNs));
}

void Night::killTablet()
{
    m_killed = true;
    m_windows.push_back({QStringLiteral("kill"), 4, nowNs()});
    m_windows.push_back({QStringLiteral("kill"), 0, nowNs()});
    std::printf("soak: tablet 4 killed (SIGKILL) at %.0f s\n", secondsSince(m_startNs));
    m_baseMemory.erase(4);
    tablet(4).forgetAnswers();
    tablet(4).signal(SIGKILL);
}

void Night::resumeAfterRestart(int pair)
{
    m_relinkPending[pair] = true;
    m_lastProgressNs = nowNs();
    std::printf("soak: tablet %d started again at %.0f s\n", pair, secondsSince(m_startNs));
    // A scorer looks at the sheet: a ball whose answer was lost with the
    // process is entered again only when the sheet lacks it.
    for (Lane& lane : m_lanes) {
        if (lane.pair != pair || lane.inFlight < 0)
            continue;
        const BallPlace p = placeOf(lane.inFlight);
        const QString mark = m_balls.lanes[size_t(lane.number - 1)][size_t(lane.inFlight)];
        const int number = lane.number;
        tablet(pair).ask(QStringLiteral("show"),
                         {matchId(p.round, pair), QString::number(lane.team), QString::number(p.game),
                          QString::number(p.frame), QString::number(p.row)},
                         [this, number, p, mark](const QStringList& answer) {
                             Lane& lane = m_lanes[size_t(number - 1)];
                             const QStringList marks = answer.value(1).split(QLatin1Char('|'));
                             lane.sampled = false;
                             if (marks.value(p.ball - 1) == mark) {
                                 advance(lane, 0);
                             } else {
                                 ++m_resent;
                                 lane.inFlight = -1;
                                 lane.dueNs = nowNs();
                             }
                         });
    }
    if (m_pairs[size_t(pair)].phase == Pair::finalizing)
        finalize(pair);
}

void Night::restartAdmin()
{
    m_adminRestarting = true;
    m_adminDownNs = nowNs();
    m_windows.push_back({QStringLiteral("admin"), -1, nowNs()});
    m_baseMemory.erase(0);
    std::printf("soak: the admin restarts between games %d and %d at %.0f s\n", m_adminRestartGame,
                m_adminRestartGame + 1, secondsSince(m_startNs));
    admin().forgetAnswers();
    m_quickStartInFlight = false;
    m_adminAskedLink = false;
    admin().close();
    QTimer::singleShot(60000, [this, down = m_adminDownNs] {
        if (m_adminRestarting && m_adminDownNs == down && !admin().started() && admin().running()) {
            fail(QStringLiteral("the admin did not end within a minute after its input closed"));
            admin().signal(SIGKILL);
        }
    });
}

void Night::watchLinks()
{
    for (int p = 1; p <= kPairs; ++p) {
        Child& t = tablet(p);
        if (m_linkAsked[p] || !t.started() || !t.running() || (p == 2 && m_stopped) || (p == 4 && m_killed))
            continue;
        m_linkAsked[p] = true;
        t.ask(QStringLiteral("linked"), {}, [this, p](const QStringList& answer) {
            m_linkAsked[p] = false;
            const bool linked = answer.value(1) == QLatin1String("yes");
            if (linked && !m_linked[p] && m_everLinked[p])
                ++m_reconnects;
            if (linked)
                m_everLinked[p] = true;
            m_linked[p] = linked;
            if (!linked || !m_relinkPending[p])
                return;
            // The starved tablet finds its link gone only on its next send
            // (a ball, its heartbeat): the admin tells when it is back.
            if (p == 2 && m_starved && !m_starvedRelinked) {
                if (!m_adminAskedLink && admin().started() && !m_adminRestarting) {
                    m_adminAskedLink = true;
                    admin().ask(QStringLiteral("linked"), {tabletId(2)}, [this](const QStringList& a) {
                        m_adminAskedLink = false;
                        m_starvedRelinked = a.value(1) == QLatin1String("yes");
                    });
                }
                return;
            }
            m_relinkPending[p] = false;
            if (p == 2 && !m_stopped)
                closeWindow(QStringLiteral("stop"));
            if (p == 4 && !m_killed)
                closeWindow(QStringLiteral("kill"));
            bool all = !m_adminRestarting;
            for (int q = 1; q <= kPairs; ++q)
                all = all && !m_relinkPending[q];
            if (all && m_adminRestartDone)
                closeWindow(QStringLiteral("admin"));
        });
    }
    // A tablet killed: its answers went with it.
    if (m_killed)
        m_linkAsked[4] = false;
}

// Every device, every match: as the rules score the balls, with nothing
// left to send.
bool Night::finalCheck()
{
    QElapsedTimer timer;
    timer.start();
    QStringList left;
    for (;;) {
        left.clear();
        int answered = 0;
        for (int d = 0; d <= kPairs; ++d)
            m_children[size_t(d)]->ask(QStringLiteral("outbox"), {}, [&, d](const QStringList& a) {
                ++answered;
                if (a.value(1) != QLatin1String("0") || a.value(2) != QLatin1String("0"))
                    left.append(QStringLiteral("%1 holds %2 unsent and %3 kept changes")
                                    .arg(deviceName(d), a.value(1), a.value(2)));
            });
        // A saturated admin answers late, not never: the same bound as the
        // matches' below.
        if (!spinUntil([&] { return answered == kPairs + 1; }, 120000)) {
            for (auto& child : m_children)
                child->forgetAnswers();
            fail(QStringLiteral("a device did not tell its outbox"));
            return false;
        }
        if (left.isEmpty() || timer.elapsed() > 120000)
            break;
        spinUntil([] { return false; }, 1000);
    }
    for (const QString& l : left)
        fail(l);

    QStringList wrong;
    for (int pass = 0; pass < 30; ++pass) {
        wrong.clear();
        int asked = 0, answered = 0;
        for (int d = 0; d <= kPairs; ++d)
            for (const auto& [id, oracle] : m_oracle.matches) {
                ++asked;
                m_children[size_t(d)]->ask(QStringLiteral("match"), {id}, [&, d, id = id](const QStringList& a) {
                    ++answered;
                    const QString text = a.mid(1).join(QLatin1Char(' '));
                    const Json json = Json::parse(text.toStdString(), nullptr, false);
                    if (json.is_discarded() || !json.is_object()) {
                        wrong.append(QStringLiteral("%1 lacks %2").arg(deviceName(d), id));
                        return;
                    }
                    const LeagueMatch held = LeagueMatch::fromJson(json);
                    const LeagueMatch& want = *m_oracle.find(id);
                    QString fault;
                    if (held.status != MatchStatus::completed)
                        fault = QStringLiteral("not finished");
                    else if (held.id != m_oracle.idOf(id))
                        fault = QStringLiteral("as %1, the admin started it as %2").arg(held.id, m_oracle.idOf(id));
                    else if (held.ownerDeviceId != kAdminId)
                        fault = QStringLiteral("owned by %1, not by the admin who started it")
                                    .arg(held.ownerDeviceId.value_or(QStringLiteral("nobody")));
                    for (int g = 0; g < kGames && fault.isEmpty(); ++g) {
                        if (g >= held.gameSets.size()) {
                            fault = QStringLiteral("no game %1").arg(g + 1);
                            break;
                        }
                        if (held.gameSets[g].isComplete != want.gameSets[g].isComplete)
                            fault = QStringLiteral("game %1 complete %2").arg(g + 1).arg(held.gameSets[g].isComplete);
                        for (int t = 0; t < 2 && fault.isEmpty(); ++t) {
                            const TeamGameScore have = held.gameSets[g].teamScores.value(t);
                            const TeamGameScore& ought = want.gameSets[g].teamScores[t];
                            if (have == ought)
                                continue;
                            fault = QStringLiteral("game %1 team %2 total %3, the rules %4")
                                        .arg(g + 1)
                                        .arg(t + 1)
                                        .arg(have.totalScore())
                                        .arg(ought.totalScore());
                            for (int f = 0; f < kFrames && f < have.frames.size(); ++f)
                                if (!(have.frames[f] == ought.frames[f])) {
                                    fault += QStringLiteral(" (frame %1 first differs: %2 vs %3)")
                                                 .arg(f + 1)
                                                 .arg(QString::fromStdString(have.frames[f].toJson().dump()),
                                                      QString::fromStdString(ought.frames[f].toJson().dump()));
                                    break;
                                }
                        }
                    }
                    if (!fault.isEmpty())
                        wrong.append(QStringLiteral("%1 holds %2 unlike the rules: %3").arg(deviceName(d), id, fault));
                });
            }
        if (!spinUntil([&] { return answered == asked; }, 120000)) {
            for (auto& child : m_children)
                child->forgetAnswers();
            fail(QStringLiteral("a device did not tell its matches"));
            return false;
        }
        if (wrong.isEmpty())
            break;
        spinUntil([] { return false; }, 2000);
    }
    for (const QString& w : wrong.mid(0, 10))
        fail(w);
    if (wrong.size() > 10)
        fail(QStringLiteral("... and %1 more matches unlike the rules").arg(wrong.size() - 10));
    return left.isEmpty() && wrong.isEmpty();
}

QStringList Night::scanLogs(int& allowed)
{
    QStringList unexpected;
    allowed = 0;
    m_slowReaders = 0;
    m_reports.clear();
    QByteArray logs[kPairs + 1];
    for (int d = 0; d <= kPairs; ++d) {
        QFile file(QDir(m_folder).filePath(deviceName(d) + QStringLiteral(".log")));
        if (file.open(QIODevice::ReadOnly))
            logs[d] = file.readAll();
    }
    const std::vector<SlowReaderClosing> closings = slowReaderClosings(logs[0]);
    m_slowReaders = int(closings.size());
    for (int d = 0; d <= kPairs; ++d) {
        // A sanitizer's report is one fault, kept whole for the terminal.
        QString rest = QString::fromUtf8(logs[d]);
        for (const QString& report : velmora::testing::sanitizerReports(rest)) {
            m_reports.append({d, report});
            unexpected.append(deviceName(d) + QStringLiteral(": ") + report.section(QLatin1Char('\n'), 0, 0));
            rest.remove(report);
        }
        const auto scheduled = [this, d](double at) {
            for (const Window& w : m_windows)
                if ((w.device < 0 || w.device == d) && at * 1e9 >= double(w.fromNs) - 1e9
                    && (w.toNs == 0 || at * 1e9 <= double(w.toNs) + 10e9))
                    return true;
            return false;
        };
        for (const QString& line : rest.split(QLatin1Char('\n'))) {
            switch (judgeNightLogLine(line, d == 0, closings, scheduled)) {
            case NightLineVerdict::fine: break;
            case NightLineVerdict::explained: ++allowed; break;
            case NightLineVerdict::fault:
                unexpected.append(deviceName(d) + QStringLiteral(": ") + line.trimmed());
                break;
            }
        }
    }
    return unexpected;
}

int Night::run()
{
    m_startNs = nowNs();
    m_lastProgressNs = m_startNs;
    for (int l = 1; l <= kLanes; ++l) {
        Lane lane;
        lane.number = l;
        lane.pair = (l + 1) / 2;
        lane.team = (l - 1) % 2 + 1;
        lane.pace.seed(m_options.seed + unsigned(l) * 31u);
        lane.next = live(0);
        m_lanes.push_back(std::move(lane));
    }
    m_pairs.resize(kPairs + 1);
    m_lanesDoneWithGame.assign(size_t(m_options.rounds * kGames), 0);
    for (int d = 0; d <= kPairs; ++d)
        m_children.push_back(makeChild(d));

    std::printf("soak: a league night of %d lanes, %d tablets, %d matches of %d games per pair, frames %d to %d of "
                "each game live, seed %u, in %s\n",
                kLanes, kPairs, m_options.rounds, kGames, m_options.playedFrames + 1, kFrames, m_options.seed,
                qPrintable(m_folder));
    std::fflush(stdout);
    // Starting under a loaded machine and sanitizers takes a while.
    constexpr int startMs = 300000;
    // Until every tablet has linked, the links' failed tries are expected.
    m_windows.push_back({QStringLiteral("start"), -1, m_startNs});
    startChild(0);
    if (!spinUntil([&] { return admin().started() || !admin().failure.isEmpty(); }, startMs) || !admin().started()) {
        fail(QStringLiteral("the admin did not start: ") + admin().failure);
        return 1;
    }
    for (int p = 1; p <= kPairs; ++p)
        startChild(p);
    if (!spinUntil(
            [&] {
                bool all = true;
                for (int p = 1; p <= kPairs; ++p)
                    all = all && tablet(p).started();
                return all;
            },
            startMs)) {
        fail(QStringLiteral("a tablet did not start"));
        return 1;
    }
    QTimer links;
    QObject::connect(&links, &QTimer::timeout, [this] { watchLinks(); });
    links.start(500);
    if (!spinUntil(
            [&] {
                bool all = true;
                for (int p = 1; p <= kPairs; ++p)
                    all = all && m_linked[p];
                return all;
            },
            startMs)) {
        fail(QStringLiteral("the tablets did not all link"));
        return 1;
    }
    closeWindow(QStringLiteral("start"));
    std::printf("soak: every device started and linked after %.0f s\n", secondsSince(m_startNs));
    std::fflush(stdout);

    // The admin starts the first night's matches; every device has them, with
    // their frames bowled before the night, before the first live ball.
    const qint64 quickStartNs = nowNs();
    QTimer starter;
    QObject::connect(&starter, &QTimer::timeout, [this] { startWaitingPairs(); });
    starter.start(50);
    if (!spinUntil(
            [&] {
                bool all = true;
                for (int p = 1; p <= kPairs; ++p)
                    all = all && m_pairs[size_t(p)].phase == Pair::playing;
                return all || !m_failures.isEmpty();
            },
            startMs)
        || !m_failures.isEmpty()) {
        fail(QStringLiteral("the admin's quick start did not bring the night's matches to every device"));
        return 1;
    }
    starter.stop();
    std::printf("soak: the admin's quick start made %d matches, on %s after %.1f s\n", m_quickStarted,
                m_options.playedFrames > 0 ? "every device with their frames bowled before the night" : "their tablets",
                secondsSince(quickStartNs));
    std::fflush(stdout);

    m_probe = std::make_unique<TvWatcher>(m_ports.tv);
    for (int p = 0; p <= kPairs; ++p)
        m_checkers.push_back(std::make_unique<TvWatcher>(m_ports.tv));
    for (int i = 0; i < 2 * kLanes; ++i)
        m_tvs.push_back(std::make_unique<Television>(m_ports.tv, i % kLanes + 1,
                                                     std::chrono::milliseconds(1500 * i / (2 * kLanes)), m_oracle));
    const qint64 playStart = nowNs();
    m_lastProgressNs = playStart;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [this] { tick(); });
    ticker.start(5);
    m_loop.exec();
    ticker.stop();
    const double playSeconds = secondsSince(playStart);
    for (auto& tv : m_tvs)
        tv->stop();
    // The probe's last answers come in.
    spinUntil(
        [&] {
            bool idle = m_probe->idle();
            for (const auto& checker : m_checkers)
                idle = idle && checker->idle();
            return idle;
        },
        70000);
    QCoreApplication::processEvents();

    bool good = !m_stall && finalCheck();
    links.stop();
    sampleMemory(m_endMemory, false);
    spinUntil(
        [&] {
            for (const auto& [d, m] : m_endMemory)
                if (m.heap == 0)
                    return false;
            return true;
        },
        30000);

    m_ending = true;
    for (auto& child : m_children)
        child->close();
    for (auto& child : m_children)
        if (child->process() && !child->process()->waitForFinished(60000)) {
            fail(deviceName(child->device()) + QStringLiteral(" did not end after its input closed"));
            child->kill();
        }
    m_probe.reset();
    m_checkers.clear();
    const std::map<int, Memory> fresh = good ? freshMemory() : std::map<int, Memory>{};

    // ---- Figures ----
    std::vector<double> toTv;
    for (const auto& [key, shown] : m_probeShown)
        if (const auto started = m_ballStarted.find(key); started != m_ballStarted.end())
            toTv.push_back(double(shown - started->second) / 1e6);
    int polls = 0, pollFailures = 0, pollFailuresCaused = 0;
    QStringList tvFaults;
    for (auto& tv : m_tvs) {
        polls += tv->polls;
        pollFailures += tv->failures;
        for (const qint64 at : tv->failedAt)
            for (const Window& w : m_windows)
                if (w.device < 0 && at >= w.fromNs - 1'000'000'000 && (w.toNs == 0 || at <= w.toNs + 10'000'000'000))
                    ++pollFailuresCaused;
        tvFaults += tv->faults;
        for (const auto& [lane, state] : tv->later)
            if (const QString fault = tvFault(state, m_oracle, false); !fault.isEmpty())
                tvFaults.append(QStringLiteral("lane %1: ").arg(lane) + fault);
    }
    for (const QString& f : tvFaults.mid(0, 10))
        fail(QStringLiteral("a TV showed a ball unlike the rules: ") + f);
    int allowed = 0;
    const QStringList unexpected = scanLogs(allowed);
    if (m_starved && m_slowReaders == 0)
        fail(QStringLiteral("the admin closed the stopped tablet's link, yet its log shows no slow reader's closing"));
    for (const QString& line : unexpected.mid(0, 20))
        fail(QStringLiteral("log: ") + line);
    if (unexpected.size() > 20)
        fail(QStringLiteral("... and %1 more error lines").arg(unexpected.size() - 20));

    QStringList memory;
    for (int d = 0; d <= kPairs; ++d) {
        const Memory base = m_baseMemory.count(d) ? m_baseMemory[d] : Memory{};
        const Memory end = m_endMemory.count(d) ? m_endMemory[d] : Memory{};
        const auto growth = [](qint64 from, qint64 to) {
            return from > 0 ? 100.0 * double(to - from) / double(from) : 0.0;
        };
        const Memory again = fresh.count(d) ? fresh.at(d) : Memory{};
        memory.append(QStringLiteral("%1 heap %2->%3 MB (%4%), RSS %5->%6 MB (%7%); started again: heap %8 MB, "
                                     "the night's %9% more")
                          .arg(deviceName(d))
                          .arg(double(base.heap) / 1024, 0, 'f', 1)
                          .arg(double(end.heap) / 1024, 0, 'f', 1)
                          .arg(growth(base.heap, end.heap), 0, 'f', 1)
                          .arg(double(base.rss) / 1024, 0, 'f', 0)
                          .arg(double(end.rss) / 1024, 0, 'f', 0)
                          .arg(growth(base.rss, end.rss), 0, 'f', 1)
                          .arg(double(again.heap) / 1024, 0, 'f', 1)
                          .arg(growth(again.heap, end.heap), 0, 'f', 1));
        // Figures, not checks. The heap grows all night as every match fills
        // up; the same club started afresh shows what the night left beyond
        // its data, but a fresh process has not yet built the buffers and
        // caches a night keeps for reuse (a few MB), and the sanitizer's
        // allocator counts its own keeping in.
    }
    QProcess uptime;
    uptime.start(QStringLiteral("uptime"));
    uptime.waitForFinished(5000);
    const int balls = kLanes * m_options.rounds * kGames * (kFrames - m_options.playedFrames) * kLineup * 2;

    std::printf("\nsoak: ---- the league night ----\n");
    std::printf("soak: %d lanes, %d matches of %d games on each of %d pairs (frames %d to %d live), seed %u; play "
                "%.0f s\n",
                kLanes, m_options.rounds, kGames, kPairs, m_options.playedFrames + 1, kFrames, m_options.seed,
                playSeconds);
    std::printf("soak: balls: %d entered on the tablets (%.0f a second), %d entered again after the kill\n", balls,
                double(balls) / playSeconds, m_resent);
    std::printf("soak: relays: every ball reached the admin and the 5 other tablets: %d ball relays checked\n",
                balls * kPairs);
    std::printf("soak: a tablet's ball to the admin's TV JSON: p50 %.1f ms, p95 %.1f ms, p99 %.1f ms, max %.1f ms "
                "(%zu balls probed, %d not seen)\n",
                percentile(toTv, 0.5), percentile(toTv, 0.95), percentile(toTv, 0.99), percentile(toTv, 1.0),
                toTv.size(), m_probeLost);
    std::printf("soak: TV polls: %d answered, %d failed (%d while the admin restarted, the others timed out or were "
                "closed under load), 24 televisions\n",
                polls, pollFailures, pollFailuresCaused);
    std::printf("soak: reconnects: %d tablet links lost and regained; admin down %.1f s\n", m_reconnects,
                m_adminUpNs > m_adminDownNs ? double(m_adminUpNs - m_adminDownNs) / 1e9 : 0.0);
    std::printf("soak: memory after the first game -> after the night:\n");
    for (const QString& m : memory)
        std::printf("soak:   %s\n", qPrintable(m));
    std::printf("soak: slow readers: %d links the admin closed for a tablet that fell behind (the tablets linked "
                "again; every ball checked above)\n",
                m_slowReaders);
    std::printf("soak: error lines in the logs: %d caused by the schedule or a slow reader's link, %d others\n",
                allowed, int(unexpected.size()));
    std::printf("soak: load: %s\n", uptime.readAllStandardOutput().trimmed().constData());
    if (!m_failures.isEmpty() || !good) {
        std::printf("soak: FAILED (%d faults):\n", int(m_failures.size()));
        for (const QString& f : m_failures)
            std::printf("soak:   %s\n", qPrintable(f));
        for (const Report& report : m_reports)
            std::printf("soak: ---- %s's sanitizer report ----\n%s\nsoak: ---- end of %s's report ----\n",
                        qPrintable(deviceName(report.device)), qPrintable(report.text),
                        qPrintable(deviceName(report.device)));
        std::fflush(stdout);
        return 1;
    }
    std::printf("soak: every match on the admin, on every tablet and on the TV equals the rules' scores\n");
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--role"))
        return roleMain(app, args);
    Options options;
    std::optional<int> played;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--rounds"))
            options.rounds = std::max(1, args.value(++i).toInt());
        else if (args[i] == QLatin1String("--seed"))
            options.seed = args.value(++i).toUInt();
        else if (args[i] == QLatin1String("--keep"))
            options.keep = args.value(++i);
        else if (args[i] == QLatin1String("--played"))
            played = std::clamp(args.value(++i).toInt(), 0, kFrames - 1);
        else if (args[i] == QLatin1String("--long")) {
            options.rounds = 12;
            options.playedFrames = 0;
        } else {
            std::fprintf(stderr,
                         "usage: league_night_soak [--rounds N] [--played FRAMES] [--seed S] [--keep DIR] [--long]\n");
            return 2;
        }
    }
    if (played)
        options.playedFrames = *played;
    std::signal(SIGPIPE, SIG_IGN);
    QTemporaryDir temporary;
    QString folder = temporary.path();
    if (!options.keep.isEmpty()) {
        QDir().mkpath(options.keep);
        folder = options.keep;
    }
    Night night(options, folder);
    const int result = night.run();
    if (result != 0 && options.keep.isEmpty()) {
        // A failed night's databases and logs are what tells why.
        temporary.setAutoRemove(false);
        std::printf("soak: the night's databases and logs are kept in %s\n", qPrintable(folder));
        std::fflush(stdout);
    }
    return result;
}
