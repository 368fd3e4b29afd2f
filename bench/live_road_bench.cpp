// The live road on loopback with a club of years of matches: the admin
// device and the scorer tablet of lane pair 1 are two processes of this
// program (started with --role admin|tablet), each with its own SQLite file
// of the club, linked over the real LAN transport; the admin serves the TV
// pages. Twelve televisions poll the club's twelve live lanes every 1.5 s,
// as the TV page does, their first polls spread over one interval.
//   TabletBallToAdmin/<matches>  a ball recorded by the tablet's command
//       (what a click on the score sheet runs) until
//       - the admin's TV JSON shows it: a TV request sent by the admin's
//         process as soon as its store holds the ball (tv_p50_ms,
//         tv_p95_ms; the iteration time), and
//       - the admin's save that holds it is written (save_p50_ms,
//         save_p95_ms; remote changes are saved together after 300 ms).
//       Also the command itself, the tablet's own durable commit included
//       (tablet_command_p50_ms, _p95_ms), from its end to the admin's TV
//       JSON (command_end_to_tv_p95_ms), and the televisions' own polls
//       (tv_poll_p95_ms, tv_poll_failures).
//   TabletTapToAdminSheet/<matches>  both devices as windowed processes
//       (offscreen) with the match's live score sheet open: the tablet's
//       score pad opened on the next cell and its outcome button clicked
//       (a synthesised press and release) until the admin's sheet has
//       flushed the repaint that shows the ball, nothing more pending and
//       its picture equal to the settled one (sheet_p50_ms, sheet_p95_ms;
//       the iteration time); the ball in the admin's store on the way
//       (admin_store_p95_ms). Goal: p95 under 50 ms.
//       The admin's window waits until the link's notice has gone before
//       timing, and a notice at its foot is left out of the comparison.
//   AdminAtWorkCommitOneBall, AdminAtWorkScreen/<0 sheet, 1 lane display>
//       the admin itself in this process with its real work going on: the
//       club's SQLite file, the TV server answering 24 televisions, the LAN
//       host relaying to a linked tablet process; a ball entered through
//       recordAttempt, awaited to its end (wall, ui_cpu_*), or timed to the
//       screen's flushed picture as the screen benchmarks are
//       (screen_timing.h; goals: sheet 8 ms, lane display 8 ms one row).
//   FloorLineRoundTripAndCommit  one sealed line round trip plus one durable
//       commit of one row, in this process (median_us, p95_us)
//   ActiveLaneDisplayStates      12 live lanes in a club of 2,000 matches
// Times across the processes come from the one monotonic clock. Run a
// Release build by hand.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMouseEvent>
#include <QProcess>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string_view>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "../tests/data/storage_club_fixture.h"
#include "../tests/programs/live_road_setup.h"
#include "../tests/programs/loopback_http.h"
#include "bench_support.h"
#include "data/persistence/sqlite_connection.h"
#include "data/repositories/outbox_sync_service.h"
#include "data/security/lan_crypto.h"
#include "data/security/record_cipher.h"
#include "l10n/app_localizations.h"
#include "screen_timing.h"
#include "screens/scoring/game_scoring_screen.h"
#include "screens/scoring/lane_display_screen.h"
#include "screens/scoring/score_pad.h"
#include "screens/shell/main_window.h"
#include "screens/shell/velmora_app.h"
#include "screens/shell/wake_lock.h"
#include "state/device_pairing.h"
#include "storage_bench_club.h"
#include "utils/scoring_utils.h"
#include "widgets/modal_overlay.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"
#include "widgets/score_sheet/score_sheet_grid.h"

using namespace velmora;
using velmora::bench::run;
using namespace velmora::live_road;
using velmora::loopback::freePort;
using velmora::loopback::getBody;

namespace {

using Clock = std::chrono::steady_clock;

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

bool spinUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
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

void report(benchmark::State& state, std::vector<double> samples)
{
    if (samples.empty())
        return;
    state.counters["median_us"] = percentile(samples, 0.5);
    state.counters["p95_us"] = percentile(samples, 0.95);
}

// ---- The club of the road ---------------------------------------------------------

// The live night (two teams, one match on lane pair 1) in a club that also
// holds `matches` finished matches of four other leagues, five of them
// still in play on lane pairs 2 to 6: twelve live lanes.
AppSnapshot roadClub(bool admin, const Ports& ports, int matches)
{
    AppSnapshot club = clubSnapshot(admin, ports);
    if (matches <= 0)
        return club;
    const AppSnapshot past = testing::makeClub(matches, bench::clubPlayers);
    // The fixture's team and league ids would meet the live night's.
    const auto past_ = [](const QString& id) { return QStringLiteral("past-") + id; };
    for (auto [id, league] : past.leagues) {
        league.id = past_(id);
        league.clubId = kClubId;
        for (QString& team : league.teamIds)
            team = past_(team);
        club.leagues.insert({league.id, league});
    }
    for (auto [id, team] : past.teams) {
        team.id = past_(id);
        team.leagueId = past_(team.leagueId);
        club.teams.insert({team.id, team});
    }
    for (auto [id, player] : past.players) {
        if (player.teamId)
            player.teamId = past_(*player.teamId);
        club.players.insert({id, player});
    }
    for (auto [id, membership] : past.memberships) {
        membership.teamId = past_(membership.teamId);
        membership.leagueId = past_(membership.leagueId);
        club.memberships.insert({id, membership});
    }
    for (auto [id, match] : past.matches) {
        if (match.leagueId)
            match.leagueId = past_(*match.leagueId);
        match.team1Id = past_(match.team1Id);
        match.team2Id = past_(match.team2Id);
        for (MatchGame& game : match.gameSets)
            for (TeamGameScore& score : game.teamScores)
                score.teamId = past_(score.teamId);
        const int n = id.mid(6).toInt();
        if (n >= 1 && n <= 5) { // lane pairs 2 to 6
            match.status = MatchStatus::inProgress;
            match.completedAt.reset();
            match.gameSets.last().isComplete = false;
        }
        club.matches.insert({id, match});
    }
    return club;
}

// Tells when each save handed to the repository has been written.
class TimedRepository : public AppRepository {
public:
    using Written = std::function<void(qint64 calledNs, qint64 writtenNs)>;
    TimedRepository(std::shared_ptr<AppRepository> inner, Written written)
        : m_inner(std::move(inner)), m_written(std::move(written))
    {
    }
    QCoro::Task<AppSnapshot> loadSnapshot() override { co_return co_await m_inner->loadSnapshot(); }
    QCoro::Task<> saveSnapshot(AppSnapshot snapshot) override
    {
        const qint64 called = nowNs();
        co_await m_inner->saveSnapshot(std::move(snapshot));
        m_written(called, nowNs());
    }
    QCoro::Task<> saveChanges(SnapshotChanges changes) override
    {
        const qint64 called = nowNs();
        co_await m_inner->saveChanges(std::move(changes));
        m_written(called, nowNs());
    }
    QCoro::Task<> close() override { co_await m_inner->close(); }
    bool lastLoadSetAsideUnreadableData() const override { return m_inner->lastLoadSetAsideUnreadableData(); }

private:
    std::shared_ptr<AppRepository> m_inner;
    Written m_written;
};

QCoro::Task<Device> startRoadDevice(bool admin, Ports ports, QString folder, QString secret, int matches,
                                    TimedRepository::Written written)
{
    Device device;
    device.database = std::make_shared<LocalDatabase>(QDir(folder).filePath(admin ? "admin.db" : "tablet.db"),
                                                      std::make_shared<InMemoryRecordKeyStore>());
    device.transport = std::make_shared<LanClubTransport>(transportConfig(admin, ports));
    std::shared_ptr<AppRepository> repository =
        std::make_shared<SqliteAppRepository>(device.database, std::make_shared<InMemoryLegacyPreferences>());
    auto paired = std::make_shared<InMemoryPairedDeviceRepository>();
    auto secrets = std::make_shared<InMemoryProvisioningSecretStore>();
    if (admin) {
        PairedDeviceRecord record{kTabletId, kClubId, secret, QStringLiteral("2026-03-01T12:00:00")};
        co_await paired->upsert(std::move(record));
    } else {
        co_await secrets->write(kClubId, kTabletId, secret);
    }
    co_await repository->saveSnapshot(roadClub(admin, ports, matches));
    if (written)
        repository = std::make_shared<TimedRepository>(std::move(repository), std::move(written));

    AppPersistenceServices services{repository,
                                    std::make_shared<LocalOutboxSyncService>(device.database),
                                    std::make_shared<NoopDisplayPublisher>(),
                                    device.transport,
                                    paired,
                                    secrets};
    AppStoreOptions options;
    // The admin runs as in the program (TV server, timers); its TV pages are
    // served on 127.0.0.1 and the address it would show is never contacted.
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

// ---- The two roles ----------------------------------------------------------------

std::mutex outputLock;
// Marks the roles' answers among the log lines on their output.
constexpr const char* answerMark = "road: ";

void answer(const QString& line)
{
    const std::lock_guard lock(outputLock);
    std::printf("%s%s\n", answerMark, qPrintable(line));
    std::fflush(stdout);
}

struct Ball {
    int team = 1;
    int game = 0;
    int frame = 0;
    int row = 0;
    QString shown; // "<ball1>|<ball2>"
};

QString marksIn(const LeagueMatch& match, const Ball& ball)
{
    if (ball.game >= match.gameSets.size())
        return QString();
    const TeamGameScore& score = match.gameSets[ball.game].teamScores.value(ball.team - 1);
    if (ball.frame >= score.frames.size() || ball.row >= score.frames[ball.frame].attempts.size())
        return QString();
    const BowlerAttempt& a = score.frames[ball.frame].attempts[ball.row];
    return a.ball1Result + QLatin1Char('|') + a.ball2Result;
}

// The admin's own television: once the store holds the awaited ball it asks
// the admin's TV server for the ball's lane, as a TV polling at that moment
// would, and tells when the answer shows it. Its own thread, so the admin's
// window thread only serves.
class TvProbe {
public:
    explicit TvProbe(int port) : m_port(port), m_thread([this] { loop(); }) {}
    ~TvProbe()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void look(const Ball& ball)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_ball = ball;
        }
        m_wake.notify_all();
    }

private:
    void loop()
    {
        int fd = -1;
        for (;;) {
            Ball ball;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || m_ball; });
                if (m_stop)
                    break;
                ball = *std::exchange(m_ball, std::nullopt);
            }
            const std::string target = "/api/lane/lane_" + std::to_string(ball.team);
            const qint64 giveUp = nowNs() + 5'000'000'000;
            bool shown = false;
            while (!shown && nowNs() < giveUp) {
                if (const std::optional<std::string> body = getBody(fd, m_port, target, 5)) {
                    const Json lane = Json::parse(*body, nullptr, false);
                    // A ball that ends a game moves the lane on to the next one.
                    const int game = lane.is_object() && lane.contains("currentGameNumber")
                                             && lane["currentGameNumber"].is_number_integer()
                                         ? lane["currentGameNumber"].get<int>()
                                         : 0;
                    shown = game > ball.game + 1
                            || (game == ball.game + 1 && turnMarks(lane, ball.frame, ball.row) == ball.shown);
                }
                if (!shown)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            answer(shown ? QStringLiteral("tv %1").arg(nowNs()) : QStringLiteral("error the TV did not show the ball"));
        }
        if (fd >= 0)
            ::close(fd);
    }

    int m_port;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Ball> m_ball;
    bool m_stop = false;
    std::thread m_thread;
};

// What the admin waits for: the ball in its store (then its TV is asked),
// then the first save called after that completing.
struct AdminWatch {
    std::optional<Ball> ball;
    qint64 heldNs = 0;
};

// Commands, one a line on the input, each answered with one line:
//   tablet: linked                               -> linked yes|no
//           ball <team> <game> <frame> <row> <mark> <1|2> -> done <startNs> <endNs>
//   admin:  expect <team> <game> <frame> <row> <ball1>|<ball2> -> ok,
//           later "tv <ns>" and "saved <ns>"
// Both say "started" once their store is up, and end when the input closes.
// Arguments: admin|tablet, data folder, sync, discovery and TV port,
// pairing secret, matches of the club.
int roleMain(QCoreApplication& app, const QStringList& args)
{
    if (args.size() != 9)
        return 2;
    const bool admin = args[2] == QLatin1String("admin");
    const QString folder = args[3];
    const Ports ports{args[4].toInt(), args[5].toInt(), args[6].toInt()};
    const QString secret = args[7];
    const int matches = args[8].toInt();

    auto device = std::make_shared<Device>();
    auto watch = std::make_shared<AdminWatch>();
    std::unique_ptr<TvProbe> probe;
    if (admin)
        probe = std::make_unique<TvProbe>(ports.tv);
    TimedRepository::Written written;
    if (admin)
        written = [watch](qint64 called, qint64 writtenNs) {
            if (watch->ball && watch->heldNs > 0 && called >= watch->heldNs) {
                watch->ball.reset();
                answer(QStringLiteral("saved %1").arg(writtenNs));
            }
        };
    [](std::shared_ptr<Device> target, Ports p, QString folder, QString secret, int matches,
       TimedRepository::Written written) -> QCoro::Task<> {
        try {
            Device started = co_await startRoadDevice(written != nullptr, p, folder, secret, matches, written);
            *target = std::move(started);
            answer(QStringLiteral("started"));
        } catch (const std::exception& e) {
            answer(QStringLiteral("error ") + QString::fromUtf8(e.what()));
        }
    }(device, ports, folder, secret, matches, written);

    auto tabletCommand = [](std::shared_ptr<Device> device, QStringList words) -> QCoro::Task<> {
        const Ball ball{words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt(), QString()};
        const std::optional<ScoreOutcome> outcome = outcomeForMark(words[5]);
        if (!outcome) {
            answer(QStringLiteral("error unknown mark"));
            co_return;
        }
        const QString bowler = bowlerId(ball.team, ball.row + 1);
        const BowlerAttempt attempt = words[6] == QLatin1String("2") ? buildSecondBallAttempt(bowler, *outcome)
                                                                     : buildFirstBallAttempt(bowler, *outcome);
        const qint64 start = nowNs();
        try {
            co_await device->store->recordAttempt(attempt, ball.frame, ball.game, ball.row, kMatchId,
                                                  ball.team == 1 ? kTeam1 : kTeam2);
        } catch (const std::exception& e) {
            answer(QStringLiteral("error ") + QString::fromUtf8(e.what()));
            co_return;
        }
        answer(QStringLiteral("done %1 %2").arg(start).arg(nowNs()));
    };

    QMetaObject::Connection watching;
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            if (device->store)
                device->store->dispose();
            QTimer::singleShot(200, &app, &QCoreApplication::quit);
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QStringList words =
                QString::fromUtf8(pending.left(end)).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            pending.remove(0, end + 1);
            const QString command = words.value(0);
            if (words.isEmpty()) {
                continue;
            } else if (!device->store) {
                answer(QStringLiteral("error not started"));
            } else if (command == QLatin1String("linked")) {
                const bool linked = device->transport->isConnected() && device->transport->hostProven();
                answer(linked ? QStringLiteral("linked yes") : QStringLiteral("linked no"));
            } else if (!admin && command == QLatin1String("ball") && words.size() == 7) {
                tabletCommand(device, words);
            } else if (admin && command == QLatin1String("expect") && words.size() == 6) {
                if (!watching) {
                    AppStore* store = device->store.get();
                    TvProbe* tv = probe.get();
                    watching = QObject::connect(store, &AppStore::changed, store, [store, tv, watch] {
                        if (!watch->ball || watch->heldNs > 0)
                            return;
                        const auto match = store->matchRecords().find(kMatchId);
                        if (match == store->matchRecords().end()
                            || marksIn(match->second, *watch->ball) != watch->ball->shown)
                            return;
                        watch->heldNs = nowNs();
                        tv->look(*watch->ball);
                    });
                }
                watch->ball = Ball{words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt(), words[5]};
                watch->heldNs = 0;
                answer(QStringLiteral("ok"));
            } else {
                answer(QStringLiteral("error ") + words.join(QLatin1Char(' ')));
            }
        }
    });
    const int code = app.exec();
    probe.reset();
    return code;
}

// ---- The tap on the tablet's score pad to the admin's sheet --------------------------

class NoWakeLock final : public WakeLock {
public:
    void enable() override {}
    void disable() override {}
};

// The device's window over its started store, with the live score sheet of
// the night's match on top.
struct SheetWindow {
    std::unique_ptr<QMainWindow> window;
    VelmoraApp* app = nullptr;
    GameScoringScreen* sheet = nullptr;

    explicit SheetWindow(std::unique_ptr<AppStore> store)
    {
        VelmoraAppOptions options;
        options.testRun = true;
        auto given = std::make_shared<std::unique_ptr<AppStore>>(std::move(store));
        options.createStore = [given] { return std::move(*given); };
        options.startStore = [](AppStore&) -> QCoro::Task<> { co_return; };
        options.wakeLock = std::make_unique<NoWakeLock>();
        QImage header(1920, 823, QImage::Format_RGB32);
        header.fill(QColor(0x0D47A1));
        options.splashHeader = header;
        window = createMainWindow(std::move(options));
        app = qobject_cast<VelmoraApp*>(window->centralWidget());
        window->resize(1400, 1000);
        window->show();
        spinUntil([&] { return app->navigator()->currentPage() != nullptr; });
        sheet = new GameScoringScreen(app->context(), kMatchId, 0);
        app->navigator()->push(sheet);
        spinUntil([&] { return sheet->isVisible(); });
    }
};

// Times the end of each flush of a window's backing store: the window's
// update requests (paint and flush) are delivered from here.
class FlushClock : public QObject {
public:
    explicit FlushClock(QWidget* window) : m_window(window) { window->installEventFilter(this); }
    qint64 lastNs = 0;
    int flushes = 0;

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (target != m_window || event->type() != QEvent::UpdateRequest || m_inside)
            return false;
        m_inside = true;
        QCoreApplication::sendEvent(target, event);
        m_inside = false;
        lastNs = nowNs();
        ++flushes;
        return true;
    }

private:
    QWidget* m_window;
    bool m_inside = false;
};

// A left press and release in the middle of a widget's rectangle `area`.
void clickAt(QWidget* widget, const QRect& area)
{
    const QPointF at = QRectF(area).center();
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// The cell of a turn on the sheet, in the grid's coordinates.
std::optional<QRect> cellRect(ScoreSheetGrid* grid, const QString& teamId, int row, int frame)
{
    const QString key = QStringLiteral("attempt-%1-%2-%3").arg(teamId).arg(row).arg(frame);
    QAccessibleInterface* table = grid ? QAccessible::queryAccessibleInterface(grid) : nullptr;
    for (int i = 0; table && i < table->childCount(); ++i)
        if (QAccessibleInterface* cell = table->child(i); cell && cell->text(QAccessible::UserText) == key)
            return QRect(grid->mapFromGlobal(cell->rect().topLeft()), cell->rect().size());
    return std::nullopt;
}

// The balls a turn holds in the store.
int ballsIn(const AppStore& store, int team, int frame, int row)
{
    const auto match = store.matchRecords().find(kMatchId);
    if (match == store.matchRecords().end() || match->second.gameSets.isEmpty())
        return 0;
    const TeamGameScore& score = match->second.gameSets[0].teamScores.value(team - 1);
    if (frame >= score.frames.size() || row >= score.frames[frame].attempts.size())
        return 0;
    return score.frames[frame].attempts[row].ballsRecorded;
}

// The two windowed roles, commands one a line on the input:
//   tablet-pad:  tap <team> <frame> <row> <outcome label> -> the cell is
//                clicked, and once the pad shows, its outcome button:
//                "tapped <ns>" (the press of the button)
//   admin-sheet: expect <team> <frame> <row> <balls> -> ok, later
//                "sheet <flushed ns> <held ns>": the end of the sheet's
//                flush that shows the ball, once nothing more is pending
//                and the picture equals the settled one
//   both:        linked -> linked yes|no
//                held <team> <frame> <row> -> "held <balls>" the store holds
//                calm -> "calm" once the event loop, the database and the
//                pools are idle (the admin also waits for the link's notice
//                to go)
int sheetRoleMain(QApplication& app, const QStringList& args)
{
    if (args.size() != 9)
        return 2;
    const bool admin = args[2] == QLatin1String("admin-sheet");
    const QString folder = args[3];
    const Ports ports{args[4].toInt(), args[5].toInt(), args[6].toInt()};
    const QString secret = args[7];
    const int matches = args[8].toInt();
    QApplication::setCursorFlashTime(0);

    Device device;
    try {
        device = run(startRoadDevice(admin, ports, folder, secret, matches, {}));
    } catch (const std::exception& e) {
        answer(QStringLiteral("error ") + QString::fromUtf8(e.what()));
        return 1;
    }
    AppStore* store = device.store.get();
    auto window = std::make_unique<SheetWindow>(std::move(device.store));
    FlushClock clock(window->window.get());
    bench::EventWatch watch;
    bench::settleAll(watch);
    answer(QStringLiteral("started"));

    struct Expected {
        int team = 0, frame = 0, row = 0, balls = 0;
        qint64 heldNs = 0;
        int flushesAtHeld = 0;
    };
    std::optional<Expected> expected;
    int changes = 0;
    QObject::connect(store, &AppStore::changed, store, [&changes] { ++changes; });
    // The ball is in the admin's store: the sheet's refresh is on its way.
    const auto finish = [&] {
        bench::runUntilIdle(watch);
        const Expected held = *std::exchange(expected, std::nullopt);
        if (clock.flushes == held.flushesAtHeld) {
            answer(QStringLiteral("error the sheet did not repaint"));
            return;
        }
        const qint64 flushedNs = clock.lastNs;
        QWidget* shown = window->window.get();
        // A notice at the window's foot ("device-tablet connected.") comes
        // and goes on a timer of its own, whatever the sheet does: its area
        // is left out of the comparison. It once went away between the two
        // pictures and failed the run as a stale sheet; one hidden since the
        // last paint is still in the timed picture, so its area is left out
        // whether it is shown now or not.
        const NoticeHost* notices = NoticeHost::of(shown);
        const auto noticeArea = [&] {
            return notices ? QRect(notices->mapTo(shown, QPoint()), notices->size()) : QRect();
        };
        const QRect noticeAtTimed = noticeArea();
        const QImage timed = bench::windowPicture(shown);
        const int changesAtTimed = changes;
        bench::settleAll(watch);
        shown->repaint();
        const QImage settled = bench::windowPicture(shown);
        const QRect notice = noticeAtTimed | noticeArea();
        QRect where;
        for (int y = 0; y < settled.height(); ++y)
            for (int x = 0; x < settled.width(); ++x)
                if (settled.pixel(x, y) != timed.pixel(x, y) && !notice.contains(x, y))
                    where |= QRect(x, y, 1, 1);
        if (settled.size() != timed.size() || !where.isEmpty()) {
            if (const QString shots = qEnvironmentVariable("VELMORA_BENCH_SHOTS"); !shots.isEmpty()) {
                timed.save(shots + QStringLiteral("/tap_timed.png"));
                settled.save(shots + QStringLiteral("/tap_settled.png"));
            }
            answer(QStringLiteral("error the sheet's picture was stale: %1,%2 %3x%4 differ, %5 store changes after")
                       .arg(where.x())
                       .arg(where.y())
                       .arg(where.width())
                       .arg(where.height())
                       .arg(changes - changesAtTimed));
            return;
        }
        answer(QStringLiteral("sheet %1 %2").arg(flushedNs).arg(held.heldNs));
    };
    if (admin)
        QObject::connect(store, &AppStore::changed, store, [&] {
            if (!expected || expected->heldNs > 0
                || ballsIn(*store, expected->team, expected->frame, expected->row) < expected->balls)
                return;
            expected->heldNs = nowNs();
            expected->flushesAtHeld = clock.flushes;
            QTimer::singleShot(0, &app, finish);
        });

    const auto tap = [&](int team, int frame, int row, const QString& label) {
        const QString teamId = team == 1 ? kTeam1 : kTeam2;
        ScoreSheetGrid* grid = window->sheet->findChild<ScoreSheetGrid*>(QStringLiteral("scorecard-grid-") + teamId);
        // The pad of the last ball closes as its command starts.
        spinUntil([&] { return !qobject_cast<ScorePad*>(window->app->overlay()->topContent()); });
        const std::optional<QRect> cell = cellRect(grid, teamId, row, frame);
        if (!cell) {
            answer(QStringLiteral("error no cell"));
            return;
        }
        clickAt(grid, *cell);
        ScorePad* pad = nullptr;
        spinUntil([&] { return (pad = qobject_cast<ScorePad*>(window->app->overlay()->topContent())) != nullptr; });
        if (!pad) {
            answer(QStringLiteral("error no pad"));
            return;
        }
        bench::runUntilIdle(watch);
        auto* button = pad->findChild<QAbstractButton*>(QStringLiteral("outcome-") + label);
        if (!button || !button->isVisible()) {
            answer(QStringLiteral("error no button ") + label);
            return;
        }
        const qint64 pressed = nowNs();
        clickAt(button, button->rect());
        answer(QStringLiteral("tapped %1").arg(pressed));
    };

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QStringList words =
                QString::fromUtf8(pending.left(end)).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            pending.remove(0, end + 1);
            const QString command = words.value(0);
            if (command == QLatin1String("linked")) {
                const bool linked = device.transport->isConnected() && device.transport->hostProven();
                answer(linked ? QStringLiteral("linked yes") : QStringLiteral("linked no"));
            } else if (!admin && command == QLatin1String("tap") && words.size() == 5) {
                // Out of the input's handler: the tap runs the event loop.
                QTimer::singleShot(
                    0, &app, [&tap, words] { tap(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4]); });
            } else if (admin && command == QLatin1String("expect") && words.size() == 5) {
                expected = Expected{words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt()};
                answer(QStringLiteral("ok"));
            } else if (command == QLatin1String("held") && words.size() == 4) {
                answer(QStringLiteral("held %1").arg(
                    ballsIn(*store, words[1].toInt(), words[2].toInt(), words[3].toInt())));
            } else if (command == QLatin1String("calm")) {
                // The link's opening exchange has been handled, and on the
                // admin timing starts once the link's notice has gone.
                QTimer::singleShot(0, &app, [&] {
                    const NoticeHost* notices = NoticeHost::of(window->window.get());
                    if (admin)
                        spinUntil(
                            [&] {
                                return !notices
                                       || (notices->currentText().isEmpty() && notices->pendingTexts().isEmpty());
                            },
                            30000);
                    bench::settleAll(watch);
                    answer(QStringLiteral("calm"));
                });
            } else {
                answer(QStringLiteral("error ") + words.join(QLatin1Char(' ')));
            }
        }
    });
    const int code = app.exec();
    window.reset();
    return code;
}

// ---- The driver ---------------------------------------------------------------------

// One role of the road in a child process of this program.
class RoleProcess {
public:
    RoleProcess(const QString& role, const QString& folder, const Ports& ports, const QString& secret, int matches)
        : m_log(QDir(folder).filePath(role + QStringLiteral(".log")))
    {
        m_process.setStandardErrorFile(m_log);
        // The link's own lines (hellos, refusals, drops) explain a ball that
        // never arrived.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("velmora.lan.info=true"));
        m_process.setProcessEnvironment(environment);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--role"), role, folder, QString::number(ports.sync),
                         QString::number(ports.discovery), QString::number(ports.tv), secret,
                         QString::number(matches)});
        m_process.waitForStarted();
    }
    ~RoleProcess()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(20000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    void send(const QString& line) { m_process.write(line.toUtf8() + '\n'); }
    // The next answer it gives (its log lines share the output); "" when
    // none came in time.
    QString next(int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            while (!m_process.canReadLine()) {
                const qint64 left = timeoutMs - timer.elapsed();
                if (left <= 0 || !m_process.waitForReadyRead(int(left)))
                    return QString();
            }
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith(answerMark))
                return QString::fromUtf8(line.mid(qsizetype(std::strlen(answerMark))));
            m_said = (m_said + line + '\n').right(600);
        }
    }
    // The same while this process's own event loop goes on (an admin
    // device in this process must answer the tablet meanwhile).
    QString nextSpinning(int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            while (!m_process.canReadLine()) {
                if (timer.elapsed() > timeoutMs || m_process.state() == QProcess::NotRunning)
                    return QString();
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            }
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith(answerMark))
                return QString::fromUtf8(line.mid(qsizetype(std::strlen(answerMark))));
            m_said = (m_said + line + '\n').right(600);
        }
    }
    // The end of its log, for a failure.
    QString logTail() const
    {
        QFile file(m_log);
        const QByteArray errors = file.open(QIODevice::ReadOnly) ? file.readAll().right(1500) : QByteArray();
        return QString::fromUtf8(m_said + errors);
    }

private:
    QString m_log;
    QByteArray m_said;
    QProcess m_process;
};

// Televisions polling their lanes every `interval` over kept-alive
// connections, the first polls spread over one interval, on a thread.
class Televisions {
public:
    Televisions(int port, int lanes, std::chrono::milliseconds interval)
        : m_thread([this, port, lanes, interval] { loop(port, lanes, interval); })
    {
    }
    ~Televisions() { stop(); }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    const std::vector<double>& pollMs() const { return m_pollMs; }
    int failures() const { return m_failures; }

private:
    void loop(int port, int lanes, std::chrono::milliseconds interval)
    {
        std::vector<int> fds(size_t(lanes), -1);
        std::vector<Clock::time_point> next;
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < lanes; ++i)
            next.push_back(start + interval * i / lanes);
        while (!m_stop) {
            const auto due = std::min_element(next.begin(), next.end());
            if (Clock::now() < *due) {
                std::this_thread::sleep_until(std::min(*due, Clock::now() + std::chrono::milliseconds(20)));
                continue;
            }
            const size_t lane = size_t(due - next.begin());
            const auto sent = Clock::now();
            if (getBody(fds[lane], port, "/api/lane/lane_" + std::to_string(lane + 1), 5))
                m_pollMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            else
                ++m_failures;
            *due += interval;
        }
        for (const int fd : fds)
            if (fd >= 0)
                ::close(fd);
    }

    std::atomic<bool> m_stop{false};
    std::vector<double> m_pollMs;
    int m_failures = 0;
    std::thread m_thread;
};

void TabletBallToAdmin(benchmark::State& state)
{
    const int matches = int(state.range(0));
    QTemporaryDir folder;
    const Ports ports{freePort(false), freePort(true), freePort(false)};
    const QString secret = DevicePairing::newSecret();
    // A store of a large club takes a while to write and load under sanitizers.
    constexpr int startMs = 600'000;
    RoleProcess admin(QStringLiteral("admin"), folder.path(), ports, secret, matches);
    if (admin.next(startMs) != QLatin1String("started")) {
        state.SkipWithError(qPrintable(QStringLiteral("the admin did not start: ") + admin.logTail()));
        return;
    }
    RoleProcess tablet(QStringLiteral("tablet"), folder.path(), ports, secret, matches);
    if (tablet.next(startMs) != QLatin1String("started")) {
        state.SkipWithError(qPrintable(QStringLiteral("the tablet did not start: ") + tablet.logTail()));
        return;
    }
    bool linked = false;
    for (int i = 0; i < 300 && !linked; ++i) {
        tablet.send(QStringLiteral("linked"));
        linked = tablet.next(5000) == QLatin1String("linked yes");
        if (!linked)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!linked) {
        state.SkipWithError("the tablet did not link");
        return;
    }
    Televisions tvs(ports.tv, 12, std::chrono::milliseconds(1500));

    struct Road {
        double tvMs = 0, saveMs = 0, commandMs = 0, commandToTvMs = 0;
        QString failure;
    };
    int ball = 0;
    // One ball: frame by frame, team 1 on lane 1 then team 2 on lane 2, each
    // bowler's first then second ball.
    const auto bowl = [&](int waitMs) {
        Road road;
        const int turn = ball / 2;
        const bool second = ball % 2 == 1;
        const int game = turn / (6 * 2 * kLineupSize);
        const int frame = (turn / (2 * kLineupSize)) % 6;
        const int team = (turn / kLineupSize) % 2 + 1;
        const int row = turn % kLineupSize;
        ++ball;
        const QString where = QStringLiteral("%1 %2 %3 %4").arg(team).arg(game).arg(frame).arg(row);
        admin.send(QStringLiteral("expect ") + where + (second ? QStringLiteral(" 9|3") : QStringLiteral(" 9|")));
        if (admin.next(waitMs) != QLatin1String("ok")) {
            road.failure = QStringLiteral("the admin did not take the expectation");
            return road;
        }
        tablet.send(QStringLiteral("ball ") + where + (second ? QStringLiteral(" 3 2") : QStringLiteral(" 9 1")));
        const QStringList done = tablet.next(waitMs).split(QLatin1Char(' '));
        if (done.value(0) != QLatin1String("done")) {
            road.failure = QStringLiteral("the tablet's command failed: ") + done.join(QLatin1Char(' '));
            return road;
        }
        const qint64 start = done[1].toLongLong();
        road.commandMs = double(done[2].toLongLong() - start) / 1e6;
        qint64 tvAt = 0, savedAt = 0;
        QStringList heard;
        while (tvAt == 0 || savedAt == 0) {
            heard = admin.next(waitMs).split(QLatin1Char(' '));
            if (heard.value(0) == QLatin1String("tv"))
                tvAt = heard.value(1).toLongLong();
            else if (heard.value(0) == QLatin1String("saved"))
                savedAt = heard.value(1).toLongLong();
            else
                break;
        }
        if (tvAt == 0 || savedAt == 0) {
            road.failure = QStringLiteral("the ball did not reach the admin's TV and save (")
                           + heard.join(QLatin1Char(' ')) + QStringLiteral("): ") + admin.logTail();
            return road;
        }
        road.tvMs = double(tvAt - start) / 1e6;
        road.saveMs = double(savedAt - start) / 1e6;
        road.commandToTvMs = double(tvAt - done[2].toLongLong()) / 1e6;
        return road;
    };
    // Untimed: the first ball also waits for the link's opening exchange of
    // the whole club to settle.
    if (const Road first = bowl(startMs); !first.failure.isEmpty()) {
        state.SkipWithError(qPrintable(first.failure));
        return;
    }
    std::vector<double> toTv, toSave, command, afterCommand;
    for (auto _ : state) {
        const Road road = bowl(10000);
        if (!road.failure.isEmpty()) {
            state.SkipWithError(qPrintable(road.failure));
            break;
        }
        toTv.push_back(road.tvMs);
        toSave.push_back(road.saveMs);
        command.push_back(road.commandMs);
        afterCommand.push_back(road.commandToTvMs);
        state.SetIterationTime(road.tvMs / 1e3);
    }
    tvs.stop();
    state.counters["tv_p50_ms"] = percentile(toTv, 0.5);
    state.counters["tv_p95_ms"] = percentile(toTv, 0.95);
    state.counters["save_p50_ms"] = percentile(toSave, 0.5);
    state.counters["save_p95_ms"] = percentile(toSave, 0.95);
    state.counters["tablet_command_p50_ms"] = percentile(command, 0.5);
    state.counters["tablet_command_p95_ms"] = percentile(command, 0.95);
    state.counters["command_end_to_tv_p95_ms"] = percentile(afterCommand, 0.95);
    state.counters["tv_poll_p95_ms"] = percentile(tvs.pollMs(), 0.95);
    state.counters["tv_polls"] = double(tvs.pollMs().size());
    state.counters["tv_poll_failures"] = tvs.failures();
}
BENCHMARK(TabletBallToAdmin)
    ->Arg(bench::clubMatches)
    ->Arg(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

// A tap on the tablet's score pad until the admin's live score sheet shows
// the ball: two windowed processes over the LAN link on 127.0.0.1.
void TabletTapToAdminSheet(benchmark::State& state)
{
    const int matches = int(state.range(0));
    QTemporaryDir folder;
    const Ports ports{freePort(false), freePort(true), freePort(false)};
    const QString secret = DevicePairing::newSecret();
    constexpr int startMs = 600'000;
    RoleProcess admin(QStringLiteral("admin-sheet"), folder.path(), ports, secret, matches);
    if (admin.next(startMs) != QLatin1String("started")) {
        state.SkipWithError(qPrintable(QStringLiteral("the admin did not start: ") + admin.logTail()));
        return;
    }
    RoleProcess tablet(QStringLiteral("tablet-pad"), folder.path(), ports, secret, matches);
    if (tablet.next(startMs) != QLatin1String("started")) {
        state.SkipWithError(qPrintable(QStringLiteral("the tablet did not start: ") + tablet.logTail()));
        return;
    }
    bool linked = false;
    for (int i = 0; i < 300 && !linked; ++i) {
        tablet.send(QStringLiteral("linked"));
        linked = tablet.next(5000) == QLatin1String("linked yes");
        if (!linked)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!linked) {
        state.SkipWithError(qPrintable(QStringLiteral("the tablet did not link: ") + tablet.logTail()));
        return;
    }
    struct Tap {
        double sheetMs = 0, heldMs = 0;
        QString failure;
    };
    int ball = 0;
    // Frame by frame, team 1 then team 2, each bowler's first ball ("9")
    // then second ("Miss"): game 1 holds 144 balls.
    const auto bowl = [&](int waitMs) {
        Tap tap;
        const int turn = ball / 2;
        const bool second = ball % 2 == 1;
        const int frame = (turn / (2 * kLineupSize)) % 6;
        const int team = (turn / kLineupSize) % 2 + 1;
        const int row = turn % kLineupSize;
        ++ball;
        const QString where = QStringLiteral("%1 %2 %3").arg(team).arg(frame).arg(row);
        const QString seconds = QString::number(waitMs / 1000);
        admin.send(QStringLiteral("expect ") + where + (second ? QStringLiteral(" 2") : QStringLiteral(" 1")));
        if (admin.next(waitMs) != QLatin1String("ok")) {
            tap.failure = QStringLiteral("the admin did not take the expectation");
            return tap;
        }
        tablet.send(QStringLiteral("tap ") + where + (second ? QStringLiteral(" Miss") : QStringLiteral(" 9")));
        const QString tappedLine = tablet.next(waitMs);
        if (tappedLine.isEmpty()) {
            tap.failure = QStringLiteral("ball %1 (%2): no \"tapped\" from the tablet within %3 s\ntablet: %4")
                              .arg(ball)
                              .arg(where, seconds, tablet.logTail());
            return tap;
        }
        const QStringList tapped = tappedLine.split(QLatin1Char(' '));
        if (tapped.value(0) != QLatin1String("tapped")) {
            tap.failure = QStringLiteral("the tablet's tap failed: ") + tappedLine + QStringLiteral("\ntablet: ")
                          + tablet.logTail();
            return tap;
        }
        const QString sheetLine = admin.next(waitMs);
        if (sheetLine.isEmpty()) {
            // Where the ball got to: the tablet's store, the admin's.
            const QString cell = QStringLiteral("held ") + where;
            tablet.send(cell);
            admin.send(cell);
            const QString inTablet = tablet.next(waitMs), inAdmin = admin.next(waitMs);
            tap.failure =
                QStringLiteral("ball %1 (%2): no \"sheet\" from the admin within %3 s of the tap"
                               " (tablet's store: %4, admin's store: %5)\nadmin: %6\ntablet: %7")
                    .arg(ball)
                    .arg(where, seconds, inTablet.isEmpty() ? QStringLiteral("no answer") : inTablet,
                         inAdmin.isEmpty() ? QStringLiteral("no answer") : inAdmin, admin.logTail(), tablet.logTail());
            return tap;
        }
        const QStringList sheet = sheetLine.split(QLatin1Char(' '));
        if (sheet.value(0) != QLatin1String("sheet")) {
            tap.failure =
                QStringLiteral("the admin's sheet: ") + sheetLine + QStringLiteral("\nadmin: ") + admin.logTail();
            return tap;
        }
        const qint64 pressed = tapped[1].toLongLong();
        tap.sheetMs = double(sheet[1].toLongLong() - pressed) / 1e6;
        tap.heldMs = double(sheet[2].toLongLong() - pressed) / 1e6;
        return tap;
    };
    // Both ends handle the link's opening exchange (the whole club both
    // ways) before the first ball, which is untimed but waited for no longer
    // than any other.
    // Longer for a sanitizer build on a loaded machine, where one ball's
    // work on a 2,000-match club can take the tablet tens of seconds.
    const int ballMs = qEnvironmentVariableIntValue("VELMORA_BENCH_BALL_MS") > 0
                           ? qEnvironmentVariableIntValue("VELMORA_BENCH_BALL_MS")
                           : 10000;
    for (RoleProcess* role : {&tablet, &admin}) {
        role->send(QStringLiteral("calm"));
        if (role->next(startMs) != QLatin1String("calm")) {
            state.SkipWithError(qPrintable(QStringLiteral("a window did not settle: ") + role->logTail()));
            return;
        }
    }
    if (const Tap first = bowl(ballMs); !first.failure.isEmpty()) {
        state.SkipWithError(qPrintable(first.failure));
        return;
    }
    admin.send(QStringLiteral("calm"));
    if (admin.next(60000) != QLatin1String("calm")) {
        state.SkipWithError("the admin's window did not settle");
        return;
    }
    std::vector<double> toSheet, toStore;
    for (auto _ : state) {
        const Tap tap = bowl(ballMs);
        if (!tap.failure.isEmpty()) {
            state.SkipWithError(qPrintable(tap.failure));
            break;
        }
        toSheet.push_back(tap.sheetMs);
        toStore.push_back(tap.heldMs);
        state.SetIterationTime(tap.sheetMs / 1e3);
    }
    state.counters["sheet_p50_ms"] = percentile(toSheet, 0.5);
    state.counters["sheet_p95_ms"] = percentile(toSheet, 0.95);
    state.counters["admin_store_p50_ms"] = percentile(toStore, 0.5);
    state.counters["admin_store_p95_ms"] = percentile(toStore, 0.95);
}
BENCHMARK(TabletTapToAdminSheet)
    ->Arg(bench::clubMatches)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

// ---- The admin's own work on a league night ------------------------------------------

// The admin device as a league night runs it, in this process: the
// 2,000-match club (twelve live lanes) in its SQLite file, its TV server
// answering 24 televisions (two on each live lane, every 1.5 s) and its LAN
// host relaying each change to a linked scorer tablet (a child process).
// A ball is entered on the admin through recordAttempt, as its score pad
// does: the first ball of the night's first frame, or its removal.
class AdminAtWork {
public:
    AdminAtWork()
    {
        try {
            m_admin = run(startRoadDevice(true, m_ports, m_folder.path(), m_secret, bench::clubMatches, {}));
        } catch (const std::exception& e) {
            failure = QStringLiteral("the admin did not start: ") + QString::fromUtf8(e.what());
            return;
        }
        m_tablet = std::make_unique<RoleProcess>(QStringLiteral("tablet"), m_folder.path(), m_ports, m_secret,
                                                 bench::clubMatches);
        if (m_tablet->nextSpinning(600'000) != QLatin1String("started")) {
            failure = QStringLiteral("the tablet did not start: ") + m_tablet->logTail();
            return;
        }
        bool linked = false;
        for (int i = 0; i < 300 && !linked; ++i) {
            m_tablet->send(QStringLiteral("linked"));
            linked = m_tablet->nextSpinning(5000) == QLatin1String("linked yes");
            if (!linked)
                spinUntil([] { return false; }, 100);
        }
        if (!linked) {
            failure = QStringLiteral("the tablet did not link: ") + m_tablet->logTail();
            return;
        }
        for (auto& tvs : m_tvs)
            tvs = std::make_unique<Televisions>(m_ports.tv, 12, std::chrono::milliseconds(1500));
        // The link's opening exchange and the first polls settle first.
        spinUntil([] { return false; }, 2000);
    }
    ~AdminAtWork()
    {
        for (auto& tvs : m_tvs)
            tvs.reset();
        m_tablet.reset();
        if (m_admin.store)
            m_admin.store->dispose();
    }

    AppStore& store() { return *m_admin.store; }

    QCoro::Task<> ball()
    {
        m_recorded = !m_recorded;
        if (m_recorded)
            return store().recordAttempt(buildFirstBallAttempt(bowlerId(1, 1), *outcomeForMark(QStringLiteral("9"))), 0,
                                         0, 0, kMatchId, kTeam1);
        return store().clearAttemptBall(1, 0, 0, 0, kMatchId, kTeam1);
    }

    // The televisions' own polls meanwhile.
    void report(benchmark::State& state) const
    {
        std::vector<double> polls;
        int failures = 0;
        for (const auto& tvs : m_tvs) {
            if (!tvs)
                continue;
            polls.insert(polls.end(), tvs->pollMs().begin(), tvs->pollMs().end());
            failures += tvs->failures();
        }
        state.counters["tv_polls"] = double(polls.size());
        state.counters["tv_poll_p95_ms"] = percentile(polls, 0.95);
        state.counters["tv_poll_failures"] = failures;
    }

    QString failure;

private:
    QTemporaryDir m_folder;
    Ports m_ports{freePort(false), freePort(true), freePort(false)};
    QString m_secret = DevicePairing::newSecret();
    Device m_admin;
    std::unique_ptr<RoleProcess> m_tablet;
    std::unique_ptr<Televisions> m_tvs[2];
    bool m_recorded = false;
};

// recordAttempt awaited to its end (the durable commit included): wall time,
// and the main thread's CPU over it, the TV requests and relays it answered
// meanwhile included.
void AdminAtWorkCommitOneBall(benchmark::State& state)
{
    AdminAtWork night;
    if (!night.failure.isEmpty()) {
        state.SkipWithError(qPrintable(night.failure));
        return;
    }
    std::vector<double> wall, cpu;
    for (auto _ : state) {
        const double cpu0 = bench::threadCpuMs();
        QElapsedTimer clock;
        clock.start();
        try {
            run(night.ball());
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        wall.push_back(double(clock.nsecsElapsed()) / 1e6);
        cpu.push_back(bench::threadCpuMs() - cpu0);
        state.SetIterationTime(wall.back() / 1e3);
    }
    state.counters["wall_p50_ms"] = percentile(wall, 0.5);
    state.counters["wall_p95_ms"] = percentile(wall, 0.95);
    state.counters["ui_cpu_p50_ms"] = percentile(cpu, 0.5);
    state.counters["ui_cpu_p95_ms"] = percentile(cpu, 0.95);
    night.report(state);
}
BENCHMARK(AdminAtWorkCommitOneBall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

// A screen of the admin from the ball's command to its flushed picture
// (screen_timing.h): the pair score sheet at 1444 x 900 (0) or the lane
// display at 1920 x 1080 (1).
void AdminAtWorkScreen(benchmark::State& state)
{
    AdminAtWork night;
    if (!night.failure.isEmpty()) {
        state.SkipWithError(qPrintable(night.failure));
        return;
    }
    const ViewContext context{.store = &night.store(), .texts = &AppL10n::l10n()};
    std::unique_ptr<QWidget> screen;
    if (state.range(0) == 0) {
        screen = std::make_unique<GameScoringScreen>(context, kMatchId, 0);
        screen->resize(1380 + 64, 900);
    } else {
        screen = std::make_unique<LaneDisplayScreen>(context, QStringLiteral("lane_1"), std::nullopt);
        screen->resize(1920, 1080);
    }
    screen->show();
    int changes = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&night.store(), &AppStore::changed, [&changes] { ++changes; });
    const int refreshesBefore = static_cast<StoreView*>(screen.get())->refreshCount();
    int balls = 0;
    {
        bench::ScreenTiming timing(screen.get());
        changes = 0;
        for (auto _ : state) {
            ++balls;
            if (!timing.iterateTask(state, [&] { return night.ball(); }))
                break;
        }
        timing.report(state);
    }
    QObject::disconnect(counting);
    // What each ball set off: the store's notices and the screen's refreshes.
    state.counters["store_changes"] = balls ? double(changes) / balls : 0;
    state.counters["refreshes"] =
        balls ? double(static_cast<StoreView*>(screen.get())->refreshCount() - refreshesBefore) / balls : 0;
    night.report(state);
}
BENCHMARK(AdminAtWorkScreen)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

// One sealed line of a whole match sent to an echo peer that opens and
// reseals it, plus one durable SQLite commit of one sealed row of that size
// (WAL, synchronous FULL, as the stores write).
void FloorLineRoundTripAndCommit(benchmark::State& state)
{
    QTemporaryDir folder;
    SqliteConnection rows(folder.filePath("floor.db"));
    rows.exec("PRAGMA journal_mode = WAL");
    rows.exec("PRAGMA synchronous = FULL");
    rows.exec("CREATE TABLE rows (id TEXT PRIMARY KEY, body TEXT NOT NULL)");
    const AppSnapshot club = clubSnapshot(true, Ports{});

    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    spinUntil([&] { return server.hasPendingConnections() && client.state() == QAbstractSocket::ConnectedState; });
    QTcpSocket* peer = server.nextPendingConnection();
    client.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    peer->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    LanLineCipher clientSeal(QByteArray(32, 'a')), peerOpen(QByteArray(32, 'a'));
    LanLineCipher peerSeal(QByteArray(32, 'b')), clientOpen(QByteArray(32, 'b'));
    QByteArray peerBuffer, clientBuffer;
    QObject::connect(peer, &QTcpSocket::readyRead, [&] {
        peerBuffer += peer->readAll();
        qsizetype end;
        while ((end = peerBuffer.indexOf('\n')) >= 0) {
            const QString text = peerOpen.open(QString::fromLatin1(peerBuffer.left(end)));
            peerBuffer.remove(0, end + 1);
            peer->write(peerSeal.sealUtf8(text.toUtf8()) + '\n');
        }
    });
    int echoed = 0;
    QObject::connect(&client, &QTcpSocket::readyRead, [&] {
        clientBuffer += client.readAll();
        qsizetype end;
        while ((end = clientBuffer.indexOf('\n')) >= 0) {
            clientOpen.open(QString::fromLatin1(clientBuffer.left(end)));
            clientBuffer.remove(0, end + 1);
            ++echoed;
        }
    });
    Json envelope = Json::object();
    envelope["type"] = "mutation";
    envelope["match"] = club.matches.begin()->second.toJson();
    const QByteArray text = QByteArray::fromStdString(envelope.dump());
    LanLineCipher rowSeal(QByteArray(32, 'c'));
    const QByteArray sealedRow = rowSeal.sealUtf8(text);
    rows.run("INSERT INTO rows (id, body) VALUES ('match', ?)", {sealedRow});

    std::vector<double> samples;
    for (auto _ : state) {
        const int before = echoed;
        QElapsedTimer timer;
        timer.start();
        client.write(clientSeal.sealUtf8(text) + '\n');
        if (!spinUntil([&] { return echoed > before; })) {
            state.SkipWithError("echo did not arrive");
            break;
        }
        {
            SqliteTransaction transaction(rows);
            // A different row each time, as each ball's row differs.
            QByteArray row = sealedRow;
            row[0] = char('A' + int(samples.size() % 26));
            rows.run("UPDATE rows SET body = ? WHERE id = 'match'", {row});
            transaction.commit();
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e6);
    }
    report(state, std::move(samples));
}
BENCHMARK(FloorLineRoundTripAndCommit)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

// Every TV poll builds every lane: 6 live matches (12 lanes) among 2,000.
void ActiveLaneDisplayStates(benchmark::State& state)
{
    QTemporaryDir folder;
    auto database = std::make_shared<LocalDatabase>(folder.filePath("club.db"),
                                                    std::make_shared<InMemoryRecordKeyStore>(RecordCipher::newKey()));
    AppSnapshot snapshot = velmora::testing::makeClub(2000, 300);
    snapshot.club.name = QStringLiteral("Lakeside Lanes");
    snapshot.club.numberOfLanes = 12;
    snapshot.deviceAccess.deviceId = QStringLiteral("device-bench");
    for (int n = 0; n < 6; ++n) {
        LeagueMatch& m = snapshot.matches.at(velmora::testing::numbered("match-", n));
        m.status = MatchStatus::inProgress;
        m.completedAt.reset();
        m.gameSets.last().isComplete = false;
    }
    run(database->saveSnapshot(snapshot));
    AppPersistenceServices services{
        std::make_shared<SqliteAppRepository>(database, std::make_shared<InMemoryLegacyPreferences>()),
        std::make_shared<LocalOutboxSyncService>(database),
        std::make_shared<NoopDisplayPublisher>(),
        std::make_shared<NoopClubTransport>(),
        std::make_shared<InMemoryPairedDeviceRepository>(),
        std::make_shared<InMemoryProvisioningSecretStore>()};
    AppStoreOptions options;
    options.testRun = true;
    AppStore store(std::move(services), options);
    run(store.initialize());
    if (store.activeLaneDisplayStates().size() != 12) {
        state.SkipWithError("expected 12 live lanes");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(store.activeLaneDisplayStates());
}
BENCHMARK(ActiveLaneDisplayStates)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 2 && std::string_view(argv[1]) == "--role"
        && (std::string_view(argv[2]) == "admin-sheet" || std::string_view(argv[2]) == "tablet-pad"))
        return sheetRoleMain(app, app.arguments());
    if (argc > 1 && std::string_view(argv[1]) == "--role")
        return roleMain(app, app.arguments());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
