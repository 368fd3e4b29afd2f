/*
 * Stores tables of texts by type inside a localization object, and picks that object for a locale.
 * find and keep each take the same lock, but it is free between the two calls, so keep lets the
 * first table stored win. English is the one language that loads.
 */
#include "l10n/app_localizations.h"

#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace velmora {

// Tables are asked for from the UI thread and from report builders running
// on workers, so the store is guarded.
struct AppLocalizations::Tables {
    std::mutex mutex;
    // Entries are not replaced or removed, so the raw pointers handed out stay valid as long as
    // the AppLocalizations lives.
    std::unordered_map<std::type_index, std::shared_ptr<const void>> byType;
};

AppLocalizations::AppLocalizations(QString localeName)
    : m_localeName(std::move(localeName)), m_tables(std::make_unique<Tables>())
{
}

// Defined here because destroying the unique_ptr needs the full Tables type.
AppLocalizations::~AppLocalizations() = default;

const void* AppLocalizations::find(std::type_index key) const
{
    const std::lock_guard lock(m_tables->mutex);
    const auto found = m_tables->byType.find(key);
    return found == m_tables->byType.end() ? nullptr : found->second.get();
}

const void* AppLocalizations::keep(std::type_index key, std::shared_ptr<const void> table) const
{
    const std::lock_guard lock(m_tables->mutex);
    // When two threads both built a table, the second gets the first one's pointer and its own is
    // dropped.
    return m_tables->byType.try_emplace(key, std::move(table)).first->second.get();
}

bool AppLocalizationsDelegate::isSupported(const QLocale& locale)
{
    return locale.language() == QLocale::English;
}

std::unique_ptr<AppLocalizations> AppLocalizationsDelegate::load(const QLocale& locale)
{
    return lookupAppLocalizations(locale);
}

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale& locale)
{
    if (locale.language() == QLocale::English)
        return std::make_unique<AppLocalizations>(QStringLiteral("en"));
    throw std::invalid_argument(QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\".")
                                    .arg(locale.name())
                                    .toStdString());
}

const AppLocalizations& AppL10n::l10n(const AppLocalizations* registered)
{
    if (registered)
        return *registered;
    static const AppLocalizations fallback;
    return fallback;
}

} // namespace velmora
