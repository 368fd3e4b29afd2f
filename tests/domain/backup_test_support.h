#pragma once
// Helpers for the export tests: awaiting futures on the event loop and a
// scripted file picker.
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtGlobal>

#include "utils/file_export_target_io.h"

namespace velmora::testing {

// Runs the event loop until the future finishes; rethrows its failure.
template <typename T>
T awaitFuture(QFuture<T> future)
{
    if (!future.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<T> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        if (!future.isFinished())
            loop.exec();
    }
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}

// Answers each pick with the next scripted file (none for a cancel), reading
// the file's bytes when asked for them.
class ScriptedFilePicker : public FilePicker {
public:
    QList<std::optional<QString>> paths; // none: the user cancels
    bool giveNoBytes = false;
    QStringList askedExtensions;

    QFuture<std::optional<PickedFile>> pickSingleFile(const QStringList& extensions, bool withData) override
    {
        askedExtensions = extensions;
        const std::optional<QString> path = paths.isEmpty() ? std::nullopt : paths.takeFirst();
        if (!path)
            return QtFuture::makeReadyFuture(std::optional<PickedFile>());
        PickedFile picked{QFileInfo(*path).fileName(), std::nullopt};
        QFile file(*path);
        if (withData && !giveNoBytes && file.open(QIODevice::ReadOnly))
            picked.bytes = file.readAll();
        return QtFuture::makeReadyFuture(std::optional<PickedFile>(picked));
    }
};

} // namespace velmora::testing
