#include "screens/shell/single_instance.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace velmora {

namespace {

const QByteArray kRaise = QByteArrayLiteral("raise\n");
// The running program may hold the lock a moment before it listens.
constexpr int kConnectTries = 10;
constexpr int kConnectWaitMs = 300;
// A peer that sends nothing is dropped after this.
constexpr int kPeerWaitMs = 2000;

QString canonicalFolder(const QString& folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

SingleInstance::SingleInstance(const QString& dataFolder, QObject* parent)
    : QObject(parent), m_folder(dataFolder), m_lock(QDir(dataFolder).filePath(QStringLiteral("velmora.lock")))
{
    // Never stale by age: only a lock whose process is gone is taken over.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::serverName(const QString& dataFolder)
{
    const QByteArray hash =
        QCryptographicHash::hash(canonicalFolder(dataFolder).toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("velmora-") + QString::fromLatin1(hash.left(24));
}

SingleInstance::Claim SingleInstance::claim()
{
    QDir().mkpath(m_folder);
    if (m_lock.tryLock(0)) {
        listen();
        return Claim::first;
    }
    if (m_lock.error() != QLockFile::LockFailedError) {
        // No lock can be made here (a read-only folder): the database will say
        // what is wrong, so this start goes on.
        qWarning().noquote() << QStringLiteral("Could not lock the data folder %1").arg(m_folder);
        return Claim::first;
    }
    for (int attempt = 0; attempt < kConnectTries; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(serverName(m_folder));
        if (socket.waitForConnected(kConnectWaitMs)) {
            socket.write(kRaise);
            if (socket.waitForBytesWritten(kConnectWaitMs)) {
                socket.disconnectFromServer();
                return Claim::raisedRunning;
            }
        }
        QThread::msleep(kConnectWaitMs / 3);
    }
    return Claim::running;
}

void SingleInstance::listen()
{
    const QString name = serverName(m_folder);
    // Holding the lock, any socket left under this name is a crashed
    // program's.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        qWarning().noquote() << QStringLiteral("A second start cannot reach this window: ") + m_server->errorString();
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

void SingleInstance::onConnection()
{
    while (QLocalSocket* peer = m_server->nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        QTimer::singleShot(kPeerWaitMs, peer, [peer] { peer->abort(); });
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
            // One short line is all a peer may say.
            const QByteArray said = peer->peek(kRaise.size());
            if (said.size() < kRaise.size() && kRaise.startsWith(said))
                return;
            if (said == kRaise)
                emit raiseRequested();
            peer->abort();
        });
    }
}

} // namespace velmora
