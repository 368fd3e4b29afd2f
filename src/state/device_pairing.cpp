/*
 * Makes random club ids and pairing secrets and passes secrets to two stores: one holds a record
 * for each paired device, the other a device's own secret under its club id and device id.
 * pairDevice writes the record that secretForDevice reads, and storeOwnSecret writes what
 * ownSecret reads.
 */
#include "state/device_pairing.h"

#include "data/security/secure_random.h"
#include "models/record_support.h"

namespace velmora {

DevicePairing::DevicePairing(std::shared_ptr<PairedDeviceRepository> pairedDevices,
                             std::shared_ptr<ProvisioningSecretStore> secretStore, WallClock clock)
    : m_pairedDevices(std::move(pairedDevices)), m_secretStore(std::move(secretStore)), m_clock(std::move(clock))
{
}

QString DevicePairing::newClubId()
{
    return QStringLiteral("club-") + QString::fromLatin1(secureRandomBytes(16).toHex());
}

QString DevicePairing::newSecret()
{
    return QString::fromLatin1(secureRandomBytes(32).toBase64(QByteArray::Base64UrlEncoding));
}

// The ids are taken by value because the coroutine can suspend, and a caller's strings might be
// gone when it resumes.
QCoro::Task<QString> DevicePairing::pairDevice(QString clubId, QString deviceId)
{
    const QString secret = newSecret();
    PairedDeviceRecord record{deviceId, clubId, secret, encodeDate(m_clock.now())};
    // The secret is returned only once the upsert has finished, so no caller gets one before it is
    // recorded.
    co_await m_pairedDevices->upsert(std::move(record));
    co_return secret;
}

QCoro::Task<std::optional<QString>> DevicePairing::secretForDevice(QString deviceId, QString clubId)
{
    const std::optional<PairedDeviceRecord> record = co_await m_pairedDevices->find(deviceId);
    // A device paired for another club gets the same answer as an unknown one.
    if (record && trimText(record->clubId) == trimText(clubId))
        co_return record->secret;
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> DevicePairing::ownSecret(QString clubId, QString deviceId)
{
    const QString club = trimText(clubId);
    const QString device = trimText(deviceId);
    if (club.isEmpty() || device.isEmpty())
        co_return std::nullopt;
    co_return co_await m_secretStore->read(club, device);
}

QCoro::Task<> DevicePairing::storeOwnSecret(QString clubId, QString deviceId, QString secret)
{
    // Trimmed like the look-up, or a package whose ids carry blanks would
    // store a secret that ownSecret never finds.
    co_await m_secretStore->write(trimText(clubId), trimText(deviceId), secret);
}

QCoro::Task<> DevicePairing::forgetPairedDevice(QString deviceId)
{
    co_await m_pairedDevices->remove(deviceId);
}

QCoro::Task<> DevicePairing::forgetAllPairedDevices()
{
    co_await m_pairedDevices->clear();
}

} // namespace velmora
