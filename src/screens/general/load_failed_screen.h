#pragma once
// Shown in place of the home and welcome pages when the saved data could not
// be loaded: the error, the assurance that nothing was overwritten, and the
// ways out (restore a backup or reset, both in Data & Recovery). When the
// keyring kept the record key back, it also offers to start again.
#include "screens/shell/view_screen.h"

class QLabel;
class QPushButton;

namespace velmora {

class ShellTexts;

// The error line and whether starting again is offered.
struct LoadFailedView {
    QString error;
    bool canRetry = false;
    bool operator==(const LoadFailedView&) const = default;
};

class LoadFailedScreen : public ViewScreen<LoadFailedView, ShellTexts> {
    Q_OBJECT
public:
    // `errorText` and `canRetry` are read again on every refresh; `retry`
    // starts again.
    LoadFailedScreen(const ViewContext& context, std::function<QString()> errorText,
                     std::function<bool()> canRetry = {}, std::function<void()> retry = {});

private:
    LoadFailedView build() override;
    void apply(const LoadFailedView* old, const LoadFailedView& view) override;

    std::function<QString()> m_errorText;
    std::function<bool()> m_canRetry;
    QLabel* m_error;
    QLabel* m_keyringNote;
    QPushButton* m_retry;
};

} // namespace velmora
