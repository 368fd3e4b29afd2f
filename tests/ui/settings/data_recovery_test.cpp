/*
 * Tests the data recovery settings page through a real window: exporting a backup, restoring one,
 * loading demo data and resetting, with the notices and backup files each leaves behind.
 * RecoveryRoot builds the app over fakes, a temporary documents folder and a stubbed file picker,
 * while DiskRecoveryRoot keeps the club in an SQLite file whose writes can be refused. A typical
 * test installs club(), opens the page, clicks a button, fills the PIN dialog, then checks the
 * notice log, the store and the folder. The work finishes after the click returns, so results are
 * polled for rather than read at once.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <tuple>

#include "data/display/display_publisher.h"
#include "data/failing_vfs.h"
#include "data/persistence/local_database.h"
#include "data/repositories/app_repository.h"
#include "data/repositories/change_outbox.h"
#include "data/repositories/legacy_preferences.h"
#include "data/repositories/paired_device_repository.h"
#include "data/security/provisioning_secret_store.h"
#include "data/security/record_key_store.h"
#include "data/transport/club_transport.h"
#include "l10n/data_recovery_texts.h"
#include "screens/settings/data_recovery_dialogs.h"
#include "screens/settings/data_recovery_screen.h"
#include "screens/settings/data_recovery_view.h"
#include "screens/shell/app_routes.h"
#include "state/file_store_fixture.h"
#include "state/save_watch.h"
#include "widgets/app_buttons.h"
#include "widgets/form_field.h"
#include "widgets/modal_overlay.h"

#include "ui/notice_log.h"
#include "ui/settings/settings_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Goes into the settings by way of club() and is typed into the dialogs, so both sides must use
// this one constant. The wrong PINs in the tests (0000, 1111, 1357, 9999) must stay different from
// it.
const QString kPin = QStringLiteral("2468");

// Hands the page whatever file the test names; none when the user cancels.
class DataRecoveryPickerStub : public FilePicker {
public:
    // Set it before the dialog is confirmed: the value is read when the page asks for a file, not
    // when the stub is made.
    std::optional<PickedFile> next;
    // Counts the calls, cancelled ones included, so a test can tell "the picker was never asked"
    // from "the user picked nothing".
    int picks = 0;
    QCoro::Task<std::optional<PickedFile>> pickSingleFile(QStringList, bool) override
    {
        ++picks;
        co_return next;
    }
};

// Creates the folder on each call; mkpath also succeeds when the folder is already there, so
// callers need no setup of their own.
QString dataRecoveryShot(const QString& name)
{
    const QString folder = QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-screenshots/ads_branding_data");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

// The starting club of the page tests. They take an unchanged name "Riverside Lanes" as the sign
// that a refused action replaced nothing, so backups meant for restoring carry another name.
AppSnapshot club(DeviceMode mode = DeviceMode::admin)
{
    AppSnapshot snapshot = clubSnapshot(QStringLiteral("Riverside Lanes"), mode);
    snapshot.club.id = QStringLiteral("club-riverside");
    snapshot.applicationSettings.adminPin = kPin;
    return snapshot;
}

// Members are initialised in the order written: folder is derived from dir, so dir has to stay
// first. The Documents folder is only named here, not created, which lets a test put a broken link
// or a plain file at that path.
struct Documents {
    QTemporaryDir dir;
    QString folder = dir.path() + QStringLiteral("/Documents");
    std::shared_ptr<DataRecoveryPickerStub> picker = std::make_shared<DataRecoveryPickerStub>();
};

// Documents has to be the first base: the lambda given to SettingsRoot copies folder and picker,
// so both must exist by then. Destruction runs the other way round, so the app is gone before the
// temporary folder is deleted.
struct RecoveryRoot : Documents, SettingsRoot {
    // Without withPicker the store is given a null picker, which stands for a device that cannot
    // choose files.
    explicit RecoveryRoot(DeviceMode mode = DeviceMode::admin, bool withPicker = true)
        : Documents(), SettingsRoot([folder = folder, picker = withPicker ? picker : nullptr] {
              StoreFakes fakes;
              fakes.exports.documentsFolder = folder;
              fakes.exports.filePicker = picker;
              return fakes.makeStore();
          })
    {
        window->resize(1280, 800);
        // Qt gives keyboard focus only inside the active window, and several tests check
        // hasFocus().
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window.get());
        install(app->store(), club(mode));
    }
    DataRecoveryScreen* page() { return open<DataRecoveryScreen>(AppRoutes::dataRecovery); }
    // Clicks the button and waits up to three seconds for a dialog of the wanted type on top of
    // the overlay. The result of the wait is dropped because the cast is made again: after a
    // timeout, or with another dialog on top, it yields null, which callers check with
    // ASSERT_TRUE.
    template<typename Dialog>
    Dialog* dialogAfter(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        (void)QTest::qWaitFor([&] { return qobject_cast<Dialog*>(app->overlay()->topContent()); }, 3000);
        return qobject_cast<Dialog*>(app->overlay()->topContent());
    }
    // True once no overlay is open at all, not merely the dialog last used; false after three
    // seconds.
    bool dialogClosed() const
    {
        return QTest::qWaitFor([&] { return app->overlay()->openCount() == 0; }, 3000);
    }
    // Lets the event loop run for a moment so that pending layout and painting are done before the
    // window is grabbed. A picture that cannot be written fails the test but does not stop it.
    void save(const char* name)
    {
        QTest::qWait(60);
        EXPECT_TRUE(window->grab().save(dataRecoveryShot(QString::fromLatin1(name))));
    }
    // Initialised after the SettingsRoot base, which supplies app, and before the constructor
    // body, so the log is already there when the club is installed.
    NoticeLog notices{app->notices()};
};

// The store and the reader in stored() each build their own in-memory key store. They must start
// from the same bytes, or the reader would hold another key than the one the file was written
// with.
const QByteArray kRecoveryDiskKey(32, '\x05');

// The club kept in an SQLite file whose writes a failing VFS refuses on
// demand (a data folder that can no longer be written).
struct FailingDisk : Documents {
    // Lives in the base that is built before the store and destroyed after it, so it outlasts the
    // store whose file it watches.
    velmora::testing::FailingVfs vfs;
    QString path = dir.filePath(QStringLiteral("data/velmora.db"));
    FailingDisk()
    {
        // The database folder must exist before a file can be created in it. It is a sibling of
        // Documents, and only this folder is watched, so backups can still be written while the
        // club's file cannot.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Before the store opens the file: only files opened later are watched.
        vfs.watch(QFileInfo(path).absolutePath().toStdString() + "/");
    }
    // The club a restart would read.
    std::optional<AppSnapshot> stored() const
    {
        // Opens the file a second time instead of asking the running store, so the answer comes
        // from what is on disk and not from memory. The reader's file lies in the watched folder
        // as well, so lift an armed failure before calling this.
        LocalDatabase reader(path, std::make_shared<InMemoryRecordKeyStore>(kRecoveryDiskKey));
        QCoro::Task<std::optional<AppSnapshot>> loading = reader.loadSnapshot();
        std::optional<AppSnapshot> snapshot = QCoro::waitFor(loading);
        // Waits for the close to finish, so that no second connection is left on the file once the
        // snapshot is returned.
        QCoro::waitFor(reader.close());
        return snapshot;
    }
};

// FailingDisk comes first among the bases because its constructor sets the watch, and the lambda
// that opens the database runs only afterwards. In the other order the store's file would be
// opened unwatched and no write to it would be refused.
struct DiskRecoveryRoot : FailingDisk, SettingsRoot {
    explicit DiskRecoveryRoot(QSize size)
        : FailingDisk(), SettingsRoot([folder = folder, path = path] {
              auto database =
                  std::make_shared<LocalDatabase>(path, std::make_shared<InMemoryRecordKeyStore>(kRecoveryDiskKey));
              AppPersistenceServices services = fileStoreServices(database);
              AppStoreOptions options;
              options.testRun = true;
              options.exports.documentsFolder = folder;
              return createWatchedStore(std::move(services), std::move(options));
          })
    {
        window->resize(size);
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window.get());
        install(app->store(), club());
    }
    // Gives null if no dialog of this type is on top within three seconds.
    template<typename Dialog>
    Dialog* dialogAfter(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        (void)QTest::qWaitFor([&] { return qobject_cast<Dialog*>(app->overlay()->topContent()); }, 3000);
        return qobject_cast<Dialog*>(app->overlay()->topContent());
    }
    // Whether any text on the window, painted ones by their accessible
    // names, reads `text`.
    bool shows(const QString& text) const
    {
        // Hidden widgets are skipped, and isVisible() is also false for a child of a hidden
        // parent, so text on a page that is not showing does not count. The match is by substring:
        // "Riverside Lanes" is found inside a longer title too.
        for (const QWidget* widget : window->findChildren<QWidget*>()) {
            if (!widget->isVisible())
                continue;
            const auto* label = qobject_cast<const QLabel*>(widget);
            if (widget->accessibleName().contains(text) || (label && label->text().contains(text)))
                return true;
        }
        return false;
    }
    NoticeLog notices{app->notices()};
};

// Replaces what the field holds by real key presses, so the field reacts as it does to a user.
// With an empty text no key is sent and the field is simply left empty, which the demo test uses.
void type(FormField* field, const QString& text)
{
    field->lineEdit()->clear();
    QTest::keyClicks(field->lineEdit(), text);
}

// Matches exports (velmora_backup_) as well as recovery backups (velmora_pre_reset_,
// velmora_pre_demo_), so a count covers both kinds. A folder that does not exist gives an empty
// list, which makes it usable for polling before the first backup is written.
QStringList backupsIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("velmora_*.json")}, QDir::Files, QDir::Name);
}

} // namespace

// Checks the rule apart from any window. Managing on a device that is not the admin device leaves
// the first and last actions on and turns the two between them off, which is what the tablet test
// at the end sees on the buttons. The note is absent only when there is nothing to explain.
TEST(DataRecoveryView, ActionsAndNoteFollowTheDevice)
{
    const DataRecoveryTexts texts;
    struct Case {
        bool mayManage, adminDevice;
        DataRecoveryView expected;
    };
    const Case cases[] = {
        {true, true, {true, true, true, true, std::nullopt}},
        {true, false, {true, false, false, true, texts.adminDeviceOnlyNote()}},
        {false, false, {false, false, false, false, texts.enterPinNote()}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataRecoveryView::from(c.mayManage, c.adminDevice, texts), c.expected)
            << c.mayManage << c.adminDevice;
}

// Follows one export from the click to the file and its notice. The permission check masks out the
// User bits because Qt reports the current user's rights there beside the Owner bits; what remains
// must be owner read and write, with nothing for group or others.
TEST(DataRecoveryScreen, ExportWritesAPrivateBackupAndNamesIt)
{
    RecoveryRoot root;
    ASSERT_TRUE(root.started);
    DataRecoveryScreen* page = root.page();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->exportButton()->isEnabled());
    EXPECT_TRUE(page->restoreButton()->isEnabled());
    EXPECT_TRUE(page->loadDemoButton()->isEnabled());
    EXPECT_TRUE(page->resetButton()->isEnabled());
    EXPECT_FALSE(page->note()->isVisible());
    root.save("data_recovery.png");

    QTest::mouseClick(page->exportButton(), Qt::LeftButton);
    // The backup is written after the click has returned, so the folder is polled. The lines below
    // may take first() only because exactly one file is known to be there.
    ASSERT_EVENTUALLY_EQ(backupsIn(root.folder).size(), 1);
    const QString path = QDir(root.folder).filePath(backupsIn(root.folder).first());
    ASSERT_EVENTUALLY(root.notices.contains(QStringLiteral("Backup exported to ") + QDir::toNativeSeparators(path)));
    EXPECT_TRUE(backupsIn(root.folder).first().startsWith(QStringLiteral("velmora_backup_")));
    // It holds the admin PIN: no one but its owner may read it.
    EXPECT_EQ(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner);
}

// Every action that writes a backup says in plain words what it could not
// write, where, and why: here a documents folder that is a link to a drive
// taken away, then a file standing where the folder should be.
TEST(DataRecoveryScreen, FailedWritesAreToldInPlainWords)
{
    RecoveryRoot root;
    ASSERT_TRUE(root.started);
    // The target UsbStick/Velmora is never created, so the link itself exists but leads nowhere.
    ASSERT_TRUE(QFile::link(root.dir.filePath(QStringLiteral("UsbStick/Velmora")), root.folder));
    DataRecoveryScreen* page = root.page();
    ASSERT_TRUE(page);
    // The path becomes part of a regular expression, where its dots and, on Windows, its
    // backslashes would otherwise have a meaning of their own.
    const QString folder = QRegularExpression::escape(QDir::toNativeSeparators(root.folder));
    // How many notices have been checked so far. After the first one it is 1, so the next told()
    // waits until the log holds at least 2 and cannot pass on the old notice.
    qsizetype seen = 0;
    // Waits for a new notice and matches the whole of it: the pattern is anchored at both ends, so
    // extra words before or after fail. If nothing came at all, value() gives an empty string for
    // the index out of range, and the match fails instead of crashing.
    auto told = [&](const QString& pattern) {
        const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern));
        EXPECT_TRUE(QTest::qWaitFor([&] { return root.notices.shown().size() > seen; }, 5000));
        seen = root.notices.shown().size();
        const QString last = root.notices.shown().value(seen - 1);
        EXPECT_TRUE(whole.match(last).hasMatch()) << last.toStdString();
        EXPECT_FALSE(last.contains(QStringLiteral("Exception"))) << last.toStdString();
    };
    // Takes a PIN dialog through with valid answers. A failed ASSERT in here leaves only the
    // lambda, not the test; the told() that follows then reports the missing notice.
    auto confirm = [&](QAbstractButton* button, const QString& word) {
        auto* dialog = root.dialogAfter<PinConfirmDialog>(button);
        ASSERT_TRUE(dialog);
        type(dialog->pinField(), kPin);
        type(dialog->wordField(), word);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        ASSERT_TRUE(root.dialogClosed());
    };
    // The time in the file name changes from run to run, so only its shape is checked: eight
    // digits, an underscore and six digits, as in _12345678_123456.json.
    const QString stamp = QStringLiteral("_\\d{8}_\\d{6}\\.json");
    const QString missing =
        QStringLiteral(" could not be saved, because the folder ") + folder + QStringLiteral(" does not exist\\.");

    QTest::mouseClick(page->exportButton(), Qt::LeftButton);
    told(QStringLiteral("Could not export backup: The file velmora_backup") + stamp + missing);
    root.window->resize(1024, 600);
    root.save("data_recovery_export_failed_1024x600.png");
    root.window->resize(1280, 720);
    root.save("data_recovery_export_failed_1280x720.png");
    // Clears the notice on display so that it does not hold back the next one.
    root.app->notices()->dismissCurrent();

    // The demo data and the reset stop at their recovery backup, and say
    // that nothing was replaced.
    const QString nothingChanged = QStringLiteral(" Nothing was changed\\.");
    confirm(page->loadDemoButton(), QStringLiteral("DEMO"));
    told(QStringLiteral("Could not load demo data: The file velmora_pre_demo") + stamp + missing + nothingChanged);
    root.app->notices()->dismissCurrent();
    confirm(page->resetButton(), QStringLiteral("I agree"));
    told(QStringLiteral("Could not reset local data: The file velmora_pre_reset") + stamp + missing + nothingChanged);
    EXPECT_EQ(root.app->store().club().name, QStringLiteral("Riverside Lanes"));
    root.app->notices()->dismissCurrent();

    // A file where the documents folder should be.
    ASSERT_TRUE(QFile::remove(root.folder));
    // Opening for writing creates an empty file at the path. The link had to be removed first,
    // since opening through it would have aimed at its missing target.
    QFile blocker(root.folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QTest::mouseClick(page->exportButton(), Qt::LeftButton);
    told(QStringLiteral("Could not export backup: The file velmora_backup") + stamp
         + QStringLiteral(" could not be saved, because ") + folder + QStringLiteral(" is a file, not a folder\\."));
}

// One dialog stays open through a wrong word, a wrong PIN and at last the right pair, so the test
// also covers how errors come and go between attempts.
TEST(DataRecoveryScreen, ResetAsksForThePinAndTheExactWords)
{
    RecoveryRoot root;
    ASSERT_TRUE(root.started);
    DataRecoveryScreen* page = root.page();
    ASSERT_TRUE(page);
    auto* dialog = root.dialogAfter<PinConfirmDialog>(page->resetButton());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->contentWidth(), 420);
    QLineEdit* pin = dialog->pinField()->lineEdit();
    QLineEdit* agree = dialog->wordField()->lineEdit();
    // Focus has to arrive in the PIN field by itself; nothing in the test clicks there.
    ASSERT_EVENTUALLY(pin->hasFocus());
    EXPECT_EQ(pin->echoMode(), QLineEdit::Password);
    EXPECT_EQ(agree->echoMode(), QLineEdit::Normal);

    // Tab / Down forward, Shift+Tab / Up back; the arrow forward too.
    for (const auto& [key, modifiers, from, to] :
         {std::tuple{Qt::Key_Tab, Qt::NoModifier, pin, agree}, std::tuple{Qt::Key_Up, Qt::NoModifier, agree, pin},
          std::tuple{Qt::Key_Down, Qt::NoModifier, pin, agree},
          std::tuple{Qt::Key_Backtab, Qt::ShiftModifier, agree, pin}}) {
        // Each row sets its own starting field, so a row that fails does not upset the next.
        from->setFocus();
        ASSERT_EVENTUALLY(from->hasFocus());
        QTest::keyClick(from, key, modifiers);
        EXPECT_TRUE(QTest::qWaitFor([&] { return to->hasFocus(); }, 1000)) << key;
    }
    // The last row above ended in the PIN field, so focus on the word field afterwards can only
    // come from this action.
    dialog->fieldAction()->trigger();
    ASSERT_EVENTUALLY(agree->hasFocus());

    // Right PIN, words in lower case.
    type(dialog->pinField(), kPin);
    type(dialog->wordField(), QStringLiteral("i agree"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->wordField()->error(), QStringLiteral("Type I agree exactly."));
    EXPECT_EQ(dialog->pinField()->error(), std::nullopt);
    EXPECT_TRUE(agree->hasFocus());
    // Taken while the error is showing, as the height checks below depend on its line being laid
    // out.
    root.save("data_recovery_reset_dialog.png");
    // The error line takes new room: the field above it keeps its height.
    EXPECT_GE(agree->height(), agree->sizeHint().height());
    EXPECT_EQ(agree->height(), pin->height());

    // Wrong PIN, right words.
    type(dialog->pinField(), QStringLiteral("1111"));
    type(dialog->wordField(), QStringLiteral("I agree"));
    EXPECT_EQ(dialog->wordField()->error(), std::nullopt); // typing cleared it
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->pinField()->error(), QStringLiteral("PIN did not match."));
    EXPECT_EQ(dialog->wordField()->error(), std::nullopt);
    // Focus goes to the field at fault: the word field in the attempt before, the PIN field here.
    EXPECT_TRUE(pin->hasFocus());

    // Both right, the words between spaces; Enter in the second field submits.
    type(dialog->pinField(), kPin);
    // Spaces around the words are ignored, though the case is not.
    type(dialog->wordField(), QStringLiteral("  I agree "));
    QTest::keyClick(agree, Qt::Key_Return);
    ASSERT_TRUE(root.dialogClosed());
    ASSERT_EVENTUALLY(
        root.notices.contains(QStringLiteral("All local app data was reset. A recovery backup was saved first.")));
    // The reset empties the club but keeps the admin PIN, so the device can still be managed with
    // the same one.
    EXPECT_TRUE(root.app->store().club().name.isEmpty());
    EXPECT_EQ(root.app->store().settings().adminPin, kPin);
    // Exactly one backup: the two refused attempts above must not have written any.
    ASSERT_EQ(backupsIn(root.folder).size(), 1);
    EXPECT_TRUE(backupsIn(root.folder).first().startsWith(QStringLiteral("velmora_pre_reset_")));
}

TEST(DataRecoveryScreen, DemoWordIsCheckedBeforeThePinAndCostsNoAttempt)
{
    RecoveryRoot root;
    ASSERT_TRUE(root.started);
    AppStore& store = root.app->store();
    DataRecoveryScreen* page = root.page();
    ASSERT_TRUE(page);
    auto* dialog = root.dialogAfter<PinConfirmDialog>(page->loadDemoButton());
    ASSERT_TRUE(dialog);
    // Four wrong PINs elsewhere: one more would lock.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(store.matchesAdminPin(QStringLiteral("0000")));

    // Each round pairs a wrong word with a wrong PIN. The store already counts four misses, so if
    // the PIN were looked at, the first round would be the fifth and lock it. No lockout after
    // three rounds shows that the word is checked first. The words are one character too long or
    // missing altogether.
    for (const QString& word : {QStringLiteral("DEMO!"), QStringLiteral("demos"), QString()}) {
        type(dialog->pinField(), QStringLiteral("0000"));
        type(dialog->wordField(), word);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        EXPECT_EQ(dialog->wordField()->error(), QStringLiteral("Type DEMO exactly.")) << word.toStdString();
        EXPECT_EQ(dialog->pinField()->error(), std::nullopt);
    }
    EXPECT_FALSE(store.isPinLockedOut());
    root.save("data_recovery_demo_dialog.png");

    // The right word with a wrong PIN: this dialog's own wrong-PIN text.
    EXPECT_TRUE(store.matchesAdminPin(kPin)); // the run of misses starts again
    type(dialog->pinField(), QStringLiteral("1357"));
    type(dialog->wordField(), QStringLiteral("DEMO"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // The reset and restore dialogs say "PIN did not match." instead; the wording belongs to the
    // dialog.
    EXPECT_EQ(dialog->pinField()->error(), QStringLiteral("Admin PIN did not match."));
    EXPECT_EQ(dialog->wordField()->error(), std::nullopt);

    // The word in lower case between spaces, the right PIN.
    type(dialog->pinField(), kPin);
    type(dialog->wordField(), QStringLiteral(" demo "));
    QTest::keyClick(dialog->wordField()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(root.dialogClosed());
    ASSERT_EVENTUALLY(
        root.notices.contains(QStringLiteral("Demo data loaded locally. A recovery backup was saved first.")));
    EXPECT_FALSE(store.leagues().isEmpty());
    EXPECT_EQ(store.club().id, QStringLiteral("demo-club"));
    // Only the accepted attempt wrote a backup, after four refused ones.
    ASSERT_EQ(backupsIn(root.folder).size(), 1);
    EXPECT_TRUE(backupsIn(root.folder).first().startsWith(QStringLiteral("velmora_pre_demo_")));
}

// The misses are counted in the store and not in a dialog, so a lock earned in the restore dialog
// must hold in the two opened after it.
TEST(DataRecoveryScreen, FiveMissesLockEveryDialog)
{
    RecoveryRoot root;
    ASSERT_TRUE(root.started);
    DataRecoveryScreen* page = root.page();
    ASSERT_TRUE(page);
    const QString locked = QStringLiteral("Too many wrong PINs. Wait a minute, then try again.");

    auto* restore = root.dialogAfter<PinConfirmDialog>(page->restoreButton());
    ASSERT_TRUE(restore);
    // Rounds 1 to 4 show the ordinary error, and the fifth already shows the lock text; no sixth
    // try is needed to see it.
    for (int i = 1; i <= 5; ++i) {
        type(restore->pinField(), QStringLiteral("9999"));
        QTest::keyClick(restore->pinField()->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(restore->pinField()->error(), i < 5 ? QStringLiteral("PIN did not match.") : locked) << i;
    }
    // Even the right PIN is refused now, here and in the other dialogs.
    type(restore->pinField(), kPin);
    QTest::mouseClick(restore->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(restore->pinField()->error(), locked);
    root.save("data_recovery_restore_locked.png");
    QTest::mouseClick(restore->findChild<QAbstractButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    ASSERT_TRUE(root.dialogClosed());
    // The PIN stands before the picker: without an accepted one no file is asked for.
    EXPECT_EQ(root.picker->picks, 0);

    auto* reset = root.dialogAfter<PinConfirmDialog>(page->resetButton());
    ASSERT_TRUE(reset);
    // The PIN and the words are both right here, so the lock is the only thing left that can
    // refuse.
    type(reset->pinField(), kPin);
    type(reset->wordField(), QStringLiteral("I agree"));
    QTest::mouseClick(reset->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(reset->pinField()->error(), locked);
    root.app->overlay()->dismissTop();
    ASSERT_TRUE(root.dialogClosed());

    auto* demo = root.dialogAfter<PinConfirmDialog>(page->loadDemoButton());
    ASSERT_TRUE(demo);
    type(demo->pinField(), kPin);
    type(demo->wordField(), QStringLiteral("DEMO"));
    QTest::mouseClick(demo->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(demo->pinField()->error(), locked);
    root.app->overlay()->dismissTop();
    ASSERT_TRUE(root.dialogClosed());
    EXPECT_EQ(root.app->store().club().name, QStringLiteral("Riverside Lanes"));
    // A locked dialog stops before the recovery backup, so nothing was written.
    EXPECT_TRUE(backupsIn(root.folder).isEmpty());
}

TEST(DataRecoveryScreen, RestoreNamesTheFileOrItsFault)
{
    RecoveryRoot root;
    ASSERT_TRUE(root.started);
    DataRecoveryScreen* page = root.page();
    ASSERT_TRUE(page);
    // The file is put into the stub before the dialog opens, because the picker is asked as soon
    // as the PIN is accepted. The dialog closes whether or not the file is any good; a fault is
    // told afterwards as a notice.
    auto restoreWith = [&](std::optional<PickedFile> file) {
        root.picker->next = std::move(file);
        auto* dialog = root.dialogAfter<PinConfirmDialog>(page->restoreButton());
        ASSERT_TRUE(dialog);
        type(dialog->pinField(), kPin);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        ASSERT_TRUE(root.dialogClosed());
    };

    // A cancelled picker: nothing.
    restoreWith(std::nullopt);
    // Waiting for the count shows that the picker really was asked. The pending work is then run,
    // so that a late notice would be caught by the check for an empty log.
    ASSERT_EVENTUALLY_EQ(root.picker->picks, 1);
    runPending();
    EXPECT_TRUE(root.notices.shown().isEmpty());

    // Files that are no backup, and a real backup cut off or damaged: each
    // told in plain words, with no error class name; nothing changes.
    AppSnapshot mine = club();
    // Differs from the running club, so a damaged file that was restored after all would show up
    // in the name check of the loop.
    mine.club.name = QStringLiteral("Riverside Lanes Backup");
    const QByteArray whole = QByteArray::fromStdString(mine.toJson().dump(2));
    QByteArray damaged = whole;
    // The quoted key is 9 characters long, 7 letters and 2 quotes. It is put back with a "!"
    // behind it, where JSON needs the colon, so the file is complete but does not parse.
    damaged.replace(damaged.indexOf("\"leagues\""), 9, "\"leagues\"!");
    // Cut inside a letter of two bytes: no longer UTF-8, still a backup.
    AppSnapshot umlaut = mine;
    umlaut.club.name = QStringLiteral("Kegelclub M\u00fcnster");
    const QByteArray withLetter = QByteArray::fromStdString(umlaut.toJson().dump(2));
    // The letter is the two bytes C3 BC in UTF-8. indexOf() gives the place of the first, and
    // adding 1 keeps that byte and drops the second.
    const QByteArray cutInLetter = withLetter.left(withLetter.indexOf("\xc3\xbc") + 1);
    const QString notJson =
        QStringLiteral("Could not restore backup: This file is not a Velmora backup: it is not JSON.");
    const QString cutOff =
        QStringLiteral("Could not restore backup: This backup file is damaged or cut off. Nothing was changed.");
    // A picture renamed .json: a real PNG file.
    const QString picturePath = root.dir.filePath(QStringLiteral("b_picture.png"));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(picturePath, "PNG"));
    QFile pictureFile(picturePath);
    ASSERT_TRUE(pictureFile.open(QIODevice::ReadOnly));
    const QByteArray png = pictureFile.readAll();
    // Each row holds a file and the exact notice it must bring. Text that never was a backup is
    // called not JSON, while a backup that stops early or is broken inside is called damaged, even
    // when only its first 40 bytes are left. The list is valid JSON, so it gets a message of its
    // own about the missing object.
    const struct {
        const char* name;
        QByteArray bytes;
        QString notice;
    } refused[] = {
        {"b_picture.json", png,
         QStringLiteral("Could not restore backup: b_picture.json is not a Velmora backup: it is not a text file.")},
        {"list.json", "[1, 2]", QStringLiteral("Could not restore backup: Backup file must contain a JSON object.")},
        {"scores.csv.json", "First Name,Last Name\nAnn,Lee\n", notJson},
        {"notes.json", "Lane 3 oil pattern: house shot", notJson},
        {"half.json", whole.left(whole.size() / 2), cutOff},
        {"short.json", whole.left(40), cutOff},
        {"damaged.json", damaged, cutOff},
        {"cut_in_a_letter.json", cutInLetter, cutOff},
    };
    for (const auto& file : refused) {
        SCOPED_TRACE(file.name);
        // Earlier rows have left their notices in the log, so a new one is recognised by the
        // growing count.
        const qsizetype before = root.notices.shown().size();
        restoreWith(PickedFile{QString::fromLatin1(file.name), file.bytes});
        ASSERT_EVENTUALLY(root.notices.shown().size() > before);
        EXPECT_EQ(root.notices.shown().last(), file.notice);
        EXPECT_FALSE(root.notices.shown().last().contains(QStringLiteral("Exception")));
        EXPECT_EQ(root.app->store().club().name, QStringLiteral("Riverside Lanes"));
        if (QString::fromLatin1(file.name) == QStringLiteral("half.json"))
            root.save("data_recovery_restore_cut_off.png");
        root.app->notices()->dismissCurrent(); // the next one shows at once
    }
    EXPECT_TRUE(backupsIn(root.folder).isEmpty()) << "a refused file writes no recovery backup";

    // A backup of another club.
    AppSnapshot other = club();
    other.club.name = QStringLiteral("Hillside Bowl");
    restoreWith(PickedFile{QStringLiteral("hillside.json"), QByteArray::fromStdString(other.toJson().dump())});
    ASSERT_EVENTUALLY(root.notices.contains(
        QStringLiteral("Backup restored from hillside.json. A recovery backup was saved first.")));
    EXPECT_EQ(root.app->store().club().name, QStringLiteral("Hillside Bowl"));
}

// The data folder can no longer be written: loading the demonstration club
// and a reset each say in plain words that they could not, and nothing
// changed: the club stays, on the screens as in the file a restart reads.
TEST(DataRecoveryScreen, AReplacementThatCannotBeSavedLeavesTheClubAsItWas)
{
    const QString demoClub = QStringLiteral("Alamo Nine-Pin Social Club");
    // The tail shared by both failure notices. "disk I/O error" is SQLite's own text for
    // SQLITE_IOERR, the code the VFS is armed with below.
    const QString unsaved = QStringLiteral(
        "The club's data on this device could not be read or saved: disk I/O error. Nothing was changed.");
    for (const QSize size : {QSize(1280, 720), QSize(1024, 600)}) {
        SCOPED_TRACE(size.width());
        // A new root for each size, so the notice and backup counts below start from zero both
        // times.
        DiskRecoveryRoot root(size);
        ASSERT_TRUE(root.started);
        // Shows that the club had reached the disk before writes begin to fail; without this the
        // check at the end would prove little.
        ASSERT_EQ(root.stored()->club.name, QStringLiteral("Riverside Lanes"));
        DataRecoveryScreen* page = root.open<DataRecoveryScreen>(AppRoutes::dataRecovery);
        ASSERT_TRUE(page);
        const QString suffix = QStringLiteral("_%1x%2.png").arg(size.width()).arg(size.height());
        // Armed only now, once the club is saved and the page is open, so the failure strikes the
        // replacement and not the setup.
        root.vfs.arm(1, SQLITE_IOERR, true);

        auto* demo = root.dialogAfter<PinConfirmDialog>(page->loadDemoButton());
        ASSERT_TRUE(demo);
        type(demo->pinField(), kPin);
        type(demo->wordField(), QStringLiteral("DEMO"));
        QTest::mouseClick(demo->confirmButton(), Qt::LeftButton);
        ASSERT_EVENTUALLY(!root.notices.shown().isEmpty());
        // Compares the whole log, so a second notice about the same failure would fail the test
        // too.
        EXPECT_EQ(root.notices.shown(), QStringList{QStringLiteral("Could not load demo data: ") + unsaved})
            << "one notice, and no word of changes left unsaved";
        // Makes sure the VFS did refuse something, and the notice did not come from another cause.
        EXPECT_GT(root.vfs.failures(), 0);
        EXPECT_EQ(root.app->store().club().name, QStringLiteral("Riverside Lanes"));
        // A refused replacement must not count as a change still waiting to be saved, as the old
        // club is still what the file holds.
        EXPECT_FALSE(SaveWatch::of(root.app->store())->failure());
        QTest::qWait(60);
        EXPECT_TRUE(
            root.window->grab().save(dataRecoveryShot(QStringLiteral("data_recovery_demo_not_saved") + suffix)));
        root.app->notices()->dismissCurrent();

        auto* reset = root.dialogAfter<PinConfirmDialog>(page->resetButton());
        ASSERT_TRUE(reset);
        type(reset->pinField(), kPin);
        type(reset->wordField(), QStringLiteral("I agree"));
        QTest::mouseClick(reset->confirmButton(), Qt::LeftButton);
        // The demo notice is still in the log, so the reset's notice makes two.
        ASSERT_EVENTUALLY(root.notices.shown().size() == 2);
        EXPECT_EQ(root.notices.shown().last(), QStringLiteral("Could not reset local data: ") + unsaved);
        EXPECT_TRUE(root.app->store().hasConfiguredClub());
        QTest::qWait(60);
        EXPECT_TRUE(
            root.window->grab().save(dataRecoveryShot(QStringLiteral("data_recovery_reset_not_saved") + suffix)));
        root.app->notices()->dismissCurrent();

        // Home is the club's dashboard still, not the demo club's nor the
        // welcome pages; the file holds the club.
        root.app->navigator()->replaceAllNamed(QStringLiteral("/"));
        ASSERT_EVENTUALLY(root.topContent()
                          && root.topContent()->findChild<QWidget*>(QStringLiteral("dashboardScreen")));
        ASSERT_EVENTUALLY(root.shows(QStringLiteral("Riverside Lanes")));
        EXPECT_FALSE(root.shows(demoClub));
        // The reader in stored() opens its file in the watched folder, so the failure is lifted
        // first.
        root.vfs.lift();
        const std::optional<AppSnapshot> stored = root.stored();
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->club.name, QStringLiteral("Riverside Lanes"));
        EXPECT_TRUE(stored->hasCompletedWelcome);
        // Two recovery backups were written before the club was to be replaced.
        EXPECT_EQ(backupsIn(root.folder).size(), 2);
    }
}

// The picker is missing only from the store's services: the page still offers the restore and the
// PIN dialog still runs. The refusal comes after the dialog has closed and carries the same "Could
// not restore backup" opening as a bad file.
TEST(DataRecoveryScreen, ARefusalIsNamedAfterItsActionToo)
{
    // No file picker on this device: the store refuses the restore.
    RecoveryRoot root(DeviceMode::admin, false);
    ASSERT_TRUE(root.started);
    DataRecoveryScreen* page = root.page();
    ASSERT_TRUE(page);
    auto* dialog = root.dialogAfter<PinConfirmDialog>(page->restoreButton());
    ASSERT_TRUE(dialog);
    type(dialog->pinField(), kPin);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(root.dialogClosed());
    ASSERT_EVENTUALLY(!root.notices.shown().isEmpty());
    EXPECT_EQ(root.notices.shown().last(),
              QStringLiteral("Could not restore backup: No file picker is available on this device."));
    EXPECT_EQ(root.app->store().club().name, QStringLiteral("Riverside Lanes"));
}

TEST(DataRecoveryScreen, UnlockedTabletExportsAndResetsOnly)
{
    RecoveryRoot root(DeviceMode::scorekeeper);
    ASSERT_TRUE(root.started);
    // Entering the PIN grants the right to manage but does not make this an admin device, so the
    // page should follow the second row of the table in the first test: export and reset on,
    // restore and demo off, with a note saying why.
    ASSERT_TRUE(root.app->store().unlockAdmin(kPin));
    DataRecoveryScreen* page = root.page();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->exportButton()->isEnabled());
    EXPECT_TRUE(page->resetButton()->isEnabled());
    EXPECT_FALSE(page->restoreButton()->isEnabled());
    EXPECT_FALSE(page->loadDemoButton()->isEnabled());
    EXPECT_TRUE(page->note()->isVisible());
    EXPECT_EQ(page->note()->text(),
              QStringLiteral("Restoring a backup and loading demo data are done on the admin device."));
    root.save("data_recovery_tablet.png");
}
