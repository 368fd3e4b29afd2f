/*
 * Builds a page frame around a not-ready note in one of two shapes: with a section it is the
 * scaffold with navigation, without one the empty scaffold. Just the first shape is kept in
 * m_scaffold, so refresh() updates its facts and does nothing for the other.
 */
#include "screens/placeholder_screens.h"

#include <QVBoxLayout>

#include "screens/app_scope.h"
#include "widgets/app_background.h"
#include "widgets/app_scaffold.h"
#include "widgets/common_views.h"

namespace velmora {

PlaceholderScreen::PlaceholderScreen(const ViewContext& context, const QString& title, const QString& objectName,
                                     std::optional<AppSection> section)
    : ScreenBase(context)
    , m_title(title)
{
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* body = new PageBody({new EmptyState(l10n().screenNotReady())});
    if (section) {
        AppScope::of(this);
        m_scaffold = new AppScaffold({.title = title, .section = *section, .body = body, .showNavigation = true});
        layout->addWidget(m_scaffold);
    } else {
        layout->addWidget(new AppEmptyScaffold(body));
    }
    refresh();
}

void PlaceholderScreen::refresh()
{
    if (m_scaffold)
        m_scaffold->refresh(scaffoldFactsOf(AppScope::read(context())));
}

// The base is built before the members, so the title is made from laneId_ before that is moved
// into laneId.
LaneDisplayScreen::LaneDisplayScreen(const ViewContext& context, QString laneId_, std::optional<QString> clubKey)
    : PlaceholderScreen(context, context.l10n().laneDisplayTitle(laneId_), QStringLiteral("laneDisplayScreen"),
                        std::nullopt)
    , laneId(std::move(laneId_))
    , remoteClubKey(std::move(clubKey))
{
}

} // namespace velmora
