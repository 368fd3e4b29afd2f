#pragma once
// The setup-code entry through which a new device joins a club: the user
// types the admin device's address and the six-digit join code, and the
// page fetches the provisioning package from the admin device.
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

#include "screens/shell/screen_base.h"

class QLabel;
class QLineEdit;

namespace velmora {

class AppButton;

struct ProvisioningScanResult {
    QString package; // the provisioning package text, opened
    QString host;    // the admin device's address as typed, trimmed
};

// The address field's rule: a numeric IPv4 or IPv6 address, no host names.
bool isValidAdminAddress(const QString& text);
// The code's digits, or none unless there are exactly six.
std::optional<QString> joinCodeDigits(const QString& text);

class PairingCodeScreen : public ScreenBase {
    Q_OBJECT
public:
    explicit PairingCodeScreen(const ViewContext& context, QWidget* parent = nullptr);

    // Pushes the page and gives what it is closed with; none when the user
    // goes back.
    static QCoro::Task<std::optional<ProvisioningScanResult>> open(ViewContext context);

    // The port asked: the admin device's provisioning port unless a test
    // points the page at a server of its own.
    void setPort(quint16 port) { m_port = port; }

    QLineEdit* addressField() const { return m_address; }
    QLineEdit* codeField() const { return m_code; }
    AppButton* connectButton() const { return m_connect; }
    QLabel* errorLabel() const { return m_error; }
    QLabel* addressError() const { return m_addressError; }
    QLabel* codeError() const { return m_codeError; }
    bool isConnecting() const { return m_connecting; }

private:
    void connectToAdmin();
    QCoro::Task<> fetchPackage();
    void setConnecting(bool connecting);

    quint16 m_port; // the build's provisioning port
    QLineEdit* m_address;
    QLineEdit* m_code;
    QLabel* m_addressError;
    QLabel* m_codeError;
    QLabel* m_error;
    AppButton* m_connect;
    bool m_connecting = false;
};

// This platform has no camera: the setup-code entry stands in for the scanner.
class QrScanScreen {
public:
    QrScanScreen() = delete;
    static QCoro::Task<std::optional<ProvisioningScanResult>> open(ViewContext context);
};

} // namespace velmora

Q_DECLARE_METATYPE(velmora::ProvisioningScanResult)
