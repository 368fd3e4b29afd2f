#pragma once
// The Qt file picker behind the exports' FilePicker interface.
#include <memory>

#include "data/files/file_export_target_io.h"

namespace velmora {

class AppLocalizations;

// A window-modal QFileDialog for one existing file, several, or a folder;
// the chosen files' bytes are read when asked for, on a worker, and a file
// above the caller's limit is refused by its size without being read.
class QtFilePicker : public FilePicker {
public:
    explicit QtFilePicker(std::shared_ptr<const AppLocalizations> texts);

    QCoro::Task<std::optional<PickedFile>> pickSingleFile(QStringList extensions, bool withData) override;
    QCoro::Task<std::optional<QList<PickedFile>>> pickFiles(QStringList extensions, bool withData) override;
    QCoro::Task<std::optional<PickedFile>> pickSingleFileUpTo(QStringList extensions, qint64 maxBytes) override;
    QCoro::Task<std::optional<QList<PickedFile>>> pickFilesUpTo(QStringList extensions, qint64 maxBytes) override;
    QCoro::Task<std::optional<QString>> pickFolder() override;

private:
    std::shared_ptr<const AppLocalizations> m_texts;
};

} // namespace velmora
