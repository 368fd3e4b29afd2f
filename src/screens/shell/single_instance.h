#pragma once
// One program per data folder: two programs writing one database and one
// record key would lose each other's changes. The first start holds a lock
// file in the folder (a crashed program's lock is taken over, as the process
// it names no longer runs) and listens on a local socket named after the
// folder; a second start asks the first to come to the front and leaves.
#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;

namespace velmora {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        first,         // this program runs on the folder
        raisedRunning, // the running one was asked to come to the front
        running,       // another program holds the folder and did not answer
    };

    explicit SingleInstance(const QString& dataFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    Claim claim();
    // The local socket of the program running on `dataFolder`.
    static QString serverName(const QString& dataFolder);

signals:
    // A second start on the same folder wants the window in front.
    void raiseRequested();

private:
    void listen();
    void onConnection();

    QString m_folder;
    QLockFile m_lock;
    QLocalServer* m_server = nullptr;
};

} // namespace velmora
