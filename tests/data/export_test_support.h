#pragma once
// Helpers for the export tests: a scripted file picker and a documents
// folder of the test's own.
#include <QFile>
#include <QFileInfo>

#include "data/files/file_export_target_io.h"
#include "task_test_support.h"

namespace velmora::testing {

// Answers each pick with the next scripted file (none for a cancel), reading
// the file's bytes when asked for them.
class ScriptedFilePicker : public FilePicker {
public:
    QList<std::optional<QString>> paths; // none: the user cancels
    bool giveNoBytes = false;
    QStringList askedExtensions;

    QCoro::Task<std::optional<PickedFile>> pickSingleFile(QStringList extensions, bool withData) override
    {
        askedExtensions = extensions;
        const std::optional<QString> path = paths.isEmpty() ? std::nullopt : paths.takeFirst();
        if (!path)
            co_return std::nullopt;
        PickedFile picked{QFileInfo(*path).fileName(), std::nullopt};
        QFile file(*path);
        if (withData && !giveNoBytes && file.open(QIODevice::ReadOnly))
            picked.bytes = file.readAll();
        co_return picked;
    }
};

} // namespace velmora::testing
