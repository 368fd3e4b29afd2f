/*
 * Runs a real TvDisplayServer on the loopback address and checks what browsers on the lane
 * televisions receive: pages, JSON, ad images, errors and start-up messages. Requests go through
 * small socket clients that spin the same event loop as the server, so client and server take
 * turns on one thread. The fixture's callbacks read its own lanes and branding at each call, which
 * lets a test change them and look at the next answer. Two call counters show when ads and images
 * were asked for. The remaining tests build servers that cannot start or call the static rules
 * without a network.
 */
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include "data/servers/tv_display_server.h"
#include "models/errors.h"

using namespace velmora;

namespace {

struct HttpAnswer {
    int status = 0;                       // 0: no complete answer (connection dropped or timed out)
    QMap<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
};

// A plain HTTP/1.1 GET on 127.0.0.1 that sends the target exactly as given,
// driven by the event loop the server shares.
HttpAnswer httpGet(quint16 port, const QByteArray& target, const QList<QPair<QByteArray, QByteArray>>& headers = {},
                   int timeoutMs = 5000)
{
    QTcpSocket socket;
    QByteArray buffer;
    HttpAnswer answer;
    QEventLoop loop;
    // With the loop as context object, the timer cannot fire into it after this function has
    // returned.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // Returns false until the blank line and the whole announced body have arrived. The answer is
    // assigned only at the end, so a partial reply leaves status 0. Without a Content-Length the
    // body counts as empty.
    const auto parse = [&] {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        // Splitting at the line feed leaves a carriage return on each line, which the trimming
        // below removes. The status is the second word of the first line: "HTTP/1.1 200 OK" gives
        // 200.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        HttpAnswer parsed;
        parsed.status = lines.value(0).split(' ').value(1).toInt();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                parsed.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        const qsizetype length = parsed.headers.value("content-length", "0").toLongLong();
        // The 4 is the blank line's own length. With the marker at offset 100 and a length of 20,
        // the buffer must hold 124 bytes.
        if (buffer.size() - end - 4 < length)
            return false;
        parsed.body = buffer.mid(end + 4, length);
        answer = parsed;
        return true;
    };
    QObject::connect(&socket, &QTcpSocket::connected, [&] {
        QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        for (const auto& [key, value] : headers)
            request += key + ": " + value + "\r\n";
        socket.write(request + "\r\n");
    });
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        // A reply may come in several pieces, so they are gathered and the whole buffer is parsed
        // again each time.
        buffer += socket.readAll();
        if (parse())
            loop.quit();
    });
    // A close or an error ends the wait at once, so a dropped connection need not run into the
    // timeout.
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    // Connecting is asynchronous and proceeds inside the loop, after the handlers above are in
    // place.
    socket.connectToHost(QHostAddress::LocalHost, port);
    loop.exec();
    return answer;
}

Json jsonOf(const HttpAnswer& a)
{
    return Json::parse(a.body.toStdString());
}

// Sends raw bytes and gives everything received until the server closes.
QByteArray rawExchange(quint16 port, const QByteArray& bytes)
{
    QTcpSocket socket;
    QByteArray received;
    QEventLoop loop;
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write(bytes); });
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    socket.connectToHost(QHostAddress::LocalHost, port);
    loop.exec();
    return received;
}

// A lane with a match and a team, for which the ads callback gives nothing. The ampersand and the
// tags in the names are there to test HTML escaping, while the JSON must carry them unchanged.
LaneDisplayState liveLane()
{
    LaneDisplayState s;
    s.clubId = QStringLiteral("club-1");
    s.laneId = QStringLiteral("lane_3");
    s.laneNumber = 3;
    s.lanePair = 2;
    s.matchId = QStringLiteral("m-1");
    s.matchStatus = MatchStatus::inProgress;
    s.clubName = QStringLiteral("Kegel & Co");
    s.leagueName = QStringLiteral("Monday (2026)");
    s.updatedAt = QStringLiteral("2026-03-05T19:04:09.120");
    LaneDisplayTeamState team;
    team.teamId = QStringLiteral("t1");
    team.teamName = QStringLiteral("<b>Pins</b>");
    s.team = team;
    return s;
}

// A lane without match or team, so it gets ads. Two lanes share a pair: 3 and 4 both give (n + 1)
// / 2 = 2.
LaneDisplayState idleLane(int n)
{
    LaneDisplayState s;
    s.clubId = QStringLiteral("club-1");
    s.laneId = QStringLiteral("lane_%1").arg(n);
    s.laneNumber = n;
    s.lanePair = (n + 1) / 2;
    s.clubName = QStringLiteral("Kegel & Co");
    s.updatedAt = QStringLiteral("2026-03-05T19:00:00.000");
    return s;
}

// Eight lower-case hex digits, a form the /ads/ route accepts; the same id in capitals is refused.
const QString kAdId = QStringLiteral("abcdef12");

// The callbacks capture this fixture, so its data must outlive the server's use of them. The
// server is declared last and is therefore destroyed first.
class TvDisplayServerTest : public ::testing::Test {
protected:
    QList<LaneDisplayState> lanes{liveLane(), idleLane(4)};
    // The icon has blanks around it and the background is unset; answers must show the trimmed
    // icon and an empty string.
    ClubBrandingSettings branding = ClubBrandingSettings{QStringLiteral("  data:image/png;base64,AAA "), std::nullopt,
                                                         QStringLiteral("default_dark")};
    int adCalls = 0;
    int assetCalls = 0;
    std::unique_ptr<TvDisplayServer> server;

    TvDisplayServerCallbacks callbacks()
    {
        TvDisplayServerCallbacks c;
        c.activeLaneStates = [this] { return lanes; };
        // Matches ids without regard to case or outer blanks, and copies the state out so that the
        // server holds no reference into the list.
        c.laneStateById = [this](const QString& id) -> std::optional<LaneDisplayState> {
            for (const LaneDisplayState& s : lanes)
                if (s.laneId.toLower() == id.trimmed().toLower())
                    return s;
            return std::nullopt;
        };
        c.brandingSettings = [this] { return branding; };
        c.preferBannerForIdleDisplay = [] { return true; };
        // Lane ids select the behaviour: lane_5 throws, lane_6 answers late, a lane with a team
        // gets no ads, and any other gets a fixed set. Arguments are taken by value because the
        // coroutine may suspend.
        c.adsForLane = [this](std::optional<LaneDisplayState> state,
                              QString laneId) -> QCoro::Task<std::optional<Json>> {
            // Counted before any wait. After the wait only parameters, locals and a constant are
            // used, so resuming does not depend on the captured fixture.
            ++adCalls;
            if (laneId == QLatin1String("lane_5"))
                throw StateError(QStringLiteral("scan failed"));
            if (laneId == QLatin1String("lane_6")) {
                QTimer timer;
                // The tests around lane_6 rely on these 300 ms: they leave after 50 or close after
                // 100, and then wait 400 for this timer to have fired.
                timer.start(300);
                co_await timer; // answer late: the client may be gone by then
            }
            if (state && state->team)
                co_return std::nullopt;
            // The lane number is 4 whichever lane asks, which makes it visible that the server
            // passes the map through without correcting it.
            Json ads = {
                {"play", true},
                {"items", Json::array({{{"id", kAdId}, {"url", "/ads/" + kAdId.toStdString()}, {"seconds", 10}}})},
                {"offset", 3},
                {"showLaneNumber", true},
                {"laneNumber", 4}};
            co_return ads;
        };
        // The counter shows which ids got past the server's own pattern check. The entity tag
        // includes its quotes, as HTTP requires.
        c.adAssetFor = [this](QString id) -> QCoro::Task<std::optional<TvAdAsset>> {
            ++assetCalls;
            if (id != kAdId)
                co_return std::nullopt;
            co_return TvAdAsset{QByteArray("GIF89a-bytes"), QStringLiteral("image/gif"),
                                QLatin1Char('"') + id + QLatin1Char('"')};
        };
        return c;
    }

    TvDisplayServerOptions options()
    {
        TvDisplayServerOptions o;
        o.bindAddress = QHostAddress(QHostAddress::LocalHost);
        o.iconPath = QStringLiteral(VELMORA_TEST_SOURCE_DIR "/assets/velmora.png");
        o.localAddresses = []() -> QCoro::Task<QStringList> { co_return QStringList{QStringLiteral("127.0.0.1")}; };
        return o;
    }

    void SetUp() override
    {
        // Port 0 lets the system choose a free port, which port() then reports, so parallel runs
        // do not collide. The padded host must come out trimmed in baseUrl().
        server = std::make_unique<TvDisplayServer>(0, QStringLiteral(" 127.0.0.1 "), callbacks(), options());
        QCoro::waitFor(server->initialize());
        ASSERT_TRUE(server->isAvailable()) << server->availabilityMessage().value_or(QString()).toStdString();
    }
    // Closing must also work on a server that is already closed, since one test closes it itself.
    void TearDown() override { QCoro::waitFor(server->close()); }

    HttpAnswer get(const QByteArray& target, const QList<QPair<QByteArray, QByteArray>>& headers = {})
    {
        return httpGet(quint16(server->port()), target, headers);
    }
};

} // namespace

TEST_F(TvDisplayServerTest, RoutesAndMalformedIds)
{
    struct Case {
        QByteArray target;
        int status;
        QByteArray contentType;
        QByteArray bodyHas;
    };
    const QByteArray html = "text/html; charset=utf-8";
    const QByteArray json = "application/json; charset=utf-8";
    const QByteArray text = "text/plain; charset=utf-8";
    // Paths are case-sensitive, lane ids are not. Percent escapes are decoded before the id is
    // checked: %5F becomes an allowed underscore, while %20 inside an id, %2F and the broken %zz
    // give 404. An id may have 64 characters but not 65. A well-formed id gets its page even when
    // no such lane exists, and a query string does not affect the route.
    const Case cases[] = {
        {"/", 200, html, "Kegel &amp; Co TV Displays"},
        {"/tv", 200, html, "Open the lane assigned to this television."},
        {"/tv?lane=3", 200, html, "lane-card"},
        {"/tv/", 404, text, "Not found"},
        {"/tv/LANE_3", 200, html, "const apiPath = \"/api/lane/lane_3\";"},
        {"/tv/lane%5F9", 200, html, "\"/api/lane/lane_9\""},
        {"/tv/lane%203", 404, text, "Not found"},
        {"/tv/lane%zz", 404, text, "Not found"},
        {"/tv/lane_3/extra", 404, text, "Not found"},
        {"/tv/..%2F..%2Fetc", 404, text, "Not found"},
        {"/tv/" + QByteArray(65, 'a'), 404, text, "Not found"},
        {"/tv/" + QByteArray(64, 'a'), 200, html, "Lane Display"},
        {"/api/lanes?x=1", 200, json, "\"lanes\""},
        {"/api/lane/", 404, text, "Not found"},
        {"/api/lane/lane%2F3", 404, text, "Not found"},
        {"/TV", 404, text, "Not found"},
        {"/index.html", 404, text, "Not found"},
        {"/ads/ABCDEF12", 404, text, "Not found"},
        {"/ads/abc", 404, text, "Not found"},
        {"/ads/../../etc/passwd", 404, text, "Not found"},
    };
    for (const Case& c : cases) {
        const HttpAnswer a = get(c.target);
        EXPECT_EQ(a.status, c.status) << c.target.toStdString();
        EXPECT_EQ(a.headers.value("content-type"), c.contentType) << c.target.toStdString();
        EXPECT_TRUE(a.body.contains(c.bodyHas)) << c.target.toStdString() << "\n" << a.body.left(300).toStdString();
    }
    EXPECT_EQ(assetCalls, 0) << "ad ids that break the pattern are never looked up";

    QFile icon(QStringLiteral(VELMORA_TEST_SOURCE_DIR "/assets/velmora.png"));
    ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
    const QByteArray iconBytes = icon.readAll();
    // Asked twice so that a repeated request is held to the same bytes as the first.
    for (int i = 0; i < 2; ++i) {
        const HttpAnswer a = get("/favicon.png");
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(a.headers.value("content-type"), "image/png");
        EXPECT_EQ(a.body, iconBytes);
    }
}

TEST_F(TvDisplayServerTest, LaneListAndLaneAnswers)
{
    const QString base = *server->baseUrl();
    EXPECT_EQ(base, QStringLiteral("http://127.0.0.1:%1").arg(server->port()));
    // The idle lane reports empty strings for team and league, not null or missing keys.
    const Json list = jsonOf(get("/api/lanes"));
    EXPECT_EQ(list, Json::parse(QString::fromUtf8(R"J({"lanes":[
        {"laneId":"lane_3","laneNumber":3,"teamName":"<b>Pins</b>","leagueName":"Monday (2026)","url":"%1/tv/lane_3"},
        {"laneId":"lane_4","laneNumber":4,"teamName":"","leagueName":"","url":"%1/tv/lane_4"}]})J")
                                    .arg(base)
                                    .toStdString()));

    // A live lane: "active", the state's keys in order, branding, and no ads.
    Json expected = {{"active", true}};
    // Kept in a named variable because items() refers to the object; calling it on a temporary
    // inside the loop header would leave that reference dangling.
    const Json liveJson = liveLane().toJson();
    for (const auto& [key, value] : liveJson.items())
        expected[key] = value;
    expected["clubIconUrl"] = "data:image/png;base64,AAA";
    expected["backgroundPngUrl"] = "";
    expected["preferBannerForIdleDisplay"] = true;
    const HttpAnswer live = get("/api/lane/LANE_3");
    EXPECT_EQ(live.headers.value("content-type"), "application/json; charset=utf-8");
    // Comparing the text checks the order of the keys as well as their values, and an extra "ads"
    // key would fail it.
    EXPECT_EQ(live.body.toStdString(), expected.dump());

    // An idle lane carries the store's ads map unchanged.
    const Json idle = jsonOf(get("/api/lane/lane_4"));
    EXPECT_EQ(idle["active"], true);
    EXPECT_EQ(idle["ads"]["offset"], 3);
    EXPECT_EQ(idle["ads"]["items"][0]["url"], "/ads/abcdef12");
    // The ads must be the last key, added after the rest of the answer.
    EXPECT_EQ(std::prev(idle.end()).key(), "ads");

    // No state: the inactive form, lane number as text from the id.
    const Json missing = jsonOf(get("/api/lane/lane_9"));
    // No state exists for lane_9, so "laneNumber" is the text "9" taken from the id, while the
    // number 4 inside the ads is the callback's own. The club name comes from the lanes that do
    // exist, as the empty name after clearing them shows.
    EXPECT_EQ(missing.dump(),
              R"({"laneId":"lane_9","laneNumber":"9","clubName":"Kegel & Co","active":false,)"
              R"("clubIconUrl":"data:image/png;base64,AAA","backgroundPngUrl":"",)"
              R"("preferBannerForIdleDisplay":true,"ads":{"play":true,"items":[{"id":"abcdef12",)"
              R"("url":"/ads/abcdef12","seconds":10}],"offset":3,"showLaneNumber":true,"laneNumber":4}})");
    // An id without digits gives an empty lane number, not zero.
    EXPECT_EQ(jsonOf(get("/api/lane/abc"))["laneNumber"], "");

    // A failing ads callback only drops "ads".
    const Json failing = jsonOf(get("/api/lane/lane_5"));
    EXPECT_EQ(failing["active"], false);
    EXPECT_FALSE(failing.contains("ads"));

    // Each answer reads the store at the moment of the request.
    lanes.clear();
    EXPECT_EQ(jsonOf(get("/api/lanes")), Json::parse(R"({"lanes":[]})"));
    EXPECT_EQ(jsonOf(get("/api/lane/lane_3"))["clubName"], "");
}

TEST_F(TvDisplayServerTest, LaneAnswerIsBuiltOncePerChangeNotPerPoll)
{
    const QByteArray first = get("/api/lane/lane_3").body;
    // The request above may have built the answer, so the count is taken only after it.
    const int builds = server->laneAnswerBuilds();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(get("/api/lane/lane_3").body, first);
    EXPECT_EQ(server->laneAnswerBuilds(), builds);

    // Any change to what the lane shows is in the very next answer.
    lanes[0].team->teamName = QStringLiteral("Renamed");
    // Nothing tells the server about the change; it has to notice on the next request that the
    // data differs.
    EXPECT_EQ(jsonOf(get("/api/lane/lane_3"))["team"]["teamName"], "Renamed");
    branding.backgroundPngUrl = QStringLiteral("data:image/png;base64,BBB");
    EXPECT_EQ(jsonOf(get("/api/lane/lane_3"))["backgroundPngUrl"], "data:image/png;base64,BBB");
    // One build for the new team name and one for the new background.
    EXPECT_EQ(server->laneAnswerBuilds(), builds + 2);
    // An idle lane's answer is kept too; its ads are asked every time.
    const int adsBefore = adCalls;
    get("/api/lane/lane_9");
    get("/api/lane/lane_9");
    // The first request for lane_9 builds its answer and the second reuses it, which adds one
    // build, yet both ask for ads.
    EXPECT_EQ(server->laneAnswerBuilds(), builds + 3);
    EXPECT_EQ(adCalls, adsBefore + 2);
}

TEST_F(TvDisplayServerTest, OnlyGetAndHeadAreServed)
{
    const quint16 port = quint16(server->port());
    // "Connection: close" is needed in these requests, since the raw client reads until the server
    // hangs up.
    for (const QByteArray method : {"POST", "PUT", "DELETE", "OPTIONS", "PATCH"}) {
        const QByteArray answer = rawExchange(
            port, method + " /api/lanes HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 405 ")) << method.toStdString() << answer.toStdString();
        EXPECT_TRUE(answer.contains("\r\nAllow: GET, HEAD\r\n")) << method.toStdString();
    }
    // An HTTP/1.0 request without a keep-alive header ends with a close, so no Connection header
    // is needed. The reply still names HTTP/1.1.
    const QByteArray head = rawExchange(port, "HEAD /api/lanes HTTP/1.0\r\n\r\n");
    EXPECT_TRUE(head.startsWith("HTTP/1.1 200 ")) << head.toStdString();
    // A reply that ends with the blank line after its headers has no body.
    EXPECT_TRUE(head.endsWith("\r\n\r\n")) << "no body: " << head.toStdString();
    // HEAD must announce the length GET would send. The lanes do not change in between, so the two
    // can be compared.
    EXPECT_TRUE(head.contains("Content-Length: " + QByteArray::number(get("/api/lanes").body.size())));
}

TEST_F(TvDisplayServerTest, AHeaderValueWithANulIsRefused)
{
    const quint16 port = quint16(server->port());
    // Stops in the middle of a header value so that both requests differ only in what follows the
    // letter a.
    const QByteArray start = "GET /api/lanes HTTP/1.1\r\nHost: x\r\nConnection: close\r\nX-Note: a";
    // The control case: the same request without the NUL is accepted, so the refusal below can
    // only come from that byte.
    EXPECT_TRUE(rawExchange(port, start + "b\r\n\r\n").startsWith("HTTP/1.1 200 "));
    // The NUL is built by count and character, because a string literal converted to QByteArray
    // would end at it.
    const QByteArray answer = rawExchange(port, start + QByteArray(1, '\0') + "b\r\n\r\n");
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 400 ")) << answer.toStdString();
}

TEST_F(TvDisplayServerTest, AdImagesCarryCacheHeadersAndRevalidate)
{
    const HttpAnswer first = get("/ads/abcdef12");
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, QByteArray("GIF89a-bytes"));
    EXPECT_EQ(first.headers.value("content-type"), "image/gif");
    EXPECT_EQ(first.headers.value("cache-control"), "public, max-age=86400");
    EXPECT_EQ(first.headers.value("etag"), "\"abcdef12\"");

    const HttpAnswer revalidated = get("/ads/abcdef12", {{"If-None-Match", "\"abcdef12\""}});
    // A matching tag is answered with the status alone: no image bytes, and neither of the two
    // cache headers again.
    EXPECT_EQ(revalidated.status, 304);
    EXPECT_TRUE(revalidated.body.isEmpty());
    EXPECT_FALSE(revalidated.headers.contains("etag"));
    EXPECT_FALSE(revalidated.headers.contains("cache-control"));

    // The tag is compared with its quotes, so the bare id does not match and the full image is
    // sent.
    const HttpAnswer unquoted = get("/ads/abcdef12", {{"if-none-match", "abcdef12"}});
    EXPECT_EQ(unquoted.status, 200);
    EXPECT_EQ(unquoted.body, QByteArray("GIF89a-bytes"));

    // This id has a valid form and does reach the callback, which does not know it; the result is
    // the same 404 as for a malformed one.
    EXPECT_EQ(get("/ads/0123456789abcdef").status, 404) << "unknown to the ad library";
    // Ad ids differ here from lane ids, where an escaped blank at the start is decoded and trimmed
    // away.
    EXPECT_EQ(get("/ads/%20abcdef12").status, 404) << "ids are not percent-decoded";
}

TEST_F(TvDisplayServerTest, IndexPageListsLanesEscaped)
{
    const QByteArray page = get("/").body;
    EXPECT_TRUE(page.contains("<title>Velmora TV Displays</title>"));
    EXPECT_TRUE(page.contains("<link rel=\"icon\" href=\"/favicon.png\" type=\"image/png\">"));
    // A card shows the team and league of a live lane, and falls back to "Idle display" and the
    // club name for an idle one. The names appear escaped.
    EXPECT_TRUE(page.contains("<a class=\"lane-card\" href=\"/tv/lane_3\"><div class=\"lane-title\">Lane 3</div>"
                              "<div class=\"lane-subtitle\">&lt;b&gt;Pins&lt;/b&gt;</div>"
                              "<div class=\"lane-meta\">Monday (2026)</div></a>"
                              "<a class=\"lane-card\" href=\"/tv/lane_4\"><div class=\"lane-title\">Lane 4</div>"
                              "<div class=\"lane-subtitle\">Idle display</div>"
                              "<div class=\"lane-meta\">Kegel &amp; Co</div></a>"));
    EXPECT_FALSE(page.contains("<b>Pins</b>"));

    lanes.clear();
    const QByteArray empty = get("/tv").body;
    EXPECT_TRUE(empty.contains("<h1>Velmora TV Displays</h1>"));
    EXPECT_TRUE(empty.contains("<p class=\"empty\">No lane displays are available yet.</p>"));
    // The closing quote limits the search to the class attribute of a card, so a mention of the
    // same name in the style sheet does not count.
    EXPECT_FALSE(empty.contains("lane-card\""));
}

TEST_F(TvDisplayServerTest, ClosingDropsConnectionsAndFreesThePort)
{
    // The ads answer for lane_6 comes late; the server closes meanwhile.
    QTimer::singleShot(100, [this] { QCoro::waitFor(server->close()); });
    // Read before the close, since the second server must bind to this very port. The timer above
    // fires inside the client's event loop, 100 ms into the 300 ms wait for ads.
    const int port = server->port();
    const HttpAnswer dropped = httpGet(quint16(port), "/api/lane/lane_6", {}, 2000);
    // Status 0 means that no complete answer came before the connection ended.
    EXPECT_EQ(dropped.status, 0);
    EXPECT_FALSE(server->isListening());
    EXPECT_FALSE(server->isAvailable());

    // Let the late answer find its client gone.
    QEventLoop settle;
    // Long enough for the 300 ms timer to run out while the fixture and its callbacks still exist.
    QTimer::singleShot(400, &settle, &QEventLoop::quit);
    settle.exec();

    // Binding the same port again succeeds only if the first server has really released it.
    TvDisplayServer again(port, QStringLiteral("127.0.0.1"), callbacks(), options());
    QCoro::waitFor(again.initialize());
    EXPECT_TRUE(again.isListening());
    EXPECT_EQ(httpGet(quint16(port), "/api/lanes").status, 200);
    // TearDown closes only the fixture's server, so this one is closed here.
    QCoro::waitFor(again.close());
}

TEST_F(TvDisplayServerTest, ClientGoneBeforeALateAnswer)
{
    // A client that leaves before the answer: the server must go on serving.
    httpGet(quint16(server->port()), "/api/lane/lane_6", {}, 50);
    // The client gave up after 50 ms and its socket is gone. Waiting 400 ms lets the ads coroutine
    // resume and the server try to answer it.
    QEventLoop settle;
    QTimer::singleShot(400, &settle, &QEventLoop::quit);
    settle.exec();
    EXPECT_EQ(get("/api/lanes").status, 200);
}

TEST(TvDisplayServerStart, PortTakenAndAddressProblemsAreReported)
{
    // Occupies a port chosen by the system until it is closed near the end of the test, so the
    // conflict does not depend on a fixed port being free.
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    const int taken = holder.serverPort();

    TvDisplayServerOptions options;
    options.bindAddress = QHostAddress(QHostAddress::LocalHost);
    options.localAddresses = []() -> QCoro::Task<QStringList> {
        co_return QStringList{QStringLiteral("10.1.2.3"), QStringLiteral("192.168.1.20")};
    };
    // Empty callbacks are enough, because no request is sent to the servers in this test.
    TvDisplayServer busy(taken, std::nullopt, {}, options);
    QCoro::waitFor(busy.initialize());
    EXPECT_FALSE(busy.isListening());
    EXPECT_FALSE(busy.isAvailable());
    EXPECT_EQ(busy.availabilityMessage(),
              QStringLiteral("Port %1 is already in use, so TV browser URLs are unavailable.").arg(taken));
    EXPECT_EQ(busy.portInUse(), taken);
    // The address is still built when the port is taken: it uses the first private address of the
    // list and the lane id trimmed and in lower case. A blank id gives no address.
    EXPECT_EQ(busy.tvUrlForLane(QStringLiteral(" Lane_3 ")), QStringLiteral("http://10.1.2.3:%1/tv/lane_3").arg(taken));
    EXPECT_EQ(busy.tvUrlForLane(QStringLiteral("  ")), std::nullopt);

    options.localAddresses = []() -> QCoro::Task<QStringList> {
        co_return QStringList{QStringLiteral("172.32.0.1"), QStringLiteral("8.8.8.8"), QStringLiteral("fe80::1")};
    };
    // A blank host counts as none given, so the address list decides.
    TvDisplayServer noWifi(0, QStringLiteral("   "), {}, options);
    QCoro::waitFor(noWifi.initialize());
    EXPECT_EQ(noWifi.availabilityMessage(),
              QStringLiteral("No private IPv4 address found. Connect this device to Wi-Fi to serve TV URLs."));
    // Set only for a port conflict; with an address problem there is no port to report.
    EXPECT_EQ(noWifi.portInUse(), std::nullopt);
    EXPECT_EQ(noWifi.baseUrl(), std::nullopt);
    EXPECT_EQ(noWifi.tvUrlForLane(QStringLiteral("lane_1")), std::nullopt);

    options.localAddresses = []() -> QCoro::Task<QStringList> {
        // The unreachable co_return makes the lambda a coroutine. Without it the exception would
        // leave the plain call itself instead of arriving through the awaited task.
        throw std::runtime_error("no interfaces");
        co_return QStringList();
    };
    TvDisplayServer broken(0, std::nullopt, {}, options);
    QCoro::waitFor(broken.initialize());
    EXPECT_EQ(broken.availabilityMessage(),
              QStringLiteral("TV browser URLs are unavailable on this device right now."));

    // A later start succeeds once the port is free and clears the message.
    holder.close();
    // The same object is started again, so a failed start must leave it able to retry. Success
    // also has to remove the old message.
    QCoro::waitFor(busy.initialize());
    EXPECT_TRUE(busy.isListening());
    EXPECT_EQ(busy.availabilityMessage(), std::nullopt);
    QCoro::waitFor(busy.close());
}

TEST(TvDisplayServerRules, PrivateAddressChoice)
{
    // The first private address in list order wins, whichever range it is from. For 172 the second
    // number must be 16 to 31, so 172.15 and 172.32 are passed over, and a part that is not a
    // number is refused.
    const std::pair<QStringList, std::optional<QString>> cases[] = {
        {{"10.0.0.9", "172.16.0.1", "192.168.0.2"}, QStringLiteral("10.0.0.9")},
        {{"172.15.0.1", "172.16.5.5", "192.168.0.2"}, QStringLiteral("172.16.5.5")},
        {{"172.31.0.1"}, QStringLiteral("172.31.0.1")},
        {{"172.32.0.1", "192.168.7.7"}, QStringLiteral("192.168.7.7")},
        {{"172.x.0.1", "8.8.8.8", "fd00::1"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& [addresses, expected] : cases)
        EXPECT_EQ(TvDisplayServer::choosePrivateIpv4(addresses), expected) << addresses.join(',').toStdString();
}

TEST(TvDisplayServerRules, LaneIdsFromPaths)
{
    // The path is decoded first, then trimmed and put in lower case, so blanks at the ends vanish
    // even when written as %20, while one inside the id is refused. An escape cut short or with a
    // wrong digit gives no id, and neither does a dot or a further slash.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"/tv/LANE_3", QStringLiteral("lane_3")},
        {"/tv/ lane-7 ", QStringLiteral("lane-7")},
        {"/tv/lane%5F3", QStringLiteral("lane_3")},
        {"/tv/%20lane_3%20", QStringLiteral("lane_3")},
        {"/tv/", std::nullopt},
        {"/tv/lane%203", std::nullopt},
        {"/tv/lane%2", std::nullopt},
        {"/tv/lane%g1", std::nullopt},
        {"/tv/lane.3", std::nullopt},
        {"/tv/lane_3/extra", std::nullopt},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(TvDisplayServer::laneIdFromPath(QString::fromUtf8(path), QStringLiteral("/tv/")), expected) << path;
    // Only the first run of digits counts: "lane_17b2" gives 17, not 172.
    EXPECT_EQ(TvDisplayServer::laneNumberFromId(QStringLiteral("lane_17b2")), QStringLiteral("17"));
    EXPECT_EQ(TvDisplayServer::laneNumberFromId(QStringLiteral("abc")), QString());
    // The ampersand must be replaced once only: the "&" in the input becomes "&amp;", and the
    // entities made for the other characters are not escaped again.
    EXPECT_EQ(TvDisplayServer::escapeHtml(QStringLiteral("<a href=\"x\">'&'</a>")),
              QStringLiteral("&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;"));
}

TEST(TvDisplayServerRules, ThemeColoursFillTheLanePage)
{
    const QString page = TvDisplayServer::buildLaneHtml(QStringLiteral("lane_3"), QStringLiteral("default_dark"));
    // The theme's colours appear both as variables and worked into gradients. The line colour
    // #5d4936 is 93, 73, 54 in decimal, and an opacity of 128 out of 255 is written as 0.502.
    const char* expected[] = {
        "--bg: #101010;",
        "--panel: #18120d;",
        "--panel2: #2f240c;",
        "--line: #5d4936;",
        "--text: #ffffff;",
        "--muted: #aeaeae;",
        "--accent: #ffc107;",
        "--active: #ffda6a;",
        "--title: #ffc107;",
        "linear-gradient(180deg, #2f240c 0%, #18120d 48%, #101010 100%)",
        "rgba(93, 73, 54, 0.502) calc(50% - 1px), rgba(93, 73, 54, 0.502) calc(50% + 1px)",
        "const apiPath = \"/api/lane/lane_3\";",
    };
    for (const char* text : expected)
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(page.contains(QStringLiteral("__"))) << "every placeholder is filled";
    // An unknown theme name gives the same page as default_dark rather than failing.
    EXPECT_EQ(TvDisplayServer::buildLaneHtml(QStringLiteral("lane_3"), QStringLiteral("no_such_theme")), page);
    EXPECT_NE(TvDisplayServer::buildLaneHtml(QStringLiteral("lane_3"), QStringLiteral("light_clean")), page);

    // Mixing clamps its fraction and channels; opacity below 1 gives rgba().
    const TvColor red = TvColor::fromArgb(0xFFFF0000), blue = TvColor::fromArgb(0xFF0000FF);
    // A fraction of 2 is treated as 1 and gives pure blue; -1 is treated as 0 and leaves red.
    EXPECT_EQ(TvDisplayServer::cssColor(TvDisplayServer::mixColor(red, blue, 2)), QStringLiteral("#0000ff"));
    EXPECT_EQ(TvDisplayServer::cssColor(TvDisplayServer::mixColor(red, blue, -1)), QStringLiteral("#ff0000"));
    // The top byte is the opacity, here 0, so the rgba form is used: 0x10, 0x20 and 0x30 are 16,
    // 32 and 48.
    EXPECT_EQ(TvDisplayServer::cssColor(TvColor::fromArgb(0x00102030)), QStringLiteral("rgba(16, 32, 48, 0.000)"));
    // Padded to two digits, since a single one would make a colour code too short.
    EXPECT_EQ(TvDisplayServer::hex2(5), QStringLiteral("05"));
}
