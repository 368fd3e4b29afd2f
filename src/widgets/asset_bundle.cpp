/*
 * Finds the folder of shipped files and reads them by key. load() turns a key into a path with
 * pathOf(), reads the file on a pool thread and throws FileSystemError for a refused key or a
 * failed read; loadString() decodes the same bytes as UTF-8.
 */
#include "widgets/asset_bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include "data/files/file_export_target_io.h"

namespace velmora {

namespace {

// Assets are small documents; anything larger is not one of ours.
constexpr qint64 kMaxAssetBytes = 32 * 1024 * 1024;

} // namespace

AssetBundle AssetBundle::standard()
{
    const QDir exe(QCoreApplication::applicationDirPath());
    for (const char* relative : {"data/assets", "assets", "../bin/data/assets"}) {
        const QString path = exe.filePath(QLatin1String(relative));
        if (QFileInfo(path).isDir())
            return AssetBundle(QDir::cleanPath(path));
    }
    // With no folder found the bundle still gets a path, and the failure shows up later, in
    // load().
    return AssetBundle(exe.filePath(QStringLiteral("data/assets")));
}

QString AssetBundle::pathOf(const QString& key) const
{
    QString relative = key;
    if (relative.startsWith(QLatin1String("assets/")))
        relative = relative.mid(7);
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative.startsWith(QLatin1Char('\\')))
        return {};
    const QString root = QDir::cleanPath(m_root);
    // cleanPath() resolves the dots before the test: with root /app/assets, "docs/../../x" becomes
    // /app/x and is refused. The slash in the test also keeps out a sibling such as /app/assets2.
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + relative);
    if (!path.startsWith(root + QLatin1Char('/')))
        return {};
    return path;
}

// The key is taken by value because it is used again after co_await, when the caller's text may be
// gone.
QCoro::Task<QByteArray> AssetBundle::load(QString key) const
{
    const QString path = pathOf(key);
    if (path.isEmpty())
        throw FileSystemError(QStringLiteral("Not an asset: ") + key);
    QFuture<std::optional<QByteArray>> read = QtConcurrent::run([path]() -> std::optional<QByteArray> {
        QFile file(path);
        if (!QFileInfo(path).isFile() || file.size() > kMaxAssetBytes || !file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    });
    const std::optional<QByteArray> bytes = co_await read;
    if (!bytes)
        throw FileSystemError(QStringLiteral("Unable to load asset: ") + key);
    co_return QByteArray(*bytes);
}

QCoro::Task<QString> AssetBundle::loadString(QString key) const
{
    const QByteArray bytes = co_await load(key);
    co_return QString::fromUtf8(bytes);
}

} // namespace velmora
