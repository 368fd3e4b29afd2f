#pragma once
// Stand-ins for screens that are not built yet: the page frame with the
// page's title and a note. Each is replaced by its real screen in the route
// table.
#include <optional>

#include "models/enums.h"
#include "screens/scoring/lane_display_screen.h" // the lane display pages the router opens
#include "screens/shell/app_routes.h"
#include "screens/shell/screen_base.h"

namespace velmora {

struct PlaceholderPage {
    QString title;
    QString objectName;
    // Without a section the page has the bare frame of the welcome pages.
    std::optional<AppSection> section;
    // What the page reports as this device's activity, if anything.
    std::optional<DeviceActivity> activity;
    bool showNavigation = true;
};

class PlaceholderScreen : public ScreenBase {
    Q_OBJECT
public:
    PlaceholderScreen(const ViewContext& context, const PlaceholderPage& page);
    QString title() const { return m_title; }

private:
    QString m_title;
};

} // namespace velmora
