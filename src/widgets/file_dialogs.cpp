#include "widgets/file_dialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPromise>
#include <QStandardPaths>

#include "l10n/app_localizations.h"

namespace velmora {

QFuture<std::optional<PickedFile>> QtFilePicker::pickSingleFile(const QStringList& extensions, bool withData)
{
    auto promise = std::make_shared<QPromise<std::optional<PickedFile>>>();
    QFuture<std::optional<PickedFile>> future = promise->future();
    promise->start();

    const AppLocalizations& texts = AppL10n::l10n();
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    const QString filter = patterns.isEmpty()
                               ? QString()
                               : texts.fileTypeFilter(extensions.join(QStringLiteral(", ")).toUpper(), patterns.join(u' '));
    auto* dialog = new QFileDialog(QApplication::activeWindow(), texts.chooseAFile(),
                                   QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), filter);
    dialog->setObjectName(QStringLiteral("filePickerDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setWindowModality(Qt::WindowModal);

    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, promise, withData](int result) {
        const QStringList files = dialog->selectedFiles();
        if (result != QDialog::Accepted || files.isEmpty()) {
            promise->addResult(std::nullopt);
            promise->finish();
            return;
        }
        const QString path = files.first();
        PickedFile picked{QFileInfo(path).fileName(), std::nullopt};
        if (withData) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                picked.bytes = file.readAll();
        }
        promise->addResult(std::optional<PickedFile>(std::move(picked)));
        promise->finish();
    });
    dialog->open();
    return future;
}

void installQtFilePicker() { setFilePicker(std::make_shared<QtFilePicker>()); }

} // namespace velmora
