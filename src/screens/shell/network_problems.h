#pragma once
// What of the club network could not start on the admin device: the tablet
// sync host or the TV pages, whose port another program may hold. The
// Advanced page tells it in its status card; the pages the admin looks at
// before a night (the dashboard, Device Setup) tell it in a notice that
// leads there.
#include <QStringList>

#include "widgets/settings_rows.h"
#include "widgets/view_context.h"

namespace velmora {

class AppButton;
class AppLocalizations;
class AppStore;

enum class ProblemPlace {
    advancedPage, // the port fields are "above"
    elsewhere,    // the texts name the page
};

// One text per service that could not start; empty while both listen or on
// a device that hosts nothing.
QStringList clubNetworkProblems(const AppStore& store, const AppLocalizations& texts, ProblemPlace place);

// The problems in the amber notice with "Open Advanced Settings"; hidden
// while there are none.
class NetworkProblemNotice : public SettingsNotice {
    Q_OBJECT
public:
    explicit NetworkProblemNotice(ViewContext context, QWidget* parent = nullptr);
    void setProblems(const QStringList& problems);
    AppButton* advancedButton() const { return m_advanced; }

private:
    AppButton* m_advanced;
};

} // namespace velmora
