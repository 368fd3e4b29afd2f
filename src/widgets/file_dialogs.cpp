#include "widgets/file_dialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <qcoro/qcorosignal.h>

#include "l10n/app_localizations.h"
#include "l10n/tv_ads_texts.h"

namespace velmora {

namespace {

QString filterFor(const QStringList& extensions)
{
    if (extensions.isEmpty())
        return {};
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    return AppL10n::l10n().fileTypeFilter(extensions.join(QStringLiteral(", ")).toUpper(), patterns.join(u' '));
}

// The chosen paths; none when the dialog was cancelled or went away.
QCoro::Task<std::optional<QStringList>> choose(QString title, QString filter, QFileDialog::FileMode mode)
{
    // A dialog that just closed can still be the active window until its
    // deferred deletion; parented to it, this one would go down with it.
    QWidget* parent = QApplication::activeWindow();
    if (parent && !parent->isVisible())
        parent = nullptr;
    QPointer<QFileDialog> dialog = new QFileDialog(
        parent, title, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), filter);
    dialog->setObjectName(QStringLiteral("filePickerDialog"));
    dialog->setFileMode(mode);
    if (mode == QFileDialog::Directory)
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();

    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    const QStringList paths = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || paths.isEmpty())
        co_return std::nullopt;
    co_return paths;
}

PickedFile readPicked(const QString& path, bool withData)
{
    PickedFile picked{QFileInfo(path).fileName(), std::nullopt};
    if (withData) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            picked.bytes = file.readAll();
    }
    return picked;
}

} // namespace

QCoro::Task<std::optional<PickedFile>> QtFilePicker::pickSingleFile(QStringList extensions, bool withData)
{
    const std::optional<QStringList> paths =
        co_await choose(AppL10n::l10n().chooseAFile(), filterFor(extensions), QFileDialog::ExistingFile);
    if (!paths)
        co_return std::nullopt;
    co_return readPicked(paths->first(), withData);
}

QCoro::Task<std::optional<QList<PickedFile>>> QtFilePicker::pickFiles(QStringList extensions, bool withData)
{
    const std::optional<QStringList> paths =
        co_await choose(AppL10n::l10n().chooseAFile(), filterFor(extensions), QFileDialog::ExistingFiles);
    if (!paths)
        co_return std::nullopt;
    QList<PickedFile> picked;
    for (const QString& path : *paths)
        picked << readPicked(path, withData);
    co_return picked;
}

QCoro::Task<std::optional<QString>> QtFilePicker::pickFolder()
{
    const std::optional<QStringList> paths =
        co_await choose(AppL10n::l10n().table<TvAdsTexts>().chooseAFolder(), QString(), QFileDialog::Directory);
    if (!paths)
        co_return std::nullopt;
    co_return paths->first();
}

} // namespace velmora
