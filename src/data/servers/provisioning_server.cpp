/*
 * Hands a package to the first device that proves it knows a token or a six-digit code, and
 * provides the sealing and opening that both ends use. start() draws new secrets, binds the
 * listener, arms the expiry timer and returns the JSON a device needs for the token route.
 * handleRequest() picks the route and settles who wins without awaiting anything; answerClaim()
 * then seals on a worker thread and replies. The token route seals under the key from that JSON,
 * the code route under a key derived from the digits and a salt. start() does not reset m_claimed,
 * so a server that has been claimed keeps answering 410.
 */
#include "data/servers/provisioning_server.h"

#include <QDebug>
#include <QTimer>

#include <openssl/evp.h>

#include <memory>

#include "data/async/background.h"
#include "data/platform/build_settings.h"
#include "data/platform/network_info.h"
#include "data/security/aes_gcm.h"
#include "data/security/lan_crypto.h"
#include "data/security/secure_random.h"
#include "models/errors.h"
#include "models/json.h"

namespace velmora {

namespace {

constexpr int kKeyLength = AesGcm::keyLength;
constexpr int kNonceLength = AesGcm::nonceLength;
constexpr int kTagLength = AesGcm::tagLength;
constexpr int kSaltLength = 16;
// scrypt needs about 128 * N * r bytes: 128 * 32768 * 8 is 32 MiB, which fits the 64 MiB limit.
// Doubling N would pass the limit and make the derivation fail. Both ends must use the same N, r
// and p, since the answer names only "scrypt" and not its parameters.
constexpr uint64_t kScryptN = 1u << 15;
constexpr uint64_t kScryptR = 8;
constexpr uint64_t kScryptP = 1;
constexpr uint64_t kScryptMaxMemory = 64ull * 1024 * 1024;

// One random byte is spent per digit. 256 is a multiple of 16, so the remainder favours no digit,
// and 32 digits carry 128 random bits.
QString randomHexToken(int digits)
{
    static const char hex[] = "0123456789abcdef";
    const QByteArray bytes = secureRandomBytes(digits);
    QString out;
    out.reserve(digits);
    for (const char b : bytes)
        out.append(QLatin1Char(hex[quint8(b) % 16]));
    return out;
}

QString randomDigits(int count)
{
    QString out;
    // A byte of 137 gives the digit 7, while 253 is skipped. Skipped bytes can leave a round
    // short, so the loop draws again until the count is reached.
    while (out.size() < count) {
        for (const char b : secureRandomBytes(count)) {
            // 250 is the largest multiple of 10 below 256: no digit is favoured.
            if (quint8(b) < 250 && out.size() < count)
                out.append(QLatin1Char(char('0' + quint8(b) % 10)));
        }
    }
    return out;
}

QByteArray decodeKey(const QString& keyText)
{
    QByteArray key;
    // A key of the wrong length is refused here along with bad base64, before it can reach the
    // cipher.
    if (!base64UrlDecodeStrict(keyText, key) || key.size() != kKeyLength)
        throw FormatException(QStringLiteral("The provisioning key is not valid."));
    return key;
}

const unsigned char* u(const QByteArray& b)
{
    return reinterpret_cast<const unsigned char*>(b.constData());
}

HttpResponse emptyAnswer(int status)
{
    return HttpResponse{status, {}, {}, {}};
}

enum class ClaimRoute { token, code };

// Seals the package off the event loop and answers, unless the client went
// away meanwhile. Everything it needs is passed by value: the server may be
// gone by the time the sealing is done.
QCoro::Task<> answerClaim(HttpResponder responder, ClaimRoute route, QString packageText, QString packageKey,
                          QString code, QByteArray salt)
{
    QByteArray body;
    QByteArray contentType;
    try {
        if (route == ClaimRoute::token) {
            const QString sealed = co_await sealProvisioningPackage(packageKey, packageText);
            body = sealed.toUtf8();
            contentType = "text/plain; charset=utf-8";
        } else {
            // Derivation and sealing run as one job on the worker, because scrypt would otherwise
            // hold up the event loop.
            auto seal = [code, salt, packageText] {
                return sealProvisioningPackageNow(deriveProvisioningCodeKey(code, salt), packageText);
            };
            const QString sealed = co_await runInBackground(std::move(seal));
            // The salt travels in the clear: the client needs it, together with the digits its
            // user typed, to derive the same key.
            const Json answer{{"kdf", "scrypt"}, {"salt", base64UrlEncode(salt)}, {"package", sealed}};
            body = QByteArray::fromStdString(answer.dump());
            contentType = "application/json; charset=utf-8";
        }
    } catch (const std::exception& e) {
        // The caller drops the returned task, so a failure has to be logged and answered here or
        // nobody would learn of it. The claim stays taken.
        qWarning() << "Provisioning package could not be sealed:" << e.what();
        responder.send(emptyAnswer(500));
        co_return;
    }
    // The connection closes once the answer is out.
    responder.send(HttpResponse{200, contentType, {{"Cache-Control", "no-store"}}, body});
}

} // namespace

ProvisioningServerOptions ProvisioningServerOptions::forBuild(const BuildSettings& build)
{
    ProvisioningServerOptions options;
    options.port = quint16(build.provisioningPort);
    return options;
}

ProvisioningServer::ProvisioningServer(QString packageText, std::optional<QString> adminDeviceId,
                                       ProvisioningServerOptions options, QObject* parent)
    : QObject(parent), m_packageText(std::move(packageText)), m_adminDeviceId(std::move(adminDeviceId)),
      m_options(std::move(options)), m_claimedNotifier(new BoolNotifier(false, this))
{
}

ProvisioningServer::~ProvisioningServer()
{
    stop();
}

std::optional<QString> ProvisioningServer::displayCode() const
{
    if (!m_code)
        return std::nullopt;
    // The space is for reading only: 482913 is shown as "482 913", while the code route compares
    // the digits without it.
    return m_code->left(3) + QLatin1Char(' ') + m_code->mid(3);
}

QCoro::Task<QString> ProvisioningServer::start()
{
    // The server may be deleted while the addresses load, so this guard is taken before the first
    // co_await and tested after it, before any member is touched.
    QPointer<ProvisioningServer> self(this);
    // A restart first drops the previous listener and timer; the new secrets below then make
    // earlier tokens and codes useless.
    stop();
    m_token = randomHexToken(32);
    m_code = randomDigits(6);
    m_packageKey = newProvisioningKey();
    m_codeSalt = secureRandomBytes(kSaltLength);
    m_wrongCodeAttempts = 0;

    QStringList addresses;
    if (m_options.loadAddresses)
        addresses = co_await m_options.loadAddresses();
    else
        addresses = co_await loadLocalIpAddresses();
    if (!self)
        throw StateError(QStringLiteral("The provisioning server was closed while starting."));
    m_hostAddress = choosePrivateIpv4Address(addresses);
    if (!m_hostAddress)
        throw StateError(QStringLiteral("No private IPv4 address found. Make sure this device is connected to Wi-Fi."));

    // The listener has no parent and is deleted with a delay, so it can outlive this object; the
    // guard turns late requests into nothing.
    auto* server = new HttpListener(m_options.limits, [guard = QPointer<ProvisioningServer>(this)](
                                                          const HttpRequest& request, const HttpResponder& responder) {
        if (guard)
            guard->handleRequest(request, responder);
    });
    const quint16 bound = server->listen(m_options.bindAddress, m_options.port);
    if (bound == 0) {
        // It can be deleted directly: nothing was bound, so no request of its own can be running.
        delete server;
        throw StateError(
            QStringLiteral("Port %1 is already in use. Close any other provisioning dialogs and try again.")
                .arg(m_options.port));
    }
    m_server = server;
    m_boundPort = bound;

    m_expiryTimer = new QTimer(this);
    m_expiryTimer->setSingleShot(true);
    connect(m_expiryTimer, &QTimer::timeout, this, &ProvisioningServer::stop);
    m_expiryTimer->start(m_options.lifetime);

    // The payload carries the port actually bound, and the key, which the HTTP answer does not
    // contain. The digits of the code are left out.
    Json payload{{"h", *m_hostAddress}, {"p", int(m_boundPort)}, {"t", *m_token}, {"k", *m_packageKey}};
    if (m_adminDeviceId)
        payload["d"] = *m_adminDeviceId;
    co_return QString::fromStdString(payload.dump());
}

// May be called repeatedly, as start(), the destructor and the expiry timer do; the null checks
// make a second call do nothing. The timer is also deleted later, since this may be running in its
// own timeout. The secrets stay, but with m_server null handleRequest() answers 404.
void ProvisioningServer::stop()
{
    if (m_expiryTimer) {
        m_expiryTimer->stop();
        m_expiryTimer->deleteLater();
        m_expiryTimer = nullptr;
    }
    if (m_server) {
        // Free the port now; the server and its connections go at the next
        // turn, since this may run inside one of its own requests.
        m_server->close();
        m_server->deleteLater();
        m_server = nullptr;
    }
    m_boundPort = 0;
}

void ProvisioningServer::handleRequest(const HttpRequest& request, const HttpResponder& responder)
{
    if (!m_server || !m_token || !m_code || !m_packageKey) {
        responder.send(emptyAnswer(404));
        return;
    }
    const QString& path = request.path;
    const bool isGet = request.method == "GET";
    static const QString codePrefix = QStringLiteral("/code/");
    static const QString tokenPrefix = QStringLiteral("/provision/");

    ClaimRoute route;
    if (isGet && path.startsWith(codePrefix)) {
        // Checked before the comparison, so once the limit is reached even the right code gets
        // 429. The token route neither counts tries nor is blocked by them, and start() sets the
        // count back to 0.
        if (m_wrongCodeAttempts >= maxWrongCodes) {
            responder.send(emptyAnswer(429));
            return;
        }
        // Comparing in constant time keeps the answer's delay from telling how many leading digits
        // were right.
        if (!constantTimeEquals(path.mid(codePrefix.size()), *m_code)) {
            ++m_wrongCodeAttempts;
            responder.send(emptyAnswer(404));
            return;
        }
        route = ClaimRoute::code;
    } else if (isGet && path.startsWith(tokenPrefix) && constantTimeEquals(path.mid(tokenPrefix.size()), *m_token)) {
        route = ClaimRoute::token;
    } else {
        responder.send(emptyAnswer(404));
        return;
    }

    // Tested only after the code or token matched, so a client without either sees a 404 and does
    // not learn that the package is gone.
    if (m_claimed) {
        responder.send(HttpResponse::text(410, QByteArrayLiteral("Package already claimed.")));
        return;
    }
    // Decided before anything is awaited, so only one request ever wins.
    m_claimed = true;
    // Copied before the notifier fires, because the members may no longer exist when the sealing
    // starts.
    const QString packageText = m_packageText;
    const QString packageKey = *m_packageKey;
    const QString code = *m_code;
    const QByteArray salt = m_codeSalt;
    // The winning connection leaves the server, so that stopping the server
    // (the dialog closing at the claim, the expiry) drops every other
    // connection but still delivers this answer.
    responder.detachFromListener();
    // Listeners may stop (or even delete) this server from here on.
    m_claimedNotifier->setValue(true);
    answerClaim(responder, route, packageText, packageKey, code, salt);
}

std::optional<QString> choosePrivateIpv4Address(const QStringList& addresses)
{
    QStringList sorted = addresses;
    std::sort(sorted.begin(), sorted.end());
    return firstPrivateIpv4Address(sorted);
}

QString newProvisioningKey()
{
    // The token has to decode as base64url to exactly kKeyLength bytes, or decodeKey() refuses it.
    return randomToken(kKeyLength);
}

QString sealProvisioningPackageNow(const QString& keyText, const QString& packageText)
{
    const QByteArray key = decodeKey(keyText);
    // A new nonce for each sealing, since AES-GCM loses its protection when a nonce is repeated
    // under one key. It is not secret and goes in front of the sealed bytes, where
    // openProvisioningPackage() cuts it off again.
    const QByteArray nonce = secureRandomBytes(kNonceLength);
    QByteArray sealed;
    try {
        sealed = aesGcmSeal(key, nonce, {}, packageText.toUtf8());
    } catch (const std::runtime_error&) {
        throw StateError(QStringLiteral("The provisioning package could not be sealed."));
    }
    return base64UrlEncode(nonce + sealed);
}

QCoro::Task<QString> sealProvisioningPackage(QString keyText, QString packageText)
{
    // Named, not a temporary: g++ 12 mishandles temporaries inside co_await.
    auto seal = [keyText, packageText] { return sealProvisioningPackageNow(keyText, packageText); };
    QString sealed = co_await runInBackground(std::move(seal));
    co_return sealed;
}

QString openProvisioningPackage(const QString& keyText, const QString& sealedText)
{
    const QByteArray key = decodeKey(keyText);
    QByteArray data;
    // Whitespace around the text is tolerated. An empty package still has a nonce and a tag, so
    // exactly that length is accepted and anything shorter is refused.
    if (!base64UrlDecodeStrict(sealedText.trimmed(), data) || data.size() < kNonceLength + kTagLength)
        throw FormatException(QStringLiteral("The sealed provisioning package is not valid."));
    std::optional<QByteArray> plain;
    try {
        plain = aesGcmOpen(key, data.left(kNonceLength), {}, data.mid(kNonceLength));
    } catch (const std::runtime_error&) {
        // A thrown error and an empty result end in the same FormatException, which
        // fetchPackageByCode() turns into noMatch.
        plain.reset();
    }
    if (!plain)
        throw FormatException(QStringLiteral("The provisioning package could not be opened with this key."));
    return QString::fromUtf8(*plain);
}

// The same code and salt give the same key on both ends. It is returned as base64url because the
// sealing and opening functions take their key as text. The call is slow and blocks, so it belongs
// on a worker thread.
QString deriveProvisioningCodeKey(const QString& code, const QByteArray& salt)
{
    const QByteArray password = code.toUtf8();
    QByteArray key(kKeyLength, '\0');
    if (EVP_PBE_scrypt(password.constData(), size_t(password.size()), u(salt), size_t(salt.size()), kScryptN, kScryptR,
                       kScryptP, kScryptMaxMemory, reinterpret_cast<unsigned char*>(key.data()), size_t(key.size()))
        != 1)
        throw StateError(QStringLiteral("The join code key could not be derived."));
    return base64UrlEncode(key);
}

QString openProvisioningCodeAnswer(const QString& code, const QString& answerText)
{
    Json answer;
    try {
        answer = parseJsonText(answerText);
    } catch (const FormatException&) {
        // Text that does not parse becomes a null value, which fails the object check below and so
        // shares its error.
        answer = nullptr;
    }
    QByteArray salt;
    // The object check must come first, since value() throws on anything else. A missing field
    // reads as null and fails its test, so past this point both fields are known to be strings.
    if (!answer.is_object() || answer.value("kdf", Json()) != Json("scrypt")
        || !answer.value("salt", Json()).is_string() || !answer.value("package", Json()).is_string()
        || !base64UrlDecodeStrict(answer["salt"].get<QString>(), salt) || salt.isEmpty())
        throw FormatException(QStringLiteral("The provisioning answer is not valid."));
    return openProvisioningPackage(deriveProvisioningCodeKey(code, salt), answer["package"].get<QString>());
}

} // namespace velmora
