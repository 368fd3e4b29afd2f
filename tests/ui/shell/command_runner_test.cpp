/*
 * Checks how an error thrown by a screen's command becomes the text of a notice. The first two
 * tests pass exceptions straight to failureNotice and errorInPlainWords and compare the resulting
 * strings, with no window involved. The last one runs a real command through run and guard of
 * ScreenBase: the test holds a PendingResult gate, answers it when it chooses, and then reads the
 * NoticeHost. The step counter is shared between the test and the command, so it can still be read
 * after the screen is deleted.
 */
#include <gtest/gtest.h>

#include "ui/eventually.h"

#include <QTest>
#include <stdexcept>

#include "data/display/tv_ad_library.h"
#include "data/files/file_export_target_io.h"
#include "data/firebase/cloud_database.h"
#include "data/persistence/sqlite_connection.h"
#include "data/security/lan_crypto.h"
#include "data/security/record_cipher.h"
#include "data/security/secure_storage.h"
#include "data/servers/provisioning_client.h"
#include "models/errors.h"
#include "screens/shell/error_words.h"
#include "screens/shell/screen_base.h"
#include "state/store_errors.h"
#include "widgets/notice_host.h"
#include "widgets/pending_result.h"

using namespace velmora;

namespace {

// The parameter is taken by value with its own deduced type, so the exception_ptr holds the exact
// class passed in, such as SqliteError, and not a base of it. Any copyable value works, which is
// how the tables get the int 42 as something that is not an exception.
std::exception_ptr failed(auto error)
{
    return std::make_exception_ptr(error);
}

// Turns a gate into a task that guard can wait on. The gate is a by-value parameter because a
// coroutine keeps its own copies of those; a reference could dangle while the task is suspended.
QCoro::Task<bool> answerOf(PendingResult<bool> gate)
{
    co_return co_await gate;
}

// A screen whose one command waits for the test, then changes the screen.
class WaitingScreen : public ScreenBase {
public:
    using ScreenBase::ScreenBase;
    // QCoro tasks start at once, so save runs up to its first unanswered wait before run receives
    // the task. With the default Failure, a StateError is shown unchanged.
    void start(PendingResult<bool> gate, std::shared_ptr<int> steps, Failure failure = {})
    {
        run(QStringLiteral("save"), save(gate, steps), failure);
    }
    QString state;

private:
    // Both waits use the same gate, so one answer decides the whole path. With false the count
    // rises by one and the StateError ends the command; with true the state becomes "saved", the
    // second wait also yields true, and the runtime_error follows. The shared pointer is copied
    // into the coroutine, so the counter does not depend on the screen's lifetime.
    QCoro::Task<> save(PendingResult<bool> gate, std::shared_ptr<int> steps)
    {
        // Each wait goes through guard because the lines after it use the screen. Awaiting the
        // gate directly would let a late answer resume the command on a deleted object.
        const bool ok = co_await guard(answerOf(gate));
        ++*steps; // never after the screen is gone
        if (!ok)
            throw StateError(QStringLiteral("Locked roster."));
        // Written before the second wait, so the test can see that a later failure does not undo
        // an earlier step.
        state = QStringLiteral("saved");
        const bool again = co_await guard(answerOf(gate));
        if (again)
            throw std::runtime_error("disk full");
    }
};

} // namespace

TEST(CommandRunner, FailuresReadAsTheirNotices)
{
    // This kind puts its prefix before most errors but leaves a StateError as it is: "disk full"
    // gains the prefix, "Locked roster." does not.
    const Failure prefixed = Failure::notice(QStringLiteral("Could not save the setting: "));
    Failure joining = Failure::notice(QStringLiteral("Could not add this device: "));
    // Lets a FormatException through without the prefix too, so "bad code" stays "bad code" here,
    // while the prefixed kind gives "Could not save the setting: bad code".
    joining.formatErrorsUnchanged = true;
    // Here even a StateError goes behind the prefix: "no file" becomes "Could not restore backup:
    // no file".
    const Failure restoring = Failure::everyBehind(QStringLiteral("Could not restore backup: "));
    // A failure is told in plain words in every kind of notice.
    const FileSystemError missingFolder(
        QStringLiteral("Cannot create file, path = '/home/club/Documents/b.json' (No such file or directory)"),
        {FileSystemError::Step::saveFile, QStringLiteral("/home/club/Documents/b.json"),
         FileSystemError::Cause::folderMissing, QStringLiteral("/home/club/Documents"),
         QStringLiteral("No such file or directory")});
    // Built from the step, path, cause and folder in the details; the technical message with "path
    // =" must not appear. Two rows share these words behind different prefixes.
    const QString missingWords =
        QStringLiteral("The file b.json could not be saved, because the folder /home/club/Documents does not exist.");
    // With an unknown cause the system's own reason is told instead. "Input/output error" is
    // expected with a small first letter and a closing full stop, after the file's name and its
    // folder.
    const FileSystemError ioError(QStringLiteral("Cannot write file"),
                                  {FileSystemError::Step::saveFile, QStringLiteral("/mnt/stick/b.json"),
                                   FileSystemError::Cause::unknown, QStringLiteral("/mnt/stick"),
                                   QStringLiteral("Input/output error")});
    struct Case {
        const char* name;
        std::exception_ptr error;
        Failure failure;
        // An empty optional means that no notice is shown at all, which is what logOnly must give;
        // an empty string would be a different result.
        std::optional<QString> notice;
    };
    const Case cases[] = {
        {"a refusal unchanged", failed(StateError("Locked roster.")), prefixed, QStringLiteral("Locked roster.")},
        {"a format error by its message", failed(FormatException("bad code")), prefixed,
         QStringLiteral("Could not save the setting: bad code")},
        {"a plain error by its message", failed(std::runtime_error("disk full")), prefixed,
         QStringLiteral("Could not save the setting: disk full")},
        {"a database failure", failed(SqliteError(778, "disk I/O error")), prefixed,
         QStringLiteral("Could not save the setting: The club's data on this device could not be read or saved: "
                        "disk I/O error.")},
        {"something not an exception", failed(42), prefixed,
         QStringLiteral("Could not save the setting: Something unexpected went wrong.")},
        {"format errors unchanged when asked", failed(FormatException("bad code")), joining,
         QStringLiteral("bad code")},
        {"every failure behind the prefix", failed(StateError("no file")), restoring,
         QStringLiteral("Could not restore backup: no file")},
        {"a plain error described", failed(std::runtime_error("disk full")), restoring,
         QStringLiteral("Could not restore backup: disk full")},
        {"a missing folder", failed(missingFolder), prefixed,
         QStringLiteral("Could not save the setting: ") + missingWords},
        {"a missing folder described", failed(missingFolder), restoring,
         QStringLiteral("Could not restore backup: ") + missingWords},
        {"the system's reason", failed(ioError), restoring,
         QStringLiteral("Could not restore backup: The file b.json could not be saved in the folder /mnt/stick: "
                        "input/output error.")},
        {"only logged", failed(StateError("Locked roster.")), Failure::logOnly(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureNotice(c.error, c.failure), c.notice);
    }
}

// Every error type a command can meet, as a club volunteer reads it: what
// could not be done and the system's reason, never an error's class name.
TEST(CommandRunner, EveryErrorTypeReadsInPlainWords)
{
    const QString clubData = QStringLiteral("The club's data on this device could not be read or saved: ");
    const QString sealed = QStringLiteral("Saved data could not be opened or sealed: ");
    // Some rows expect the error's own message as it stands. Others expect a lead-in followed by
    // the message with a small first letter and exactly one full stop: "The keyring is locked."
    // ends in "the keyring is locked.", and "not sealed" ends in "not sealed.". Codes and argument
    // names such as 778 and "deviceId" must not show. ReplacementNotSaved carries another error
    // inside it, so its row expects that error's words plus "Nothing was changed."
    const struct {
        const char* name;
        std::exception_ptr error;
        QString words;
    } cases[] = {
        {"a refusal", failed(StateError("Locked roster.")), QStringLiteral("Locked roster.")},
        {"a port in use", failed(PortInUseError(9999, "Port 9999 is in use by another program.")),
         QStringLiteral("Port 9999 is in use by another program.")},
        {"a format error", failed(FormatException("Backup file must contain a JSON object.")),
         QStringLiteral("Backup file must contain a JSON object.")},
        {"a bad argument", failed(ArgumentError("Device not found.", "deviceId")), QStringLiteral("Device not found.")},
        {"data of the wrong kind", failed(JsonTypeError("players[2] is not an object")),
         QStringLiteral("Some of the data is not of the kind expected: players[2] is not an object.")},
        {"a disk I/O error", failed(SqliteError(778, "disk I/O error")), clubData + QStringLiteral("disk I/O error.")},
        {"a full disk", failed(SqliteError(13, "database or disk is full")),
         clubData + QStringLiteral("database or disk is full.")},
        {"the keyring", failed(SecureStorageError("The keyring is locked.")),
         QStringLiteral("The system keyring could not be used: the keyring is locked.")},
        {"a row that does not open", failed(RecordCryptoException("not sealed")),
         sealed + QStringLiteral("not sealed.")},
        {"the record key gone", failed(RecordKeyLost()),
         sealed + QStringLiteral("the key that sealed it is no longer in the system keyring.")},
        {"printing", failed(PrintPlatformError("No printer is installed.")),
         QStringLiteral("Printing did not work: no printer is installed.")},
        {"a LAN line", failed(LanCryptoException("expected an encrypted line")),
         QStringLiteral("The connection to the other device could not be secured: expected an encrypted line.")},
        {"the cloud", failed(CloudDatabaseException("Cannot write to \"clubs\"")),
         QStringLiteral("The club's online database did not take the change: cannot write to \"clubs\".")},
        {"a setup code fetch", failed(ProvisioningFetchError(ProvisioningFetchFailure::unreachable)),
         QStringLiteral("Could not reach the admin device. Make sure both devices are on the same network and the "
                        "setup code is still shown.")},
        {"a file system failure without details",
         failed(FileSystemError("No documents folder is available on this device.")),
         QStringLiteral("No documents folder is available on this device.")},
        {"the TV ads folder",
         failed(TvAdFileError(QStringLiteral("Cannot create the folder /club/ads/sub"),
                              {FileSystemError::Step::makeFolder, QStringLiteral("/club/ads/sub"),
                               FileSystemError::Cause::notAFolder, QStringLiteral("/club/ads"), QString()})),
         QStringLiteral("The folder /club/ads/sub could not be made, because /club/ads is a file, not a folder.")},
        {"a replacement put back",
         failed(ReplacementNotSaved(std::make_exception_ptr(SqliteError(778, "disk I/O error")))),
         clubData + QStringLiteral("disk I/O error. Nothing was changed.")},
        {"a plain error", failed(std::runtime_error("disk full")), QStringLiteral("disk full")},
        {"something not an exception", failed(42), QStringLiteral("Something unexpected went wrong.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorInPlainWords(c.error), c.words);
        // everyBehind is used because it prefixes refusals as well, so one expected string fits
        // every row. Failure::notice would leave the "Locked roster." row without its prefix.
        EXPECT_EQ(failureNotice(c.error, Failure::everyBehind(QStringLiteral("Could not load demo data: "))),
                  QStringLiteral("Could not load demo data: ") + c.words);
    }
}

TEST(CommandRunner, ARunShowsItsFailureAndStopsOnceTheScreenIsGone)
{
    QWidget window;
    auto* notices = new NoticeHost(&window);
    window.resize(600, 400);
    window.show();
    // Only the notice host is set; the other members of the context keep their defaults, so this
    // screen must not rely on them.
    const ViewContext context{.notices = notices};

    // A refusal after the first step shows unchanged.
    auto steps = std::make_shared<int>(0);
    // The window is the parent and would delete the screen, but deleting it by hand further down
    // is fine, since a QObject removes itself from its parent.
    auto* screen = new WaitingScreen(context, &window);
    PendingResult<bool> refused;
    screen->start(refused, steps);
    // Answered only after start, so the command is really suspended at the gate and has to be
    // resumed.
    refused.answer(false);
    ASSERT_EVENTUALLY_EQ(notices->currentText(), QStringLiteral("Locked roster."));
    EXPECT_EQ(*steps, 1);
    // Cleared so that the next check cannot meet the old text, and so that the last check can
    // expect no text at all.
    notices->dismissCurrent();

    // A plain failure of a later step goes behind the screen's prefix (the
    // answered gate lets the second step through at once).
    PendingResult<bool> first;
    screen->start(first, steps, Failure::notice(QStringLiteral("Failed to save club settings: ")));
    first.answer(true);
    ASSERT_EVENTUALLY_EQ(notices->currentText(), QStringLiteral("Failed to save club settings: disk full"));
    EXPECT_EQ(screen->state, QStringLiteral("saved"));
    notices->dismissCurrent();

    // Gone while waiting: the command ends at the next step without a word.
    PendingResult<bool> late;
    // The count is 2 here, one from each earlier run; the deleted screen's command must leave it
    // there.
    const int before = *steps;
    screen->start(late, steps);
    // The order matters: the screen goes while its command is still waiting, and only then does
    // the answer come.
    delete screen;
    late.answer(false);
    // Gives a wrongly resumed command the chance to run. Without it the two checks below could
    // pass merely because nothing had happened yet.
    runPending();
    EXPECT_EQ(*steps, before);
    EXPECT_EQ(notices->currentText(), QString());
}
