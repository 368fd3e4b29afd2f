/*
 * Builds a page from a PlaceholderPage: an empty-state note, wrapped in an activity tracker when
 * the page reports one, then set in a frame. The wrapping comes first because the frame takes the
 * finished body.
 */
#include "screens/shell/placeholder_screens.h"

#include <QVBoxLayout>

#include "screens/shell/app_scope.h"
#include "widgets/app_background.h"
#include "widgets/app_scaffold.h"
#include "widgets/common_views.h"
#include "widgets/host_link_indicator.h"

namespace velmora {

PlaceholderScreen::PlaceholderScreen(const ViewContext& context, const PlaceholderPage& page)
    : ScreenBase(context)
    , m_title(page.title)
{
    setObjectName(page.objectName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* body = new PageBody({new EmptyState(l10n().screenNotReady())});
    if (page.activity)
        body = new DeviceActivityTracker(*page.activity, std::nullopt, body, activityReporter(context));
    // Only the frame with a section uses the title and showNavigation; on the bare frame they have
    // no effect, though title() still returns the title.
    if (page.section) {
        layout->addWidget(new AppScaffold({.context = context,
                                           .title = page.title,
                                           .section = *page.section,
                                           .body = body,
                                           .showNavigation = page.showNavigation}));
    } else {
        layout->addWidget(new AppEmptyScaffold(body));
    }
}

} // namespace velmora
