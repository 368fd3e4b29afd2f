#pragma once
// The club's two network ports (saved only by the page's buttons), the
// state of the club network and the support report.
#include <optional>

#include <qcoro/qcorotask.h>

#include "screens/shell/view_screen.h"

class QLabel;

namespace velmora {

class AppButton;
class AppStore;
class DeviceDiagnostics;
class FormField;
class MaterialIconView;
class SettingsTexts;

// What a port field holds wrong, checked against the other field; none
// when it is a port of its own.
std::optional<QString> validatePort(const QString& text, const QString& otherText, const AppLocalizations& texts);

// The status card: its text, whether it shows the check mark, whether it
// offers the device setup page (an admin device), and whether the text tells
// of a service that could not start (in the error colour).
struct NetworkStatusView {
    QString text;
    bool healthy = false;
    bool offersDeviceSetup = false;
    bool failed = false;
    bool operator==(const NetworkStatusView&) const = default;

    static NetworkStatusView build(const AppStore& store, const AppLocalizations& texts);
};

class AdvancedSettingsScreen : public ViewScreen<NetworkStatusView, SettingsTexts> {
    Q_OBJECT
public:
    explicit AdvancedSettingsScreen(const ViewContext& context, QWidget* parent = nullptr);

    FormField* tvPortField() const { return m_tvPort; }
    FormField* syncPortField() const { return m_syncPort; }
    AppButton* saveButton() const { return m_save; }
    AppButton* resetButton() const { return m_reset; }
    QLabel* statusText() const { return m_statusText; }
    MaterialIconView* statusIcon() const { return m_statusIcon; }
    AppButton* deviceSetupButton() const { return m_deviceSetup; }
    DeviceDiagnostics* diagnostics() const { return m_diagnostics; }

private:
    NetworkStatusView build() override;
    void apply(const NetworkStatusView* old, const NetworkStatusView& view) override;
    // Shows each field's message; true when both hold a port.
    bool validate();
    QCoro::Task<> savePorts();
    void resetPorts();

    FormField* m_tvPort;
    FormField* m_syncPort;
    AppButton* m_save;
    AppButton* m_reset;
    MaterialIconView* m_statusIcon;
    QLabel* m_statusText;
    AppButton* m_deviceSetup;
    DeviceDiagnostics* m_diagnostics;
};

} // namespace velmora
