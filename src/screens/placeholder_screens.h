#pragma once
// Stand-ins for screens that are not built yet: the page frame with the
// page's title and a note. Each is replaced by its real screen in the route
// table.
#include <optional>

#include "screens/app_routes.h"
#include "screens/screen_base.h"

namespace velmora {

class AppScaffold;

class PlaceholderScreen : public ScreenBase {
    Q_OBJECT
public:
    // Without a section the page has the bare frame of the welcome pages.
    PlaceholderScreen(const ViewContext& context, const QString& title, const QString& objectName,
                      std::optional<AppSection> section);
    QString title() const { return m_title; }

protected:
    void refresh() override;

private:
    QString m_title;
    AppScaffold* m_scaffold = nullptr;
};

// The lane display page; the real one draws the lane's board.
class LaneDisplayScreen : public PlaceholderScreen {
    Q_OBJECT
public:
    LaneDisplayScreen(const ViewContext& context, QString laneId, std::optional<QString> remoteClubKey);
    const QString laneId;
    const std::optional<QString> remoteClubKey;
};

} // namespace velmora
