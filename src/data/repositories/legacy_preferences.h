#pragma once
// Key-value preferences of older installations, which kept the whole club
// snapshot as one text entry. Read once, then removed.
#include <QHash>
#include <QString>
#include <optional>

namespace velmora {

class LegacyPreferences {
public:
    virtual ~LegacyPreferences() = default;
    virtual std::optional<QString> read(const QString& name) = 0;
    virtual void remove(const QString& name) = 0;
};

// The platform's user preferences of the application (QSettings).
class SettingsLegacyPreferences : public LegacyPreferences {
public:
    std::optional<QString> read(const QString& name) override;
    void remove(const QString& name) override;
};

class InMemoryLegacyPreferences : public LegacyPreferences {
public:
    std::optional<QString> read(const QString& name) override;
    void remove(const QString& name) override;
    QHash<QString, QString>& entries() { return m_entries; }

private:
    QHash<QString, QString> m_entries;
};

} // namespace velmora
