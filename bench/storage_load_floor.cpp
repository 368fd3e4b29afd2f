// The floor of a start-up load: what reading the stored club costs when every
// stage runs at library speed on one thread, with none of the load's rules.
//   SQLite read of every row -> base64 -> AES-256-GCM open (one context) ->
//   simdjson parse (which checks UTF-8 once) -> records built straight from
//   the parsed values.
// The match family, nine tenths of the bytes, is built field by field from
// simdjson; the few other rows through their fromJson. The program checks
// once that it builds exactly the snapshot the real load answers.
//   FloorWarm          repeated in one process
//   FloorFirstLoad     once in a fresh process each time (heap growth included)
// Run a Release build by hand and compare with storage_bench's loads.
#include <simdjson.h>
#include <sqlite3.h>

#include <QElapsedTimer>
#include <openssl/evp.h>

#include "data/persistence/snapshot_rows.h"
#include "data/security/base64.h"
#include "models/record_support.h"
#include "storage_bench_club.h"

using namespace velmora;
using namespace velmora::bench;
using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::object;

namespace {

// The element must be a JSON object: value_unsafe() hands over the value without looking at the
// error code, while the scalar readers below turn a wrong type into a default.
object fields(element e)
{
    return e.get_object().value_unsafe();
}

QString text(element e)
{
    // The view points into the parser's own buffer, which the next parse overwrites, so the text
    // has to be copied into a QString before the next row.
    std::string_view v;
    if (e.get_string().get(v) != simdjson::SUCCESS)
        return {};
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}
// Only a JSON null gives nullopt. Another value that is not a string still gives a filled
// optional, holding the empty text that text() answers.
std::optional<QString> optionalText(element e)
{
    return e.is_null() ? std::nullopt : std::optional(text(e));
}
// Answers 0 for whatever simdjson does not hold as a 64-bit integer. That includes a number
// written with a fraction: 7 reads as 7, but 7.0 is a double and reads as 0.
int integer(element e)
{
    int64_t v = 0;
    return e.get_int64().get(v) == simdjson::SUCCESS ? int(v) : 0;
}
std::optional<int> optionalInteger(element e)
{
    return e.is_null() ? std::nullopt : std::optional(integer(e));
}
bool flag(element e)
{
    bool v = false;
    return e.get_bool().get(v) == simdjson::SUCCESS && v;
}
// E is deduced from the fallback, so callers name only the value to use when the stored name is
// not one of the enum's.
template<typename E>
E enumeration(element e, E fallback)
{
    return enumFromName<E>(text(e)).value_or(fallback);
}
// Builds one T per array item, in stored order. T must be spelled out by the caller; the builder,
// such as attempt or frame, is deduced. Anything but an array gives an empty list.
template<typename T, typename F>
QList<T> list(element e, F build)
{
    QList<T> out;
    array items;
    if (e.get_array().get(items) != simdjson::SUCCESS)
        return out;
    out.reserve(qsizetype(items.size()));
    for (element item : items)
        out.append(build(item));
    return out;
}

// Like the other record builders below, walks the stored fields once instead of looking each one
// up by name, which in simdjson would search the object from its start every time. A key that is
// not listed is skipped, and a missing key leaves the member as the record's constructor set it.
BowlerAttempt attempt(element e)
{
    BowlerAttempt a;
    for (auto [key, value] : fields(e)) {
        if (key == "bowlerId")
            a.bowlerId = text(value);
        else if (key == "ball1Result")
            a.ball1Result = text(value);
        else if (key == "ball2Result")
            a.ball2Result = text(value);
        else if (key == "totalScored")
            a.totalScored = integer(value);
        else if (key == "ballsRecorded")
            a.ballsRecorded = integer(value);
        else if (key == "rackWasFullOnBall1")
            a.rackWasFullOnBall1 = flag(value);
        else if (key == "rackWasFullOnBall2")
            a.rackWasFullOnBall2 = flag(value);
        else if (key == "clearedRack")
            a.clearedRack = flag(value);
        else if (key == "leftRedOnly")
            a.leftRedOnly = flag(value);
    }
    return a;
}

// The fallback odd serves only a laneSide whose name is not recognised; when the key is missing,
// ScoreFrame's own default stays.
ScoreFrame frame(element e)
{
    ScoreFrame f;
    for (auto [key, value] : fields(e)) {
        if (key == "index")
            f.index = integer(value);
        else if (key == "attempts")
            f.attempts = list<BowlerAttempt>(value, attempt);
        else if (key == "frameScore")
            f.frameScore = integer(value);
        else if (key == "runningTotal")
            f.runningTotal = integer(value);
        else if (key == "laneSide")
            f.laneSide = enumeration(value, LaneSide::odd);
        else if (key == "isComplete")
            f.isComplete = flag(value);
    }
    return f;
}

TeamGameScore teamScore(element e)
{
    TeamGameScore s;
    for (auto [key, value] : fields(e)) {
        if (key == "teamId")
            s.teamId = text(value);
        else if (key == "frames")
            s.frames = list<ScoreFrame>(value, frame);
    }
    return s;
}

MatchGame game(element e)
{
    MatchGame g;
    for (auto [key, value] : fields(e)) {
        if (key == "index")
            g.index = integer(value);
        else if (key == "teamScores")
            g.teamScores = list<TeamGameScore>(value, teamScore);
        else if (key == "isComplete")
            g.isComplete = flag(value);
    }
    return g;
}

// playerId and absenteeScore keep null apart from a value, so a slot without an absentee score
// does not turn into one with a score of 0.
MatchLineupSlot slot(element e)
{
    MatchLineupSlot s;
    for (auto [key, value] : fields(e)) {
        if (key == "id")
            s.id = text(value);
        else if (key == "position")
            s.position = integer(value);
        else if (key == "label")
            s.label = text(value);
        else if (key == "playerId")
            s.playerId = optionalText(value);
        else if (key == "isAbsent")
            s.isAbsent = flag(value);
        else if (key == "absenteeScore")
            s.absenteeScore = optionalInteger(value);
    }
    return s;
}

// An item that is not a string still adds an entry, so the later ids keep their positions.
QStringList texts(element e)
{
    QStringList out;
    array items;
    if (e.get_array().get(items) == simdjson::SUCCESS)
        for (element item : items)
            out.append(text(item));
    return out;
}

// Top of the nest: match calls game, then teamScore, frame and attempt through list(). A field
// added to one of these records needs a branch in its builder too, or its stored value is dropped
// here and the snapshot can differ from the club that FloorWarm compares it with.
LeagueMatch match(element e)
{
    LeagueMatch m;
    for (auto [key, value] : fields(e)) {
        if (key == "id")
            m.id = text(value);
        else if (key == "matchupId")
            m.matchupId = optionalText(value);
        else if (key == "leagueId")
            m.leagueId = optionalText(value);
        else if (key == "date")
            m.date = text(value);
        else if (key == "team1Id")
            m.team1Id = text(value);
        else if (key == "team2Id")
            m.team2Id = text(value);
        else if (key == "team1LineupIds")
            m.team1LineupIds = texts(value);
        else if (key == "team2LineupIds")
            m.team2LineupIds = texts(value);
        else if (key == "team1LineupSlots")
            m.team1LineupSlots = list<MatchLineupSlot>(value, slot);
        else if (key == "team2LineupSlots")
            m.team2LineupSlots = list<MatchLineupSlot>(value, slot);
        else if (key == "lanePair")
            m.lanePair = integer(value);
        else if (key == "gameType")
            m.gameType = enumeration(value, MatchType::league);
        else if (key == "status")
            m.status = enumeration(value, MatchStatus::planned);
        else if (key == "gameSets")
            m.gameSets = list<MatchGame>(value, game);
        else if (key == "completedAt")
            m.completedAt = optionalText(value);
        else if (key == "ownerDeviceId")
            m.ownerDeviceId = optionalText(value);
        else if (key == "ownerClaimedAt")
            m.ownerClaimedAt = optionalText(value);
        else if (key == "scorecardModeAtStart")
            m.scorecardModeAtStart = enumeration(value, ScorecardMode::pair);
        else if (key == "scoringLaneNumber")
            m.scoringLaneNumber = optionalInteger(value);
        else if (key == "team1NameSnapshot")
            m.team1NameSnapshot = text(value);
        else if (key == "team2NameSnapshot")
            m.team2NameSnapshot = text(value);
        else if (key == "leagueNameSnapshot")
            m.leagueNameSnapshot = optionalText(value);
        else if (key == "displayClosedAt")
            m.displayClosedAt = optionalText(value);
    }
    return m;
}

// One context, keyed once; each row only sets its nonce.
class Opener {
public:
    explicit Opener(const QByteArray& key) : m_ctx(EVP_CIPHER_CTX_new())
    {
        // Sets cipher and key but no nonce, so the key schedule is worked out once for all rows.
        // AES-256 reads 32 bytes from the key pointer.
        EVP_DecryptInit_ex(m_ctx, EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                           nullptr);
    }
    ~Opener() { EVP_CIPHER_CTX_free(m_ctx); }
    // After a three-character prefix, a sealed row is base64 of a 12-byte nonce, the ciphertext
    // and a 16-byte tag; hence the 28. A body of 128 bytes has 100 of ciphertext, starting at byte
    // 12, and its tag at byte 112. The contents of plain count only when this answers true.
    bool open(const char* sealed, int size, const QByteArray& binding, std::string& plain)
    {
        if (!base64Decode(sealed + 3, size - 3, m_body))
            return false;
        const auto* in = reinterpret_cast<const unsigned char*>(m_body.constData());
        const int cipherLength = int(m_body.size()) - 28;
        // simdjson reads past the end of its input, so room for its padding is allocated behind
        // the text.
        plain.resize(std::size_t(cipherLength) + simdjson::SIMDJSON_PADDING);
        auto* out = reinterpret_cast<unsigned char*>(plain.data());
        int len = 0;
        // Null cipher and key keep those from the constructor; only the nonce changes, which also
        // starts a new message.
        EVP_DecryptInit_ex(m_ctx, nullptr, nullptr, nullptr, in);
        // A null output marks these bytes as associated data: authenticated but not decrypted. GCM
        // needs them before the first ciphertext.
        EVP_DecryptUpdate(m_ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(binding.constData()),
                          int(binding.size()));
        EVP_DecryptUpdate(m_ctx, out, &len, in + 12, cipherLength);
        // The expected tag must be in place before the final call, which compares it and fails on
        // a mismatch. GCM writes no further bytes there, so the plain text is as long as the
        // ciphertext.
        EVP_CIPHER_CTX_ctrl(m_ctx, EVP_CTRL_GCM_SET_TAG, 16, const_cast<unsigned char*>(in + 12 + cipherLength));
        const bool ok = EVP_DecryptFinal_ex(m_ctx, out + len, &len) == 1;
        // Cuts the length back to the text alone; the capacity stays, so the padding behind it is
        // still allocated when the parser runs.
        plain.resize(std::size_t(cipherLength));
        return ok;
    }

private:
    EVP_CIPHER_CTX* m_ctx;
    QByteArray m_body;
};

AppSnapshot floorLoad(const QString& path, const QByteArray& key)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT kind, id, payload FROM app_entity ORDER BY seq", -1, &stmt, nullptr);
    // The opener, parser and plain text live outside the loop so that their context and buffers
    // serve every row.
    Opener opener(key);
    simdjson::dom::parser parser;
    std::string plain;
    AppSnapshot snapshot;
    std::optional<AppSnapshot> root;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const char* kindText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const char* idText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        const auto* payload = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        // Must equal, byte for byte, what the row was sealed with: kind "matches" and id "a1" give
        // "matches|a1". A payload stored under another kind or id therefore does not open.
        const QByteArray binding = QByteArray(kindText) + '|' + idText;
        // The byte count is asked for after the column was read as text, so it is the length of
        // that UTF-8 text.
        if (!opener.open(payload, sqlite3_column_bytes(stmt, 2), binding, plain))
            throw std::runtime_error("a row did not open");
        const std::string_view kind(kindText);
        if (kind == "matches") {
            element parsed;
            // The false tells simdjson not to copy the input into a padded buffer of its own; that
            // is allowed only because open() left the padding behind the text.
            if (parser.parse(plain.data(), plain.size(), false).get(parsed) != simdjson::SUCCESS)
                throw std::runtime_error("a row did not parse");
            LeagueMatch m = match(parsed);
            // The id is taken out first because m itself is moved into the map in the same call.
            QString id = m.id;
            snapshot.matches.insert_or_assign(std::move(id), std::move(m));
            continue;
        }
        // The rest is a few hundred small rows.
        Json json = Json::parse(plain);
        if (kind == "_root") {
            // The collections come from their own rows, so their keys are removed before the root
            // is read. The root is kept aside until the loop ends, which lets its row stand
            // anywhere in the order.
            for (const QString& k : snapshotEntityKinds())
                json.erase(k.toStdString());
            root = AppSnapshot::fromJson(json);
        } else if (kind == "players") {
            Player p = Player::fromJson(json);
            snapshot.players.insert_or_assign(p.id, p);
        } else if (kind == "teams") {
            Team t = Team::fromJson(json);
            snapshot.teams.insert_or_assign(t.id, t);
        } else if (kind == "leagues") {
            League l = League::fromJson(json);
            snapshot.leagues.insert_or_assign(l.id, l);
        } else if (kind == "memberships") {
            TeamMembership m = TeamMembership::fromJson(json);
            snapshot.memberships.insert_or_assign(m.id, m);
        }
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one
    // open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    if (root) {
        // A further entity kind needs a branch in the loop and a move here, or its rows are
        // missing from the answer.
        root->matches = std::move(snapshot.matches);
        root->players = std::move(snapshot.players);
        root->teams = std::move(snapshot.teams);
        root->leagues = std::move(snapshot.leagues);
        root->memberships = std::move(snapshot.memberships);
        // Without the move the whole snapshot would be copied, since *root is not a local variable
        // the compiler may move from by itself.
        return std::move(*root);
    }
    return snapshot;
}

void FloorWarm(benchmark::State& state)
{
    StoredClub& club = storedClub();
    // The library may call this function several times while it settles the iteration count; the
    // static runs the comparison on the first call only, outside the timed loop.
    static const bool checked = [&] {
        if (!(floorLoad(club.path, club.key) == club.snapshot))
            throw std::runtime_error("the floor builds another snapshot than the club");
        return true;
    }();
    (void)checked;
    for (auto _ : state) {
        // The snapshot is destroyed at the end of each pass, so freeing it is part of this time,
        // whereas LoadAtStartUp pauses the clock before it frees its own.
        AppSnapshot snapshot = floorLoad(club.path, club.key);
        benchmark::DoNotOptimize(snapshot);
    }
}

void FloorFirstLoad(benchmark::State& state)
{
    timeFreshLoads(state, storedClub());
}

// The child's side of timeFreshLoads. Standard output must carry just the one line, milliseconds
// then kilobytes: from "250.000 204800" the parent takes 0.25 s and a peak of 200 MB. A wrong
// match count exits with 1, which makes the parent give up the benchmark.
int freshLoad(char** argv)
{
    const QString path = QString::fromLocal8Bit(argv[2]);
    const QByteArray key = QByteArray::fromHex(argv[3]);
    QElapsedTimer timer;
    timer.start();
    AppSnapshot snapshot = floorLoad(path, key);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    benchmark::DoNotOptimize(snapshot);
    std::printf("%.3f %ld\n", ms, peakResidentKb());
    return snapshot.matches.size() == std::size_t(clubMatches) ? 0 : 1;
}

} // namespace

BENCHMARK(FloorWarm)->Unit(benchmark::kMillisecond)->MinTime(3.0);
// Manual time takes the figure the child printed, so starting the process is not counted. Five
// iterations mean five child processes.
BENCHMARK(FloorFirstLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char** argv)
{
    // Decided before anything else is set up, so a child neither runs benchmarks nor builds a club
    // of its own.
    if (argc == 4 && std::strcmp(argv[1], freshLoadSwitch) == 0)
        return freshLoad(argv);
    // Needed before the benchmarks run: writing the club uses the database's coroutines, and the
    // fresh loads ask the application for its own path.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
