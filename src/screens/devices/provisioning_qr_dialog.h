#pragma once
// The admin device's half of pairing a tablet: the store packs the device,
// and a dialog runs a one-shot provisioning server and shows what the new
// device needs to fetch the package (QR code, address and join code).
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/servers/provisioning_server.h"
#include "models/club_models.h"
#include "widgets/dialogs.h"
#include "widgets/view_context.h"

class QLabel;

namespace velmora {

class BusySpinner;

// What the dialog is opened with; fixed while it is shown.
struct ProvisioningDialogInputs {
    ClubDevice device;
    QString packageText;
    QString scope; // the device's lane scope label
    std::optional<QString> adminDeviceId;
};

class ProvisioningQrDialog : public DialogPanel {
    Q_OBJECT
public:
    // Starts the server at once; `serverOptions` picks where it listens.
    ProvisioningQrDialog(const ViewContext& context, ProvisioningDialogInputs inputs,
                         ProvisioningServerOptions serverOptions, QWidget* parent = nullptr);
    // Stops the server; one still starting stops as soon as its start ends.
    ~ProvisioningQrDialog() override;

    ProvisioningServer* server() const { return m_server.get(); }
    const std::optional<QString>& payload() const { return m_payload; }
    const std::optional<QString>& error() const { return m_error; }

    BusySpinner* progress() const { return m_progress; }
    QLabel* errorLabel() const { return m_errorLabel; }
    // The QR code on its white square.
    QLabel* qrView() const { return m_qr; }
    QLabel* claimLine() const { return m_claimText; }
    QWidget* claimedIcon() const { return m_claimIcon; }
    QLabel* hostValue() const { return m_hostValue; }
    QLabel* codeValue() const { return m_codeValue; }
    QLabel* roleValue() const { return m_roleValue; }
    QLabel* scopeValue() const { return m_scopeValue; }
    AppButton* closeButton() const { return m_close; }

private:
    QCoro::Task<> startServer();
    void showState();
    void fitOverlay();

    ViewContext m_context;
    ProvisioningDialogInputs m_inputs;
    // Shared with the start while it runs, so a dialog closed meanwhile can
    // leave the stopping to it.
    std::shared_ptr<ProvisioningServer> m_server;
    std::optional<QString> m_payload;
    std::optional<QString> m_error;

    BusySpinner* m_progress;
    QLabel* m_errorLabel;
    QWidget* m_qrArea;
    QLabel* m_qr;
    QWidget* m_claimIcon;
    QLabel* m_claimText;
    QWidget* m_serverRows;
    QLabel* m_hostValue;
    QLabel* m_codeValue;
    QLabel* m_roleValue;
    QLabel* m_scopeValue;
    AppButton* m_close;
};

// Packs the device and shows the dialog until it closes. The club without a
// name and an unknown device are notices; nothing opens then. Other
// failures of the packing propagate.
QCoro::Task<> showProvisioningPackage(ViewContext context, QPointer<QWidget> screen, ClubDevice device,
                                      ProvisioningServerOptions serverOptions);

// The QR code of `text` (level L, smallest version) as black modules on
// white: `size` pixels square, `quietZone` of them white on each side.
QImage renderQrCode(const QString& text, int size, int quietZone);

} // namespace velmora
