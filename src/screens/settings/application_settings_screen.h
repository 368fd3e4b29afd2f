#pragma once
// The admin device's settings hub: one row per area with its state, each
// leading to the page that edits it, and the admin PIN, edited here.
#include <QList>
#include <optional>

#include <qcoro/qcorotask.h>
#include "data/platform/app_package_info.h"

#include "screens/shell/view_screen.h"

namespace velmora {

class SettingsTexts;

class AppButton;
class AppStore;
class SettingsRow;

// What the hub shows, built from the store.
struct SettingsHubView {
    QString deviceRole;
    QString pinSubtitle;
    QString pinValue;
    quint32 palettePrimary = 0;
    quint32 paletteSecondary = 0;
    QString paletteName;
    QString tvDisplaysValue;
    QString presentationValue;
    // Once the package information has loaded.
    std::optional<QString> aboutValue;

    bool operator==(const SettingsHubView&) const = default;

    static SettingsHubView build(const AppStore& store, const AppLocalizations& texts,
                                 const std::optional<AppPackageInfo>& package);
};

// The hub's rows, in the order shown.
enum class SettingsHubRow { device, adminPin, branding, tvDisplays, presentation, dataRecovery, rules, about };

class ApplicationSettingsScreen : public ViewScreen<SettingsHubView, SettingsTexts> {
    Q_OBJECT
public:
    explicit ApplicationSettingsScreen(const ViewContext& context, QWidget* parent = nullptr);

    // The rows in the order shown, with the route each pushes (none for
    // the admin PIN, which opens its dialog).
    struct Entry {
        SettingsHubRow key;
        SettingsRow* row;
        QString route;
    };
    const QList<Entry>& entries() const { return m_entries; }
    SettingsRow* row(SettingsHubRow key) const;
    AppButton* advancedButton() const { return m_advanced; }

private:
    SettingsHubView build() override;
    void apply(const SettingsHubView* old, const SettingsHubView& view) override;
    QCoro::Task<> editPin();

    QList<Entry> m_entries;
    AppButton* m_advanced = nullptr;
    class PaletteValue* m_palette = nullptr;
};

} // namespace velmora
