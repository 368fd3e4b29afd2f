/*
 * Turns the listen failures held by the store into texts, one per service, and shows them as lines
 * of one notice whose button opens the Advanced page. The notice does not read the store: its
 * owner passes the list to setProblems, and an empty list hides it.
 */
#include "screens/shell/network_problems.h"

#include <QLabel>
#include <optional>

#include "l10n/app_localizations.h"
#include "l10n/settings_texts.h"
#include "screens/shell/app_routes.h"
#include "screens/shell/route_navigation.h"
#include "state/app_store.h"
#include "widgets/app_buttons.h"

namespace velmora {

QStringList clubNetworkProblems(const AppStore& store, const AppLocalizations& texts, ProblemPlace place)
{
    QStringList problems;
    if (!store.isAdminSession())
        return problems;
    const SettingsTexts& t = texts.table<SettingsTexts>();
    const bool here = place == ProblemPlace::advancedPage;
    // A failure other than a held port gets the error text whatever the place; the place only
    // changes the wording for a port in use.
    if (const std::optional<ListenFailure> sync = store.tabletSyncListenFailure())
        problems << (!sync->portInUse ? t.tabletSyncNotStarted(sync->error)
                     : here           ? t.tabletSyncPortInUse(sync->port)
                                      : t.tabletSyncPortInUseElsewhere(sync->port));
    if (const std::optional<int> tv = store.tvDisplayPortInUse())
        problems << (here ? t.tvDisplayPortInUse(*tv) : t.tvDisplayPortInUseElsewhere(*tv));
    return problems;
}

NetworkProblemNotice::NetworkProblemNotice(ViewContext context, QWidget* parent)
    : SettingsNotice(QString(),
                     new AppButton(context.l10n().table<SettingsTexts>().openAdvancedSettings(), AppButton::Kind::text),
                     parent)
{
    setObjectName(QStringLiteral("networkProblemNotice"));
    messageLabel()->setObjectName(QStringLiteral("networkProblemText"));
    // The button was made inside the base constructor's arguments, so it is fetched back here.
    // findChild returns the first AppButton it meets, so the base must not hold another.
    m_advanced = findChild<AppButton*>();
    m_advanced->setObjectName(QStringLiteral("openAdvancedButton"));
    connect(m_advanced, &QAbstractButton::clicked, this, [context] { pushRoute(context, AppRoutes::advanced); });
    hide();
}

void NetworkProblemNotice::setProblems(const QStringList& problems)
{
    messageLabel()->setText(problems.join(QLatin1Char('\n')));
    setVisible(!problems.isEmpty());
}

} // namespace velmora
