#include "widgets/file_dialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <qcoro/qcorosignal.h>

#include "l10n/app_localizations.h"

namespace velmora {

QCoro::Task<std::optional<PickedFile>> QtFilePicker::pickSingleFile(QStringList extensions, bool withData)
{
    const AppLocalizations& texts = AppL10n::l10n();
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    const QString filter = patterns.isEmpty()
                               ? QString()
                               : texts.fileTypeFilter(extensions.join(QStringLiteral(", ")).toUpper(), patterns.join(u' '));
    // A dialog that just closed can still be the active window until its
    // deferred deletion; parented to it, this one would go down with it.
    QWidget* parent = QApplication::activeWindow();
    if (parent && !parent->isVisible())
        parent = nullptr;
    QPointer<QFileDialog> dialog = new QFileDialog(parent, texts.chooseAFile(),
                                                   QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                                   filter);
    dialog->setObjectName(QStringLiteral("filePickerDialog"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();

    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || files.isEmpty())
        co_return std::nullopt;
    const QString path = files.first();
    PickedFile picked{QFileInfo(path).fileName(), std::nullopt};
    if (withData) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            picked.bytes = file.readAll();
    }
    co_return picked;
}

} // namespace velmora
