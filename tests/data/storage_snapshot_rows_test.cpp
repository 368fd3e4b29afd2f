// The snapshot as sealed entity rows: changed-row writes, the encoder that
// skips unchanged records, legacy migration and the set-aside of rows that
// do not open.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <cstring>
#include <memory>

#include "data/persistence/fast_json.h"
#include "data/persistence/local_database.h"
#include "data/security/record_cipher.h"
#include "storage_club_fixture.h"
#include "storage_test_support.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Checks how a snapshot becomes one sealed row per record in a database file, and how those rows
// turn back into a snapshot. Tests save through one database instance, close it, inspect or alter
// the file with a raw connection, and load through a new instance that shares the key store.
// Sealed payloads start with "R1." and are bound to their kind and id, so a row that was swapped,
// damaged or sealed under another key can be told from a good one. Such rows move to a separate
// table, while a row that opens but cannot be parsed fails the load. The plain row encoding and
// the fast JSON parser are also tested, without a database.
class StorageSnapshotRows : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("velmora.db"); }
    // Rows set aside are stamped with the database's clock.
    std::unique_ptr<LocalDatabase> makeDb()
    {
        // A fixed clock lets the key-loss test compare the set-aside time with an exact string.
        return std::make_unique<LocalDatabase>(path(), keys, DatabaseLockWarning{},
                                               WallClock([] { return DateTime::utc(2026, 3, 5, 19, 4, 9, 120); }));
    }
    Rows entityRows()
    {
        RawDb raw(path());
        // Ordered by seq, the order in which rows were first written, and not by kind or id.
        return raw.rows("SELECT kind, id, payload FROM app_entity ORDER BY seq");
    }
    std::map<std::string, std::string> payloadsById()
    {
        std::map<std::string, std::string> out;
        // Joins kind and id with a bar, since an id need only be unique within its kind.
        for (const auto& row : entityRows())
            out[row[0] + "|" + row[1]] = row[2];
        return out;
    }
    void writeLegacy(const std::string& table, const std::string& text)
    {
        RawDb raw(path());
        if (table == "app_snapshot") {
            raw.rows("INSERT INTO app_snapshot VALUES (1, 12, ?, 't')", {text});
        } else {
            // Cuts the text into two pieces and inserts the second one first, so a reader that
            // joined the pieces in insertion order, not by their index, would get broken text.
            const std::size_t half = text.size() / 2;
            raw.rows("INSERT INTO app_snapshot_chunk VALUES (1, 1, ?)", {text.substr(half)});
            raw.rows("INSERT INTO app_snapshot_chunk VALUES (1, 0, ?)", {text.substr(0, half)});
        }
    }
    void createEmptyDatabase()
    {
        auto db = makeDb();
        // Any call that opens the file will do: it creates the tables, which the raw inserts of
        // the tests need. Closing then leaves the file to the raw connection.
        runTask(db->pendingSyncCount());
        runTask(db->close());
    }

    QTemporaryDir dir;
    std::shared_ptr<InMemoryRecordKeyStore> keys = std::make_shared<InMemoryRecordKeyStore>();
};

TEST(StorageRowFormat, RowIdsRepeatsRootAndDecode)
{
    Json snapshot = AppSnapshot::empty().toJson();
    snapshot["matches"] =
        Json::array({Json{{"id", "m1"}, {"n", 1}}, Json{{"id", "m1"}, {"n", 2}}, Json{{"id", "m1"}, {"n", 3}}});
    // A missing id and a null id both count as the empty id. The three players therefore repeat
    // one another and get the row ids "", "#2" and "#3".
    snapshot["players"] = Json::array({Json{{"n", 1}}, Json{{"id", nullptr}, {"n", 2}}, Json{{"n", 3}}});
    // An id that is a number is turned into text, so 7 becomes the row id "7".
    snapshot["teams"] = Json::array({Json{{"id", 7}}});
    const SnapshotRows rows = encodeSnapshotJsonRows(snapshot);

    QStringList kinds;
    for (const auto& [kind, _] : rows)
        kinds << kind;
    // Kinds without records are still listed, here devices and leagues among others, and the root
    // comes last.
    EXPECT_EQ(kinds,
              QStringList({"devices", "leagues", "teams", "players", "memberships", "matchups", "matches", "_root"}));
    QStringList matchIds, playerIds;
    for (const auto& [id, _] : rows.at("matches"))
        matchIds << id;
    for (const auto& [id, _] : rows.at("players"))
        playerIds << id;
    EXPECT_EQ(matchIds, QStringList({"m1", "m1#2", "m1#3"}));
    EXPECT_EQ(playerIds, QStringList({"", "#2", "#3"}));
    EXPECT_TRUE(rows.at("teams").contains("7"));
    // The suffix belongs to the row id alone. The record's own text keeps the id "m1", so decoding
    // gives back the record as it was.
    EXPECT_EQ(rows.at("matches").at("m1#2"), QByteArray("{\"id\":\"m1\",\"n\":2}"));
    const Json root = Json::parse(rows.at("_root").at("root").toStdString());
    // The root row holds what is left of the snapshot once the record lists are taken out, so a
    // changed match does not touch it.
    EXPECT_FALSE(root.contains("matches"));
    EXPECT_TRUE(root.contains("tvAdSettings"));

    const Json decoded = decodeSnapshotRowsToJson(rows);
    EXPECT_EQ(decoded["matches"].size(), 3u);
    EXPECT_EQ(decoded["matches"][2]["n"], 3);
    EXPECT_EQ(decoded["schemaVersion"], 13);
}

TEST(StorageRowFormat, MemoEncoderGivesExactlyThePlainRows)
{
    // One encoder serves all the steps below, so each step runs with what it remembers from the
    // step before. The plain encoder has no such memory and gives the expected rows.
    SnapshotRowEncoder encoder;
    AppSnapshot club = makeClub(6, 10);
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        const SnapshotRows fast = encoder.encode(club);
        const SnapshotRows plain = encodeSnapshotRows(club);
        ASSERT_EQ(fast.size(), plain.size());
        for (const auto& [kind, kindRows] : plain) {
            const RowTexts& other = fast.at(kind);
            ASSERT_EQ(other.size(), kindRows.size()) << kind.toStdString();
            // Both maps are walked side by side, so the order of the rows must agree as well as
            // their ids and texts.
            auto it = other.begin();
            for (const auto& [id, text] : kindRows) {
                EXPECT_EQ(it->first, id);
                EXPECT_EQ(it->second, text);
                ++it;
            }
        }
    };
    check("first");
    changeOneBall(club, 3, 7);
    check("one ball");
    club.matches.erase(QStringLiteral("match-5"));
    club.players[QStringLiteral("player-2")].nickname = QStringLiteral("Lefty");
    club.club.name = QStringLiteral("Renamed");
    check("removed, renamed");
    LeagueMatch again = makeFinishedMatch(5);
    club.matches.emplace(again.id, again);
    check("re-added at the end");
    // A record whose map key differs from its id still encodes by its id.
    LeagueMatch twin = makeFinishedMatch(1);
    // The club already holds a match with this id, so two records now claim one row id and the
    // encoder has to number the repeat just as the plain one does.
    club.matches.emplace(QStringLiteral("other-key"), twin);
    check("repeated id");
}

TEST_F(StorageSnapshotRows, SaveWritesOnlyWhatChangedAndLoadsItBack)
{
    AppSnapshot club = makeClub(6, 20);
    auto db = makeDb();
    runTask(db->saveSnapshot(club));
    const auto first = payloadsById();
    // The rows add up to 91: 6 matches, 20 and 20 that follow the second argument, 4 leagues, 40
    // teams and the root.
    EXPECT_EQ(first.size(), 6u + 20u + 20u + 4u + 40u + 1u);
    for (const auto& [id, payload] : first)
        EXPECT_EQ(payload.rfind("R1.", 0), 0u) << id;

    // The same snapshot again: nothing sealed, nothing written.
    runTask(db->saveSnapshot(club));
    EXPECT_EQ(payloadsById(), first);

    // One match removed, one bowler added, one league renamed.
    club.matches.erase(QStringLiteral("match-2"));
    // A copy of an existing player under a new id, so that the save has exactly one row to insert.
    Player newcomer = club.players.begin()->second;
    newcomer.id = QStringLiteral("player-new");
    club.players.emplace(newcomer.id, newcomer);
    club.leagues[QStringLiteral("league-1")].name = QStringLiteral("Friday League");
    runTask(db->saveSnapshot(club));
    const auto second = payloadsById();
    // Collects the rows that were changed or removed by their plain name, then the added ones with
    // a plus sign. The maps are sorted, so the expected list has a fixed order.
    std::vector<std::string> differences;
    for (const auto& [id, payload] : first)
        if (!second.count(id) || second.at(id) != payload)
            differences.push_back(id);
    for (const auto& [id, payload] : second)
        if (!first.count(id))
            differences.push_back("+" + id);
    // The root row is missing from this list on purpose: adding, removing or renaming records
    // leaves its text as it was.
    EXPECT_EQ(differences, (std::vector<std::string>{"leagues|league-1", "matches|match-2", "+players|player-new"}));
    runTask(db->close());

    // A new instance reads the rows (the key store is shared, like secure storage).
    auto reopened = makeDb();
    const std::optional<AppSnapshot> loaded = runTask(reopened->loadSnapshot());
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, club);
    EXPECT_FALSE(reopened->lastLoadSetAsideUnreadable());
    runTask(reopened->close());
}

TEST_F(StorageSnapshotRows, EntitiesComeBackInTheOrderTheirRowsWereFirstWritten)
{
    AppSnapshot club = makeClub(3, 3);
    auto db = makeDb();
    runTask(db->saveSnapshot(club));
    // Reorder the map: rows keep their places.
    RecordMap<LeagueMatch> reversed;
    // The records themselves stay equal and only their order in the map is turned round, so the
    // second save finds no changed text.
    for (auto it = club.matches.rbegin(); it != club.matches.rend(); ++it)
        reversed.emplace(it->first, it->second);
    club.matches = reversed;
    runTask(db->saveSnapshot(club));
    runTask(db->close());
    auto reopened = makeDb();
    const auto loaded = runTask(reopened->loadSnapshot());
    QStringList order;
    for (const auto& [id, _] : loaded->matches)
        order << id;
    // The order comes from the rows of the first save, not from the reversed map that was saved
    // last.
    EXPECT_EQ(order, QStringList({"match-0", "match-1", "match-2"}));
    runTask(reopened->close());
}

TEST_F(StorageSnapshotRows, RowsStoredInTheClearAreSealedAtLoad)
{
    createEmptyDatabase();
    const AppSnapshot club = makeClub(2, 2);
    {
        RawDb raw(path());
        // Inserts the encoder's plain text directly, without a seal, to get rows that lack the
        // "R1." prefix.
        for (const auto& [kind, kindRows] : encodeSnapshotRows(club))
            for (const auto& [id, text] : kindRows)
                raw.rows("INSERT INTO app_entity (kind, id, payload) VALUES (?, ?, ?)",
                         {kind.toStdString(), id.toStdString(), text.toStdString()});
        raw.exec("INSERT INTO paired_devices VALUES ('tablet-1', 'club-fixture', 'clear-secret', 't')");
    }
    auto db = makeDb();
    EXPECT_EQ(runTask(db->loadSnapshot()), std::optional<AppSnapshot>(club));
    // The caller gets the secret as it was stored, while the check at the end shows that the file
    // now holds it sealed.
    EXPECT_EQ(runTask(db->loadPairedDevice("tablet-1"))->secret, "clear-secret");
    runTask(db->close());
    for (const auto& row : entityRows())
        EXPECT_EQ(row[2].rfind("R1.", 0), 0u) << row[0] << "|" << row[1];
    RawDb raw(path());
    EXPECT_EQ(raw.scalar("SELECT substr(secret, 1, 3) FROM paired_devices"), "R1.");
}

TEST_F(StorageSnapshotRows, LegacySnapshotTextMigratesOnce)
{
    AppSnapshot club = makeClub(1, 2);
    club.club.address = QString(600000, QLatin1Char('a')); // long enough for three pieces
    const std::string text = club.toJson().dump();
    // The limit is 524288 bytes, which the address of 600000 letters passes by itself.
    ASSERT_GT(text.size(), 2u * 262144u);

    struct Case {
        const char* name;
        bool chunked;
        bool single;
    };
    for (const Case& c : {Case{"single", false, true}, Case{"chunked", true, false}, Case{"both", true, true}}) {
        SCOPED_TRACE(c.name);
        // The file and its write-ahead log go together, so that each case starts with nothing on
        // disk from the case before.
        QFile::remove(path());
        QFile::remove(path() + "-wal");
        createEmptyDatabase();
        // When both forms exist the single row gets a stale club. The load must still give the
        // full one, which proves that the pieces win over the single row.
        if (c.single)
            writeLegacy("app_snapshot", c.chunked ? std::string("{\"club\":{\"name\":\"stale\"}}") : text);
        if (c.chunked)
            writeLegacy("app_snapshot_chunk", text);
        auto db = makeDb();
        EXPECT_EQ(runTask(db->loadSnapshot()), std::optional<AppSnapshot>(club));
        runTask(db->close());
        RawDb raw(path());
        // Both counts are strings, so the plus joins them: two empty tables give "00", not 0.
        EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM app_snapshot")
                      + raw.scalar("SELECT COUNT(*) FROM app_snapshot_chunk"),
                  "00");
        EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM app_entity WHERE payload NOT LIKE 'R1.%'"), "0");
        EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM app_entity"), "50"); // 4 leagues, 40 teams, 2+2, 1 match, root
    }
}

TEST_F(StorageSnapshotRows, BlankOrBrokenLegacyTextChangesNothing)
{
    createEmptyDatabase();
    writeLegacy("app_snapshot", "  \n ");
    auto db = makeDb();
    // Blank text counts as no snapshot at all. It is not an error and not unreadable data, and the
    // row is left where it was.
    EXPECT_FALSE(runTask(db->loadSnapshot()).has_value());
    EXPECT_FALSE(db->lastLoadSetAsideUnreadable());
    runTask(db->close());
    {
        RawDb raw(path());
        EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM app_snapshot"), "1");
        // The new text is valid JSON but a list where an object is needed, so the load fails on
        // the type and not in the parser.
        raw.exec("UPDATE app_snapshot SET payload = '[1, 2]'");
    }
    auto again = makeDb();
    EXPECT_THROW(runTask(again->loadSnapshot()), JsonTypeError);
    runTask(again->close());
    RawDb raw(path());
    EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM app_snapshot"), "1");
    // The failed migration left no partial rows behind, and the legacy text is still there for
    // another try.
    EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM app_entity"), "0");
}

TEST_F(StorageSnapshotRows, LostOrBrokenKeySetsEverythingAside)
{
    struct Case {
        const char* name;
        std::function<void(InMemoryRecordKeyStore&)> breakKey;
    };
    // A missing key and a key of the wrong length must end the same way: nothing can be opened, so
    // everything is set aside and a new key is made.
    const std::vector<Case> cases{
        {"key gone", [](InMemoryRecordKeyStore& k) { k.forget(); }},
        {"16-byte key", [](InMemoryRecordKeyStore& k) { runTask(k.write(QByteArray(16, 'k'))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        QFile::remove(path() + "-wal");
        // Each case breaks the key held in this store, so the next one needs a store of its own.
        keys = std::make_shared<InMemoryRecordKeyStore>();
        const AppSnapshot club = makeClub(2, 3);
        {
            auto db = makeDb();
            runTask(db->saveSnapshot(club));
            runTask(db->upsertPairedDevice("club-fixture", "tablet-1", "t", "pairing-secret"));
            runTask(db->close());
        }
        // Counted before the key is broken; the same number must later turn up in the set-aside
        // table, and again after the new save.
        const std::size_t stored = entityRows().size();
        c.breakKey(*keys);

        auto db = makeDb();
        EXPECT_FALSE(runTask(db->loadSnapshot()).has_value());
        EXPECT_TRUE(db->lastLoadSetAsideUnreadable());
        const std::optional<QByteArray> fresh = runTask(keys->read());
        ASSERT_TRUE(fresh.has_value());
        // A usable key is 32 bytes long. In the second case this also shows that the 16-byte key
        // was replaced.
        EXPECT_EQ(fresh->size(), 32);
        {
            RawDb raw(path());
            EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM app_entity"), "0");
            // The pairing secret was sealed under the lost key as well, so the device's row is
            // dropped. The count of set-aside rows below covers the entity rows alone.
            EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM paired_devices"), "0");
            EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM app_entity_unreadable"), std::to_string(stored));
            EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM app_entity_unreadable WHERE set_aside_at = "
                                 "'2026-03-05T19:04:09.120Z'"),
                      std::to_string(stored));
        }
        // The next save writes every row anew under the new key.
        runTask(db->saveSnapshot(club));
        // The club itself has not changed since it was first saved. A save that skipped records
        // because of that would leave the table short after the set-aside.
        EXPECT_EQ(entityRows().size(), stored);
        runTask(db->close());
        auto reopened = makeDb();
        EXPECT_EQ(runTask(reopened->loadSnapshot()), std::optional<AppSnapshot>(club));
        EXPECT_FALSE(reopened->lastLoadSetAsideUnreadable());
        runTask(reopened->close());
    }
}

TEST_F(StorageSnapshotRows, RowsThatFailWithTheStoredKeyAloneAreSetAside)
{
    const AppSnapshot club = makeClub(3, 3);
    {
        auto db = makeDb();
        runTask(db->saveSnapshot(club));
        runTask(db->upsertPairedDevice("club-fixture", "tablet-1", "t", "pairing-secret"));
        runTask(db->close());
    }
    // Kept so that it can be compared after the load, and to open the row that was moved aside.
    const QByteArray key = *runTask(keys->read());
    {
        // match-1's row now holds match-0's sealed value (bound to match-0),
        // and player-2's row a value sealed under another key.
        RawDb raw(path());
        raw.exec("UPDATE app_entity SET payload = (SELECT payload FROM app_entity WHERE kind = 'matches' AND id = "
                 "'match-0') WHERE kind = 'matches' AND id = 'match-1'");
        // This row is the reverse case: its binding is right and its key is wrong, whereas match-1
        // has the right key and the wrong binding.
        const QByteArray foreign =
            RecordCipher(RecordCipher::newKey())
                .seal(club.players.at("player-2").toJson().dump().c_str(), QByteArray("players|player-2"));
        raw.rows("UPDATE app_entity SET payload = ? WHERE kind = 'players' AND id = 'player-2'",
                 {foreign.toStdString()});
    }
    auto db = makeDb();
    const std::optional<AppSnapshot> loaded = runTask(db->loadSnapshot());
    ASSERT_TRUE(loaded.has_value());
    EXPECT_TRUE(db->lastLoadSetAsideUnreadable());
    AppSnapshot expected = club;
    expected.matches.erase(QStringLiteral("match-1"));
    expected.players.erase(QStringLiteral("player-2"));
    EXPECT_EQ(*loaded, expected);
    // Other rows still open with the stored key, so it must not be replaced. A new key would make
    // every good row unreadable.
    EXPECT_EQ(runTask(keys->read()), std::optional<QByteArray>(key));
    EXPECT_EQ(runTask(db->loadPairedDevice("tablet-1"))->secret, "pairing-secret");
    runTask(db->close());

    RawDb raw(path());
    // Exactly the two altered rows were moved, each under the kind and id of the row it was found
    // in.
    EXPECT_EQ(raw.rows("SELECT kind, id FROM app_entity_unreadable ORDER BY kind"),
              (Rows{{"matches", "match-1"}, {"players", "player-2"}}));
    // The row moved aside still opens with the kept key under its true binding.
    const std::string moved = raw.scalar("SELECT payload FROM app_entity_unreadable WHERE id = 'match-1'");
    // The payload was moved byte for byte, and it opens only under match-0 because that is the row
    // it was sealed for.
    EXPECT_EQ(RecordCipher(key).open(QByteArray::fromStdString(moved), QByteArray("matches|match-0")),
              QByteArray::fromStdString(club.matches.at("match-0").toJson().dump()));
}

TEST_F(StorageSnapshotRows, RowThatOpensButIsNotJsonFailsTheLoadAndChangesNothing)
{
    auto db = makeDb();
    runTask(db->saveSnapshot(makeClub(1, 1)));
    runTask(db->close());
    const QByteArray key = *runTask(keys->read());
    {
        RawDb raw(path());
        // Sealed with the right key and the right binding, so the row opens without complaint and
        // the fault shows only when its text is parsed. The club has a single match, so the kind
        // is enough to pick the row.
        raw.rows("UPDATE app_entity SET payload = ? WHERE kind = 'matches'",
                 {RecordCipher(key).seal(QByteArray("{not json"), QByteArray("matches|match-0")).toStdString()});
    }
    const auto before = payloadsById();
    auto again = makeDb();
    EXPECT_THROW(runTask(again->loadSnapshot()), FormatException);
    // Setting a row aside is meant for rows that do not open. This one did, so the load reports an
    // error and the row stays in place.
    EXPECT_FALSE(again->lastLoadSetAsideUnreadable());
    runTask(again->close());
    // Compares the sealed payloads themselves, so a failed load that rewrote even one row would be
    // noticed.
    EXPECT_EQ(payloadsById(), before);
}

TEST_F(StorageSnapshotRows, RowWithADamagedPrefixIsSetAsideAndTheRestLoads)
{
    const AppSnapshot club = makeClub(3, 3);
    auto db = makeDb();
    runTask(db->saveSnapshot(club));
    runTask(db->close());
    // The closing brackets are added where the row is written, so the text is balanced and its
    // depth of 100000 is the only trouble with it.
    const std::string deep(100000, '[');
    {
        RawDb raw(path());
        // One row's "R1." turned to "X1.", one row (the root) replaced by text
        // nested far too deep for any reader.
        raw.exec("UPDATE app_entity SET payload = 'X1.' || substr(payload, 4) WHERE kind = 'matches' AND id = "
                 "'match-1'");
        raw.rows("UPDATE app_entity SET payload = ? WHERE kind = 'players' AND id = 'player-2'",
                 {deep + std::string(100000, ']')});
    }
    auto again = makeDb();
    const std::optional<AppSnapshot> loaded = runTask(again->loadSnapshot());
    ASSERT_TRUE(loaded.has_value());
    // Neither altered text starts with "R1.", and neither can be read as a plain record, so both
    // rows are set aside and the load goes on. A row that is sealed properly and then fails to
    // parse stops the load instead, as the tests around this one show.
    EXPECT_TRUE(again->lastLoadSetAsideUnreadable());
    AppSnapshot expected = club;
    expected.matches.erase(QStringLiteral("match-1"));
    expected.players.erase(QStringLiteral("player-2"));
    EXPECT_EQ(*loaded, expected);
    runTask(again->close());
    RawDb raw(path());
    EXPECT_EQ(raw.rows("SELECT kind, id FROM app_entity_unreadable ORDER BY kind"),
              (Rows{{"matches", "match-1"}, {"players", "player-2"}}));
}

TEST_F(StorageSnapshotRows, SealedRowNestedTooDeepFailsTheLoadWithAFormatError)
{
    auto db = makeDb();
    runTask(db->saveSnapshot(makeClub(1, 1)));
    runTask(db->close());
    const QByteArray key = *runTask(keys->read());
    {
        const QByteArray deep = QByteArray(100000, '{') + QByteArray(100000, '}');
        RawDb raw(path());
        // The binding is built from the root's kind and id, as for a real root row, so the row
        // opens and the depth is met only by the parser. The load must answer with an exception
        // and not run out of stack.
        raw.rows("UPDATE app_entity SET payload = ? WHERE kind = ? AND id = ?",
                 {RecordCipher(key).seal(deep, rowBinding(rootKind(), rootRowId())).toStdString(),
                  rootKind().toStdString(), rootRowId().toStdString()});
    }
    auto again = makeDb();
    EXPECT_THROW(runTask(again->loadSnapshot()), FormatException);
    runTask(again->close());
}

TEST_F(StorageSnapshotRows, NoClubDataInTheClearOnDisk)
{
    AppSnapshot club = makeClub(2, 5);
    club.players[QStringLiteral("player-1")].email = QStringLiteral("erika.mustermann@example.org");
    auto db = makeDb();
    runTask(db->saveSnapshot(club));
    runTask(db->upsertPairedDevice("club-fixture", "tablet-1", "t", "pairing-secret-xyz"));
    // A second save after a small change puts a rewritten row in the files next to the first
    // version, so both are searched.
    changeOneBall(club, 1, 4);
    runTask(db->saveSnapshot(club));

    const QStringList secrets{"Kegelclub",          "Mustermann", "erika.mustermann", "Pinbusters",
                              "pairing-secret-xyz", "Bowler1",    "Thursday League"};
    // Everything the sqlite3 tool can see, while the WAL still holds the writes.
    QProcess dump;
    // Needs the sqlite3 command-line tool on the search path. The database stays open meanwhile,
    // and the tool reads it as a second connection.
    dump.start("sqlite3", {path(), ".dump"});
    ASSERT_TRUE(dump.waitForFinished(30000));
    const QByteArray text = dump.readAllStandardOutput();
    // Shows that the dump really ran and holds sealed rows. Without this an empty output would
    // pass the search for secrets below.
    ASSERT_TRUE(text.contains("CREATE TABLE app_entity")) << dump.readAllStandardError().toStdString();
    ASSERT_TRUE(text.contains("R1."));
    // The raw bytes are searched as well as the dump, since a file can hold remains of old pages
    // that no query returns.
    QByteArray bytes;
    for (const QString& file : {path(), path() + "-wal"}) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            bytes += f.readAll();
    }
    for (const QString& secret : secrets) {
        EXPECT_FALSE(text.contains(secret.toUtf8())) << secret.toStdString();
        EXPECT_FALSE(bytes.contains(secret.toUtf8())) << secret.toStdString();
    }
    // Closed only after the search, because closing the last connection normally folds the
    // write-ahead log into the main file and removes it.
    runTask(db->close());
}

// The fast parser reads past a text's end only into its own spare capacity;
// borrowed bytes (capacity 0) of exactly the text's size take the padded
// copy.
TEST(FastJson, TextOverBorrowedBytesIsReadWithinThem)
{
    const std::string text = R"({"id":"match-1","games":[1,2,3]})";
    // Allocated at exactly the text's size with no terminating zero, so reading even one byte too
    // far leaves the allocation, where a memory checker can notice it.
    const auto exact = std::make_unique<char[]>(text.size());
    std::memcpy(exact.get(), text.data(), text.size());
    // The byte array does not copy or own these bytes, so the buffer has to outlive it.
    const QByteArray borrowed = QByteArray::fromRawData(exact.get(), qsizetype(text.size()));
    const std::optional<Json> parsed = parseJsonFast(borrowed);
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)["id"], "match-1");
    EXPECT_EQ((*parsed)["games"].size(), 3u);
}

} // namespace
