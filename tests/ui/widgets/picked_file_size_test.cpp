// A file picked with the real dialog never holds up the window: one past
// the use's limit is refused by its size, unread, and one within it is read
// on a worker while the window's own timers keep running.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "data/files/exports.h"
#include "l10n/app_localizations.h"
#include "screens/settings/branding_utils.h"
#include "task_test_support.h"
#include "widgets/file_dialogs.h"

using namespace velmora;
using velmora::testing::runTask;

namespace {

// Picks `path` in the file dialog once it shows.
void pickInDialogOnceShown(const QString& path)
{
    auto* timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, path] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog || dialog->objectName() != QLatin1String("filePickerDialog") || !dialog->isVisible())
                continue;
            timer->stop();
            timer->deleteLater();
            dialog->setDirectory(QFileInfo(path).absolutePath());
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
            return;
        }
    });
    timer->start(10);
}

// A file of `size` bytes that takes no room on the disk.
void makeSparse(const QString& path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size));
}

template<typename Error>
QString refusal(QCoro::Task<std::optional<PickedBackupFile>> pick)
{
    try {
        runTask(std::move(pick));
    } catch (const Error& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

} // namespace

TEST(PickedFileSize, FilesPastTheirLimitAreRefusedUnread)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ExportTargets targets;
    targets.filePicker = std::make_shared<QtFilePicker>(std::make_shared<AppLocalizations>());

    // Several gigabytes chosen as a backup: refused by its size alone.
    const QString backup = dir.filePath(QStringLiteral("club_backup.json"));
    makeSparse(backup, qint64(6) * 1024 * 1024 * 1024);
    pickInDialogOnceShown(backup);
    EXPECT_EQ(refusal<FormatException>(pickBackupFile(targets)),
              QStringLiteral("FormatException: Backup file must be under 1 GB."));

    // Each image use has its own limit and message; exactly the limit is taken.
    const BrandingUtils branding(targets.filePicker);
    const struct {
        BrandingImageKind kind;
        QString name;
        qint64 size;
        QString refusal; // empty: taken
    } cases[] = {
        {BrandingImageKind::clubIcon, QStringLiteral("logo.png"), qint64(3) * 1024 * 1024 * 1024,
         QStringLiteral("Club icon must be under 5 MB.")},
        {BrandingImageKind::clubIcon, QStringLiteral("crest.png"), 5 * 1024 * 1024, QString()},
        {BrandingImageKind::backgroundPng, QStringLiteral("wall.png"), 8 * 1024 * 1024 + 1,
         QStringLiteral("Background PNG must be under 8 MB.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = dir.filePath(c.name);
        makeSparse(path, c.size);
        pickInDialogOnceShown(path);
        QString error;
        std::optional<QString> address;
        try {
            address = runTask(c.kind == BrandingImageKind::clubIcon ? branding.pickAndUploadClubIcon(QString())
                                                                    : branding.pickAndUploadBackgroundPng(QString()));
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(error, c.refusal);
        EXPECT_EQ(address.has_value(), c.refusal.isEmpty());
    }
}

TEST(PickedFileSize, AFileIsReadOnAWorkerWhileTheWindowRuns)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A pipe gives its bytes only once a writer comes: here the window's
    // own timer, which runs only while the window is free.
    const QString path = dir.filePath(QStringLiteral("slow_backup.json"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const QByteArray content("{\"club\":{\"name\":\"Lakeside Lanes\"}}");
    std::atomic<bool> written{false};
    // Without waiting: false while nobody reads the pipe yet.
    auto write = [&path, &written](const QByteArray& bytes) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        const bool whole = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        ::close(fd);
        written = true;
        return whole;
    };
    auto* writer = new QTimer();
    QObject::connect(writer, &QTimer::timeout, writer, [&content, &write, writer] {
        if (!write(content))
            return;
        writer->stop();
        writer->deleteLater();
    });
    writer->start(20);
    // Should the window be held up by the read, this gives the pipe other
    // bytes after a while, so the test fails instead of hanging.
    std::thread watchdog([&] {
        for (int i = 0; i < 300 && !written; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        while (!written && !write("held up"))
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    });

    ExportTargets targets;
    targets.filePicker = std::make_shared<QtFilePicker>(std::make_shared<AppLocalizations>());
    pickInDialogOnceShown(path);
    const std::optional<PickedBackupFile> picked = runTask(pickBackupFile(targets));
    watchdog.join();
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->name, QStringLiteral("slow_backup.json"));
    EXPECT_EQ(picked->content, QString::fromUtf8(content));
}
