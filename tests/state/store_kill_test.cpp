// kill -9 during play: the admin device, its own process over a real
// database file, is killed with SIGKILL at random moments of a scored game
// (during the save of its own turn, during a tablet's relay, during a
// backup). After every kill the file is whole, the club loads on restart,
// and every turn whose save the admin reported durable is there. Twenty
// kills by default; VELMORA_KILL_ROUNDS sets another number (200 by hand).
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <csignal>
#include <thread>

#include "child_folder.h"
#include "data/lan_test_support.h"
#include "data/security/record_cipher.h"
#include "data/storage_test_support.h"
#include "programs/live_road_setup.h"

using namespace velmora;
using velmora::testing::ChildFolder;
using velmora::testing::RawDb;
using velmora::testing::runTask;

namespace {

// A child process of the road and its answers, one line each; what it
// writes goes to NAME.log in the test's child folder.
class RoadChild {
public:
    QProcess process;
    QStringList lines;

    void start(ChildFolder& folder, const QString& name, const QString& program, const QStringList& arguments)
    {
        m_folder = &folder;
        m_name = name;
        folder.watch(process, name);
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] { take(); });
        process.start(program, arguments);
    }
    void take()
    {
        const QByteArray chunk = process.readAllStandardOutput();
        m_folder->note(m_name, chunk);
        m_partial += chunk;
        qsizetype end;
        while ((end = m_partial.indexOf('\n')) >= 0) {
            lines.append(QString::fromUtf8(m_partial.left(end)));
            m_partial.remove(0, end + 1);
        }
    }
    void send(const QString& line) { process.write(line.toUtf8() + '\n'); }
    // The first line from `from` on that starts with `prefix`; its index, or -1.
    qsizetype waitFor(const QString& prefix, qsizetype from, int timeoutMs)
    {
        qsizetype found = -1;
        lantest::waitUntil(
            [&] {
                for (qsizetype i = from; i < lines.size(); ++i)
                    if (lines[i].startsWith(prefix)) {
                        found = i;
                        return true;
                    }
                return false;
            },
            timeoutMs);
        return found;
    }
    // Kills it at once and keeps every whole line it wrote before.
    void kill()
    {
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished(10000);
        take();
    }
    void finish()
    {
        process.closeWriteChannel();
        if (!process.waitForFinished(10000))
            process.kill();
        take();
    }

private:
    ChildFolder* m_folder = nullptr;
    QString m_name;
    QByteArray m_partial;
};

QSet<QString> turnSet(const QString& text)
{
    QSet<QString> turns;
    for (const QString& turn : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        turns.insert(turn);
    return turns;
}

// The script: turn n of a side goes to game, frame and row in order, its
// marks fixed by n, so a turn scored again after the slots run out is the same.
constexpr int kSlots = 3 * 10 * 6;
const QStringList kFirstBalls{QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("8"),
                              QStringLiteral("9")};
const QStringList kSecondBalls{QStringLiteral("1"), QStringLiteral("2")};

struct Slot {
    int game;
    int frame;
    int row;
};
Slot slotOf(int n)
{
    const int s = n % kSlots;
    return Slot{s / 60, (s / 6) % 10, s % 6};
}
QString slotKey(int team, const Slot& slot)
{
    return QStringLiteral("%1.%2.%3.%4").arg(slot.game).arg(team).arg(slot.frame).arg(slot.row);
}

} // namespace

TEST(StoreKill, TheAdminKilledDuringPlayKeepsEveryDurableTurn)
{
    const int rounds =
        qEnvironmentVariableIsSet("VELMORA_KILL_ROUNDS") ? qEnvironmentVariableIntValue("VELMORA_KILL_ROUNDS") : 20;
    ChildFolder folder;
    ASSERT_TRUE(folder.isValid());
    const live_road::Ports ports{lantest::freeTcpPort(), lantest::freeUdpPort(), lantest::freeTcpPort()};
    const QString secret = DevicePairing::newSecret();
    const QByteArray key = RecordCipher::newKey();
    const QString adminPath = QDir(folder.path()).filePath(QStringLiteral("admin.db"));
    {
        LocalDatabase seed(adminPath, std::make_shared<InMemoryRecordKeyStore>(key));
        runTask(seed.saveSnapshot(live_road::clubSnapshot(true, ports)));
        runTask(seed.close());
    }
    const QString programs = QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-programs/");
    const QStringList adminArguments{QString::number(ports.sync),
                                     QString::number(ports.discovery),
                                     QString::number(ports.tv),
                                     folder.path(),
                                     secret,
                                     QString::fromLatin1(key.toHex())};

    RoadChild tablet;
    tablet.start(folder, QStringLiteral("tablet"), programs + QStringLiteral("live_road_tablet"),
                 {QString::number(ports.sync), QString::number(ports.discovery), QString::number(ports.tv),
                  folder.path(), secret});
    ASSERT_GE(tablet.waitFor(QStringLiteral("started"), 0, 30000), 0);

    // Every turn sent, by slot, and every turn a save reported durable.
    QHash<QString, QString> sent;
    QSet<QString> durable;
    int adminTurns = 0;
    int tabletTurns = 0;
    int killsIn[3] = {0, 0, 0}; // a save of the admin's turn, a relay, a backup
    QRandomGenerator random(20261216u);

    // Starts the admin on the file and checks what it loaded.
    auto startAdmin = [&](RoadChild& admin) {
        admin.start(folder, QStringLiteral("admin"), programs + QStringLiteral("live_road_admin"), adminArguments);
        const qsizetype started = admin.waitFor(QStringLiteral("started"), 0, 30000);
        ASSERT_GE(started, 0) << "the club did not load: " << admin.lines.join('\n').toStdString();
        const QSet<QString> loaded = turnSet(admin.lines[started].mid(8));
        for (const QString& turn : durable)
            EXPECT_TRUE(loaded.contains(turn)) << "a durable turn is gone: " << turn.toStdString();
        for (const QString& turn : loaded) {
            const QString slot = turn.section(QLatin1Char('='), 0, 0);
            EXPECT_EQ(turn.section(QLatin1Char('='), 1), sent.value(slot, QStringLiteral("never sent")))
                << turn.toStdString();
        }
    };
    // The last save reported is what the file holds at least. A turn that an
    // earlier save held and a later one did not was taken away in memory
    // (a tablet's older copy merged in), not by the kill: those are counted.
    int vanished = 0;
    int relaysNotSeen = 0;
    auto noteDurable = [&](const RoadChild& admin) {
        QSet<QString> previous;
        for (const QString& line : admin.lines)
            if (line.startsWith(QStringLiteral("durable "))) {
                const QSet<QString> saved = turnSet(line.mid(8));
                for (const QString& turn : std::as_const(previous))
                    if (!saved.contains(turn)) {
                        ++vanished;
                        std::printf("a saved turn left memory: %s\n", qPrintable(turn));
                    }
                previous = saved;
                durable = saved;
            }
    };

    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        RoadChild admin;
        startAdmin(admin);
        if (::testing::Test::HasFatalFailure())
            return;
        const int steps = 1 + int(random.bounded(4));
        for (int step = 0; step < steps; ++step) {
            const bool last = step == steps - 1;
            const int kind = int(random.bounded(3));
            const qsizetype from = admin.lines.size();
            std::chrono::microseconds delay{0};
            if (kind == 0) {
                const Slot slot = slotOf(adminTurns);
                const QString b1 = kFirstBalls[adminTurns % kFirstBalls.size()];
                const QString b2 = kSecondBalls[adminTurns % kSecondBalls.size()];
                ++adminTurns;
                sent.insert(slotKey(2, slot), b1 + QLatin1Char('|') + b2);
                admin.send(
                    QStringLiteral("turn %1 %2 %3 %4 %5").arg(slot.game).arg(slot.frame).arg(slot.row).arg(b1, b2));
                if (!last) {
                    ASSERT_GE(admin.waitFor(QStringLiteral("done"), from, 15000), 0)
                        << admin.lines.join('\n').toStdString();
                }
                delay = std::chrono::microseconds(random.bounded(40000));
            } else if (kind == 1) {
                const Slot slot = slotOf(tabletTurns);
                const QString b1 = kFirstBalls[(tabletTurns + 2) % kFirstBalls.size()];
                ++tabletTurns;
                const QString turn = slotKey(1, slot) + QLatin1Char('=') + b1 + QLatin1Char('|');
                sent.insert(slotKey(1, slot), b1 + QLatin1Char('|'));
                const qsizetype asked = tablet.lines.size();
                tablet.send(QStringLiteral("ball %1 %2 %3 %4 1").arg(slot.game).arg(slot.frame).arg(slot.row).arg(b1));
                ASSERT_GE(tablet.waitFor(QStringLiteral("done"), asked, 15000), 0);
                // A ball the tablet sent into a link the kill had cut, unnoticed
                // yet, does not arrive: counted, not this test's concern.
                if (!last
                    && !lantest::waitUntil(
                        [&] {
                            for (qsizetype i = from; i < admin.lines.size(); ++i)
                                if (admin.lines[i].startsWith(QStringLiteral("durable "))
                                    && turnSet(admin.lines[i].mid(8)).contains(turn))
                                    return true;
                            return false;
                        },
                        5000))
                    ++relaysNotSeen;
                // The relay, its apply and the coalesced save 300 ms later.
                delay = std::chrono::microseconds(random.bounded(500000));
            } else {
                admin.send(QStringLiteral("backup"));
                if (!last) {
                    ASSERT_GE(admin.waitFor(QStringLiteral("backup "), from, 15000), 0)
                        << admin.lines.join('\n').toStdString();
                }
                delay = std::chrono::microseconds(random.bounded(40000));
            }
            if (last) {
                std::this_thread::sleep_for(delay);
                admin.kill();
                ++killsIn[kind];
            }
        }
        noteDurable(admin);
        EXPECT_EQ(admin.process.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(RawDb(adminPath).scalar("PRAGMA integrity_check"), "ok");
    }

    // The last restart, then a quiet end.
    RoadChild admin;
    startAdmin(admin);
    admin.finish();
    tablet.finish();

    // Backups left by a kill, and whether each holds a whole club.
    int backups = 0;
    int partialBackups = 0;
    QDirIterator files(QDir(folder.path()).filePath(QStringLiteral("backups")), QDir::Files);
    while (files.hasNext()) {
        QFile file(files.next());
        ++backups;
        const bool whole = file.open(QIODevice::ReadOnly)
                           && Json::parse(file.readAll().toStdString(), nullptr, false).contains("club");
        partialBackups += whole ? 0 : 1;
    }
    std::printf("%d kills (%d in the save of a turn, %d in a relay, %d in a backup); %d turns sent, %d in the last "
                "durable save; %d saved turns left memory by a merge; %d relayed turns never reached the admin; %d "
                "backups, %d not whole\n",
                rounds, killsIn[0], killsIn[1], killsIn[2], adminTurns + tabletTurns, int(durable.size()), vanished,
                relaysNotSeen, backups, partialBackups);
    EXPECT_GT(durable.size(), 0);
}
