#pragma once
// The files that ship beside the application in its assets folder, read by
// key. A key names a file below that folder ("docs/Privacy Policy.pdf"); a
// leading "assets/" names the folder itself, so "assets/whats_new.json" is
// the same file as "whats_new.json".
#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

namespace velmora {

class AssetBundle {
public:
    explicit AssetBundle(QString root) : m_root(std::move(root)) {}

    // The assets folder beside the running program (data/assets).
    static AssetBundle standard();

    const QString& root() const { return m_root; }

    // The file's path, or an empty text for a key that is empty, absolute or
    // reaches outside the folder.
    QString pathOf(const QString& key) const;

    // The file's bytes, read off the UI thread. FileSystemError when the key
    // is not a file of the bundle or cannot be read.
    QCoro::Task<QByteArray> load(QString key) const;
    QCoro::Task<QString> loadString(QString key) const;

private:
    QString m_root;
};

} // namespace velmora
