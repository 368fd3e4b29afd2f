/*
 * Gathers facts about the computer as a JSON record and turns them into the device information
 * shown to callers. DeviceFacts caches the record from an injected reader or from the platform's
 * own; loadRuntimeDeviceInfo first awaits the address list, then reads the facts and maps them.
 * Missing or blank values get a fallback text one by one, while a reader that throws gives the
 * whole fallback record, still with the real addresses.
 */
#include "data/platform/device_info.h"

#include <QSysInfo>
#include <optional>

#include "models/record_support.h"

#ifdef _WIN32
#include <QSettings>
#include <windows.h>
#endif

namespace velmora {

namespace {

// Follows the keys one level at a time into nested objects. A missing key, a non-object on the
// way, a null or a blank text all end in the fallback, so callers need no checks of their own.
QString valueOf(const Json& record, const QStringList& keys, const QString& fallback = {})
{
    const Json* current = &record;
    for (const QString& key : keys) {
        if (!current->is_object())
            return fallback;
        const auto it = current->find(key.toStdString());
        if (it == current->end())
            return fallback;
        current = &*it;
    }
    const QString text = current->is_null() ? QString() : jsonValueText(*current).trimmed();
    return text.isEmpty() ? fallback : text;
}

// Blank parts are dropped before joining, so a missing value leaves no double space; "Unavailable"
// appears only when nothing is left.
QString joinNonEmpty(const QStringList& parts)
{
    QStringList kept;
    for (const QString& part : parts) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            kept.append(trimmed);
    }
    return kept.isEmpty() ? QStringLiteral("Unavailable") : kept.join(QLatin1Char(' '));
}

#ifdef _WIN32
QString fullyQualifiedComputerName()
{
    DWORD size = 0;
    // The first call only asks for the size, which includes the terminating null. The second call
    // sets size to the length without it, so the resize below cuts the terminator off the string.
    GetComputerNameExW(ComputerNameDnsFullyQualified, nullptr, &size);
    if (size == 0)
        return {};
    std::wstring buffer(size, L'\0');
    if (!GetComputerNameExW(ComputerNameDnsFullyQualified, buffer.data(), &size))
        return {};
    buffer.resize(size);
    return QString::fromStdWString(buffer);
}

Json platformFacts()
{
    const QSettings current(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"),
                            QSettings::NativeFormat);
    const QSettings sqm(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\SQMClient"), QSettings::NativeFormat);
    // Only an unreadable key throws. A value missing from a readable key comes out as an empty
    // string and gets its fallback in runtimeDeviceInfoFrom.
    if (current.status() != QSettings::NoError || sqm.status() != QSettings::NoError)
        throw std::runtime_error("Windows device information is unreadable");
    Json facts = Json::object();
    facts["computerName"] = fullyQualifiedComputerName();
    facts["displayVersion"] = current.value(QStringLiteral("DisplayVersion")).toString();
    facts["buildNumber"] = current.value(QStringLiteral("CurrentBuildNumber")).toString();
    facts["deviceId"] = sqm.value(QStringLiteral("MachineId")).toString();
    return facts;
}
#else
// Outside Windows the same facts come from the nearest equivalents, with the
// system's own name and version ("Debian GNU/Linux 12 (bookworm)") and its
// kernel's, so the report never claims Windows.
Json platformFacts()
{
    Json facts = Json::object();
    facts["platform"] = thisPlatformName();
    QStringList version{QSysInfo::prettyProductName().trimmed()};
    if (!QSysInfo::kernelVersion().isEmpty())
        version << QStringLiteral("kernel ") + QSysInfo::kernelVersion();
    // An empty product name would otherwise leave a leading comma before the kernel part.
    version.removeAll(QString());
    facts["osVersion"] = version.join(QStringLiteral(", "));
    facts["computerName"] = QSysInfo::machineHostName();
    facts["deviceId"] = QString::fromLatin1(QSysInfo::machineUniqueId());
    return facts;
}
#endif

} // namespace

QString thisPlatformName()
{
#if defined(_WIN32)
    return QStringLiteral("Windows");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("Linux");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#else
    return QSysInfo::kernelType();
#endif
}

RuntimeDeviceInfo runtimeDeviceInfoFrom(const Json& facts, const QStringList& ipAddresses)
{
    RuntimeDeviceInfo info;
    // Windows' facts name no platform: they are its registry values.
    const QString platform = valueOf(facts, {QStringLiteral("platform")});
    // The absent platform value is what selects the Windows rules, so a reader for another system
    // must supply it.
    if (platform.isEmpty()) {
        info.platform = QStringLiteral("Windows");
        info.deviceName = valueOf(facts, {QStringLiteral("computerName")}, QStringLiteral("Windows device"));
        // With display version 23H2 and build 22631 this gives "Windows 23H2 22631"; with neither
        // it is just "Windows".
        info.osVersion = joinNonEmpty({QStringLiteral("Windows"), valueOf(facts, {QStringLiteral("displayVersion")}),
                                       valueOf(facts, {QStringLiteral("buildNumber")})});
    } else {
        info.platform = platform;
        info.deviceName = valueOf(facts, {QStringLiteral("computerName")}, QStringLiteral("Unavailable"));
        info.osVersion = valueOf(facts, {QStringLiteral("osVersion")}, QStringLiteral("Unavailable"));
    }
    info.hardwareId = valueOf(facts, {QStringLiteral("deviceId")}, QStringLiteral("Unavailable"));
    info.ipAddresses = ipAddresses;
    return info;
}

RuntimeDeviceInfo fallbackRuntimeDeviceInfo(const QStringList& ipAddresses)
{
    const QString unavailable = QStringLiteral("Unavailable");
    // The platform name is in lower case here, so a fallback record says "linux" where one built
    // from facts says "Linux".
    return RuntimeDeviceInfo{thisPlatformName().toLower(), unavailable, unavailable, unavailable, ipAddresses};
}

DeviceFacts::DeviceFacts(DeviceFactsReader reader) : m_reader(std::move(reader))
{
}

Json DeviceFacts::read()
{
    // When the reader throws, the assignment does not happen and m_kept stays empty, which is why
    // the next call tries again.
    if (!m_kept)
        m_kept = m_reader ? m_reader() : platformFacts();
    return *m_kept;
}

QCoro::Task<RuntimeDeviceInfo> loadRuntimeDeviceInfo(std::shared_ptr<DeviceFacts> facts, NetworkInterfaceLister lister)
{
    // Awaited outside the try block, so a failure to list the interfaces reaches the caller and is
    // not turned into a fallback record. The facts pointer is taken by value, which keeps the
    // object alive across this wait.
    const QStringList addresses = co_await loadLocalIpAddresses(std::move(lister));
    try {
        const Json read = facts->read();
        co_return runtimeDeviceInfoFrom(read, addresses);
    } catch (const std::exception&) {
        co_return fallbackRuntimeDeviceInfo(addresses);
    }
}

} // namespace velmora
