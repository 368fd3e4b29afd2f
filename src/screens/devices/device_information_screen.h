#pragma once
// This device's own role in the club: whether it runs the club or scores its
// lanes, its name, lanes, link to the club network and, on a scorer tablet,
// the admin device's address; "Edit" changes them.
#include <qcoro/qcorotask.h>

#include "screens/devices/device_information_view.h"
#include "screens/shell/diagnostics_report.h"
#include "screens/shell/view_screen.h"

class QLabel;
class QVBoxLayout;

namespace velmora {

class DeviceTexts;

class AppButton;
class DeviceDiagnostics;
class SectionCard;

class DeviceInformationScreen : public ViewScreen<DeviceInformationView, DeviceTexts> {
    Q_OBJECT
public:
    // `sources` feed the diagnostics once opened (the platform's when empty).
    explicit DeviceInformationScreen(const ViewContext& context, DiagnosticsSources sources = {},
                                     QWidget* parent = nullptr);

    SectionCard* card() const { return m_card; }
    AppButton* editButton() const { return m_edit; }
    QLabel* lockedNote() const { return m_lockedNote; }
    AppButton* diagnosticsToggle() const { return m_diagnosticsToggle; }
    // Null until the diagnostics section is first opened.
    DeviceDiagnostics* diagnostics() const { return m_diagnostics; }
    QList<DeviceRowView> shownRows() const;

    // The role question: true only for its confirm button.
    static QCoro::Task<bool> confirmRoleChange(ViewContext context, bool toAdmin);

private:
    DeviceInformationView build() override;
    void apply(const DeviceInformationView* old, const DeviceInformationView& view) override;
    QCoro::Task<> editDeviceAccess();
    void toggleDiagnostics();

    DiagnosticsSources m_sources;
    SectionCard* m_card;
    AppButton* m_edit;
    QVBoxLayout* m_rows;
    QLabel* m_lockedNote;
    AppButton* m_diagnosticsToggle;
    QVBoxLayout* m_diagnosticsBox;
    DeviceDiagnostics* m_diagnostics = nullptr;
};

} // namespace velmora
