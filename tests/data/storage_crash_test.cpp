// Crash safety: a saver process is killed with SIGKILL at random moments;
// every reopen must load one whole saved version, never a mix and never
// older than the last save that completed.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <csignal>
#include <thread>

#include "child_folder.h"
#include "data/persistence/local_database.h"
#include "data/security/record_cipher.h"
#include "storage_crash_versions.h"
#include "storage_test_support.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Reads the server's output line by line.
class LineReader {
public:
    explicit LineReader(QProcess& process) : m_process(process) {}
    std::optional<QByteArray> next(int timeoutMs = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        while (true) {
            const qsizetype end = m_buffer.indexOf('\n');
            if (end >= 0) {
                QByteArray line = m_buffer.left(end);
                m_buffer.remove(0, end + 1);
                return line;
            }
            if (timer.elapsed() > timeoutMs)
                return std::nullopt;
            m_process.waitForReadyRead(100);
            m_buffer += m_process.readAllStandardOutput();
        }
    }

private:
    QProcess& m_process;
    QByteArray m_buffer;
};

// Four runs of 50 kills each (200 in all); VELMORA_CRASH_ROUNDS sets the kills
// per run for longer runs by hand.
class StorageCrash : public ::testing::TestWithParam<int> {};

// Rows re-inserted after a delete come back at the end, so collections are
// compared without their order.
Json unordered(const AppSnapshot& snapshot)
{
    Json json = snapshot.toJson();
    for (auto& [key, value] : json.items())
        if (value.is_array())
            std::sort(value.begin(), value.end(),
                      [](const Json& a, const Json& b) { return a.value("id", "") < b.value("id", ""); });
    return json;
}

TEST_P(StorageCrash, KilledSavesLeaveOneWholeSnapshot)
{
    const int rounds =
        qEnvironmentVariableIsSet("VELMORA_CRASH_ROUNDS") ? qEnvironmentVariableIntValue("VELMORA_CRASH_ROUNDS") : 50;
    ChildFolder dir;
    const QString path = dir.filePath("velmora.db");
    const QByteArray key = RecordCipher::newKey();
    const QString program = QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-programs/storage_crash_child");
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
    QProcess server;
    dir.watch(server, QStringLiteral("saver"));
    server.start(program, {path, QString::fromLatin1(key.toHex())});
    ASSERT_TRUE(server.waitForStarted(10000));
    LineReader lines(server);
    const AppSnapshot base = crashBase();
    QRandomGenerator random(quint32(20261214 + GetParam()));

    int lastCompleted = 0; // the newest version a saver reported as saved
    int committedUnreported = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        server.write(QByteArray::number(lastCompleted + 1) + '\n');
        const std::optional<QByteArray> started = lines.next();
        ASSERT_TRUE(started && started->startsWith("pid "));
        const pid_t pid = pid_t(started->mid(4).toInt());
        // Half the kills land anywhere from the start (opening, the first save
        // that reads every row), half inside the loop of quick saves.
        std::vector<QByteArray> early;
        if (round % 2 == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(1200000)));
        } else {
            const std::optional<QByteArray> first = lines.next();
            ASSERT_TRUE(first && first->startsWith("saved "));
            early.push_back(*first);
            std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(200000)));
        }
        ::kill(pid, SIGKILL);
        for (const QByteArray& line : early)
            lastCompleted = std::max(lastCompleted, line.mid(6).toInt());
        while (true) {
            const std::optional<QByteArray> line = lines.next();
            ASSERT_TRUE(line.has_value()) << "the saver did not end";
            if (line->startsWith("saved "))
                lastCompleted = std::max(lastCompleted, line->mid(6).toInt());
            if (line->startsWith("done ")) {
                ASSERT_TRUE(line->endsWith(" 9")) << line->toStdString();
                break;
            }
        }

        LocalDatabase db(path, std::make_shared<InMemoryRecordKeyStore>(key));
        const std::optional<AppSnapshot> loaded = runTask(db.loadSnapshot());
        EXPECT_FALSE(db.lastLoadSetAsideUnreadable());
        runTask(db.close());
        if (!loaded) {
            ASSERT_EQ(lastCompleted, 0) << "nothing loads after a completed save";
            continue;
        }
        // The save in flight may have committed before its line was printed.
        const int stored = int(loaded->nextGeneratedId);
        ASSERT_TRUE(stored == lastCompleted || stored == lastCompleted + 1)
            << "stored " << stored << ", last completed " << lastCompleted;
        ASSERT_TRUE(unordered(*loaded) == unordered(crashVersion(base, stored))) << "a mix of versions";
        committedUnreported += stored == lastCompleted + 1 ? 1 : 0;
        lastCompleted = stored;
    }
    server.closeWriteChannel();
    server.waitForFinished(10000);
    EXPECT_GE(lastCompleted, rounds / 2); // the savers did save, many times
    std::printf("%d kills, %d versions saved, %d committed before being reported\n", rounds, lastCompleted,
                committedUnreported);
}

INSTANTIATE_TEST_SUITE_P(Runs, StorageCrash, ::testing::Range(0, 4));

} // namespace
