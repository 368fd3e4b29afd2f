// Presentation mode of one open sheet as a state machine: what each build,
// switch and answer leads to, and what is left for after the frame.
#include <gtest/gtest.h>

#include "models/settings_models.h"
#include "screens/scoring/presentation_mode.h"

using namespace velmora;

namespace {

using Sight = PresentationMode::Sight;
using Toggled = PresentationMode::Toggled;

// Each of the other three sights clears exactly one flag of this one, so a result that differs
// from the roomy case can be traced to that flag alone.
constexpr Sight kRoomy{.capable = true, .available = true, .visible = true};
constexpr Sight kCramped{.capable = true, .available = false, .visible = true};
constexpr Sight kOffScreen{.capable = true, .available = true, .visible = false};
constexpr Sight kPairSheet{.capable = false, .available = true, .visible = true};

// The three flags are plain bools in a row, so a swapped pair still compiles. Fields not set here
// keep the defaults of ApplicationSettings.
ApplicationSettings presentationSettings(bool presentByDefault, bool askMirroring, bool tvAssist)
{
    ApplicationSettings settings;
    settings.defaultPresentationModeEnabled = presentByDefault;
    settings.promptForPresentationModeOnIos = askMirroring;
    settings.presentationTvOutputAssistEnabled = tvAssist;
    return settings;
}

const QString kLane3 = QStringLiteral("http://127.0.0.1:9090/tv/lane_3");
const QString kLane4 = QStringLiteral("http://127.0.0.1:9090/tv/lane_4");

} // namespace

TEST(PresentationTransitions, TheFirstBuildOnScreenTakesTheDefaults)
{
    struct Case {
        const char* name;
        ApplicationSettings settings;
        QList<Sight> builds; // the last one decides
        bool shows;
        bool mode;
        bool tvSheet;
    };
    // The returned layout flag and the stored mode are separate answers: with the default on and a
    // cramped window the mode is on, yet update() returns false and no TV sheet is offered. The
    // last two rows show that a build off screen does not use up the defaults.
    const QList<Case> cases = {
        {"default on", presentationSettings(true, false, true), {kRoomy}, true, true, true},
        {"default on, no assist", presentationSettings(true, false, false), {kRoomy}, true, true, false},
        {"default on, small window", presentationSettings(true, false, true), {kCramped}, false, true, false},
        {"default off", presentationSettings(false, false, true), {kRoomy}, false, false, false},
        {"pair sheet", presentationSettings(true, false, true), {kPairSheet}, false, false, false},
        {"off screen first", presentationSettings(true, false, true), {kOffScreen}, false, false, false},
        {"then on screen", presentationSettings(true, false, true), {kOffScreen, kRoomy}, true, true, true},
    };
    // Every case gets its own PresentationMode, because the defaults apply once per object and a
    // shared one would carry one case into the next.
    for (const Case& c : cases) {
        PresentationMode mode;
        bool shows = false;
        for (const Sight& sight : c.builds)
            shows = mode.update(sight, c.settings, std::nullopt);
        EXPECT_EQ(shows, c.shows) << c.name;
        EXPECT_EQ(mode.state().presentationMode, c.mode) << c.name;
        EXPECT_EQ(mode.takePending(true).showOutputOptions, c.tvSheet) << c.name;
    }

    // Once only: switched off, later builds keep it off.
    PresentationMode mode;
    // These settings still say default on, so the final false shows that switching off outlasts
    // them.
    const ApplicationSettings settings = presentationSettings(true, false, true);
    ASSERT_TRUE(mode.update(kRoomy, settings, std::nullopt));
    EXPECT_EQ(mode.toggle(false, kRoomy, settings), Toggled::done);
    EXPECT_FALSE(mode.update(kRoomy, settings, std::nullopt));
}

TEST(PresentationTransitions, TheMirroringQuestionWaitsForTheScreenAndIsAskedOnce)
{
    // Default off, so the mode can only come on through the answer to the question.
    const ApplicationSettings settings = presentationSettings(false, true, true);
    PresentationMode mode;
    mode.update(kRoomy, settings, std::nullopt);
    ASSERT_TRUE(mode.hasPending());
    // Taking with false empties the pending work but does not count as asking, so the next build
    // on screen queues the question again.
    EXPECT_FALSE(mode.takePending(false).askMirroring) << "off screen when the frame is done";
    EXPECT_FALSE(mode.hasPending());
    mode.update(kRoomy, settings, std::nullopt);
    EXPECT_TRUE(mode.takePending(true).askMirroring) << "a later build asks again";
    mode.update(kRoomy, settings, std::nullopt);
    EXPECT_FALSE(mode.hasPending()) << "asked once";

    // "Turn On": the mode and the "Show on TV" sheet; "Not Now" leaves it off.
    PresentationMode yes = mode;
    // The copy was made after the question had been taken, so both answers start from the same
    // state.
    yes.mirroringAnswered(true, settings);
    EXPECT_TRUE(yes.update(kRoomy, settings, std::nullopt));
    EXPECT_TRUE(yes.takePending(true).showOutputOptions);
    mode.mirroringAnswered(false, settings);
    EXPECT_FALSE(mode.update(kRoomy, settings, std::nullopt));
    EXPECT_FALSE(mode.hasPending());

    PresentationMode pair;
    pair.update(kPairSheet, settings, std::nullopt);
    EXPECT_FALSE(pair.hasPending()) << "pair sheets are never asked";
}

TEST(PresentationTransitions, TheSwitchNeedsRoomAndOffersTheTvSheetOnce)
{
    const ApplicationSettings settings = presentationSettings(false, false, true);
    PresentationMode mode;
    mode.update(kRoomy, settings, std::nullopt);

    // A refusal for lack of room must leave neither the mode nor a queued sheet behind, or the
    // layout could appear unasked once the window grows.
    EXPECT_EQ(mode.toggle(true, kCramped, settings), Toggled::needsMoreSpace);
    EXPECT_FALSE(mode.state().presentationMode);
    EXPECT_FALSE(mode.hasPending());

    EXPECT_EQ(mode.toggle(true, kRoomy, settings), Toggled::done);
    EXPECT_TRUE(mode.update(kRoomy, settings, std::nullopt));
    EXPECT_TRUE(mode.takePending(true).showOutputOptions);
    EXPECT_EQ(mode.toggle(false, kRoomy, settings), Toggled::done);
    EXPECT_FALSE(mode.update(kRoomy, settings, std::nullopt));
    EXPECT_EQ(mode.toggle(true, kRoomy, settings), Toggled::done);
    EXPECT_FALSE(mode.hasPending()) << "off and on again: no second sheet";

    // A sheet offered while off screen is dropped, not kept for later.
    PresentationMode hidden;
    // With default and question both off this build queues nothing, so the sheet dropped below
    // comes from the switch alone.
    hidden.update(kRoomy, settings, std::nullopt);
    hidden.toggle(true, kRoomy, settings);
    EXPECT_FALSE(hidden.takePending(false).showOutputOptions);
    EXPECT_FALSE(hidden.hasPending());

    PresentationMode pair;
    EXPECT_EQ(pair.toggle(true, kPairSheet, settings), Toggled::ignored);
    EXPECT_FALSE(pair.state().presentationMode);
}

TEST(PresentationTransitions, ASmallWindowHidesTheLayoutAndKeepsTheMode)
{
    const ApplicationSettings settings = presentationSettings(true, false, false);
    PresentationMode mode;
    ASSERT_TRUE(mode.update(kRoomy, settings, std::nullopt));
    // The last build had room, so false is a change here. Once the cramped build has run, the same
    // false is no longer one and the call returns false.
    EXPECT_TRUE(mode.roomChanged(false));
    EXPECT_FALSE(mode.update(kCramped, settings, std::nullopt));
    EXPECT_TRUE(mode.state().presentationMode);
    EXPECT_FALSE(mode.roomChanged(false));
    EXPECT_TRUE(mode.update(kRoomy, settings, std::nullopt));
}

TEST(PresentationTransitions, TheTvAddressIsHandedOnOncePerChange)
{
    const ApplicationSettings settings = presentationSettings(false, false, true);
    PresentationMode mode;
    mode.update(kRoomy, settings, std::nullopt);
    EXPECT_FALSE(mode.hasPending()) << "nothing to clear before anything was shown";

    // Each build's address, then what the frame hands on (nothing when unchanged).
    const QList<std::optional<QString>> addresses = {kLane3, kLane3, kLane4, std::nullopt};
    // Two lists are needed because an empty address has two meanings: on the second turn handOn is
    // false and nothing changed, on the fourth handOn is true and the empty address is the order
    // to clear.
    QList<bool> handOn;
    QList<std::optional<QString>> handed;
    for (const std::optional<QString>& address : addresses) {
        mode.update(kRoomy, settings, address);
        // Taking after every build keeps the turns apart, so each entry compares one address with
        // the one handed on before it.
        const PresentationMode::Pending pending = mode.takePending(true);
        handOn << pending.handOn;
        handed << pending.address;
    }
    EXPECT_EQ(handOn, (QList<bool>{true, false, true, true}));
    EXPECT_EQ(handed, (QList<std::optional<QString>>{kLane3, std::nullopt, kLane4, std::nullopt}));
    EXPECT_FALSE(mode.handedOn()) << "cleared last: nothing left to clear when the sheet goes";

    // Two builds before the frame: only the last address goes out.
    mode.update(kRoomy, settings, kLane3);
    // This replaces the lane 3 address that is still waiting, so the frame passes on the latest
    // state and not each step towards it.
    mode.update(kRoomy, settings, kLane4);
    const PresentationMode::Pending pending = mode.takePending(true);
    EXPECT_TRUE(pending.handOn);
    EXPECT_EQ(pending.address, kLane4);
    EXPECT_TRUE(mode.handedOn());
}
