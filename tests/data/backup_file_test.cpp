/*
 * Exercises saving and reopening backups with real files in a temporary folder. An export turns a
 * JSON document into indented text, writes it under a name made from a label and a time, and
 * yields the path; the test scripts that path into the picker, and pickBackupFile reads the text
 * back. The tasks are driven to their end by runTask, so errors thrown inside them surface in the
 * test body. Later tests cover clashing names, bad input, writes that fail part way and the
 * removal of stale part files. The disk-full case relies on POSIX resource limits and signals.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

#include "data/demo/demo_data.h"
#include "data/export_test_support.h"
#include "data/files/exports.h"
#include "models/date_time.h"
#include "utils/export_utils.h"

using namespace velmora;
using velmora::testing::runTask;
using velmora::testing::ScriptedFilePicker;

namespace {

// The picker is held here and in `targets` through one shared pointer, so paths a test scripts
// after SetUp are what pickBackupFile sees. GoogleTest builds a new fixture for each test, so a
// test may change `targets` freely.
class BackupFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test writes to a folder
        // that was never made.
        ASSERT_TRUE(folder.isValid());
        picker = std::make_shared<ScriptedFilePicker>();
        targets = ExportTargets{folder.path(), picker, nullptr};
    }
    // Uses EXPECT because the ASSERT macros need a void function. If the file does not open, the
    // failure is recorded and the text comes back empty.
    static QString read(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return QString::fromUtf8(f.readAll());
    }
    // QTemporaryDir deletes the folder and its contents when the fixture goes.
    QTemporaryDir folder;
    // One fixed time for all exports makes the names predictable and forces clashes. The 250
    // milliseconds do not show in a name, which stops at the second: 20261213_154211.
    const DateTime at = DateTime::local(2026, 12, 13, 15, 42, 11, 250);
    std::shared_ptr<ScriptedFilePicker> picker;
    ExportTargets targets;
};

TEST(BackupNames, SlugsAndFileNames)
{
    // The expected slugs are lower case, with each run of other characters turned into one
    // underscore and none left at the ends. In the second case the leading blanks and the capital
    // umlaut vanish, and the accented letter inside the word becomes the underscore of n_code. A
    // label with nothing usable left falls back to "backup"; digits stay.
    const struct {
        const char* label;
        const char* slug;
    } cases[] = {
        {"Pre Restore!", "pre_restore"},
        {"  \u00DCn\u00EFcode Club  ", "n_code_club"},
        {"!!! ...", "backup"},
        {"__a__b__", "a_b"},
        {"", "backup"},
        {"move_admin", "move_admin"},
        {"Backup 2", "backup_2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(backupLabelSlug(QString::fromUtf8(c.label)), QString::fromUtf8(c.slug)) << c.label;
    EXPECT_EQ(backupFileName("pre_restore", DateTime::local(2026, 12, 13, 15, 42, 11)),
              QStringLiteral("velmora_pre_restore_20261213_154211.json"));
    // Single digits are padded to two, so 3:04:05 becomes 030405 and names with the same label
    // sort by time.
    EXPECT_EQ(scorecardFileName(DateTime::local(2026, 1, 2, 3, 4, 5)),
              QStringLiteral("velmora_scorecard_20260102_030405.pdf"));
}

TEST(BackupNames, IndentedJson)
{
    EXPECT_EQ(buildBackupJson(Json::object()), QStringLiteral("{}"));
    Json doc = Json::object();
    // The expected text lists the keys in the order they are added here. Sorted keys would put
    // club first, so this also pins that Json keeps insertion order.
    doc["schemaVersion"] = 13;
    doc["leagues"] = Json::array();
    doc["club"] = Json{{"name", "Caf\u00e9 Lanes"}, {"hours", Json::object()}};
    doc["ids"] = Json::array({1, 2});
    // Empty arrays and objects close on their own line, letters outside ASCII are written as they
    // are and not as escapes, and no newline follows the last brace.
    EXPECT_EQ(buildBackupJson(doc), QStringLiteral("{\n"
                                                   "  \"schemaVersion\": 13,\n"
                                                   "  \"leagues\": [],\n"
                                                   "  \"club\": {\n"
                                                   "    \"name\": \"Caf\u00e9 Lanes\",\n"
                                                   "    \"hours\": {}\n"
                                                   "  },\n"
                                                   "  \"ids\": [\n"
                                                   "    1,\n"
                                                   "    2\n"
                                                   "  ]\n"
                                                   "}"));
}

TEST_F(BackupFile, ExportThenPickGivesTheSameDocument)
{
    Json snapshot = Json::object();
    snapshot["schemaVersion"] = 13;
    // The name mixes characters of two, three and four UTF-8 bytes, so a wrong encoding on either
    // the write or the read changes it.
    snapshot["club"] = Json{{"id", "club-1"}, {"name", "Z\u00fcrich Pins \u2014 \U0001F3B3"}};
    snapshot["players"] = Json::array({Json{{"id", "p1"}, {"firstName", "Ann"}}});

    const QString path = runTask(exportBackupFile(targets, snapshot, at, "Pre Restore!"));
    EXPECT_EQ(path, QDir::toNativeSeparators(folder.filePath("velmora_pre_restore_20261213_154211.json")));

    // The exported path goes back in through the picker, as if the user had chosen that file.
    picker->paths = {path};
    const std::optional<PickedBackupFile> picked = runTask(pickBackupFile(targets));
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picker->askedExtensions, QStringList{"json"});
    EXPECT_EQ(picked->name, QStringLiteral("velmora_pre_restore_20261213_154211.json"));
    // The first check compares meaning, the next the exact text, so a change of layout between
    // writing and reading is noticed as well.
    EXPECT_EQ(Json::parse(picked->content.toStdString()), snapshot);
    EXPECT_EQ(picked->content, buildBackupJson(snapshot));
}

TEST_F(BackupFile, ClubStateRoundTrip)
{
    const AppSnapshot snapshot = buildDemoSnapshot(ApplicationSettings{}, DeviceAccessConfig{});
    const QString path = runTask(exportBackupFile(targets, snapshot.toJson(), at, "backup"));
    picker->paths = {path};
    const std::optional<PickedBackupFile> picked = runTask(pickBackupFile(targets));
    ASSERT_TRUE(picked.has_value());
    // The state passes through toJson, the file, the parser and fromJson. A compared field that
    // one of the two conversions forgets makes the snapshots differ.
    EXPECT_EQ(AppSnapshot::fromJson(Json::parse(picked->content.toStdString())), snapshot);
}

TEST_F(BackupFile, SameSecondExportsKeepEveryFile)
{
    Json first = Json{{"n", 1}};
    Json second = Json{{"n", 2}};
    Json third = Json{{"n", 3}};
    // Started together, as a safety backup and the user's export might be.
    QCoro::Task<QString> a = exportBackupFile(targets, first, at, "backup");
    QCoro::Task<QString> b = exportBackupFile(targets, second, at, "backup");
    // QCoro tasks start running when they are created, so the second export is already under way
    // before the first is waited for.
    const QString pathA = runTask(std::move(a));
    const QString pathB = runTask(std::move(b));
    const QString pathC = runTask(exportBackupFile(targets, third, at, "backup"));
    // A set drops duplicates, so three entries mean three different paths. Reading each file
    // afterwards shows that none was overwritten under its own name.
    const QSet<QString> paths{pathA, pathB, pathC};
    EXPECT_EQ(paths.size(), 3);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(read(pathA), buildBackupJson(first));
    EXPECT_EQ(read(pathB), buildBackupJson(second));
    EXPECT_EQ(read(pathC), buildBackupJson(third));
    // The third export finds two files of that second and takes the suffix _3. Which of the first
    // two gets the plain name is left open, as they run side by side.
    EXPECT_TRUE(pathC.endsWith(QStringLiteral("velmora_backup_20261213_154211_3.json")));
}

TEST_F(BackupFile, PickerOutcomes)
{
    // Cancel: none, nothing raised.
    picker->paths = {std::nullopt};
    EXPECT_FALSE(runTask(pickBackupFile(targets)).has_value());

    const QString bad = folder.filePath("bad.json");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The byte C3 opens a two-byte UTF-8 sequence, but 28 is a plain parenthesis and cannot
    // continue it. The file must be refused, not read with a replacement character in the club's
    // name.
    f.write("{\"club\": \"\xC3\x28\"}");
    f.close();
    picker->paths = {bad};
    EXPECT_THROW(runTask(pickBackupFile(targets)), FormatException);

    picker->paths = {bad};
    // The picker now names a file but hands over no contents, which must give its own message and
    // not pass for an empty backup.
    picker->giveNoBytes = true;
    try {
        runTask(pickBackupFile(targets));
        FAIL() << "expected a format error";
    } catch (const FormatException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("No backup file data was received."));
    }
}

TEST_F(BackupFile, WriteFailuresReachTheCaller)
{
    // A name that holds a path is the caller's mistake, so it raises ArgumentError and not the
    // FileSystemError used for trouble on the disk.
    EXPECT_THROW(runTask(saveTextExport(targets, "../escape.json", "x")), ArgumentError);
    EXPECT_THROW(runTask(saveTextExport(targets, "a/b.json", "x")), ArgumentError);
    // A documents folder that cannot be created (a file stands in its way).
    const QString blocker = folder.filePath("file");
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    targets.documentsFolder = blocker + "/docs";
    try {
        runTask(saveTextExport(targets, "x.json", "x"));
        ADD_FAILURE() << "expected a file system error";
    } catch (const FileSystemError& e) {
        // What could not be saved, and the part of the path that is in the way.
        EXPECT_EQ(e.details().step, FileSystemError::Step::saveFile);
        // `path` is the file that was wanted, `where` the existing entry that blocks it. Here
        // those are file/docs/x.json and file, so a message can point at the real obstacle.
        EXPECT_EQ(e.details().path, QDir::toNativeSeparators(blocker + "/docs/x.json"));
        EXPECT_EQ(e.details().cause, FileSystemError::Cause::notAFolder);
        EXPECT_EQ(e.details().where, QDir::toNativeSeparators(blocker));
    }
}

TEST_F(BackupFile, AFailedWriteLeavesNoPartFileAndTheOldBackupWhole)
{
    const Json old = Json{{"club", Json{{"name", "Old"}}}};
    const QString oldPath = runTask(exportBackupFile(targets, old, at, "backup"));
    // A file size limit fails the next write part way, as a full disk would.
    Json big = Json{{"club", Json{{"name", std::string(64 * 1024, 'x')}}}};
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, whose default action ends the process. With the
    // signal ignored, the write call fails with an error instead, which is what the export has to
    // handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    // Only the soft limit is lowered, so an unprivileged process may raise it again afterwards.
    // The big document needs over 64 KiB and so breaks off at 4096 bytes.
    tight.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    try {
        runTask(exportBackupFile(targets, big, at, "backup"));
        ADD_FAILURE() << "expected a file system error";
    } catch (const FileSystemError& e) {
        // The folder is fine: the system's own reason is all there is.
        EXPECT_EQ(e.details().step, FileSystemError::Step::saveFile);
        EXPECT_EQ(e.details().cause, FileSystemError::Cause::unknown);
        EXPECT_FALSE(e.details().systemReason.isEmpty());
    }
    // The limit and the handler belong to the whole process, so both are put back before anything
    // else is written.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    // Part files begin with a dot, so without QDir::Hidden a leftover would go unseen and the
    // check would pass wrongly.
    const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{QFileInfo(oldPath).fileName()});
    EXPECT_EQ(read(oldPath), buildBackupJson(old));
    // The limit lifted, the next backup is written whole beside the old one.
    const QString next = runTask(exportBackupFile(targets, big, at, "backup"));
    EXPECT_EQ(read(next), buildBackupJson(big));
}

TEST_F(BackupFile, AnExportRemovesPartFilesAnEarlierRunLeftAndNoOthers)
{
    // Makes a small file whose modification time lies the given number of hours back, since age is
    // what separates a stale part file from one still being written.
    auto make = [this](const QString& name, int hoursAgo) {
        QFile f(folder.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half");
        // The buffered bytes must reach the disk before the time is set; written later, on
        // closing, they would set it back to now.
        f.flush();
        EXPECT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600 * hoursAgo),
                                  QFileDevice::FileModificationTime));
    };
    // Left by a crash between write and rename.
    make(QStringLiteral(".velmora_backup_20261212_101010.json.1x2k9a.partial"), 30);
    // Another export's, being written now.
    make(QStringLiteral(".velmora_backup_20261213_154211.json.zz81.partial"), 0);
    // Not of our pattern.
    make(QStringLiteral("notes.partial"), 30);
    // Hidden, old and ending in .partial, yet kept: the name has to match the export pattern as a
    // whole.
    make(QStringLiteral(".download.partial"), 30);

    const QString path = runTask(exportBackupFile(targets, Json{{"n", 1}}, at, "backup"));
    QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    // Sorting gives the order of the expected list: names with a leading dot come first, then
    // notes, then velmora.
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral(".download.partial"),
                                 QStringLiteral(".velmora_backup_20261213_154211.json.zz81.partial"),
                                 QStringLiteral("notes.partial"), QFileInfo(path).fileName()}));
}

} // namespace
