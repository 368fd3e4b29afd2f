#pragma once
// The Qt file picker behind the domain's FilePicker interface.
#include "utils/file_export_target_io.h"

namespace velmora {

// A window-modal QFileDialog for one existing file; the chosen file's bytes
// are read when asked for.
class QtFilePicker : public FilePicker {
public:
    QFuture<std::optional<PickedFile>> pickSingleFile(const QStringList& extensions, bool withData) override;
};

// Makes the Qt file picker the one the exports use.
void installQtFilePicker();

} // namespace velmora
