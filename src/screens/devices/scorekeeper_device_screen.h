#pragma once
// The scorer tablet's "Device Info" page: its link to the admin device with
// Sync Now and a fresh join from a new setup code, its tools while unlocked
// with the admin PIN, its identity, its network and the app's version.
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "screens/devices/scorekeeper_device_view.h"
#include "screens/shell/diagnostics_view.h"
#include "screens/shell/view_screen.h"
#include "widgets/app_buttons.h"

class QVBoxLayout;

namespace velmora {

class TabletTexts;

class AppIdentityPanel;
class SectionCard;

// Asks the store for a full sync and shows its answer; one at a time.
class SyncNowButton : public AppButton {
    Q_OBJECT
public:
    explicit SyncNowButton(const ViewContext& context, QWidget* parent = nullptr);
    bool isSyncing() const { return m_syncing; }

private:
    QCoro::Task<> sync();
    void setSyncing(bool syncing);

    ViewContext m_context;
    bool m_syncing = false;
};

class ScorekeeperDeviceScreen : public ViewScreen<ScorekeeperDeviceView, TabletTexts> {
    Q_OBJECT
public:
    // `sources` give the computer's facts (the platform's when empty); the
    // app version is the build's.
    explicit ScorekeeperDeviceScreen(const ViewContext& context, DiagnosticsSources sources = {},
                                     QWidget* parent = nullptr);

    SyncNowButton* syncNowButton() const { return m_syncNow; }
    AppButton* rescanButton() const { return m_rescan; }
    SectionCard* tabletToolsCard() const { return m_tools; }
    AppIdentityPanel* identityPanel() const { return m_identity; }
    // The label and value texts of a card's rows, in order.
    QList<DeviceRowView> shownRows(const QString& cardObjectName) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ScorekeeperDeviceView build() override;
    void apply(const ScorekeeperDeviceView* old, const ScorekeeperDeviceView& view) override;
    QCoro::Task<> rescanQr();
    QCoro::Task<> loadNetwork();

    DiagnosticsSources m_sources;
    QVBoxLayout* m_connectionRows;
    QWidget* m_lastSyncGap;
    QVBoxLayout* m_lastSyncRow;
    SyncNowButton* m_syncNow;
    AppButton* m_rescan;
    SectionCard* m_tools;
    QVBoxLayout* m_thisDeviceRows;
    QVBoxLayout* m_networkRows;
    AppIdentityPanel* m_identity;
    quint64 m_networkRequests = 0;
};

} // namespace velmora
