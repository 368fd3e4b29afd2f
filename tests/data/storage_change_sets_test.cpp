// Saves that name what changed instead of handing over the whole club, the
// row-by-row load that builds records straight from their rows, and the
// base64 that sealed rows are read with.
#include <gtest/gtest.h>

#include "data/persistence/local_database.h"
#include "data/persistence/snapshot_row_decoder.h"
#include "data/persistence/sqlite_connection.h"
#include "data/repositories/app_repository.h"
#include "data/security/base64.h"
#include "data/security/record_cipher.h"
#include "storage_club_fixture.h"
#include "storage_test_support.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

using StorageChangeSetsRows = std::vector<std::vector<std::string>>;

// Gives each test its own folder and one key store shared by all databases it opens, so a second
// LocalDatabase can read rows the first one sealed.
class StorageChangeSets : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("velmora.db"); }
    std::shared_ptr<LocalDatabase> makeDb() { return std::make_shared<LocalDatabase>(path(), keys); }
    // Reads the stored text through a separate raw connection, keyed as "kind|id", without opening
    // the sealed payloads.
    std::map<std::string, std::string> payloads()
    {
        RawDb raw(path());
        std::map<std::string, std::string> out;
        for (const auto& row : raw.rows("SELECT kind, id, payload FROM app_entity ORDER BY seq"))
            out[row[0] + "|" + row[1]] = row[2];
        return out;
    }
    // Compares the table now with an earlier payloads() result: "-" marks a row gone, no mark a
    // changed one, "+" a new one. Changed and removed rows come first in key order, the mark not
    // counting for the order; new rows follow in key order. Expected lists must be written in that
    // sequence.
    std::vector<std::string> differences(const std::map<std::string, std::string>& before)
    {
        const auto after = payloads();
        std::vector<std::string> out;
        for (const auto& [id, payload] : before)
            if (!after.count(id))
                out.push_back("-" + id);
            else if (after.at(id) != payload)
                out.push_back(id);
        for (const auto& [id, payload] : after)
            if (!before.count(id))
                out.push_back("+" + id);
        return out;
    }
    // Opens a new LocalDatabase, so the answer comes from the file and not from anything the
    // saving object still remembers.
    std::optional<AppSnapshot> reload()
    {
        auto db = makeDb();
        auto loaded = runTask(db->loadSnapshot());
        runTask(db->close());
        return loaded;
    }

    QTemporaryDir dir;
    std::shared_ptr<InMemoryRecordKeyStore> keys = std::make_shared<InMemoryRecordKeyStore>();
};

// The club starts with matches 0 to 4 and players 0 to 5, so match-2 is a changed row, player-4 a
// removed one and match-40 a new one. The test checks both which rows were touched and that the
// file then loads as the edited club.
TEST_F(StorageChangeSets, WriteExactlyTheNamedRowsAndLoadBackTheSameClub)
{
    AppSnapshot club = makeClub(5, 6);
    auto db = makeDb();
    runTask(db->saveSnapshot(club));
    auto before = payloads();

    // One ball, a removed bowler, a new match, a renamed club.
    changeOneBall(club, 2, 7);
    club.players.erase(QStringLiteral("player-4"));
    const LeagueMatch added = makeFinishedMatch(40);
    club.matches.emplace(added.id, added);
    club.club.name = QStringLiteral("Neue Kegler");
    SnapshotChanges changes;
    changes.upsert(club.matches.at("match-2"));
    changes.remove<Player>(QStringLiteral("player-4"));
    changes.upsert(added);
    // The new name and the nextGeneratedId that changeOneBall raised belong to no single record.
    // They have to be handed over as the root, or the reload would not equal the club.
    changes.setRoot(club);
    // Named but unchanged: costs a comparison, writes nothing.
    changes.upsert(club.teams.at("team-1"));
    runTask(db->saveSnapshotChanges(changes));
    // "_" sorts before the lower-case kinds, which puts the root first; match-40 is last because
    // new rows are gathered in the second loop. team-1 is absent although it was named.
    EXPECT_EQ(differences(before),
              (std::vector<std::string>{"_root|root", "matches|match-2", "-players|player-4", "+matches|match-40"}));
    EXPECT_EQ(reload(), std::optional<AppSnapshot>(club));

    // Nothing named, nothing written; then a whole-snapshot save on top of
    // change-set saves finds nothing left to write.
    before = payloads();
    const int writes = db->snapshotWriteCount();
    runTask(db->saveSnapshotChanges(SnapshotChanges()));
    runTask(db->saveSnapshot(club));
    // The two calls together raise the count by one, while the comparison below shows that no row
    // changed.
    EXPECT_EQ(db->snapshotWriteCount(), writes + 1);
    EXPECT_TRUE(differences(before).empty());
    runTask(db->close());
}

TEST_F(StorageChangeSets, RowsRepeatingAnIdGoWhenTheRecordIsSavedOrRemoved)
{
    // Rows written by an older version: the match m1 three times, the last
    // one wins at load; a player row whose text names another id.
    const AppSnapshot base = makeClub(0, 2);
    auto db = makeDb();
    runTask(db->saveSnapshot(base));
    runTask(db->close());
    // The test seals rows itself, so it needs the same key the database reads with.
    const QByteArray key = *runTask(keys->read());
    const RecordCipher cipher(key);
    // All three texts carry the id m1 but a different team name, "Pinbusters 1" to "Pinbusters 3",
    // which later tells which row was loaded.
    auto matchText = [](int n) {
        LeagueMatch m = makeFinishedMatch(n);
        m.id = QStringLiteral("m1");
        return QByteArray::fromStdString(m.toJson().dump());
    };
    {
        // The second argument of seal names the kind and the row id, "matches|m1#2" for example,
        // not the id inside the text. A row sealed under another name would not match the place it
        // is stored in.
        RawDb raw(path());
        for (const auto& [rowId, n] : std::vector<std::pair<std::string, int>>{{"m1", 1}, {"m1#2", 2}, {"m1#3", 3}})
            raw.rows("INSERT INTO app_entity (kind, id, payload) VALUES ('matches', ?, ?)",
                     {rowId, cipher.seal(matchText(n), QByteArray("matches|") + rowId.c_str()).toStdString()});
        Player stray = base.players.at("player-1");
        stray.id = QStringLiteral("player-9");
        raw.rows("INSERT INTO app_entity (kind, id, payload) VALUES ('players', 'old-row', ?)",
                 {cipher.seal(QByteArray::fromStdString(stray.toJson().dump()), "players|old-row").toStdString()});
    }
    auto again = makeDb();
    AppSnapshot club = *runTask(again->loadSnapshot());
    ASSERT_EQ(club.matches.size(), 1u);
    // The 3 comes from row m1#3, the last of the three inserted.
    EXPECT_EQ(club.matches.at("m1").team1NameSnapshot, QStringLiteral("Pinbusters 3"));
    ASSERT_TRUE(club.players.contains("player-9"));

    auto before = payloads();
    club.matches["m1"].lanePair = 6;
    club.players.erase(QStringLiteral("player-9"));
    SnapshotChanges changes;
    changes.upsert(club.matches.at("m1"));
    changes.remove<Player>(QStringLiteral("player-9"));
    runTask(again->saveSnapshotChanges(changes));
    // The record is written to the row named after it, m1, and its other rows go. Removing
    // player-9 deletes old-row, the row that held it, though that name appears nowhere in the
    // change set.
    EXPECT_EQ(differences(before),
              (std::vector<std::string>{"matches|m1", "-matches|m1#2", "-matches|m1#3", "-players|old-row"}));
    runTask(again->close());
    // If m1#3 had stayed, it would win again at load and bring back lane pair 1 + 3 % 6 = 4 in
    // place of the saved 6.
    EXPECT_EQ(reload(), std::optional<AppSnapshot>(club));
}

// lastLoadStaleRows has three outcomes, each met here: an empty set when the rows are current, a
// filled one naming records to write again, and no value when the load cannot decide.
TEST_F(StorageChangeSets, TheLoadNamesTheRowsAWholeSaveWouldWriteAgain)
{
    const AppSnapshot club = makeClub(3, 4);
    {
        auto db = makeDb();
        runTask(db->saveSnapshot(club));
        runTask(db->close());
    }
    {
        auto db = makeDb();
        ASSERT_TRUE(runTask(db->loadSnapshot()));
        ASSERT_TRUE(db->lastLoadStaleRows());
        EXPECT_TRUE(db->lastLoadStaleRows()->isEmpty()) << "rows as this version writes them";
        runTask(db->close());
    }

    // Rows of older versions: a match without its date (read with the
    // clock's time), a player with a field no longer read, a team in
    // indented text, a player under another row id, a match repeated under a
    // second row that wins at load.
    const RecordCipher cipher(*runTask(keys->read()));
    // An indent of -1 makes dump write compact text; 2 spreads the same values over indented
    // lines.
    auto sealed = [&](const std::string& kind, const std::string& rowId, const Json& json, int indent = -1) {
        return cipher.seal(QByteArray::fromStdString(json.dump(indent)), QByteArray::fromStdString(kind + "|" + rowId))
            .toStdString();
    };
    {
        RawDb raw(path());
        auto update = [&](const std::string& kind, const std::string& id, const Json& json, int indent = -1) {
            raw.rows("UPDATE app_entity SET payload = ? WHERE kind = ? AND id = ?",
                     {sealed(kind, id, json, indent), kind, id});
        };
        auto insert = [&](const std::string& kind, const std::string& rowId, const Json& json) {
            raw.rows("INSERT INTO app_entity (kind, id, payload) VALUES (?, ?, ?)",
                     {kind, rowId, sealed(kind, rowId, json)});
        };
        // The missing date is filled in at load, so the loaded match no longer equals its stored
        // text and counts as stale.
        Json undated = club.matches.at("match-0").toJson();
        undated.erase("date");
        update("matches", "match-0", undated);
        Json withOldField = club.players.at("player-1").toJson();
        withOldField["legacyTeamName"] = "Pinbusters";
        update("players", "player-1", withOldField);
        // The values are unchanged and just the layout differs, so this row is stale by its text
        // alone.
        update("teams", "team-1", club.teams.at("team-1").toJson(), 2);
        Player stray = club.players.at("player-2");
        stray.id = QStringLiteral("player-9");
        insert("players", "old-row", stray.toJson());
        LeagueMatch repeated = club.matches.at("match-1");
        // match-1 was built with lane pair 1 + 1 % 6 = 2. With the second row winning at 6, the
        // text in row match-1 is out of date as well.
        repeated.lanePair = 6;
        insert("matches", "match-1#2", repeated.toJson());
    }
    auto db = makeDb();
    const std::optional<AppSnapshot> loaded = runTask(db->loadSnapshot());
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(db->lastLoadStaleRows());
    const StaleRows& stale = *db->lastLoadStaleRows();
    EXPECT_FALSE(stale.root);
    // Records are listed by their own ids, not by row ids: old-row shows up as player-9, and
    // match-1#2 as match-1.
    EXPECT_EQ(stale.records,
              (QHash<QString, QSet<QString>>{
                  {"matches", {"match-0", "match-1"}}, {"players", {"player-1", "player-9"}}, {"teams", {"team-1"}}}));
    // Exactly the rows a whole save writes.
    const auto before = payloads();
    runTask(db->saveSnapshot(*loaded));
    // Five stale records give seven row changes: four rows rewritten, player-9 added under its own
    // id, and the two rows with foreign ids deleted.
    EXPECT_EQ(differences(before),
              (std::vector<std::string>{"matches|match-0", "matches|match-1", "-matches|match-1#2", "-players|old-row",
                                        "players|player-1", "teams|team-1", "+players|player-9"}));
    runTask(db->close());

    // A row of a kind this version does not read: the load cannot tell.
    {
        // The save above brought the other rows up to date, so the added row alone is what leaves
        // the next load without an answer.
        RawDb raw(path());
        raw.rows("INSERT INTO app_entity (kind, id, payload) VALUES ('future-kind', 'a', ?)",
                 {sealed("future-kind", "a", Json::object())});
    }
    auto again = makeDb();
    ASSERT_TRUE(runTask(again->loadSnapshot()));
    EXPECT_FALSE(again->lastLoadStaleRows());
    runTask(again->close());
}

// The first part checks that waiting change sets share one write, the second that changes from a
// failed write are not lost. Both compare the file with the club in memory at the end.
TEST_F(StorageChangeSets, RepositoryCoalescesChangeSetsAndKeepsThemThroughAFailedWrite)
{
    auto db = makeDb();
    SqliteAppRepository repository(db, std::make_shared<InMemoryLegacyPreferences>());
    AppSnapshot club = makeClub(4, 4);
    runTask(repository.saveSnapshot(club));
    const int writes = db->snapshotWriteCount();

    // Three change sets in one turn: one write of all three, in order.
    SnapshotChanges first, second, third;
    // match-0 is named by the first and the third set, with ball values 1 and 2. The reload can
    // equal the club only if the later value is the one stored.
    changeOneBall(club, 0, 1);
    first.upsert(club.matches.at("match-0"));
    club.matches.erase(QStringLiteral("match-1"));
    second.remove<LeagueMatch>(QStringLiteral("match-1"));
    changeOneBall(club, 0, 2);
    third.upsert(club.matches.at("match-0"));
    third.setRoot(club);
    // All three saves are requested before runTask waits for one of them; waiting after each call
    // would give them no chance to share a write.
    auto a = repository.saveChanges(std::move(first));
    auto b = repository.saveChanges(std::move(second));
    auto c = repository.saveChanges(std::move(third));
    runTask(std::move(a));
    runTask(std::move(b));
    runTask(std::move(c));
    EXPECT_EQ(db->snapshotWriteCount(), writes + 1);
    EXPECT_EQ(reload(), std::optional<AppSnapshot>(club));

    // A write that fails fails its call; its changes are written by the next save.
    {
        RawDb raw(path());
        // match-2 already has a row, so saving it is an UPDATE and meets the trigger, whose ABORT
        // makes SQLite fail the statement.
        raw.exec("CREATE TRIGGER refuse BEFORE UPDATE ON app_entity BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    }
    changeOneBall(club, 2, 9);
    SnapshotChanges failing;
    failing.upsert(club.matches.at("match-2"));
    EXPECT_THROW(runTask(repository.saveChanges(std::move(failing))), SqliteError);
    {
        RawDb raw(path());
        raw.exec("DROP TRIGGER refuse");
    }
    club.club.name = QStringLiteral("After the failure");
    SnapshotChanges next;
    // match-2 is deliberately not named again. Its changed ball can reach the file just from what
    // the repository kept of the failed save.
    next.setRoot(club);
    runTask(repository.saveChanges(std::move(next)));
    // Equal versions mean that nothing requested is still waiting to be written.
    EXPECT_EQ(repository.flushedVersion(), repository.requestedVersion());
    runTask(repository.close());
    EXPECT_EQ(reload(), std::optional<AppSnapshot>(club));
}

// Odd rows are read twice, plain through decodeSnapshotRows and sealed through openAndDecodeRows,
// and both must give the same snapshot. The expected values are thus whatever the whole-snapshot
// reader makes of them.
TEST_F(StorageChangeSets, RowByRowLoadReadsLikeTheWholeSnapshotReader)
{
    // Lenient values and odd shapes, each as the whole-snapshot reader reads it.
    AppSnapshot club = makeClub(1, 2);
    SnapshotRows rows = encodeSnapshotRows(club);
    // team1Id occurs twice, first as a number and then as text, and lanePair is text where a
    // number belongs; both readers must settle on the same result.
    rows["matches"]["match-0"] = R"({"id":"match-0","lanePair":"0x3","gameSets":[],"status":"finished?",)"
                                 R"("team1Id":7,"team1Id":"t-last","scoringLaneNumber":-0,"date":"d"})";
    // The jersey number is 2 to the power of 64, one more than an unsigned 64-bit integer holds,
    // and the name has a character of two UTF-8 bytes.
    rows["players"]["p-big"] = R"({"id":"p-big","jerseyNumber":18446744073709551616,"firstName":"Zoë",)"
                               R"("createdAt":"2026-01-01T10:00:00.000","signupDate":"2026-01-01T10:00:00.000"})";
    // The row id differs from the id in the text, which is what the alias check below looks for.
    rows["teams"].emplace("weird-kind-row", R"({"id":"x","createdAt":"2026-01-01T10:00:00.000"})");
    rows["_root"]["root"] = R"({"schemaVersion":"12","matches":5,"club":{"name":"Bahn \u00e9"}})";
    rows["future-kind"].emplace("a", "not json at all");

    SnapshotRows sealed;
    const QByteArray key = RecordCipher::newKey();
    const RecordCipher cipher(key);
    for (const auto& [kind, kindRows] : rows)
        for (const auto& [id, text] : kindRows)
            sealed[kind].emplace(id, cipher.seal(text, rowBinding(kind, id)));
    const DecodedSnapshotRows decoded = openAndDecodeRows(sealed, key);
    ASSERT_TRUE(decoded.snapshot.has_value());
    EXPECT_EQ(*decoded.snapshot, decodeSnapshotRows(rows));
    EXPECT_TRUE(decoded.failed.empty());
    // A row of an unknown kind is unsealed and handed back as bytes without being parsed, so text
    // that is not JSON does no harm there.
    EXPECT_EQ(decoded.plain.at("future-kind").at("a"), QByteArray("not json at all"));
    // Aliases lead from the record id to the row that held it: x was read from weird-kind-row.
    EXPECT_EQ(decoded.aliases.value("teams").values("x"), QStringList({"weird-kind-row"}));

    // Bytes that are not UTF-8 make a sealed row malformed (set aside), bad
    // JSON fails the load, a list where a record belongs is a type error.
    struct Case {
        const char* name;
        QByteArray text;
        const char* failure; // nullptr: the decode throws
    };
    // The byte 0xFF cannot occur in UTF-8. The other two texts are valid UTF-8 and get past that
    // check, one being cut off and one an array.
    for (const Case& c :
         {Case{"not utf-8", QByteArray("{\"id\":\"\xff\"}"), "value is malformed: Invalid UTF-8 bytes"},
          Case{"bad json", QByteArray("{\"id\":"), nullptr}, Case{"list", QByteArray("[1]"), nullptr}}) {
        SCOPED_TRACE(c.name);
        SnapshotRows one = sealed;
        // Sealed properly for its place, so the row opens and the failure comes from its content,
        // not from the cipher.
        one["matches"]["match-0"] = cipher.seal(c.text, "matches|match-0");
        if (c.failure) {
            const DecodedSnapshotRows out = openAndDecodeRows(one, key);
            ASSERT_EQ(out.failed.size(), 1u);
            EXPECT_EQ(out.firstFailure, QString::fromLatin1(c.failure));
            // The snapshot is still delivered, without the row that was set aside.
            EXPECT_FALSE(out.snapshot->matches.contains("match-0"));
        } else {
            EXPECT_ANY_THROW(openAndDecodeRows(one, key));
        }
    }
}

TEST(StorageBase64, RoundTripsAndRefusesWhatIsNotBase64)
{
    // Sizes 0 to 69 meet each remainder of a division by 3, so endings with none, one and two "="
    // all occur. Qt's own encoder is the reference.
    for (int size = 0; size < 70; ++size) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            bytes[i] = char(i * 37 + size);
        // The bytes step by 37 and wrap at 256; as 37 is odd, no value repeats within a buffer
        // this short.
        const QByteArray text = base64Encode(bytes);
        EXPECT_EQ(text, bytes.toBase64());
        QByteArray back;
        ASSERT_TRUE(base64Decode(text.constData(), text.size(), back));
        EXPECT_EQ(back, bytes);
        const QByteArray url = base64Encode(bytes, Base64Alphabet::url);
        EXPECT_EQ(url, bytes.toBase64(QByteArray::Base64UrlEncoding));
    }
    QByteArray out;
    const Base64DecodeRules strict{Base64Alphabet::url, false, true};
    struct Case {
        const char* text;
        bool standard;
        bool strictUrl;
    };
    // Four characters carry three bytes, so "Q" alone is less than one byte. In "QUI=" the last
    // letter is 8, binary 001000, and its two spare bits are zero; in "QUJ=" it is 9, binary
    // 001001, with a spare bit set. The strict rules refuse that and also missing padding, while
    // the default rules accept both.
    for (const Case& c :
         {Case{"QUJD", true, true}, Case{"QUI", true, false}, Case{"QUI=", true, true}, Case{"QUJ=", true, false},
          Case{"Q", false, false}, Case{"QU=I", false, false}, Case{"QUI==", false, false}, Case{"QU\nI", false, false},
          Case{"-_8=", false, true}, Case{"+/8=", true, false}, Case{"", true, true}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base64Decode(c.text, qsizetype(std::strlen(c.text)), out), c.standard);
        EXPECT_EQ(base64Decode(c.text, qsizetype(std::strlen(c.text)), out, strict), c.strictUrl);
    }
}

} // namespace
