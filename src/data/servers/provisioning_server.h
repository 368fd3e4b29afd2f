#pragma once
// The small HTTP server on the admin device that hands one provisioning
// package to one new scorer tablet, found either through the token in the QR
// code or through the six-digit join code typed on the tablet.
//
// The package carries the tablet's pairing secret, so it never crosses the
// network in clear: the token route answers it sealed under the key from the
// QR code, the code route sealed under a key derived from the join code with
// scrypt and a salt made at each start (sent with the answer).
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/platform/build_settings.h"
#include "data/platform/network_info.h"
#include "data/servers/http_listener.h"

class QTimer;

namespace velmora {

// A boolean that screens can watch.
class BoolNotifier : public QObject {
    Q_OBJECT
public:
    explicit BoolNotifier(bool value = false, QObject* parent = nullptr) : QObject(parent), m_value(value) {}
    bool value() const { return m_value; }
    void setValue(bool value)
    {
        if (value == m_value)
            return;
        m_value = value;
        emit valueChanged(value);
    }

signals:
    void valueChanged(bool value);

private:
    bool m_value;
};

struct ProvisioningServerOptions {
    QHostAddress bindAddress = serverListenAddress();
    quint16 port = 0; // 0: any free port
    std::chrono::milliseconds lifetime = std::chrono::seconds(300);
    // This device's addresses; loadLocalIpAddresses when empty.
    std::function<QCoro::Task<QStringList>()> loadAddresses;
    // One tablet fetches one package over one connection. Each address may
    // hold 4 and all together 128, so it takes 32 addresses to fill every
    // place while a code is shown, and a new tablet finds one beside a dozen
    // hostile ones. Other methods find nothing (404) rather than 405, like
    // any other miss.
    HttpLimits limits = {.maxHeadBytes = 8 * 1024,
                         .maxBodyBytes = 4 * 1024,
                         .idleTimeout = std::chrono::seconds(10),
                         .maxConnections = 128,
                         .maxConnectionsPerAddress = 4,
                         .onlyGetAndHead = false};

    // The standard options on the build's provisioning port.
    static ProvisioningServerOptions forBuild(const BuildSettings& build);
};

class ProvisioningServer : public QObject {
    Q_OBJECT
public:
    static constexpr int maxWrongCodes = 5;

    ProvisioningServer(QString packageText, std::optional<QString> adminDeviceId,
                       ProvisioningServerOptions options = {}, QObject* parent = nullptr);
    ~ProvisioningServer() override;

    // Makes a new token, code and key, binds the server and answers the QR
    // payload. StateError when no private IPv4 address exists or the port is
    // taken.
    QCoro::Task<QString> start();
    // Stops serving; harmless when not running. The listening port is free
    // when this returns; open connections drop at the next event-loop turn.
    void stop();

    // "042 917", or none before the first start.
    std::optional<QString> displayCode() const;
    const std::optional<QString>& hostAddress() const { return m_hostAddress; }
    BoolNotifier* claimedNotifier() const { return m_claimedNotifier; }
    bool claimed() const { return m_claimed; }
    int wrongCodeAttempts() const { return m_wrongCodeAttempts; }
    bool isRunning() const { return m_server != nullptr; }
    // The bound port (0 when not running).
    quint16 port() const { return m_boundPort; }

private:
    void handleRequest(const HttpRequest& request, const HttpResponder& responder);

    QString m_packageText;
    std::optional<QString> m_adminDeviceId;
    ProvisioningServerOptions m_options;
    QPointer<HttpListener> m_server;
    quint16 m_boundPort = 0;
    std::optional<QString> m_token;
    std::optional<QString> m_code;
    std::optional<QString> m_packageKey;
    QByteArray m_codeSalt;
    int m_wrongCodeAttempts = 0;
    std::optional<QString> m_hostAddress;
    QTimer* m_expiryTimer = nullptr;
    bool m_claimed = false;
    BoolNotifier* m_claimedNotifier;
};

// The first private IPv4 address of the list in text order (10.x before
// 172.16-31.x before 192.168.x), or none.
std::optional<QString> choosePrivateIpv4Address(const QStringList& addresses);

// URL-safe base64 text of 32 secure random bytes.
QString newProvisioningKey();
// URL-safe base64 of nonce (12 bytes), AES-256-GCM ciphertext and tag (16
// bytes) of the package text's UTF-8 bytes. Runs on a worker thread.
QCoro::Task<QString> sealProvisioningPackage(QString keyText, QString packageText);
// The same, on the calling thread.
QString sealProvisioningPackageNow(const QString& keyText, const QString& packageText);
// Opens a sealed package; FormatException when the key or text is wrong.
QString openProvisioningPackage(const QString& keyText, const QString& sealedText);

// The key of the code route: scrypt (N 2^15, r 8, p 1) of the join code's
// digits with the salt, as URL-safe base64 of 32 bytes. Slow on purpose.
QString deriveProvisioningCodeKey(const QString& code, const QByteArray& salt);
// The code route's answer is {"kdf": "scrypt", "salt": base64url, "package":
// sealed}; this opens it with the typed code. FormatException when it cannot.
QString openProvisioningCodeAnswer(const QString& code, const QString& answerText);

} // namespace velmora
