/*
 * Lets the user pick files or a folder in Qt's file dialog and, on request, loads the content, all
 * as coroutines. The public methods take title and filter from the localized texts and await the
 * choice; the file methods then read each pick on a background worker. No result means that
 * nothing was chosen, while a file that could not be opened still comes back by name, without
 * bytes. A negative size limit stands for no limit throughout the helpers.
 */
#include "widgets/file_dialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <qcoro/qcorosignal.h>

#include "data/async/background.h"
#include "l10n/app_localizations.h"
#include "l10n/common_texts.h"
#include "l10n/tv_ads_texts.h"

namespace velmora {

namespace {

// Extensions come without the dot: png and jpg give the label part "PNG, JPG" and the patterns
// "*.png *.jpg". With no extensions the filter is empty and the dialog restricts nothing.
QString filterFor(const CommonTexts& texts, const QStringList& extensions)
{
    if (extensions.isEmpty())
        return {};
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    return texts.fileTypeFilter(extensions.join(QStringLiteral(", ")).toUpper(), patterns.join(u' '));
}

// The chosen paths; none when the dialog was cancelled or went away.
QCoro::Task<std::optional<QStringList>> choose(QString title, QString filter, QFileDialog::FileMode mode)
{
    // A dialog that just closed can still be the active window until its
    // deferred deletion; parented to it, this one would go down with it.
    QWidget* parent = QApplication::activeWindow();
    if (parent && !parent->isVisible())
        parent = nullptr;
    // The parent may destroy the dialog while the coroutine waits; the QPointer then turns null,
    // which is checked after the wait.
    QPointer<QFileDialog> dialog =
        new QFileDialog(parent, title, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), filter);
    dialog->setObjectName(QStringLiteral("filePickerDialog"));
    dialog->setFileMode(mode);
    if (mode == QFileDialog::Directory)
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setWindowModality(Qt::WindowModal);
    // Returns at once, unlike exec(), so no nested event loop runs while the user chooses.
    dialog->open();

    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    const QStringList paths = dialog->selectedFiles();
    dialog->deleteLater();
    // The result code is checked as well as the list, since a cancelled dialog may still have a
    // selection. Callers rely on the list never being empty and take first() unchecked.
    if (result != QDialog::Accepted || paths.isEmpty())
        co_return std::nullopt;
    co_return paths;
}

// Bytes set means the file was read; neither bytes nor `tooLarge` means it could not be opened.
struct PickedContent {
    std::optional<QByteArray> bytes;
    bool tooLarge = false;
};

// Runs on a worker: a big file never holds up the window. Reads at most one
// byte past the limit, so a file that grew since its size was read stays
// bounded too.
PickedContent readContent(const QString& path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (maxBytes < 0)
        return {file.readAll()};
    QByteArray bytes;
    // With a limit of 10 the loop asks for 11 bytes in all. A file of exactly 10 ends on an empty
    // chunk and is accepted; a longer one reaches 11 and is refused without reading the rest.
    // Chunks are at most 1 MiB.
    while (bytes.size() <= maxBytes) {
        const QByteArray chunk = file.read(std::min<qint64>(maxBytes + 1 - bytes.size(), 1 << 20));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    if (bytes.size() > maxBytes)
        return {std::nullopt, true};
    return {std::move(bytes)};
}

// The file's name and, with `withData`, its content; a file above
// `maxBytes` (when not negative) is refused by its size before any byte is
// read.
QCoro::Task<PickedFile> readPicked(QString path, bool withData, qint64 maxBytes)
{
    const QFileInfo info(path);
    PickedFile picked{info.fileName(), std::nullopt};
    if (!withData)
        co_return picked;
    if (maxBytes >= 0 && info.size() > maxBytes) {
        picked.tooLarge = true;
        co_return picked;
    }
    // Path and limit are copied into the lambda because it runs on another thread.
    auto read = [path, maxBytes] { return readContent(path, maxBytes); };
    const PickedContent content = co_await runInBackground(std::move(read));
    picked.bytes = content.bytes;
    picked.tooLarge = content.tooLarge;
    co_return picked;
}

QCoro::Task<std::optional<PickedFile>> pickOne(QString title, QString filter, bool withData, qint64 maxBytes)
{
    const std::optional<QStringList> paths = co_await choose(title, filter, QFileDialog::ExistingFile);
    if (!paths)
        co_return std::nullopt;
    PickedFile picked = co_await readPicked(paths->first(), withData, maxBytes);
    co_return std::optional<PickedFile>(std::move(picked));
}

// Files are read one after another, in the order the dialog gives them. One that is too large or
// cannot be opened stays in the list, so a single bad file does not spoil the rest.
QCoro::Task<std::optional<QList<PickedFile>>> pickSeveral(QString title, QString filter, bool withData, qint64 maxBytes)
{
    const std::optional<QStringList> paths = co_await choose(title, filter, QFileDialog::ExistingFiles);
    if (!paths)
        co_return std::nullopt;
    QList<PickedFile> picked;
    for (const QString& path : *paths) {
        PickedFile file = co_await readPicked(path, withData, maxBytes);
        picked << std::move(file);
    }
    co_return std::optional<QList<PickedFile>>(std::move(picked));
}

} // namespace

QtFilePicker::QtFilePicker(std::shared_ptr<const AppLocalizations> texts) : m_texts(std::move(texts))
{
}

// Not a coroutine itself: the texts are looked up during the call and handed on by value, so the
// waiting task keeps no reference to the table.
QCoro::Task<std::optional<PickedFile>> QtFilePicker::pickSingleFile(QStringList extensions, bool withData)
{
    const auto& t = m_texts->table<CommonTexts>();
    return pickOne(t.chooseAFile(), filterFor(t, extensions), withData, -1);
}

QCoro::Task<std::optional<QList<PickedFile>>> QtFilePicker::pickFiles(QStringList extensions, bool withData)
{
    const auto& t = m_texts->table<CommonTexts>();
    return pickSeveral(t.chooseAFile(), filterFor(t, extensions), withData, -1);
}

// A negative limit would mean no limit further down, so it is raised to 0: -5 then accepts empty
// files only.
QCoro::Task<std::optional<PickedFile>> QtFilePicker::pickSingleFileUpTo(QStringList extensions, qint64 maxBytes)
{
    const auto& t = m_texts->table<CommonTexts>();
    return pickOne(t.chooseAFile(), filterFor(t, extensions), true, std::max<qint64>(maxBytes, 0));
}

QCoro::Task<std::optional<QList<PickedFile>>> QtFilePicker::pickFilesUpTo(QStringList extensions, qint64 maxBytes)
{
    const auto& t = m_texts->table<CommonTexts>();
    return pickSeveral(t.chooseAFile(), filterFor(t, extensions), true, std::max<qint64>(maxBytes, 0));
}

QCoro::Task<std::optional<QString>> QtFilePicker::pickFolder()
{
    const std::optional<QStringList> paths =
        co_await choose(m_texts->table<TvAdsTexts>().chooseAFolder(), QString(), QFileDialog::Directory);
    if (!paths)
        co_return std::nullopt;
    co_return paths->first();
}

} // namespace velmora
