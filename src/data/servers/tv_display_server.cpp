/*
 * Answers the web requests of the lane televisions: an index of lanes, a page for each lane, the
 * JSON it polls, ad images and the logo. initialize settles the host address and starts an
 * HttpListener, whose requests reach handleRequest; that picks an answer by path and sends it
 * through a Reply. Lane states, branding and ads come from callbacks asked during the request,
 * while lane answers and the logo are kept between requests. Answers that must wait run as
 * coroutines holding their own copies, since the server may be gone when they resume.
 */
#include "data/servers/tv_display_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <memory>

#include "data/async/background.h"
#include "data/platform/network_info.h"
#include "data/servers/tv_lane_page.h"
#include "models/errors.h"
#include "models/record_support.h"

Q_LOGGING_CATEGORY(lcTvDisplay, "velmora.tv")

namespace velmora {

namespace {

const QString kLanePagePrefix = QStringLiteral("/tv/");
// Used both to route requests and to write the address into the lane page, so the two cannot drift
// apart.
const QString kLaneApiPrefix = QStringLiteral("/api/lane/");
const QString kAdPrefix = QStringLiteral("/ads/");
// Lane answers kept at once; only an attacker asks for more lanes than this.
constexpr qsizetype kMaxCachedLaneAnswers = 128;

// The bind failed: the port is taken (or not ours to take).
struct ListenFailed {};

// One request's way back to its client; an answer to a client that went
// away goes nowhere.
struct Reply {
    HttpResponder responder;

    void send(int status, const QByteArray& contentType, const QList<std::pair<QByteArray, QByteArray>>& headers,
              const QByteArray& body) const
    {
        responder.send(HttpResponse{status, contentType, headers, body});
    }
    void html(const QString& page) const
    {
        send(200, QByteArrayLiteral("text/html; charset=utf-8"), {}, page.toUtf8());
    }
    void json(const QByteArray& text) const
    {
        send(200, QByteArrayLiteral("application/json; charset=utf-8"), {}, text);
    }
    void json(const Json& value) const { json(QByteArray::fromStdString(value.dump())); }
    void notFound() const
    {
        send(404, QByteArrayLiteral("text/plain; charset=utf-8"), {}, QByteArrayLiteral("Not found"));
    }
    void failed() const
    {
        send(500, QByteArrayLiteral("text/plain; charset=utf-8"), {}, QByteArrayLiteral("Internal error"));
    }
};

// A set iconPath wins without a check. The last path is not tested either: a missing file shows up
// when serveIcon reads it, and ends as a 404.
QString iconPathFor(const TvDisplayServerOptions& options)
{
    if (options.iconPath)
        return *options.iconPath;
    // The app library sits in data/ beside the host program, its assets beside it.
    const QDir exe(QCoreApplication::applicationDirPath());
    const QString besideLibrary = exe.filePath(QStringLiteral("data/assets/velmora.png"));
    if (QFile::exists(besideLibrary))
        return besideLibrary;
    return exe.filePath(QStringLiteral("assets/velmora.png"));
}

std::optional<QByteArray> readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got before a failure, so only the error state tells a partial
    // read from a whole one. An empty file still counts as read.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// Percent-decoding that refuses a malformed escape.
std::optional<QString> percentDecode(const QString& text)
{
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c != '%') {
            out.append(c);
            continue;
        }
        // Both digits are checked first because toInt alone also takes a sign: "%+5" would pass as
        // 5. For "%41" at the end of the text, i + 2 is the last index, so it is still accepted.
        if (i + 2 >= utf8.size() || !isxdigit(uchar(utf8[i + 1])) || !isxdigit(uchar(utf8[i + 2])))
            return std::nullopt;
        out.append(char(QByteArray(utf8.mid(i + 1, 2)).toInt(nullptr, 16)));
        i += 2;
    }
    // Bytes that are not valid UTF-8 become replacement characters, which the lane id pattern then
    // refuses.
    return QString::fromUtf8(out);
}

// The lane answer is kept as text; the ads come last, so they are added to
// the text as one more key.
QCoro::Task<> serveLaneAnswer(Reply reply, QByteArray body, std::optional<LaneDisplayState> state, QString laneId,
                              TvDisplayServerCallbacks::AdsFn ads)
{
    std::optional<Json> adsAnswer;
    // A failing ads callback only drops "ads" from the answer.
    try {
        auto task = ads(state, laneId);
        adsAnswer = co_await std::move(task);
    } catch (const std::exception& e) {
        qCWarning(lcTvDisplay) << "ads for" << laneId << "failed:" << e.what();
        adsAnswer.reset();
    } catch (...) {
        adsAnswer.reset();
    }
    if (adsAnswer && !adsAnswer->is_null()) {
        // Drops the closing brace and puts it back after the new key: {"active":false} becomes
        // {"active":false,"ads":[]}. This needs a body that is an object with at least one key and
        // no trailing space, as laneAnswerText builds it; an empty object would give a stray
        // comma.
        body.chop(1);
        body += ",\"ads\":";
        body += QByteArray::fromStdString(adsAnswer->dump());
        body += '}';
    }
    reply.json(body);
}

// The callback's three ways of having no image (not set, nothing found, an exception) all end in
// the same 404. Parameters are taken by value because the caller's frame is gone once this waits.
QCoro::Task<> serveAd(Reply reply, QString adId, QByteArray ifNoneMatch, TvDisplayServerCallbacks::AssetFn assetFor)
{
    std::optional<TvAdAsset> asset;
    if (assetFor) {
        try {
            auto task = assetFor(adId);
            asset = co_await std::move(task);
        } catch (const std::exception& e) {
            qCWarning(lcTvDisplay) << "ad image" << adId << "failed:" << e.what();
            asset.reset();
        } catch (...) {
            asset.reset();
        }
    }
    if (!asset) {
        reply.notFound();
        co_return;
    }
    const QByteArray tag = asset->entityTag.toUtf8();
    // A null byte array equals an empty one, so without the null test a null header value would
    // match an asset whose tag is empty and get a 304 with no image. The comparison is exact; a
    // list of several tags gets the full image.
    if (!ifNoneMatch.isNull() && ifNoneMatch == tag) {
        reply.send(304, {}, {}, {});
        co_return;
    }
    reply.send(200, asset->contentType.toUtf8(),
               {{QByteArrayLiteral("cache-control"), QByteArrayLiteral("public, max-age=86400")},
                {QByteArrayLiteral("etag"), tag}},
               asset->bytes);
}

// Sends the kept bytes when there are any, else reads the file on a worker thread. A failed read
// is not kept, so the next request tries the file again.
QCoro::Task<> serveIcon(Reply reply, QPointer<TvDisplayServer> server, std::optional<QByteArray> known, QString path,
                        std::function<void(TvDisplayServer*, const QByteArray&)> keep)
{
    if (!known) {
        auto read = [path] { return readWholeFile(path); };
        known = co_await runInBackground(read);
        // The server may have been destroyed during the read; the client still gets its answer,
        // only the keeping is skipped. The keep function is passed in because this free function
        // has no access to the server's private icon member.
        if (known && server)
            keep(server, *known);
    }
    if (!known) {
        qCWarning(lcTvDisplay) << "cannot read the logo" << path;
        reply.notFound();
        co_return;
    }
    reply.send(200, QByteArrayLiteral("image/png"), {}, *known);
}

} // namespace

// --- Colours ------------------------------------------------------------------

TvColor TvColor::fromArgb(quint32 argb)
{
    // The fields are filled in the order alpha, red, green, blue. 0xFF336699 gives 1.0, 0.2, 0.4
    // and 0.6.
    return {((argb >> 24) & 0xFF) / 255.0, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
            (argb & 0xFF) / 255.0};
}

TvColor TvDisplayServer::mixColor(const TvColor& a, const TvColor& b, double t)
{
    // t is the share of b: 0 gives a and 1 gives b, and values outside are held to that range.
    // Mixing 0.2 with 0.7 at t 0.1 gives 0.18 + 0.07 = 0.25. Alpha is mixed like the other
    // channels.
    t = std::clamp(t, 0.0, 1.0);
    const auto mix = [t](double x, double y) { return std::clamp(x * (1 - t) + y * t, 0.0, 1.0); };
    return {mix(a.a, b.a), mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

QString TvDisplayServer::hex2(int value)
{
    // Pads to two digits, so 10 becomes "0a"; a single digit would shift the rest of a #rrggbb
    // colour.
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0'));
}

QString TvDisplayServer::cssColor(const TvColor& color)
{
    // Rounds to the nearest step and holds the result to 0..255, so hex2 never gets a third digit
    // or a negative number.
    const auto channel = [](double v) { return int(std::clamp(std::round(v * 255), 0.0, 255.0)); };
    const int a = channel(color.a), r = channel(color.r), g = channel(color.g), b = channel(color.b);
    if (a == 255)
        return QLatin1Char('#') + hex2(r) + hex2(g) + hex2(b);
    // Alpha is written from the rounded channel, not the original value: 0.5 becomes 128, then 128
    // / 255 = "0.502". The 'f' format keeps a decimal point whatever the locale, as CSS needs.
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(r).arg(g).arg(b).arg(QString::number(a / 255.0, 'f', 3));
}

// --- Pure helpers --------------------------------------------------------------

QString TvDisplayServer::escapeHtml(const QString& text)
{
    QString out = text;
    // The ampersand must come first. Replaced later, it would also hit the entities made by the
    // other lines and turn "&lt;" into "&amp;lt;".
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    out.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    return out;
}

// Lowercase only, so callers lower the text first, as laneIdFromPath does. The allowed characters
// need no escaping in a URL path or in a JSON string.
bool TvDisplayServer::isSafeLaneId(const QString& laneId)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9_-]{1,64}$"));
    return pattern.match(laneId).hasMatch();
}

bool TvDisplayServer::isSafeAdId(const QString& adId)
{
    // Eight to 64 lowercase hex digits. Unlike lane ids, capitals are not lowered for the caller
    // but refused.
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{8,64}$"));
    return pattern.match(adId).hasMatch();
}

// The path must already start with the prefix, which is cut off by length alone. The id is checked
// after decoding, so an escaped slash is refused like a plain one: "/tv/Lane%2D3" gives "lane-3",
// while "/tv/a%2Fb" gives none.
std::optional<QString> TvDisplayServer::laneIdFromPath(const QString& path, const QString& prefix)
{
    const QString rest = trimText(path.mid(prefix.size()));
    if (rest.isEmpty())
        return std::nullopt;
    const std::optional<QString> decoded = percentDecode(rest);
    if (!decoded)
        return std::nullopt;
    const QString laneId = trimText(*decoded).toLower();
    if (!isSafeLaneId(laneId))
        return std::nullopt;
    return laneId;
}

// Takes the first run of digits as text: "lane-12b3" gives "12", and an id without digits gives an
// empty string.
QString TvDisplayServer::laneNumberFromId(const QString& laneId)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    return digits.match(laneId).captured(0);
}

std::optional<QString> TvDisplayServer::choosePrivateIpv4(const QStringList& addresses)
{
    return firstPrivateIpv4Address(addresses);
}

QString TvDisplayServer::buildLaneHtml(const QString& laneId, const QString& tvDisplayThemeId)
{
    QString page = tvLanePageTemplate();
    // Dumping the path as JSON adds the quotes and escapes, so the template needs a bare
    // __API_PATH__ where a string literal belongs. For lane-3 the text put in is
    // "/api/lane/lane-3", quotes included.
    const QString apiPath = QString::fromStdString(Json((kLaneApiPrefix + laneId).toStdString()).dump());
    const qsizetype at = page.indexOf(QLatin1String("__API_PATH__"));
    // Only the first occurrence is replaced; a second one in the template would stay as it is. The
    // colour placeholders below are replaced wherever they occur.
    if (at >= 0)
        page.replace(at, qsizetype(strlen("__API_PATH__")), apiPath);

    const TvDisplayThemeOption& theme = getTvThemeById(tvDisplayThemeId);
    const TvColor background = TvColor::fromArgb(theme.background);
    const TvColor text = TvColor::fromArgb(theme.text);
    const TvColor accent = TvColor::fromArgb(theme.accent);
    const TvColor line = TvColor::fromArgb(theme.line);
    const TvColor title = TvColor::fromArgb(theme.title);
    const TvColor panel = TvColor::fromArgb(theme.panel);
    TvColor slash = line;
    // The line colour at half strength, which cssColor writes in its rgba form.
    slash.a = 0.5;
    const std::pair<const char*, TvColor> colours[] = {
        {"__BG__", background},
        {"__PANEL__", panel},
        {"__PANEL2__", mixColor(panel, accent, 0.1)},
        {"__LINE__", line},
        {"__SLASH__", slash},
        {"__TEXT__", text},
        {"__MUTED__", mixColor(text, background, 0.34)},
        {"__ACCENT__", accent},
        {"__TITLE__", title},
        {"__ACTIVE__", mixColor(accent, TvColor{1, 1, 1, 1}, 0.4)},
    };
    // "__PANEL__" is a prefix of "__PANEL2__" only without the trailing
    // underscores, so the replacement order does not matter for correctness.
    for (const auto& [placeholder, colour] : colours)
        page.replace(QLatin1String(placeholder), cssColor(colour));
    return page;
}

// --- Construction and lifecycle -------------------------------------------------

TvDisplayServer::TvDisplayServer(int tvDisplayPort, std::optional<QString> fixedHost,
                                 TvDisplayServerCallbacks callbacks, TvDisplayServerOptions options, QObject* parent)
    : QObject(parent), m_port(tvDisplayPort), m_callbacks(std::move(callbacks)), m_options(std::move(options))
{
    // A blank fixed host counts as none, so initialize looks for an address instead. With a fixed
    // host, m_host is known before initialize runs and URLs can be built at once.
    if (fixedHost && !trimText(*fixedHost).isEmpty())
        m_fixedHost = trimText(*fixedHost);
    m_host = m_fixedHost;
}

TvDisplayServer::~TvDisplayServer()
{
    // Deleted here, not left to the QObject parent: children are destroyed only after this class's
    // members, and a late request would then find its callbacks gone. After close the pointer is
    // null and this does nothing.
    delete m_listener.data();
}

// While listening this is the port really bound, which matters when 0 was asked for and the system
// chose one; otherwise it is the configured number.
int TvDisplayServer::port() const
{
    if (m_listener && m_listener->isListening())
        return m_listener->serverPort();
    return m_port;
}

QCoro::Task<QString> TvDisplayServer::resolvePrivateIp()
{
    // Copied into the coroutine's own frame, so the function object outlives the wait even if the
    // server's options do not.
    std::function<QCoro::Task<QStringList>()> loader = m_options.localAddresses;
    if (!loader)
        loader = [] { return loadLocalIpAddresses(); };
    auto task = loader();
    const QStringList addresses = co_await std::move(task);
    const std::optional<QString> chosen = choosePrivateIpv4(addresses);
    // initialize catches this and shows its text as the availability message.
    if (!chosen)
        throw StateError(
            QStringLiteral("No private IPv4 address found. Connect this device to Wi-Fi to serve TV URLs."));
    co_return QString(*chosen);
}

// Does nothing when a listener exists. Failures are not thrown to the caller: they end in
// m_availabilityMessage, with m_portInUse set only when the bind failed. A later call may try
// again, and success clears both.
QCoro::Task<> TvDisplayServer::initialize()
{
    if (m_listener)
        co_return;
    QPointer<TvDisplayServer> self(this);
    QString message;
    std::optional<int> portInUse;
    try {
        QString host;
        if (m_fixedHost) {
            host = *m_fixedHost;
        } else {
            auto lookup = resolvePrivateIp();
            host = co_await std::move(lookup);
            // The server may have been destroyed during the lookup, so no member may be touched
            // before this check.
            if (!self)
                co_return;
        }
        m_host = host;
        if (m_listener)
            co_return; // another initialize won while this one waited
        QPointer<TvDisplayServer> owner(this);
        auto* listener = new HttpListener(
            m_options.limits,
            [owner](const HttpRequest& request, const HttpResponder& responder) {
                // The guard turns a request that arrives after the server's end into nothing.
                if (owner)
                    owner->handleRequest(request, responder);
            },
            this);
        // Clamped before the cast, which would otherwise wrap 65536 to 0 and so ask for any free
        // port. A result of 0 from listen means the bind failed.
        if (listener->listen(m_options.bindAddress, quint16(std::clamp(m_port, 0, 65535))) == 0) {
            delete listener;
            throw ListenFailed{};
        }
        m_listener = listener;
        m_availabilityMessage.reset();
        m_portInUse.reset();
        co_return;
    } catch (const StateError& e) {
        message = e.message();
    } catch (const ListenFailed&) {
        message = QStringLiteral("Port %1 is already in use, so TV browser URLs are unavailable.").arg(m_port);
        portInUse = m_port;
    } catch (...) {
        message = QStringLiteral("TV browser URLs are unavailable on this device right now.");
    }
    // An exception can also arrive after the server was destroyed during the lookup; then there is
    // nowhere to keep the message.
    if (self) {
        qCWarning(lcTvDisplay) << message;
        m_availabilityMessage = message;
        m_portInUse = portInUse;
    }
}

QCoro::Task<> TvDisplayServer::close()
{
    if (!m_listener)
        co_return;
    HttpListener* listener = m_listener.data();
    // Cleared first, so port falls back to the configured number and initialize can make a new
    // listener at once, while the old one waits for its deletion.
    m_listener = nullptr;
    // Forced: stop listening now (the port is free at once) and drop the
    // connections in progress; their late answers go nowhere.
    listener->close();
    // Deferred, so that a close called from within one of the listener's own requests does not
    // destroy it while it is still running.
    listener->deleteLater();
    co_return;
}

// Tells only whether a host is known, not whether the server is listening.
std::optional<QString> TvDisplayServer::baseUrl() const
{
    if (!m_host)
        return std::nullopt;
    return QStringLiteral("http://%1:%2").arg(*m_host).arg(port());
}

std::optional<QString> TvDisplayServer::tvUrlForLane(const QString& laneId) const
{
    // Trimmed and lowered as in laneIdFromPath, so the URL leads back to the same id.
    const QString id = trimText(laneId).toLower();
    const std::optional<QString> base = baseUrl();
    if (!base || id.isEmpty())
        return std::nullopt;
    return *base + kLanePagePrefix + id;
}

// --- Answers ------------------------------------------------------------------

QString TvDisplayServer::buildIndexHtml() const
{
    const QList<LaneDisplayState> states =
        m_callbacks.activeLaneStates ? m_callbacks.activeLaneStates() : QList<LaneDisplayState>();
    // The club name comes from the first lane's state, with a fixed name when there are no lanes.
    const QString clubName = states.isEmpty() ? QStringLiteral("Velmora") : states.first().clubName;
    QString cards;
    for (const LaneDisplayState& state : states) {
        // A missing team and a team with a blank name are shown alike, as an idle lane.
        const QString teamName = state.team ? trimText(state.team->teamName) : QString();
        const QString subtitle = teamName.isEmpty() ? QStringLiteral("Idle display") : state.team->teamName;
        const QString meta = trimText(state.leagueName).isEmpty() ? state.clubName : state.leagueName;
        cards += QStringLiteral("<a class=\"lane-card\" href=\"/tv/%1\"><div class=\"lane-title\">Lane %2</div>"
                                "<div class=\"lane-subtitle\">%3</div><div class=\"lane-meta\">%4</div></a>")
                     .arg(escapeHtml(state.laneId), QString::number(state.laneNumber), escapeHtml(subtitle),
                          escapeHtml(meta));
    }
    const QString body = states.isEmpty() ? QStringLiteral("<p class=\"empty\">No lane displays are available yet.</p>")
                                          : QStringLiteral("<div class=\"grid\">") + cards + QStringLiteral("</div>");
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
               "<title>Velmora TV Displays</title>\n"
               "<link rel=\"icon\" href=\"/favicon.png\" type=\"image/png\">\n<style>\n"
               "body{margin:0;background:#120d09;color:#f8f3ea;font-family:Arial,sans-serif;}\n"
               "main{max-width:960px;margin:0 auto;padding:32px 20px;}\n"
               "h1{font-size:34px;margin:0 0 10px;}\n"
               "p{color:#d6cdc2;font-size:18px;}\n"
               ".grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(220px,1fr));gap:14px;margin-top:24px;}"
               "\n"
               ".lane-card,.empty{display:block;background:#241a11;border:1px solid #5d4936;border-radius:18px;"
               "padding:18px 20px;color:#f8f3ea;text-decoration:none;}\n"
               ".lane-card:hover,.lane-card:focus{border-color:#c9862f;}\n"
               ".lane-title{font-size:24px;font-weight:bold;}\n"
               ".lane-subtitle{font-size:18px;margin-top:6px;}\n"
               ".lane-meta{font-size:14px;color:#d6cdc2;margin-top:6px;}\n"
               "</style>\n</head>\n<body>\n<main>\n<h1>%1 TV Displays</h1>\n"
               "<p>Open the lane assigned to this television.</p>\n%2\n</main>\n</body>\n</html>\n")
        .arg(escapeHtml(clubName), body);
}

Json TvDisplayServer::buildLaneList() const
{
    Json lanes = Json::array();
    const QList<LaneDisplayState> states =
        m_callbacks.activeLaneStates ? m_callbacks.activeLaneStates() : QList<LaneDisplayState>();
    for (const LaneDisplayState& state : states) {
        Json lane = Json::object();
        lane["laneId"] = state.laneId;
        lane["laneNumber"] = state.laneNumber;
        lane["teamName"] = state.team ? state.team->teamName : QString();
        lane["leagueName"] = state.leagueName;
        // Has no text while no host is known, so the list itself can still be answered.
        lane["url"] = optionalTextJson(tvUrlForLane(state.laneId));
        lanes.push_back(std::move(lane));
    }
    Json out = Json::object();
    out["lanes"] = std::move(lanes);
    return out;
}

// The same three keys, trimmed the same way, close each answer of laneAnswerText; a change to one
// belongs in the other.
Json TvDisplayServer::idleBrandingPayload() const
{
    const ClubBrandingSettings branding =
        m_callbacks.brandingSettings ? m_callbacks.brandingSettings() : ClubBrandingSettings::defaults();
    Json j = Json::object();
    j["clubIconUrl"] = branding.clubIconUrl ? trimText(*branding.clubIconUrl) : QString();
    j["backgroundPngUrl"] = branding.backgroundPngUrl ? trimText(*branding.backgroundPngUrl) : QString();
    j["preferBannerForIdleDisplay"] =
        m_callbacks.preferBannerForIdleDisplay && m_callbacks.preferBannerForIdleDisplay();
    return j;
}

QByteArray TvDisplayServer::laneAnswerText(const QString& laneId)
{
    std::optional<LaneDisplayState> state =
        m_callbacks.laneStateById ? m_callbacks.laneStateById(laneId) : std::nullopt;
    QString clubName;
    // Looked up only for a lane without a state: a state carries its own club name, and comparing
    // the states already covers it.
    if (!state) {
        const QList<LaneDisplayState> states =
            m_callbacks.activeLaneStates ? m_callbacks.activeLaneStates() : QList<LaneDisplayState>();
        clubName = states.isEmpty() ? QString() : states.first().clubName;
    }
    const ClubBrandingSettings branding =
        m_callbacks.brandingSettings ? m_callbacks.brandingSettings() : ClubBrandingSettings::defaults();
    const QString clubIconUrl = branding.clubIconUrl ? trimText(*branding.clubIconUrl) : QString();
    const QString backgroundPngUrl = branding.backgroundPngUrl ? trimText(*branding.backgroundPngUrl) : QString();
    const bool preferBanner = m_callbacks.preferBannerForIdleDisplay && m_callbacks.preferBannerForIdleDisplay();

    // Every television of a lane asks every 1.5 s; the text is rebuilt only
    // when what it shows has changed.
    auto cached = m_laneAnswers.find(laneId);
    // Every input of the text is compared here. A new key in the answer needs its source in this
    // test and in CachedLaneAnswer, or televisions keep getting the old text after it changes.
    if (cached != m_laneAnswers.end() && cached->state == state && cached->clubName == clubName
        && cached->clubIconUrl == clubIconUrl && cached->backgroundPngUrl == backgroundPngUrl
        && cached->preferBanner == preferBanner)
        return cached->text;

    Json answer = Json::object();
    if (state) {
        answer["active"] = true;
        const Json stateJson = state->toJson();
        // Copied after "active" is set, so a key of that name in the state would win. The branding
        // keys come later and win over the state's.
        for (const auto& [key, value] : stateJson.items())
            answer[key] = value;
    } else {
        answer["laneId"] = laneId;
        answer["laneNumber"] = laneNumberFromId(laneId);
        answer["clubName"] = clubName;
        answer["active"] = false;
    }
    answer["clubIconUrl"] = clubIconUrl;
    answer["backgroundPngUrl"] = backgroundPngUrl;
    answer["preferBannerForIdleDisplay"] = preferBanner;
    QByteArray text = QByteArray::fromStdString(answer.dump());
    // A new lane arriving with 128 kept empties the whole cache, and the other lanes are rebuilt
    // when next asked for. A lane that already has an entry just replaces it.
    if (cached == m_laneAnswers.end() && m_laneAnswers.size() >= kMaxCachedLaneAnswers)
        m_laneAnswers.clear();
    // The state is moved into the entry and is not usable afterwards; handleRequest reads it back
    // from the cache for the ads callback.
    m_laneAnswers.insert(
        laneId, CachedLaneAnswer{std::move(state), clubName, clubIconUrl, backgroundPngUrl, preferBanner, text});
    ++m_laneAnswerBuilds;
    return text;
}

// Matches exact paths and prefixes. "/tv" is the index, while "/tv/" has an empty lane id and gets
// a 404; "/api/lanes" does not start with "/api/lane/", so the order of those two tests does not
// matter.
void TvDisplayServer::handleRequest(const HttpRequest& request, const HttpResponder& responder)
{
    const Reply reply{responder};
    // The raw path: ids are decoded here, by our own rules.
    const QString& path = request.path;
    try {
        if (path == QLatin1String("/") || path == QLatin1String("/tv")) {
            reply.html(buildIndexHtml());
        } else if (path.startsWith(kLanePagePrefix)) {
            const std::optional<QString> laneId = laneIdFromPath(path, kLanePagePrefix);
            if (!laneId) {
                reply.notFound();
                return;
            }
            const QString themeId =
                m_callbacks.brandingSettings ? m_callbacks.brandingSettings().tvDisplayThemeId : QString();
            reply.html(buildLaneHtml(*laneId, themeId));
        } else if (path == QLatin1String("/favicon.png")) {
            // The returned task is dropped on purpose: a QCoro task starts at once and runs to its
            // end without being held.
            serveIcon(reply, QPointer<TvDisplayServer>(this), m_icon, iconPathFor(m_options),
                      [](TvDisplayServer* server, const QByteArray& bytes) { server->m_icon = bytes; });
        } else if (path == QLatin1String("/api/lanes")) {
            reply.json(buildLaneList());
        } else if (path.startsWith(kLaneApiPrefix)) {
            const std::optional<QString> laneId = laneIdFromPath(path, kLaneApiPrefix);
            if (!laneId) {
                reply.notFound();
                return;
            }
            // Must run before the cache lookup below: it leaves an entry for this lane, whether
            // found or newly built, and that entry holds the state the text was made from.
            QByteArray text = laneAnswerText(*laneId);
            if (!m_callbacks.adsForLane) {
                reply.json(text);
                return;
            }
            const auto cached = m_laneAnswers.constFind(*laneId);
            // A copy, because another request may replace or clear the cache while the ads
            // callback is waiting.
            std::optional<LaneDisplayState> state =
                cached != m_laneAnswers.cend() ? cached->state : std::optional<LaneDisplayState>();
            serveLaneAnswer(reply, std::move(text), std::move(state), *laneId, m_callbacks.adsForLane);
        } else if (path.startsWith(kAdPrefix)) {
            // Checked before anything is looked up; never percent-decoded.
            const QString adId = trimText(path.mid(kAdPrefix.size()));
            if (!isSafeAdId(adId)) {
                reply.notFound();
                return;
            }
            serveAd(reply, adId, request.header(QByteArrayLiteral("if-none-match")), m_callbacks.adAssetFor);
        } else {
            reply.notFound();
        }
    } catch (const std::exception& e) {
        qCWarning(lcTvDisplay) << "request" << path << "failed:" << e.what();
        reply.failed();
    }
}

} // namespace velmora
