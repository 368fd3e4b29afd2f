#pragma once
// Two small views that keep a device's users and its club informed: the
// scorer tablet's link to the admin device, and which screen this device
// shows (reported to the store for the admin device's device monitor).
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "models/date_time.h"
#include "models/enums.h"
#include "state/host_link_state.h"

class QTimer;
class QVariantAnimation;

namespace velmora {

class AppLocalizations;
class ShellTexts;

enum class HostLinkStatus { connected, connecting, unreachable, noNetwork };
// "HostLinkStatus." and the value's name.
QString toString(HostLinkStatus status);

// A link is fresh while the admin device was heard from at most 50 s ago
// (2.5 heartbeats); an unlinked tablet is unreachable after 30 s.
HostLinkStatus resolveHostLinkStatus(bool linked, const std::optional<DateTime>& unlinkedSince, bool hasNetwork,
                                     const std::optional<DateTime>& lastHeard, const DateTime& now);
// The tooltip and screen-reader text of a status.
QString hostLinkStatusText(const ShellTexts& texts, HostLinkStatus status);

class HostLinkIndicator : public QWidget {
    Q_OBJECT
public:
    // None: this device has no host-link transport (an admin device, or a
    // tablet whose transport is not the LAN client); the view takes no space.
    using LinkSource = std::function<std::optional<HostLinkState>()>;
    using AddressLookup = std::function<QCoro::Task<QStringList>()>;

    // Link ages are measured on `clock` (the store's).
    HostLinkIndicator(const AppLocalizations& texts, LinkSource source, WallClock clock = {},
                      QWidget* parent = nullptr);
    ~HostLinkIndicator() override;

    void setAddressLookup(AddressLookup lookup) { m_lookup = std::move(lookup); }
    // Resolves the status again (on every store change and after each check).
    void rebuild();
    // Decides whether this device has a network; a failing lookup counts as
    // having one. The lookup runs on; its answer updates the status.
    void checkNetwork();

    std::optional<HostLinkStatus> status() const { return m_status; }
    bool hasNetwork() const { return m_hasNetwork; }
    bool isSpinning() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> lookUpNetwork();
    void setHasNetwork(bool hasNetwork);

    const ShellTexts& m_texts;
    LinkSource m_source;
    WallClock m_clock;
    AddressLookup m_lookup;
    std::optional<HostLinkStatus> m_status;
    bool m_hasNetwork = true;
    bool m_started = false;
    QTimer* m_networkTimer;
    QVariantAnimation* m_spin = nullptr; // created on first use
    qreal m_angle = 0;
};

// Wraps a screen's body and reports its activity (and, on the scoring
// screen, the match id) after the next drawn frame, then every 45 s and on
// every change of activity or detail.
class DeviceActivityTracker : public QWidget {
    Q_OBJECT
public:
    using Reporter = std::function<void(DeviceActivity, const std::optional<QString>&)>;

    DeviceActivityTracker(DeviceActivity activity, const std::optional<QString>& detail, QWidget* child,
                          Reporter reporter, QWidget* parent = nullptr);

    void setActivity(DeviceActivity activity, const std::optional<QString>& detail);
    DeviceActivity activity() const { return m_activity; }
    std::optional<QString> detail() const { return m_detail; }
    QWidget* child() const { return m_child; }

    static constexpr int kReportIntervalMs = 45 * 1000;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reportActivity();
    void scheduleReport();

    DeviceActivity m_activity;
    std::optional<QString> m_detail;
    QWidget* m_child;
    Reporter m_reporter;
    QTimer* m_timer = nullptr;
    bool m_reportedOnce = false;
    bool m_reportPending = false;
};

} // namespace velmora
