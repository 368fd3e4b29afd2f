#pragma once
// The admin device's hub of club configuration: six entries, each opening
// one administration screen on top of the hub.
#include "screens/shell/screen_base.h"

namespace velmora {

class SettingTile;

class SetupScreen : public ScreenBase {
    Q_OBJECT
public:
    explicit SetupScreen(const ViewContext& context, QWidget* parent = nullptr);

    // The entries in the order shown, with the route each pushes.
    struct Entry {
        SettingTile* tile;
        QString route;
    };
    const QList<Entry>& entries() const { return m_entries; }

private:
    QList<Entry> m_entries;
};

} // namespace velmora
