// Bowler import through the store: new bowlers, merges by e-mail, phone and
// name, team texts that find one, several or no teams, a locked roster, and
// the one change record of the whole paste with its exact notes.
#include <gtest/gtest.h>

#include "models/record_support.h"
#include "state/match_store_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const DateTime kToday = DateTime::local(2026, 3, 14, 18, 0);
const QString kOtherLeague = QStringLiteral("league-2");
const QString kDash = QString(QChar(0x2014));

BowlerImportDraft row(int number, const char* first, const char* last, const char* email = "", const char* phone = "",
                      const char* team = "", const char* nickname = "", const char* enrolled = "", const char* sex = "")
{
    BowlerImportDraft d;
    d.rowNumber = number;
    d.firstName = QString::fromUtf8(first);
    d.lastName = QString::fromUtf8(last);
    d.email = QString::fromUtf8(email);
    d.phone = QString::fromUtf8(phone);
    d.team = QString::fromUtf8(team);
    d.nickname = QString::fromUtf8(nickname);
    d.enrollDate = QString::fromUtf8(enrolled);
    d.sex = QString::fromUtf8(sex);
    return d;
}

Player stored(const QString& id, const QString& first, const QString& last)
{
    Player p;
    p.id = id;
    p.firstName = first;
    p.lastName = last;
    p.createdAt = QStringLiteral("2025-01-01T00:00:00.000");
    p.signupDate = QStringLiteral("2025-01-01T00:00:00.000");
    return p;
}

// The match club with a second league whose team 1 is "Strikers", and three
// free agents: one with a phone, one with an e-mail, one inactive.
AppSnapshot importClub()
{
    AppSnapshot s = matchClubSnapshot();
    League other;
    other.id = kOtherLeague;
    other.name = QStringLiteral("Thursday");
    other.clubId = s.club.id;
    s.leagues.insert({other.id, other});
    Team strikers;
    strikers.id = QStringLiteral("team-s");
    strikers.name = QStringLiteral("Strikers");
    strikers.leagueId = kOtherLeague;
    strikers.teamNumber = 1;
    s.teams.insert({strikers.id, strikers});

    Player phoned = stored(QStringLiteral("P0500"), QStringLiteral("Dana"), QStringLiteral("Fox"));
    phoned.phone = QStringLiteral("(555) 123-4567");
    Player mailed = stored(QStringLiteral("P0501"), QStringLiteral("Eve"), QStringLiteral("Stone"));
    mailed.email = QStringLiteral("eve@club.org");
    Player retired = stored(QStringLiteral("P0502"), QStringLiteral("Mary Jo"), QStringLiteral("O'Neil"));
    retired.isActive = false;
    for (const Player& p : {phoned, mailed, retired})
        s.players.insert({p.id, p});
    return s;
}

QString newId(int sequence)
{
    return QStringLiteral("P%1").arg(sequence, 4, 10, QLatin1Char('0'));
}

} // namespace

TEST(BowlerImportStore, AnEmptyPasteCommitsNothing)
{
    MatchStore store(importClub());
    const BowlerImportResult result = runTask(store->importPlayers({}, std::nullopt));
    EXPECT_EQ(result, BowlerImportResult{});
    EXPECT_TRUE(store.fakes.repository->saves.isEmpty());
    EXPECT_TRUE(store.fakes.transport->publishedMutations.isEmpty());
}

TEST(BowlerImportStore, NewMergedAndUnresolvedRowsWithTheirNotes)
{
    TestClock clock(kToday);
    MatchStore store(importClub(), clock);
    const int first = int(store->nextPlayerSequence());

    const BowlerImportResult result = runTask(store->importPlayers(
        {
            row(2, "  ann  ", "van  der-berg", " Ann@Mail.COM ", "", "pin pals", "Annie", "2/30/2024", "F"),
            row(3, "Ann", "Van Der-Berg", "ann@mail.com"),
            row(4, "Dee", "Fox", "", "555.123.4567", "", "Dee-Dee"),
            row(5, "mary jo", "o'neil", "", "", "alley-cats"),
            row(6, "Gus", "Hart", "", "", "1"),
            row(7, "Ivy", "Lane", "", "", "Nowhere"),
            row(8, "Eve", "Other", "EVE@club.org", "", "2"),
        },
        std::nullopt));

    const QString ann = newId(first);
    EXPECT_EQ(result.importedCount, 3);
    EXPECT_EQ(result.assignedCount, 3); // Ann (new), Mary Jo and Eve (merged)
    EXPECT_EQ(result.unassignedCount, 2);
    EXPECT_EQ(
        result.warnings,
        (QStringList{
            QStringLiteral("Row 3: Ann Van Der-Berg matches existing bowler %1 %2 skipped duplicate import.")
                .arg(ann, kDash),
            QStringLiteral("Row 4: Dee Fox matches existing bowler P0500 %1 updated existing record.").arg(kDash),
            QStringLiteral("Row 5: Mary Jo O'Neil matches existing bowler P0502 %1 updated existing record; "
                           "assigned to Alley Cats.")
                .arg(kDash),
            QStringLiteral("Row 6: Team \"1\" matched multiple teams, so the bowler was imported as a free agent."),
            QStringLiteral("Row 7: Team \"Nowhere\" was not found, so the bowler was imported as a free agent."),
            QStringLiteral("Row 8: Eve Other matches existing bowler P0501 %1 assigned to Alley Cats.").arg(kDash),
        }));

    const Player created = store->playerRecords().at(ann);
    EXPECT_EQ(created.firstName, QStringLiteral("Ann"));
    EXPECT_EQ(created.lastName, QStringLiteral("Van Der-Berg"));
    EXPECT_EQ(created.email, QStringLiteral("ann@mail.com"));
    EXPECT_EQ(created.nickname, QStringLiteral("Annie"));
    EXPECT_EQ(created.sex, PlayerSex::female);
    EXPECT_EQ(created.signupDate, QStringLiteral("2024-03-01T00:00:00.000"));
    EXPECT_EQ(created.createdAt, encodeDate(kToday));
    EXPECT_TRUE(store->activeMembershipForPlayerOnTeam(ann, kTeam1).has_value());
    EXPECT_EQ(store->playerRecords().at(newId(first + 1)).signupDate, QStringLiteral("2026-03-14T00:00:00.000"));
    EXPECT_FALSE(store->playerRecords().at(newId(first + 1)).teamId.has_value());
    EXPECT_EQ(store->nextPlayerSequence(), first + 3);

    EXPECT_EQ(store->playerRecords().at(QStringLiteral("P0500")).nickname, QStringLiteral("Dee-Dee"));
    EXPECT_EQ(store->playerRecords().at(QStringLiteral("P0500")).firstName, QStringLiteral("Dana"));
    EXPECT_TRUE(store->playerRecords().at(QStringLiteral("P0502")).isActive);
    EXPECT_TRUE(store->activeMembershipForPlayerOnTeam(QStringLiteral("P0502"), kTeam2).has_value());

    ASSERT_EQ(store.fakes.transport->publishedMutations.size(), 1);
    const SyncMutation& change = store.fakes.transport->publishedMutations[0];
    EXPECT_EQ(change.scope, QStringLiteral("player"));
    EXPECT_EQ(change.action, QStringLiteral("bulk-import"));
    EXPECT_FALSE(change.entityId.has_value());
    EXPECT_EQ(change.payload["count"], 3);
    EXPECT_EQ(change.payload["assignedCount"], 3);
    EXPECT_EQ(change.payload["unassignedCount"], 2);
    EXPECT_EQ(store.fakes.repository->saves.size(), 1);
}

TEST(BowlerImportStore, ALockedRosterTakesNewBowlersButNotExistingOnes)
{
    AppSnapshot club = importClub();
    LeagueMatch playing = liveMatch(QStringLiteral("m1"), 1);
    club.matches.insert({playing.id, playing});
    MatchStore store(club);
    ASSERT_TRUE(store->isTeamRosterLocked(kTeam1));
    const int first = int(store->nextPlayerSequence());

    const BowlerImportResult result = runTask(store->importPlayers(
        {row(2, "Nia", "Cole", "", "", "Pin Pals"), row(3, "Eve", "Stone", "", "", "1 pin pals")}, kLeagueId));

    EXPECT_TRUE(store->activeMembershipForPlayerOnTeam(newId(first), kTeam1).has_value());
    EXPECT_FALSE(store->activeMembershipForPlayerOnTeam(QStringLiteral("P0501"), kTeam1).has_value());
    EXPECT_EQ(result.assignedCount, 1);
    EXPECT_EQ(result.warnings,
              QStringList{QStringLiteral("Row 3: Eve Stone matches existing bowler P0501 %1 team assignment skipped "
                                         "because Pin Pals is locked.")
                              .arg(kDash)});
}

TEST(BowlerImportStore, ASelectedLeagueNarrowsTheTeamsAndTheNote)
{
    AppSnapshot club = importClub();
    Team twin;
    twin.id = QStringLiteral("team-twin");
    twin.name = QStringLiteral("Twins");
    twin.leagueId = kOtherLeague;
    twin.teamNumber = 1;
    club.teams.insert({twin.id, twin});
    MatchStore store(club);

    const BowlerImportResult result = runTask(store->importPlayers(
        {row(2, "Ola", "Berg", "", "", "1"), row(3, "Pia", "Berg", "", "", "1")}, std::optional<QString>(kLeagueId)));
    EXPECT_EQ(result.assignedCount, 2); // team 1 of the selected league
    EXPECT_TRUE(result.warnings.isEmpty());
    const BowlerImportResult other =
        runTask(store->importPlayers({row(2, "Rob", "Berg", "", "", "1")}, std::optional<QString>(kOtherLeague)));
    EXPECT_EQ(other.warnings, QStringList{QStringLiteral("Row 2: Team \"1\" matched multiple teams in the selected "
                                                         "league, so the bowler was imported as a free agent.")});
    EXPECT_EQ(other.unassignedCount, 1);
}
