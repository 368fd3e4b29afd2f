// Closing the main window waits for the store to write what it holds; when
// that fails it asks before anything is lost.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTemporaryDir>

#include "data/display/display_publisher.h"
#include "data/persistence/local_database.h"
#include "data/repositories/app_repository.h"
#include "data/repositories/change_outbox.h"
#include "data/security/record_key_store.h"
#include "state/file_store_fixture.h"
#include "state/save_watch.h"
#include "task_test_support.h"
#include "ui/eventually.h"
#include "ui/root_fixture.h"
#include "widgets/modal_overlay.h"
#include "widgets/navigator.h"

using namespace velmora;
using namespace velmora::testing;

// Names of its own: a unity batch shares one translation unit.
namespace window_close_test {

// The seeding database, the app's database and the one that reopens the file each get a key store
// built from this same key, so what one has written the next can read.
const QByteArray kFileKey(32, '\x0d');

// A tablet's record as the admin first hears of it over the LAN.
ClubDevice newTablet()
{
    // Each call builds an equal record from fixed values, so a test can send one and later look it
    // up by the id of a fresh one.
    ClubDevice device;
    device.id = QStringLiteral("device-lane-9");
    device.name = QStringLiteral("Lane Tablet 9");
    device.mode = DeviceMode::scorekeeper;
    device.assignedLanePairs = {5};
    device.assignedLanes = {9, 10};
    device.registeredAt = QStringLiteral("2026-03-03T19:00:00.000");
    return device;
}

TEST(WindowClose, TheWindowGoesOnceTheRemoteChangeStillWaitingForItsSaveIsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmora.db"));
    {
        // The file is filled and closed before the app's own database opens the same path, so the
        // window starts on a club that already exists.
        LocalDatabase seed(path, std::make_shared<InMemoryRecordKeyStore>(kFileKey));
        runTask(seed.saveSnapshot(clubSnapshot(QStringLiteral("Lakeside Lanes"), DeviceMode::admin)));
        runTask(seed.close());
    }
    // The test keeps its own pointer to the transport that the store uses, and through its binding
    // it plays the remote side once the root has started.
    auto transport = std::make_shared<FakeClubTransport>();
    RootFixture root(true, [path, transport] {
        auto database = std::make_shared<LocalDatabase>(path, std::make_shared<InMemoryRecordKeyStore>(kFileKey));
        AppPersistenceServices services = fileStoreServices(database, transport);
        AppStoreOptions options;
        options.testRun = true;
        return createWatchedStore(std::move(services), options);
    });
    root.release();
    ASSERT_TRUE(root.waitStarted());

    // This leaves a change whose save has not finished, and that is the reason close() returns
    // false below. With nothing pending the test would not reach the waiting path.
    runTask(transport->binding->applyDeviceUpsert(newTablet()));
    EXPECT_FALSE(root.window->close()) << "it waits for the save";
    EXPECT_TRUE(root.window->isVisible());
    // Nobody calls close() a second time: the window that refused goes by itself when the save is
    // done.
    ASSERT_EVENTUALLY(!root.window->isVisible());
    EXPECT_TRUE(root.app->store().isDisposed());
    root.window.reset();

    // The record is read from the file through a new database object, so the check rests on what
    // was written and not on what the app held in memory.
    LocalDatabase reopened(path, std::make_shared<InMemoryRecordKeyStore>(kFileKey));
    const std::optional<AppSnapshot> stored = runTask(reopened.loadSnapshot());
    // Closed before the ASSERT, which leaves the test at once when it fails.
    runTask(reopened.close());
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->devices.contains(newTablet().id));
}

// The close's save fails where nothing failed before: a tablet's change
// still waited for its save.
TEST(WindowClose, ACloseThatCannotSaveAsksFirstAndClosingAnywaySaysWhatIsLost)
{
    // Declared before the root, because the store factory captures it by reference and locals are
    // destroyed in reverse order.
    StoreFakes fakes;
    fakes.repository->stored = clubSnapshot(QStringLiteral("Lakeside Lanes"), DeviceMode::admin);
    RootFixture root(true, [&fakes] { return fakes.makeStore(); });
    root.release();
    ASSERT_TRUE(root.waitStarted());

    runTask(fakes.transport->binding->applyDeviceUpsert(newTablet()));
    // Set only after the start and the upsert, so loading works as usual and the error meets the
    // save that the close waits for.
    fakes.repository->saveError = QStringLiteral("disk I/O error");
    ModalOverlay* overlay = root.app->overlay();
    // Checks for null first, as the overlay may be empty while polling, and matches the object
    // name so that another dialog does not count as the question.
    const auto asked = [overlay] {
        return overlay->topContent() && overlay->topContent()->objectName() == QStringLiteral("closingSaveFailed");
    };

    // Esc or a click beside the dialog keeps the window: closing loses data.
    EXPECT_FALSE(root.window->close());
    ASSERT_EVENTUALLY(asked());
    ASSERT_TRUE(overlay->dismissTop());
    ASSERT_EVENTUALLY(root.app->navigator()->isEnabled()); // the pages work on
    EXPECT_TRUE(root.window->isVisible());
    EXPECT_FALSE(root.app->store().isDisposed());
    // The repository must not have been closed by the refused attempt, since the app goes on using
    // it.
    EXPECT_EQ(fakes.repository->closes, 0);

    // The save error is still set, so a second attempt has to ask again: dismissing the dialog is
    // not remembered as an answer.
    EXPECT_FALSE(root.window->close());
    ASSERT_EVENTUALLY(asked());
    QWidget* dialog = overlay->topContent();
    const auto* message = dialog->findChild<QLabel*>(QStringLiteral("dialogMessage"));
    const auto* lost = dialog->findChild<QLabel*>(QStringLiteral("dialogText"));
    ASSERT_TRUE(message && lost);
    EXPECT_TRUE(message->text().startsWith(QStringLiteral("Velmora could not save everything before closing: ")))
        << message->text().toStdString();
    EXPECT_TRUE(message->text().contains(QStringLiteral("disk I/O error"))) << message->text().toStdString();
    EXPECT_TRUE(
        lost->text().startsWith(QStringLiteral("If you close anyway, the changes since the last save are lost.")))
        << lost->text().toStdString();
    EXPECT_TRUE(root.window->isVisible()) << "not before the user has answered";
    auto* keepOpen = dialog->findChild<QAbstractButton*>(QStringLiteral("keepOpenButton"));
    ASSERT_TRUE(keepOpen);
    // The window is asked for its focus widget because that also answers when the window is not
    // the active one, as can happen in a test run.
    EXPECT_EQ(dialog->window()->focusWidget(), keepOpen) << "staying is the default";

    auto* closeAnyway = dialog->findChild<QAbstractButton*>(QStringLiteral("closeAnywayButton"));
    ASSERT_TRUE(closeAnyway);
    closeAnyway->click();
    ASSERT_EVENTUALLY(!root.window->isVisible());
    // The store is disposed although its save failed. Accepting the loss ends the same way as a
    // clean close.
    EXPECT_TRUE(root.app->store().isDisposed());
    EXPECT_EQ(overlay->topContent(), nullptr) << "no second dialog: the loss was accepted";
}

} // namespace window_close_test
