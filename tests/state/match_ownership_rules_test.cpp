// Who may edit, take over, release, delete and claim a match, as a table.
#include <gtest/gtest.h>

#include "state/match_ownership_rules.h"

using namespace velmora;
using namespace velmora::match_ownership;

namespace {

const QString kHost = QStringLiteral("host");
const QString kTabletA = QStringLiteral("tablet-a");
const QString kTabletB = QStringLiteral("tablet-b");
const QString kAdmin = QStringLiteral("admin");

LeagueMatch matchOwnedBy(std::optional<QString> owner, ScorecardMode mode = ScorecardMode::pair,
                         MatchStatus status = MatchStatus::inProgress)
{
    LeagueMatch m;
    m.id = QStringLiteral("m1");
    m.ownerDeviceId = owner;
    m.scorecardModeAtStart = mode;
    m.status = status;
    return m;
}

Viewer viewer(const QString& id, DeviceMode mode, std::optional<QString> host, bool access = true)
{
    return Viewer{id, mode, host, access};
}

struct RightsCase {
    const char* name;
    LeagueMatch match;
    Viewer viewer;
    bool edit, takeOver, release, remove;
    Claim claim;
};

} // namespace

TEST(MatchOwnershipRules, RightsWithAndWithoutSessionHost)
{
    const auto scorer = DeviceMode::scorekeeper;
    const auto admin = DeviceMode::admin;
    const RightsCase cases[] = {
        {"no host, unowned", matchOwnedBy(std::nullopt), viewer(kAdmin, admin, std::nullopt), true, false, false, true,
         Claim::claim},
        {"no host, owned by another: nothing is locked", matchOwnedBy(kTabletA), viewer(kTabletB, scorer, std::nullopt),
         true, false, false, true, Claim::takeOver},
        {"host, unowned pair", matchOwnedBy(std::nullopt), viewer(kTabletB, scorer, kHost), true, false, false, true,
         Claim::claim},
        {"host, owned by A, scorer B", matchOwnedBy(kTabletA), viewer(kTabletB, scorer, kHost), false, true, false,
         false, Claim::takeOver},
        {"host, owned by A, admin not host", matchOwnedBy(kTabletA), viewer(kAdmin, admin, kHost), false, false, false,
         false, Claim::refused},
        {"host, owned by A, the host itself", matchOwnedBy(kTabletA), viewer(kHost, admin, kHost), true, true, true,
         true, Claim::takeOver},
        {"host, owned by A (blanks around), A itself", matchOwnedBy(QStringLiteral(" tablet-a ")),
         viewer(kTabletA, scorer, kHost), true, false, true, true, Claim::refused},
        {"host, single scorecard owned by A, scorer B", matchOwnedBy(kTabletA, ScorecardMode::single),
         viewer(kTabletB, scorer, kHost), true, false, false, false, Claim::takeOver},
        {"completed, owned by this device", matchOwnedBy(kAdmin, ScorecardMode::pair, MatchStatus::completed),
         viewer(kAdmin, admin, kHost), false, false, true, true, Claim::refused},
        {"host, owner blank counts as unowned", matchOwnedBy(QStringLiteral("  ")), viewer(kAdmin, admin, kHost), true,
         false, false, true, Claim::claim},
        {"no lane access", matchOwnedBy(kTabletB), viewer(kTabletB, scorer, kHost, false), false, false, false, false,
         Claim::refused},
    };
    for (const RightsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(canEdit(c.match, c.viewer), c.edit);
        EXPECT_EQ(canTakeOver(c.match, c.viewer), c.takeOver);
        EXPECT_EQ(canRelease(c.match, c.viewer), c.release);
        EXPECT_EQ(canDelete(c.match, c.viewer), c.remove);
        EXPECT_EQ(claimFor(c.match, c.viewer), c.claim);
    }
}

TEST(MatchOwnershipRules, OwnerLabels)
{
    ClubDevice tablet;
    tablet.id = kTabletA;
    tablet.name = QStringLiteral("Lane 1-2 Tablet");
    EXPECT_EQ(ownerLabel(tablet, viewer(kTabletA, DeviceMode::scorekeeper, kHost)),
              QStringLiteral("Lane 1-2 Tablet (This Device)"));
    EXPECT_EQ(ownerLabel(tablet, viewer(kAdmin, DeviceMode::admin, kHost)), QStringLiteral("Lane 1-2 Tablet"));
    EXPECT_EQ(ownerLabel(std::nullopt, viewer(kAdmin, DeviceMode::admin, kHost)), QStringLiteral("Unclaimed"));
    EXPECT_EQ(ownerLabel(std::nullopt, viewer(kAdmin, DeviceMode::admin, std::nullopt)), QStringLiteral("Local only"));
}
