// LinkWithSetup/<matches>: a scorer tablet links to an admin device holding
// the storage benchmarks' club (finished three-game matches, 300 bowlers),
// on the real parts: both stores over SQLite files, the LAN transport on
// 127.0.0.1, the tablet in its own process (this program, started with
// --tablet). The admin greets the link with the snapshot and then the setup.
// Wall time from the tablet's start until its store holds every match
// (snapshot_ms) and until it has installed the setup (setup_ms). Counters:
// setup_kb (the setup line before sealing; sealed it is a third larger),
// setup_build_ms (the admin's store building that line, on its event
// loop), snapshot_mb (the snapshot line before sealing).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "../tests/data/lan_test_support.h"
#include "../tests/data/storage_club_fixture.h"
#include "../tests/programs/live_road_setup.h"
#include "data/transport/lan_framing.h"
#include "data/transport/lan_records.h"
#include "state/device_pairing.h"

using namespace velmora;
using namespace velmora::live_road;

namespace {

constexpr int kMaxWaitMs = 600000;

// The club as one of its devices holds it before the link: the admin all of
// it, the tablet only the club and the two device records.
AppSnapshot benchClub(bool admin, const Ports& ports, int matches)
{
    const AppSnapshot whole = velmora::testing::makeClub(admin ? matches : 0, admin ? 300 : 0);
    AppSnapshot s = admin ? whole : AppSnapshot::empty();
    const AppSnapshot named = clubSnapshot(admin, ports);
    s.hasCompletedWelcome = true;
    s.club.id = whole.club.id;
    s.club.name = whole.club.name;
    s.club.numberOfLanes = named.club.numberOfLanes;
    s.applicationSettings.syncPort = ports.sync;
    s.applicationSettings.tvDisplayPort = ports.tv;
    s.deviceAccess = named.deviceAccess;
    s.devices = named.devices;
    return s;
}

// The tablet: prints "snapshot <ms>" once its store holds every match and
// "setup <ms>" once it has installed the setup, from its start.
int runTablet(const Ports& ports, const QString& secret, int matches)
{
    QElapsedTimer timer;
    timer.start();
    QTemporaryDir folder;
    Device tablet = QCoro::waitFor(startClubDevice(benchClub(false, ports, matches), ports, folder.path(),
                                                   QStringLiteral("tablet.db"), {{kTabletId, secret}}));
    bool snapshotSeen = false;
    const bool done = lantest::waitUntil(
        [&] {
            if (!snapshotSeen && int(tablet.store->matchRecords().size()) >= matches) {
                snapshotSeen = true;
                std::printf("snapshot %lld\n", static_cast<long long>(timer.elapsed()));
                std::fflush(stdout);
            }
            return snapshotSeen && tablet.store->lastSetupReceivedAt().has_value();
        },
        kMaxWaitMs);
    if (!done)
        return 1;
    std::printf("setup %lld\n", static_cast<long long>(timer.elapsed()));
    std::fflush(stdout);
    tablet.store->dispose();
    lantest::waitUntil([] { return false; }, 500);
    return 0;
}

std::optional<double> reported(const QByteArray& output, const QByteArray& key)
{
    for (const QByteArray& line : output.split('\n'))
        if (line.startsWith(key + ' ') && output.contains(line + '\n'))
            return line.mid(key.size() + 1).trimmed().toDouble();
    return std::nullopt;
}

void BM_LinkWithSetup(benchmark::State& state)
{
    const int matches = int(state.range(0));
    QTemporaryDir folder;
    const Ports ports{lantest::freeTcpPort(), lantest::freeUdpPort(), lantest::freeTcpPort()};
    const QString secret = DevicePairing::newSecret();
    Device admin = QCoro::waitFor(startClubDevice(benchClub(true, ports, matches), ports, folder.path(),
                                                  QStringLiteral("admin.db"), {{kTabletId, secret}}));
    const ClubTransportBinding& binding = *admin.transport->binding();
    QElapsedTimer building;
    building.start();
    const std::string setupText = envelopeWith("setup", "setup", binding.buildSetupSyncJson()).dump();
    const double setupBuildMs = double(building.nsecsElapsed()) / 1e6;
    const double snapshotMb =
        double(lan_records::snapshotEnvelopeText("snapshot", binding.buildSnapshot()).size()) / (1024.0 * 1024.0);

    double snapshotMs = 0, setupMs = 0;
    for (auto _ : state) {
        QProcess tabletProcess;
        tabletProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tabletProcess.start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--tablet"), QString::number(ports.sync), QString::number(ports.discovery),
                             QString::number(ports.tv), secret, QString::number(matches)});
        QByteArray output;
        const bool synced = lantest::waitUntil(
            [&] {
                output += tabletProcess.readAllStandardOutput();
                return reported(output, "setup") || tabletProcess.state() == QProcess::NotRunning;
            },
            kMaxWaitMs);
        output += tabletProcess.readAllStandardOutput();
        if (!synced || !reported(output, "setup") || !reported(output, "snapshot")) {
            std::fprintf(stderr, "tablet said: %s\n", output.constData());
            state.SkipWithError("the tablet did not sync");
            break;
        }
        snapshotMs = *reported(output, "snapshot");
        setupMs = *reported(output, "setup");
        state.SetIterationTime(setupMs / 1000.0);
        tabletProcess.waitForFinished(30000);
        lantest::waitUntil([&] { return admin.transport->authenticatedDeviceIds().isEmpty(); }, 10000);
    }
    state.counters["setup_kb"] = double(setupText.size()) / 1024.0;
    state.counters["setup_build_ms"] = setupBuildMs;
    state.counters["snapshot_mb"] = snapshotMb;
    state.counters["snapshot_ms"] = snapshotMs;
    state.counters["setup_ms"] = setupMs;
    admin.store->dispose();
    lantest::waitUntil([] { return false; }, 500);
}
BENCHMARK(BM_LinkWithSetup)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 7 && std::strcmp(argv[1], "--tablet") == 0)
        return runTablet(Ports{std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4])},
                         QString::fromLatin1(argv[5]), std::atoi(argv[6]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
