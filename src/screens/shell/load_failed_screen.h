#pragma once
// Shown in place of the home and welcome pages when the saved data could not
// be loaded: the error, the assurance that nothing was overwritten, and the
// ways out (restore a backup or reset, both in Data & Recovery). When the
// keyring kept the record key back, it also offers to start again.
#include "screens/shell/screen_base.h"

class QLabel;
class QPushButton;

namespace velmora {

class LoadFailedScreen : public ScreenBase {
    Q_OBJECT
public:
    // `errorText` and `canRetry` are read again on every refresh; `retry`
    // starts again.
    LoadFailedScreen(const ViewContext& context, std::function<QString()> errorText,
                     std::function<bool()> canRetry = {}, std::function<void()> retry = {});

protected:
    void refresh() override;

private:
    std::function<QString()> m_errorText;
    std::function<bool()> m_canRetry;
    QLabel* m_error;
    QLabel* m_keyringNote;
    QPushButton* m_retry;
};

} // namespace velmora
