/*
 * Reads and removes single named text entries, either through one QSettings object that the whole
 * process shares or through a hash held by the object. Both report a missing entry as nullopt, so
 * a caller can tell it from a text that is present but empty.
 */
#include "data/repositories/legacy_preferences.h"

#include <QSettings>

namespace velmora {

namespace {
QSettings& settings()
{
    static QSettings instance(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                              QStringLiteral("Velmora"));
    return instance;
}
} // namespace

std::optional<QString> SettingsLegacyPreferences::read(const QString& name)
{
    const QVariant value = settings().value(name);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

void SettingsLegacyPreferences::remove(const QString& name)
{
    settings().remove(name);
    // Writes the removal out now rather than whenever QSettings next saves by itself, so a crash
    // soon after is less likely to bring the entry back.
    settings().sync();
}

std::optional<QString> InMemoryLegacyPreferences::read(const QString& name)
{
    const auto it = m_entries.constFind(name);
    if (it == m_entries.constEnd())
        return std::nullopt;
    return *it;
}

void InMemoryLegacyPreferences::remove(const QString& name)
{
    m_entries.remove(name);
}

} // namespace velmora
