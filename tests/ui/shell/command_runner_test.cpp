#include <gtest/gtest.h>

#include "ui/eventually.h"

#include <QTest>
#include <stdexcept>

#include "data/files/file_export_target_io.h"
#include "models/errors.h"
#include "screens/shell/screen_base.h"
#include "widgets/notice_host.h"
#include "widgets/pending_result.h"

using namespace velmora;

namespace {

std::exception_ptr failed(auto error)
{
    return std::make_exception_ptr(error);
}

QCoro::Task<bool> answerOf(PendingResult<bool> gate)
{
    co_return co_await gate;
}

// A screen whose one command waits for the test, then changes the screen.
class WaitingScreen : public ScreenBase {
public:
    using ScreenBase::ScreenBase;
    void start(PendingResult<bool> gate, std::shared_ptr<int> steps, Failure failure = {})
    {
        run(QStringLiteral("save"), save(gate, steps), failure);
    }
    QString state;

private:
    QCoro::Task<> save(PendingResult<bool> gate, std::shared_ptr<int> steps)
    {
        const bool ok = co_await guard(answerOf(gate));
        ++*steps; // never after the screen is gone
        if (!ok)
            throw StateError(QStringLiteral("Locked roster."));
        state = QStringLiteral("saved");
        const bool again = co_await guard(answerOf(gate));
        if (again)
            throw std::runtime_error("disk full");
    }
};

} // namespace

TEST(CommandRunner, FailuresReadAsTheirNotices)
{
    const Failure prefixed = Failure::notice(QStringLiteral("Could not save the setting: "));
    Failure joining = Failure::notice(QStringLiteral("Could not add this device: "));
    joining.formatErrorsUnchanged = true;
    const Failure restoring = Failure::everyBehind(QStringLiteral("Could not restore backup: "));
    const Failure resetting = Failure::everyAsText(QStringLiteral("Could not reset local data: "));
    // A file system failure is told in plain words in every kind of notice.
    const FileSystemError missingFolder(
        QStringLiteral("Cannot create file, path = '/home/club/Documents/b.json' (No such file or directory)"),
        {FileSystemError::Step::saveFile, QStringLiteral("/home/club/Documents/b.json"),
         FileSystemError::Cause::folderMissing, QStringLiteral("/home/club/Documents"),
         QStringLiteral("No such file or directory")});
    const QString missingWords =
        QStringLiteral("The file b.json could not be saved, because the folder /home/club/Documents does not exist.");
    const FileSystemError ioError(QStringLiteral("Cannot write file"),
                                  {FileSystemError::Step::saveFile, QStringLiteral("/mnt/stick/b.json"),
                                   FileSystemError::Cause::unknown, QStringLiteral("/mnt/stick"),
                                   QStringLiteral("Input/output error")});
    struct Case {
        const char* name;
        std::exception_ptr error;
        Failure failure;
        std::optional<QString> notice;
    };
    const Case cases[] = {
        {"a refusal unchanged", failed(StateError("Locked roster.")), prefixed, QStringLiteral("Locked roster.")},
        {"an own error by its text", failed(FormatException("bad code")), prefixed,
         QStringLiteral("Could not save the setting: FormatException: bad code")},
        {"a plain error", failed(std::runtime_error("disk full")), prefixed,
         QStringLiteral("Could not save the setting: Exception: disk full")},
        {"something not an exception", failed(42), prefixed,
         QStringLiteral("Could not save the setting: Unknown error")},
        {"format errors unchanged when asked", failed(FormatException("bad code")), joining,
         QStringLiteral("bad code")},
        {"every failure behind the prefix", failed(StateError("no file")), restoring,
         QStringLiteral("Could not restore backup: no file")},
        {"a plain error described", failed(std::runtime_error("disk full")), restoring,
         QStringLiteral("Could not restore backup: disk full")},
        {"a refusal by its text behind the prefix", failed(StateError("no file")), resetting,
         QStringLiteral("Could not reset local data: Bad state: no file")},
        {"a format error by its text behind the prefix", failed(FormatException("bad code")), resetting,
         QStringLiteral("Could not reset local data: FormatException: bad code")},
        {"a missing folder", failed(missingFolder), prefixed,
         QStringLiteral("Could not save the setting: ") + missingWords},
        {"a missing folder described", failed(missingFolder), restoring,
         QStringLiteral("Could not restore backup: ") + missingWords},
        {"a missing folder behind the prefix", failed(missingFolder), resetting,
         QStringLiteral("Could not reset local data: ") + missingWords},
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

TEST(CommandRunner, ARunShowsItsFailureAndStopsOnceTheScreenIsGone)
{
    QWidget window;
    auto* notices = new NoticeHost(&window);
    window.resize(600, 400);
    window.show();
    const ViewContext context{.notices = notices};

    // A refusal after the first step shows unchanged.
    auto steps = std::make_shared<int>(0);
    auto* screen = new WaitingScreen(context, &window);
    PendingResult<bool> refused;
    screen->start(refused, steps);
    refused.answer(false);
    ASSERT_EVENTUALLY_EQ(notices->currentText(), QStringLiteral("Locked roster."));
    EXPECT_EQ(*steps, 1);
    notices->dismissCurrent();

    // A plain failure of a later step goes behind the screen's prefix (the
    // answered gate lets the second step through at once).
    PendingResult<bool> first;
    screen->start(first, steps, Failure::notice(QStringLiteral("Failed to save club settings: ")));
    first.answer(true);
    ASSERT_EVENTUALLY_EQ(notices->currentText(), QStringLiteral("Failed to save club settings: Exception: disk full"));
    EXPECT_EQ(screen->state, QStringLiteral("saved"));
    notices->dismissCurrent();

    // Gone while waiting: the command ends at the next step without a word.
    PendingResult<bool> late;
    const int before = *steps;
    screen->start(late, steps);
    delete screen;
    late.answer(false);
    runPending();
    EXPECT_EQ(*steps, before);
    EXPECT_EQ(notices->currentText(), QString());
}
