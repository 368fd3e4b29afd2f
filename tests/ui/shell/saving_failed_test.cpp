// A data file that can no longer be written, on the real window: the window
// says so for as long as saves fail, every change of the spell stays in
// memory until a save works, and a close that cannot save tells why in the
// same plain words as every notice and stays open unless told to go.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "data/failing_vfs.h"
#include "data/persistence/local_database.h"
#include "data/security/record_key_store.h"
#include "state/file_store_fixture.h"
#include "state/save_watch.h"
#include "task_test_support.h"
#include "ui/eventually.h"
#include "ui/root_fixture.h"
#include "widgets/modal_overlay.h"
#include "widgets/notice_host.h"

using namespace velmora;
using namespace velmora::testing;

// Names of its own: a unity batch shares one translation unit.
namespace saving_failed_test {

const QByteArray kKey(32, '\x0e');
const QString kNotSaving = QStringLiteral("Changes are not being saved: ");
const QString kClubData = QStringLiteral("The club's data on this device could not be read or saved: ");

// The admin device's window over a club kept in an SQLite file whose writes
// a failing VFS refuses on demand.
struct DiskRoot {
    QTemporaryDir dir;
    FailingVfs vfs;
    QString path = dir.filePath(QStringLiteral("data/velmora.db"));
    std::unique_ptr<RootFixture> root;

    DiskRoot()
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Before any file is opened: only files opened later are watched.
        vfs.watch(QFileInfo(path).absolutePath().toStdString() + "/");
        {
            LocalDatabase seed(path, std::make_shared<InMemoryRecordKeyStore>(kKey));
            runTask(seed.saveSnapshot(clubSnapshot(QStringLiteral("Lakeside Lanes"), DeviceMode::admin)));
            runTask(seed.close());
        }
        root = std::make_unique<RootFixture>(true, [path = path] {
            auto database = std::make_shared<LocalDatabase>(path, std::make_shared<InMemoryRecordKeyStore>(kKey));
            AppStoreOptions options;
            options.testRun = true;
            return createWatchedStore(fileStoreServices(database), options);
        });
        root->release();
    }
    ~DiskRoot()
    {
        vfs.lift();
        root.reset();
    }
    AppStore& store() const { return root->app->store(); }

    // Adds a bowler; false when the command failed (its save did).
    bool addBowler(const QString& first, const QString& last) const
    {
        auto adding = [](AppStore* store, AppStore::PlayerFields fields) -> QCoro::Task<bool> {
            try {
                co_await store->savePlayer(std::move(fields));
            } catch (...) {
                co_return false;
            }
            co_return true;
        };
        AppStore::PlayerFields fields;
        fields.firstName = first;
        fields.lastName = last;
        return QCoro::waitFor(adding(&store(), std::move(fields)));
    }

    // The text of the visible label on the window that starts with `start`;
    // empty when none does.
    QString shown(const QString& start) const
    {
        for (const QLabel* label : root->window->findChildren<QLabel*>())
            if (label->isVisible() && label->text().startsWith(start))
                return label->text();
        return {};
    }

    // The bowlers' last names a restart would read.
    QStringList storedBowlers() const
    {
        LocalDatabase reader(path, std::make_shared<InMemoryRecordKeyStore>(kKey));
        const std::optional<AppSnapshot> stored = runTask(reader.loadSnapshot());
        runTask(reader.close());
        QStringList names;
        if (stored)
            for (const auto& [id, player] : stored->players)
                names.append(player.lastName);
        names.sort();
        return names;
    }

    // The bowlers a new store over the file starts with, once the window
    // has gone.
    QStringList restartedBowlers() const
    {
        FileStore restarted(path, std::nullopt, kKey);
        QStringList names;
        for (const Player& player : restarted->players())
            names.append(player.lastName);
        names.sort();
        return names;
    }

    // The close's dialog, once it is up; nullptr when it does not come.
    QWidget* closingDialog() const
    {
        ModalOverlay* overlay = root->app->overlay();
        const auto asked = [overlay] {
            return overlay->topContent() && overlay->topContent()->objectName() == QStringLiteral("closingSaveFailed");
        };
        return QTest::qWaitFor(asked, kEventuallyMs) ? overlay->topContent() : nullptr;
    }

    void grabAt(QSize size, const QString& name) const
    {
        root->window->resize(size);
        QTest::qWait(60);
        EXPECT_TRUE(root->window->grab().save(
            screenshotPath(QStringLiteral("%1_%2x%3.png").arg(name).arg(size.width()).arg(size.height()))));
    }
};

const QSize kSizes[] = {QSize(1280, 720), QSize(1024, 600), QSize(800, 1280)};

TEST(SavingFailed, TheWindowSaysSoUntilASaveWorksAndThatSaveWritesEveryChangeOfTheSpell)
{
    DiskRoot disk;
    ASSERT_TRUE(disk.root->waitStarted());
    ASSERT_TRUE(disk.addBowler(QStringLiteral("Ann"), QStringLiteral("Adams")));
    EXPECT_EQ(disk.shown(kNotSaving), QString());

    // A full disk: every write fails from here on.
    disk.vfs.arm(1, SQLITE_FULL, true);
    EXPECT_FALSE(disk.addBowler(QStringLiteral("Bo"), QStringLiteral("Baker")));
    const QString told = kNotSaving + kClubData + QStringLiteral("database or disk is full.");
    ASSERT_EVENTUALLY_EQ(disk.shown(kNotSaving), told);
    // Any four-second notice has long gone when the next bowler is added.
    disk.root->app->notices()->dismissCurrent();
    EXPECT_FALSE(disk.addBowler(QStringLiteral("Cy"), QStringLiteral("Cole")));
    EXPECT_EQ(disk.shown(kNotSaving), told) << "the second failing change of the spell looks unsaved too";
    for (const QSize size : kSizes)
        disk.grabAt(size, QStringLiteral("saving_failed_bar"));
    disk.root->window->resize(1280, 720);

    // Both bowlers stay in memory; the next good save writes them with its own.
    EXPECT_EQ(disk.store().players().size(), 3);
    disk.vfs.lift();
    ASSERT_TRUE(disk.addBowler(QStringLiteral("Di"), QStringLiteral("Dunn")));
    ASSERT_EVENTUALLY_EQ(disk.shown(kNotSaving), QString());
    EXPECT_EQ(disk.storedBowlers(), (QStringList{QStringLiteral("Adams"), QStringLiteral("Baker"),
                                                 QStringLiteral("Cole"), QStringLiteral("Dunn")}));
}

// A locked file and a full disk: a close while saves fail keeps the window
// when asked to, and the spell's changes reach the file with the next good
// save, across a restart.
TEST(SavingFailed, ACloseWhileSavesFailStaysOpenOnRequestUntilAGoodSaveWritesTheSpell)
{
    const struct {
        const char* name;
        int code;
        QString reason;
    } cases[] = {{"locked file", SQLITE_IOERR, QStringLiteral("disk I/O error.")},
                 {"full disk", SQLITE_FULL, QStringLiteral("database or disk is full.")}};
    for (const auto& failing : cases) {
        SCOPED_TRACE(failing.name);
        DiskRoot disk;
        ASSERT_TRUE(disk.root->waitStarted());
        ASSERT_TRUE(disk.addBowler(QStringLiteral("Ann"), QStringLiteral("Adams")));
        disk.vfs.arm(1, failing.code, true);
        EXPECT_FALSE(disk.addBowler(QStringLiteral("Bo"), QStringLiteral("Baker")));

        EXPECT_FALSE(disk.root->window->close()) << "it tries to save first";
        QWidget* dialog = disk.closingDialog();
        ASSERT_TRUE(dialog);
        const auto* message = dialog->findChild<QLabel*>(QStringLiteral("dialogMessage"));
        ASSERT_TRUE(message);
        EXPECT_EQ(message->text(),
                  QStringLiteral("Velmora could not save everything before closing: ") + kClubData + failing.reason);
        for (const char* word : {"Exception", "Sqlite", "778", "("})
            EXPECT_FALSE(message->text().contains(QLatin1String(word))) << word;
        if (failing.code == SQLITE_IOERR)
            for (const QSize size : kSizes)
                disk.grabAt(size, QStringLiteral("closing_save_failed"));
        disk.root->window->resize(1280, 720);

        auto* keep = dialog->findChild<QAbstractButton*>(QStringLiteral("keepOpenButton"));
        ASSERT_TRUE(keep);
        keep->click();
        ASSERT_EVENTUALLY(disk.root->app->overlay()->openCount() == 0);
        EXPECT_TRUE(disk.root->window->isVisible());
        EXPECT_FALSE(disk.store().isDisposed());
        EXPECT_EQ(disk.shown(kNotSaving), kNotSaving + kClubData + failing.reason) << "the bar stays";

        // The spell goes on, then the folder is fixed and space freed.
        EXPECT_FALSE(disk.addBowler(QStringLiteral("Cy"), QStringLiteral("Cole")));
        disk.vfs.lift();
        ASSERT_TRUE(disk.addBowler(QStringLiteral("Di"), QStringLiteral("Dunn")));
        ASSERT_EVENTUALLY_EQ(disk.shown(kNotSaving), QString());

        EXPECT_FALSE(disk.root->window->close());
        ASSERT_EVENTUALLY(!disk.root->window->isVisible());
        EXPECT_EQ(disk.root->app->overlay()->openCount(), 0) << "nothing to ask: everything was written";
        disk.root.reset();
        EXPECT_EQ(disk.restartedBowlers(), (QStringList{QStringLiteral("Adams"), QStringLiteral("Baker"),
                                                        QStringLiteral("Cole"), QStringLiteral("Dunn")}));
    }
}

TEST(SavingFailed, ClosingAnywayWhileSavesFailSaysTheChangesAreLostAndEnds)
{
    DiskRoot disk;
    ASSERT_TRUE(disk.root->waitStarted());
    ASSERT_TRUE(disk.addBowler(QStringLiteral("Ann"), QStringLiteral("Adams")));
    disk.vfs.arm(1, SQLITE_IOERR, true);
    EXPECT_FALSE(disk.addBowler(QStringLiteral("Bo"), QStringLiteral("Baker")));

    EXPECT_FALSE(disk.root->window->close());
    QWidget* dialog = disk.closingDialog();
    ASSERT_TRUE(dialog);
    const auto* lost = dialog->findChild<QLabel*>(QStringLiteral("dialogText"));
    ASSERT_TRUE(lost);
    EXPECT_TRUE(
        lost->text().startsWith(QStringLiteral("If you close anyway, the changes since the last save are lost.")))
        << lost->text().toStdString();
    auto* closeAnyway = dialog->findChild<QAbstractButton*>(QStringLiteral("closeAnywayButton"));
    ASSERT_TRUE(closeAnyway);
    closeAnyway->click();
    ASSERT_EVENTUALLY(!disk.root->window->isVisible());
    EXPECT_TRUE(disk.store().isDisposed());

    disk.vfs.lift();
    disk.root.reset();
    EXPECT_EQ(disk.restartedBowlers(), QStringList{QStringLiteral("Adams")}) << "as the dialog said";
}

} // namespace saving_failed_test
