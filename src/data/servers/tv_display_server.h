#pragma once
// The plain-HTTP server of the club's TV lane displays: an index page, one
// page per lane, the lane JSON the pages poll, and ad images. It is read-only
// and reads everything it shows through callbacks into the store.
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "data/platform/network_info.h"
#include "data/servers/http_listener.h"
#include "models/branding_models.h"
#include "models/json.h"
#include "models/lane_display_models.h"
#include "models/tv_ad_settings.h"

namespace velmora {

struct TvDisplayServerCallbacks {
    using AdsFn =
        std::function<QCoro::Task<std::optional<Json>>(std::optional<LaneDisplayState> state, QString laneId)>;
    using AssetFn = std::function<QCoro::Task<std::optional<TvAdAsset>>(QString adId)>;

    // Every lane display the store shows, in lane order.
    std::function<QList<LaneDisplayState>()> activeLaneStates;
    // One lane's state by its id (trimmed, any case), or none.
    std::function<std::optional<LaneDisplayState>(const QString& laneId)> laneStateById;
    std::function<ClubBrandingSettings()> brandingSettings;
    std::function<bool()> preferBannerForIdleDisplay;
    // The ads answer map for a lane, or none; may be missing.
    AdsFn adsForLane;
    // An ad image by id, or none.
    AssetFn adAssetFor;
};

// Platform hooks; the defaults serve real televisions. Tests bind to
// 127.0.0.1 and give their own address list and icon.
struct TvDisplayServerOptions {
    QHostAddress bindAddress = serverListenAddress();
    // This device's addresses; default loadLocalIpAddresses.
    std::function<QCoro::Task<QStringList>()> localAddresses = {};
    // The product logo served as /favicon.png; default the app's assets folder.
    std::optional<QString> iconPath = std::nullopt;
    // Televisions poll over kept-alive connections; a club has a few dozen.
    HttpLimits limits = {.maxHeadBytes = 16 * 1024,
                         .maxBodyBytes = 4 * 1024,
                         .maxConnections = 1024,
                         .maxConnectionsPerAddress = 32,
                         .onlyGetAndHead = true};
};

// A colour as four channels from 0 to 1.
struct TvColor {
    double a = 1, r = 0, g = 0, b = 0;
    static TvColor fromArgb(quint32 argb);
};

class TvDisplayServer : public QObject {
    Q_OBJECT
public:
    // Port 0 listens on a free port (tests).
    TvDisplayServer(int tvDisplayPort, std::optional<QString> fixedHost, TvDisplayServerCallbacks callbacks,
                    TvDisplayServerOptions options = {}, QObject* parent = nullptr);
    ~TvDisplayServer() override;

    // Finds the host address and starts listening; never fails: a failure
    // leaves an availability message.
    QCoro::Task<> initialize();
    // Stops listening at once and drops open connections.
    QCoro::Task<> close();

    bool isListening() const { return m_listener != nullptr; }
    bool isAvailable() const { return isListening() && m_host.has_value(); }
    std::optional<QString> availabilityMessage() const { return m_availabilityMessage; }
    // The port another program held when the last start could not listen.
    std::optional<int> portInUse() const { return m_portInUse; }
    std::optional<QString> hostAddress() const { return m_host; }
    int tvDisplayPort() const { return m_port; }
    // The port bound to, or the configured port while not listening.
    int port() const;

    std::optional<QString> baseUrl() const;
    std::optional<QString> tvUrlForLane(const QString& laneId) const;

    // Pure building blocks of the answers.
    static QString escapeHtml(const QString& text);
    static TvColor mixColor(const TvColor& a, const TvColor& b, double t);
    static QString cssColor(const TvColor& color);
    static QString hex2(int value);
    static std::optional<QString> laneIdFromPath(const QString& path, const QString& prefix);
    static bool isSafeLaneId(const QString& laneId);
    static bool isSafeAdId(const QString& adId);
    static QString laneNumberFromId(const QString& laneId);
    static std::optional<QString> choosePrivateIpv4(const QStringList& addresses);
    static QString buildLaneHtml(const QString& laneId, const QString& tvDisplayThemeId);

    QString buildIndexHtml() const;
    Json buildLaneList() const;
    // The lane answer without its ads; the caller adds them.
    Json idleBrandingPayload() const;
    // The lane answer without its ads, as JSON text; rebuilt only when the
    // lane's state or the branding changed since the last request.
    QByteArray laneAnswerText(const QString& laneId);
    // How often a lane answer was built (not taken from the last one).
    int laneAnswerBuilds() const { return m_laneAnswerBuilds; }
    int openConnections() const { return m_listener ? m_listener->connectionCount() : 0; }

private:
    struct CachedLaneAnswer {
        std::optional<LaneDisplayState> state;
        QString clubName;
        QString clubIconUrl;
        QString backgroundPngUrl;
        bool preferBanner = false;
        QByteArray text;
    };

    void handleRequest(const HttpRequest& request, const HttpResponder& responder);
    QCoro::Task<QString> resolvePrivateIp();

    int m_port;
    std::optional<QString> m_fixedHost;
    TvDisplayServerCallbacks m_callbacks;
    TvDisplayServerOptions m_options;
    QPointer<HttpListener> m_listener;
    std::optional<QString> m_host;
    std::optional<QString> m_availabilityMessage;
    std::optional<int> m_portInUse;
    std::optional<QByteArray> m_icon;
    QHash<QString, CachedLaneAnswer> m_laneAnswers;
    int m_laneAnswerBuilds = 0;
};

} // namespace velmora
