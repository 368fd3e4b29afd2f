#pragma once
// The new tablet's side of the provisioning server: one plain GET to the
// admin device's address and the opening of the code route's sealed answer.
#include <QString>
#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

#include "data/transport/lan_transport_config.h"

namespace velmora {

// Why a fetch failed, for the page to say in its own words.
enum class ProvisioningFetchFailure {
    alreadyUsed,      // 410: the package was handed out already
    tooManyTries,     // 429: the server stopped taking codes
    noMatch,          // any other HTTP status: wrong or expired code
    timedOut,         // no answer in time
    connectionFailed, // the connection broke or the answer was not HTTP
    unreachable,      // no connection at all
    tooLarge,         // the answer passed the size limit
};

class ProvisioningFetchError : public std::runtime_error {
public:
    explicit ProvisioningFetchError(ProvisioningFetchFailure failure);
    ProvisioningFetchFailure failure() const { return m_failure; }

private:
    ProvisioningFetchFailure m_failure;
};

// The failure kind when `error` is a ProvisioningFetchError, else none.
std::optional<ProvisioningFetchFailure> provisioningFetchFailureOf(std::exception_ptr error);

struct ProvisioningFetchOptions {
    // The package holds the whole club, so its answer may be as large as the
    // LAN's full sync of the largest club, sealed and in base64 (a third
    // more); anything larger is not a package and is not read to its end.
    static constexpr qint64 defaultMaxAnswerBytes =
        LanTransportConfig::largestClubMatches * LanTransportConfig::sealedLineBytesPerMatch / 3 * 4;

    quint16 port = 0;
    qint64 maxAnswerBytes = defaultMaxAnswerBytes;
    // A connection not set up within this is an unreachable admin device.
    std::chrono::milliseconds connectTimeout{10000};
    // Once connected, the answer must begin within this.
    std::chrono::milliseconds transferTimeout{15000};
};

// GET http://host:port/path, through no proxy. The body of a 200 answer as
// UTF-8 text; every failure is a ProvisioningFetchError, a body that is not
// UTF-8 a FormatException.
QCoro::Task<QString> fetchProvisioningPackage(QString host, QString path, ProvisioningFetchOptions options);

// Fetches the code route's sealed answer and opens it with the code's digits
// on a worker thread (the key derivation is slow on purpose). An answer that
// cannot be opened with the code is `noMatch`.
QCoro::Task<QString> fetchPackageByCode(QString host, QString digits, ProvisioningFetchOptions options);

} // namespace velmora
