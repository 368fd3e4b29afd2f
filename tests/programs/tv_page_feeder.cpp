// A TV display server on 127.0.0.1 for the browser test of the lane page.
// It answers from a control file that the test rewrites while it runs:
//   <dir>/state.json = {"lanes": [lane states], "branding": {...},
//                       "preferBanner": bool, "numberOfLanes": n,
//                       "tvAdSettings": {...}}
// Ads come from a real ad library over the settings' folder, chosen the way
// the store chooses them. Prints "PORT <n>" once listening.
#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>

#include "../test_build_settings.h"
#include "data/display/tv_ad_library.h"
#include "data/platform/app_environment.h"
#include "data/servers/tv_display_server.h"
#include "models/record_support.h"
#include "models/settings_models.h"

using namespace velmora;

namespace {

// Nothing is cached: each call opens and parses the file again, so what the test writes counts
// from the next request on, without a restart. A file that cannot be opened reads as an empty
// object.
Json readControl(const QString& dir)
{
    QFile file(dir + QStringLiteral("/state.json"));
    if (!file.open(QIODevice::ReadOnly))
        return Json::object();
    try {
        return Json::parse(file.readAll().toStdString());
    } catch (const std::exception&) {
        return Json::object(); // caught mid-write: the next poll reads it whole
    }
}

QList<LaneDisplayState> lanesOf(const Json& control)
{
    QList<LaneDisplayState> lanes;
    // An entry that is not an object is skipped, so one malformed lane does not cost the others.
    for (const Json& lane : field(control, "lanes"))
        if (lane.is_object())
            lanes.append(LaneDisplayState::fromJson(lane));
    return lanes;
}

// Gives the lane's ad answer, or nullopt when it should play none. The parameters are taken by
// value because the coroutine suspends while the folder is scanned, when references to a caller's
// locals could dangle; the library is only pointed to and must outlive the task.
QCoro::Task<std::optional<Json>> adsFor(TvAdLibrary* library, QString dir, std::optional<LaneDisplayState> state,
                                        QString laneId)
{
    const Json control = readControl(dir);
    const TvAdSettings settings = TvAdSettings::fromJson(field(control, "tvAdSettings"));
    if (!settings.enabled)
        co_return std::nullopt;
    // Without a state the number comes from the id; text that is no number becomes 0, which the
    // range check below refuses.
    const int lane = state ? state->laneNumber : TvDisplayServer::laneNumberFromId(laneId).toInt();
    if (lane < 1 || lane > readInt(field(control, "numberOfLanes"), 8))
        co_return std::nullopt;
    const bool hasTeam = state && state->team;
    // Past this point a lane with a team has a planned match, so the next check only has to choose
    // between the before-match and the idle-lane setting.
    if (hasTeam && state->matchStatus != MatchStatus::planned)
        co_return std::nullopt;
    if (!(hasTeam ? settings.playBeforeMatchStarts : settings.playOnIdleLanes))
        co_return std::nullopt;
    auto resolving = library->resolveFolder(settings.folderPath);
    const QString folder = co_await std::move(resolving);
    auto scanning = library->scan(folder);
    const TvAdFolderScan scan = co_await std::move(scanning);
    Json playlist = buildTvAdPlaylist(settings, scan.files, now());
    if (playlist.empty())
        co_return std::nullopt;
    Json answer = Json::object();
    answer["play"] = true;
    answer["items"] = std::move(playlist);
    // Counts from 0: lane 1 gets 0 and lane 4 gets 3, so lanes sharing a playlist carry different
    // offsets.
    answer["offset"] = lane - 1;
    answer["showLaneNumber"] = settings.showLaneNumber;
    answer["laneNumber"] = lane;
    co_return answer;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // What the composition root hands the domain at start-up.
    velmora::AppEnvironment environment;
    environment.build = velmora::testing::buildSettingsOfThisBuild();
    environment.apply();
    if (argc < 3) {
        std::fprintf(stderr, "usage: tv_page_feeder <control-dir> <logo.png>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // Declared before the server, so it is destroyed after it: the server's callbacks hold a
    // reference to this library.
    TvAdLibrary library(std::chrono::seconds(10), dir + QStringLiteral("/ads"));

    TvDisplayServerCallbacks callbacks;
    callbacks.activeLaneStates = [dir] { return lanesOf(readControl(dir)); };
    callbacks.laneStateById = [dir](const QString& id) -> std::optional<LaneDisplayState> {
        // The asked id is trimmed and case is ignored, so " LANE_3 " finds lane_3. With duplicate
        // ids the first lane wins.
        for (const LaneDisplayState& lane : lanesOf(readControl(dir)))
            if (lane.laneId.toLower() == trimText(id).toLower())
                return lane;
        return std::nullopt;
    };
    callbacks.brandingSettings = [dir] {
        const Json branding = field(readControl(dir), "branding");
        return branding.is_object() ? ClubBrandingSettings::fromJson(branding) : ClubBrandingSettings::defaults();
    };
    callbacks.preferBannerForIdleDisplay = [dir] { return readBool(field(readControl(dir), "preferBanner")); };
    callbacks.adsForLane = [&library, dir](std::optional<LaneDisplayState> state, QString laneId) {
        return adsFor(&library, dir, std::move(state), std::move(laneId));
    };
    callbacks.adAssetFor = [&library](QString id) { return library.assetFor(std::move(id)); };

    TvDisplayServerOptions options;
    options.bindAddress = QHostAddress(QHostAddress::LocalHost);
    options.iconPath = QString::fromLocal8Bit(argv[2]);
    // Port 0 lets the system pick a free port; the PORT line below tells the test which one.
    TvDisplayServer server(0, QStringLiteral("127.0.0.1"), callbacks, options);

    // Runs once app.exec() is spinning: QCoreApplication::exit(1) has no effect before the event
    // loop has started.
    QTimer::singleShot(0, [&server] {
        QCoro::connect(server.initialize(), &server, [&server] {
            if (!server.isListening()) {
                std::fprintf(stderr, "%s\n", qPrintable(server.availabilityMessage().value_or(QString())));
                QCoreApplication::exit(1);
                return;
            }
            std::printf("PORT %d\n", server.port());
            // Standard output to a pipe is buffered in full, so without the flush the test would
            // wait for a line that stays in this process.
            std::fflush(stdout);
        });
    });
    // Never outlives a stuck test run.
    QTimer::singleShot(10 * 60 * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}
