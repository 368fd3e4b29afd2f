// What a tablet republishes of its state and what the admin's host takes of
// a republish follow one rule: the table's cases run through the rule
// itself, a real tablet transport (what it sends) and a real host (what it
// keeps).
#include <gtest/gtest.h>

#include "data/lan_test_peers.h"
#include "data/sync/match_write_access.h"

using namespace velmora;
using namespace velmora::lantest;

namespace {

const QString kSender = QStringLiteral("tab-A");
const QString kOther = QStringLiteral("tab-B");
// Marks the arriving copy. The copies built by `held` keep the name `pairMatch` gives them, so
// finding this name in the host's store shows that the republish was written there.
const QString kRepublished = QStringLiteral("as republished");

enum class Owner { none, sender, other };
// Ownership of the host's copy. `absent` means the host has no such match at all, while `none`
// means it has one that nobody owns; the pair cases need the two kept apart.
enum class Held { absent, none, sender, other };

struct Case {
    const char* id;
    ScorecardMode mode;
    Owner owner;
    Held held;
    // Expected answer from the arriving match alone, which is all the tablet can judge by.
    bool sent;
    // Expected answer once the host's own copy is weighed too. In "pair-own-held-free" the sender
    // owns its copy, so it is sent, but the host's copy has no owner, so it is not taken.
    bool taken;
};

// Each id doubles as the match id and as the key in the state maps, so it must be unique: a
// repeated id would overwrite the earlier case.
const QList<Case> kCases{
    {"single-free", ScorecardMode::single, Owner::none, Held::absent, true, true},
    {"single-other", ScorecardMode::single, Owner::other, Held::absent, true, true},
    {"single-held-by-other", ScorecardMode::single, Owner::sender, Held::other, true, true},
    {"pair-own-new", ScorecardMode::pair, Owner::sender, Held::absent, true, true},
    {"pair-own-held-own", ScorecardMode::pair, Owner::sender, Held::sender, true, true},
    {"pair-own-held-free", ScorecardMode::pair, Owner::sender, Held::none, true, false},
    {"pair-own-held-other", ScorecardMode::pair, Owner::sender, Held::other, true, false},
    {"pair-free", ScorecardMode::pair, Owner::none, Held::absent, false, false},
    {"pair-free-held-own", ScorecardMode::pair, Owner::none, Held::sender, false, false},
    {"pair-other", ScorecardMode::pair, Owner::other, Held::other, false, false},
    {"pair-other-held-own", ScorecardMode::pair, Owner::other, Held::sender, false, false},
};

std::optional<QString> ownerId(Owner owner)
{
    switch (owner) {
    case Owner::sender: return kSender;
    case Owner::other: return kOther;
    case Owner::none: break;
    }
    return std::nullopt;
}

// The tablet's copy, on its lanes.
LeagueMatch arriving(const Case& c)
{
    LeagueMatch match = pairMatch(QString::fromLatin1(c.id), 1, ownerId(c.owner));
    // The owner is set in single mode as well, so "single-other" shows that another tablet's
    // ownership does not hold back a single scorecard.
    match.scorecardModeAtStart = c.mode;
    match.team1NameSnapshot = kRepublished;
    return match;
}

// The host's copy before the republish.
std::optional<LeagueMatch> held(const Case& c)
{
    if (c.held == Held::absent)
        return std::nullopt;
    // `Held::none` falls through to the last arm and gives a match without an owner; `absent` has
    // already returned above.
    LeagueMatch match = pairMatch(QString::fromLatin1(c.id), 1,
                                  ownerId(c.held == Held::sender  ? Owner::sender
                                          : c.held == Held::other ? Owner::other
                                                                  : Owner::none));
    match.scorecardModeAtStart = c.mode;
    return match;
}

// Holds every case, including those the tablet must not send. The real tablet has to filter it,
// and the raw tablet later sends it unfiltered.
AppSnapshot tabletState()
{
    AppSnapshot state = AppSnapshot::empty();
    state.devices[kSender] = tabletDevice(kSender, {1});
    state.devices[kOther] = tabletDevice(kOther, {2}, {3, 4});
    for (const Case& c : kCases)
        state.matches[QString::fromLatin1(c.id)] = arriving(c);
    return state;
}

} // namespace

TEST(RepublishRule, TheTabletSendsAndTheHostTakesWhatTheRuleSays)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.id);
        const LeagueMatch match = arriving(c);
        const std::optional<LeagueMatch> copy = held(c);
        EXPECT_EQ(match_writes::republishCarriesMatch(match, kSender), c.sent);
        // A null pointer stands for a host without a copy. With `Held::absent` the answer
        // therefore equals the one above, as "pair-own-new" shows with true for both.
        EXPECT_EQ(match_writes::republishCarriesMatch(match, kSender, copy ? &*copy : nullptr), c.taken);
        // A sender without an id owns no pair scorecard.
        if (c.mode == ScorecardMode::pair) {
            EXPECT_FALSE(match_writes::republishCarriesMatch(match, QStringLiteral("  ")));
        }
    }
    EXPECT_TRUE(match_writes::republishCarriesDevice(tabletDevice(kSender, {1}), kSender));
    EXPECT_FALSE(match_writes::republishCarriesDevice(tabletDevice(kOther, {2}), kSender));
    // The ids are equal here, but both are empty, so a plain comparison would wrongly accept the
    // device.
    EXPECT_FALSE(match_writes::republishCarriesDevice(tabletDevice(QString(), {2}), QString()));

    LanTestNetwork net;

    // What a real tablet puts on the wire.
    {
        // Scoped to this block because the real host further down needs the same port.
        RawHost rawHost(net.syncPort);
        RecordingClubBinding tabletStore{kSender, DeviceMode::scorekeeper};
        tabletStore.hostAddress = QStringLiteral("127.0.0.1");
        tabletStore.ownSecret = QStringLiteral("secret-A");
        tabletStore.state = tabletState();
        LanClubTransport tablet(net.config(LanTransportRole::client));
        ASSERT_EQ(run(tablet.initialize(tabletStore)), std::nullopt);
        ASSERT_TRUE(rawHost.accept());
        ASSERT_TRUE(rawHost.acknowledge(QStringLiteral("secret-A")));
        // The tablet must have accepted the host's acknowledgement before the republish is asked
        // for.
        ASSERT_TRUE(waitUntil([&] { return tablet.hostProven(); }));
        ASSERT_EQ(run(tablet.republishOwnedState(tabletStore.state)), std::nullopt);
        std::optional<Json> republish;
        // Skips envelopes of other types. An empty result also ends the loop, and the assertion
        // after it turns that into a failure.
        while ((republish = rawHost.nextEnvelope()) && envelopeText(*republish, "type") != QLatin1String("republish")) {
        }
        ASSERT_TRUE(republish.has_value());
        QStringList sent;
        for (const Json& match : (*republish)["snapshot"]["matches"])
            sent.append(envelopeText(match, "id"));
        QStringList devices;
        for (const Json& device : (*republish)["snapshot"]["devices"])
            devices.append(envelopeText(device, "id"));
        // Compares in both directions: a match missing from the wire fails, and so does one that
        // should have stayed behind.
        for (const Case& c : kCases)
            EXPECT_EQ(sent.contains(QString::fromLatin1(c.id)), c.sent) << c.id;
        EXPECT_EQ(devices, QStringList{kSender});
        run(tablet.close());
    }

    // What a real host keeps of a republish that carries every case.
    {
        RecordingClubBinding hostStore{QStringLiteral("admin-1"), DeviceMode::admin};
        hostStore.state.devices[kSender] = tabletDevice(kSender, {1});
        hostStore.state.devices[kOther] = tabletDevice(kOther, {2}, {3, 4});
        hostStore.pairedSecrets = {{kSender, QStringLiteral("secret-A")}};
        // Cases marked `absent` add nothing, so the host meets those matches for the first time in
        // the republish.
        for (const Case& c : kCases)
            if (const std::optional<LeagueMatch> copy = held(c))
                hostStore.state.matches[copy->id] = *copy;
        LanClubTransport host(net.config(LanTransportRole::host));
        ASSERT_EQ(run(host.initialize(hostStore)), std::nullopt);
        RawTablet tablet(net.syncPort);
        ASSERT_TRUE(tablet.handshake(kSender, QStringLiteral("secret-A"), QDateTime::currentSecsSinceEpoch()));
        ASSERT_TRUE(tablet.nextOfType("snapshot").has_value());
        Json envelope = typedEnvelope("republish");
        // The raw tablet sends the whole state without applying the rule, so cases with `sent`
        // false reach the host too and its own check must refuse them.
        envelope["snapshot"] = lan_records::snapshotToTransportJson(tabletState());
        tablet.sendSealed(envelope);
        // The store is read directly below, so the host must have finished the batch first.
        ASSERT_TRUE(waitUntil([&] { return hostStore.batchesEnded == 1; }));
        for (const Case& c : kCases) {
            const auto it = hostStore.state.matches.find(QString::fromLatin1(c.id));
            // A match that is missing and one still under its old name both count as not taken.
            // "pair-free" is the first kind, "pair-own-held-other" the second.
            const bool taken = it != hostStore.state.matches.end() && it->second.team1NameSnapshot == kRepublished;
            EXPECT_EQ(taken, c.taken) << c.id;
        }
        EXPECT_EQ(hostStore.state.devices.at(kOther).assignedLanePairs, QList<int>{2});
        run(host.close());
    }
}
