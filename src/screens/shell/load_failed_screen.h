#pragma once
// Shown in place of the home and welcome pages when the saved data could not
// be loaded: the error, the assurance that nothing was overwritten, and the
// ways out (restore a backup or reset, both in Data & Recovery).
#include "screens/shell/screen_base.h"

class QLabel;

namespace velmora {

class LoadFailedScreen : public ScreenBase {
    Q_OBJECT
public:
    // `errorText` is read again on every refresh.
    LoadFailedScreen(const ViewContext& context, std::function<QString()> errorText);

protected:
    void refresh() override;

private:
    std::function<QString()> m_errorText;
    QLabel* m_error;
};

} // namespace velmora
