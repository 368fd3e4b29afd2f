/*
 * Reads and writes a match with all it contains: games, team scores, frames, attempts, lineup
 * slots and sync stamps. There are two ways out: toJson builds a tree, while writeJson streams the
 * same members in the same order straight into text through JsonTextWriter, starting from
 * LeagueMatch::toJsonText. The two have to stay in step, so a member added to one belongs in the
 * other and in fromJson. The rest makes blank games for a new match, orders sync stamps, and
 * answers lineup questions from stored slots or, failing those, from plain player ids.
 */
#include "models/match_models.h"

#include "models/record_support.h"

namespace velmora {
namespace {

// Null stays empty instead of becoming 0; the 0 passed to readInt is reached only for values that
// are not null.
std::optional<int> readOptionalInt(const Json& value)
{
    if (value.is_null())
        return std::nullopt;
    return readInt(value, 0);
}

// The writing side of readOptionalInt: 0 is written as 0 and an empty optional as null, matching
// what the writer's optional overload is for.
Json optionalIntJson(const std::optional<int>& value)
{
    return value ? Json(*value) : Json(nullptr);
}

// Reads the stamps leniently, so damaged ones cannot stop a match from loading. A value that is
// not an object gives an empty map, and an entry that is not an object is skipped: {"a": {"rev":
// 3, "by": "x"}, "b": 5} yields only "a".
MatchRevisionMap readSyncRevisions(const Json& value)
{
    MatchRevisionMap out;
    if (!value.is_object())
        return out;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (it.value().is_object())
            out.insert_or_assign(QString::fromStdString(it.key()), MatchPartRevision::fromJson(it.value()));
    }
    return out;
}

// Streams a list by letting each record write itself, so T needs a writeJson(JsonTextWriter&)
// member. The commas between items are left to the writer, and an empty list comes out as [].
// Callers pass the result of key(), which puts the name in the text before the array opens.
template<typename T>
void writeRecordList(JsonTextWriter& out, const QList<T>& records)
{
    out.beginArray();
    for (const T& record : records)
        record.writeJson(out);
    out.endArray();
}

// Two different keys can become equal once converted to UTF-8. Assigning through [] then keeps one
// member with the later value, instead of writing the same name twice.
Json syncRevisionsJson(const MatchRevisionMap& revisions)
{
    Json out = Json::object();
    for (const auto& [key, revision] : revisions)
        out[key.toStdString()] = revision.toJson();
    return out;
}

// Builds lineup slots for a match that holds only player ids. The index becomes the position and
// the label stays empty: ["p4", "p9"] gives slots "slot-0-p4" and "slot-1-p9".
QList<MatchLineupSlot> slotsFromIds(const QStringList& ids)
{
    QList<MatchLineupSlot> lineup;
    lineup.reserve(ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i)
        lineup.append(MatchLineupSlot::present(QString(), ids[i], int(i)));
    return lineup;
}

} // namespace

// --- MatchPartRevision -----------------------------------------------------------

Json MatchPartRevision::toJson() const
{
    Json j = Json::object();
    j["rev"] = rev;
    j["by"] = by;
    return j;
}

MatchPartRevision MatchPartRevision::fromJson(const Json& json)
{
    requireObject(json, "revision");
    // The braces fill the members by position, so rev has to stay ahead of by in the struct.
    return {readInt(field(json, "rev"), 0), readText(field(json, "by"), QString())};
}

// Orders stamps by number first and by text second, giving -1, 0 or 1. Revision 3 by "a" comes
// after 2 by "z", but before 3 by "b". The second step gives two stamps with equal numbers the
// same order wherever they are compared; 0 means that both members match.
int MatchPartRevision::compareTo(const MatchPartRevision& other) const
{
    // Compared instead of subtracted, because the difference of two ints can overflow.
    if (rev != other.rev)
        return rev < other.rev ? -1 : 1;
    // QString::compare promises only the sign of its result, so it is reduced to -1, 0 or 1 below.
    // Case counts: "A" and "a" are different.
    const int byOrder = QString::compare(by, other.by, Qt::CaseSensitive);
    return byOrder < 0 ? -1 : (byOrder > 0 ? 1 : 0);
}

// --- ScoreOutcome ------------------------------------------------------------------

QString ScoreOutcome::mark() const
{
    // There is no default branch, which lets the compiler warn when a new outcome type is not
    // handled here. The three types that only break have no fixed mark and show their label.
    switch (type) {
    case ScoreOutcomeType::ringer12: return QStringLiteral("R12");
    case ScoreOutcomeType::ringer9: return QStringLiteral("R9");
    case ScoreOutcomeType::split12: return QStringLiteral("S12");
    case ScoreOutcomeType::split9: return QStringLiteral("S9");
    case ScoreOutcomeType::miss: return QStringLiteral("-");
    case ScoreOutcomeType::twelve:
    case ScoreOutcomeType::nine:
    case ScoreOutcomeType::count: break;
    }
    return label;
}

// --- BowlerAttempt -------------------------------------------------------------------

Json BowlerAttempt::toJson() const
{
    // The keys and their order have to match writeJson below, since both forms are meant to give
    // identical text.
    Json j = Json::object();
    j["bowlerId"] = bowlerId;
    j["ball1Result"] = ball1Result;
    j["ball2Result"] = ball2Result;
    j["totalScored"] = totalScored;
    j["ballsRecorded"] = ballsRecorded;
    j["rackWasFullOnBall1"] = rackWasFullOnBall1;
    j["rackWasFullOnBall2"] = rackWasFullOnBall2;
    j["clearedRack"] = clearedRack;
    j["leftRedOnly"] = leftRedOnly;
    return j;
}

void BowlerAttempt::writeJson(JsonTextWriter& out) const
{
    out.beginObject();
    // key() returns the writer, so the value follows in the same statement. Each name needs
    // exactly one value after it, or the text is no longer valid JSON.
    out.key("bowlerId").value(bowlerId);
    out.key("ball1Result").value(ball1Result);
    out.key("ball2Result").value(ball2Result);
    out.key("totalScored").value(totalScored);
    out.key("ballsRecorded").value(ballsRecorded);
    out.key("rackWasFullOnBall1").value(rackWasFullOnBall1);
    out.key("rackWasFullOnBall2").value(rackWasFullOnBall2);
    out.key("clearedRack").value(clearedRack);
    out.key("leftRedOnly").value(leftRedOnly);
    out.endObject();
}

BowlerAttempt BowlerAttempt::fromJson(const Json& json)
{
    requireObject(json, "attempt");
    BowlerAttempt a;
    a.bowlerId = readText(field(json, "bowlerId"));
    a.ball1Result = readText(field(json, "ball1Result"));
    a.ball2Result = readText(field(json, "ball2Result"));
    a.totalScored = readInt(field(json, "totalScored"), 0);
    a.rackWasFullOnBall1 = readBool(field(json, "rackWasFullOnBall1"));
    a.rackWasFullOnBall2 = readBool(field(json, "rackWasFullOnBall2"));
    a.clearedRack = readBool(field(json, "clearedRack"));
    a.leftRedOnly = readBool(field(json, "leftRedOnly"));
    // Older attempts have no ball count: anything recorded reads as a
    // complete turn, never as one ball.
    const bool recordsAnything = !trimText(a.ball2Result).isEmpty() || !trimText(a.ball1Result).isEmpty()
                                 || a.totalScored > 0 || a.clearedRack || a.leftRedOnly;
    // The flag only supplies the fallback, so a stored count of 1 stays 1. Without a stored count,
    // an attempt with a first-ball text gives 2 and a blank one gives 0; a stored 5 is cut to 2.
    // The flag is worked out from the members read above, so this has to come after them.
    a.ballsRecorded = clampInt(readInt(field(json, "ballsRecorded"), recordsAnything ? 2 : 0), 0, 2);
    return a;
}

// Completes an attempt with its second ball. The bowler, the first ball's result and its rack flag
// come from the original, which is not changed.
BowlerAttempt BowlerAttempt::copyWith(const SecondBall& ball2) const
{
    BowlerAttempt a = *this;
    a.ball2Result = ball2.ball2Result;
    // Replaces the total and does not add to it, so the caller passes the total of the whole
    // attempt: 9 stored and 12 passed gives 12, not 21.
    a.totalScored = ball2.totalScored;
    // Set here and not taken from the argument, since an attempt with a second ball has both.
    a.ballsRecorded = 2;
    a.rackWasFullOnBall2 = ball2.rackWasFullOnBall2;
    a.clearedRack = ball2.clearedRack;
    a.leftRedOnly = ball2.leftRedOnly;
    return a;
}

// --- ScoreFrame ------------------------------------------------------------------------

Json ScoreFrame::toJson() const
{
    Json j = Json::object();
    j["index"] = index;
    j["attempts"] = recordListJson(attempts);
    j["frameScore"] = frameScore;
    j["runningTotal"] = runningTotal;
    j["laneSide"] = enumJson(laneSide);
    j["isComplete"] = isComplete;
    return j;
}

void ScoreFrame::writeJson(JsonTextWriter& out) const
{
    out.beginObject();
    out.key("index").value(index);
    // The argument out.key(...) is evaluated before the call, so the name is already written when
    // the array begins.
    writeRecordList(out.key("attempts"), attempts);
    out.key("frameScore").value(frameScore);
    out.key("runningTotal").value(runningTotal);
    // value() also has a bool overload, and a plain char pointer would choose it over QString and
    // write true. The name has to arrive as a string type.
    out.key("laneSide").value(enumName(laneSide));
    out.key("isComplete").value(isComplete);
    out.endObject();
}

ScoreFrame ScoreFrame::fromJson(const Json& json)
{
    requireObject(json, "frame");
    ScoreFrame f;
    f.index = readInt(field(json, "index"), 0);
    // The attempts are parsed by BowlerAttempt::fromJson, so the fallback for older ball counts
    // applies inside frames as well.
    f.attempts = readRecordList<BowlerAttempt>(json, "attempts");
    f.frameScore = readInt(field(json, "frameScore"), 0);
    f.runningTotal = readInt(field(json, "runningTotal"), 0);
    f.laneSide = readEnum(field(json, "laneSide"), LaneSide::odd);
    f.isComplete = readBool(field(json, "isComplete"));
    return f;
}

// Only the place and lane side are set; the other members keep their defaults until the frame is
// played.
ScoreFrame ScoreFrame::empty(int index, LaneSide laneSide)
{
    ScoreFrame f;
    f.index = index;
    f.laneSide = laneSide;
    return f;
}

// --- TeamGameScore ---------------------------------------------------------------------

Json TeamGameScore::toJson() const
{
    Json j = Json::object();
    j["teamId"] = teamId;
    j["frames"] = recordListJson(frames);
    return j;
}

void TeamGameScore::writeJson(JsonTextWriter& out) const
{
    out.beginObject();
    out.key("teamId").value(teamId);
    writeRecordList(out.key("frames"), frames);
    out.endObject();
}

TeamGameScore TeamGameScore::fromJson(const Json& json)
{
    requireObject(json, "team score");
    TeamGameScore s;
    s.teamId = readText(field(json, "teamId"));
    s.frames = readRecordList<ScoreFrame>(json, "frames");
    return s;
}

// Makes a full set of blank frames at once, numbered from 0 to frameCount - 1 and all on the given
// lane side, so later code can address a frame by index without adding it first.
TeamGameScore TeamGameScore::empty(LaneSide laneSide, const QString& teamId)
{
    TeamGameScore s;
    s.teamId = teamId;
    s.frames.reserve(frameCount);
    for (int i = 0; i < frameCount; ++i)
        s.frames.append(ScoreFrame::empty(i, laneSide));
    return s;
}

// Takes the running total of the last frame and does not add up frame scores. With running totals
// 9, 21 and 30 the answer is 30, so whoever changes a frame has to carry the totals through to the
// end. No frames gives 0, as constLast() may not be called on an empty list.
int TeamGameScore::totalScore() const
{
    return frames.isEmpty() ? 0 : frames.constLast().runningTotal;
}

// --- MatchGame -------------------------------------------------------------------------

Json MatchGame::toJson() const
{
    Json j = Json::object();
    j["index"] = index;
    j["teamScores"] = recordListJson(teamScores);
    j["isComplete"] = isComplete;
    return j;
}

void MatchGame::writeJson(JsonTextWriter& out) const
{
    out.beginObject();
    out.key("index").value(index);
    writeRecordList(out.key("teamScores"), teamScores);
    out.key("isComplete").value(isComplete);
    out.endObject();
}

MatchGame MatchGame::fromJson(const Json& json)
{
    requireObject(json, "game");
    MatchGame g;
    g.index = readInt(field(json, "index"), 0);
    g.teamScores = readRecordList<TeamGameScore>(json, "teamScores");
    g.isComplete = readBool(field(json, "isComplete"));
    return g;
}

MatchGame MatchGame::initial(int index, const QString& team1Id, const QString& team2Id)
{
    MatchGame g;
    g.index = index;
    // The order matters: team 1 is entry 0 on the odd lane and team 2 is entry 1 on the even lane.
    g.teamScores = {TeamGameScore::empty(LaneSide::odd, team1Id), TeamGameScore::empty(LaneSide::even, team2Id)};
    return g;
}

// --- MatchLineupSlot -------------------------------------------------------------------

Json MatchLineupSlot::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["position"] = position;
    j["label"] = label;
    j["playerId"] = optionalTextJson(playerId);
    j["isAbsent"] = isAbsent;
    j["absenteeScore"] = optionalIntJson(absenteeScore);
    return j;
}

void MatchLineupSlot::writeJson(JsonTextWriter& out) const
{
    out.beginObject();
    out.key("id").value(id);
    out.key("position").value(position);
    out.key("label").value(label);
    // The optional overload of value() handles an empty slot, matching the null that
    // optionalTextJson puts in the tree.
    out.key("playerId").value(playerId);
    out.key("isAbsent").value(isAbsent);
    out.key("absenteeScore").value(absenteeScore);
    out.endObject();
}

MatchLineupSlot MatchLineupSlot::fromJson(const Json& json)
{
    requireObject(json, "lineup slot");
    MatchLineupSlot s;
    s.id = readText(field(json, "id"));
    s.position = readInt(field(json, "position"), 0);
    s.label = readText(field(json, "label"));
    s.playerId = readOptionalText(field(json, "playerId"));
    s.isAbsent = readBool(field(json, "isAbsent"));
    s.absenteeScore = readOptionalInt(field(json, "absenteeScore"));
    return s;
}

// The id is made from the position and player alone, so the same inputs give the same id each
// time: position 2 and player "p7" give "slot-2-p7". Slots rebuilt by slotsFromIds therefore keep
// their ids from one call to the next.
MatchLineupSlot MatchLineupSlot::present(const QString& label, const QString& playerId, int position)
{
    MatchLineupSlot s;
    s.id = QStringLiteral("slot-") + QString::number(position) + QLatin1Char('-') + playerId;
    s.position = position;
    s.label = label;
    s.playerId = playerId;
    return s;
}

// Makes a slot without a player. Its id depends only on the position, for example "absent-slot-2",
// so two absent slots in a lineup differ as long as their positions do. Without an absentee score
// the member stays empty.
MatchLineupSlot MatchLineupSlot::absent(int position, std::optional<int> absenteeScore)
{
    MatchLineupSlot s;
    s.id = QStringLiteral("absent-slot-") + QString::number(position);
    s.position = position;
    s.label = QStringLiteral("Absent");
    s.isAbsent = true;
    s.absenteeScore = absenteeScore;
    return s;
}

// --- LeagueMatch -----------------------------------------------------------------------

Json LeagueMatch::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["matchupId"] = optionalTextJson(matchupId);
    j["leagueId"] = optionalTextJson(leagueId);
    j["date"] = date;
    j["team1Id"] = team1Id;
    j["team2Id"] = team2Id;
    j["team1LineupIds"] = stringListJson(team1LineupIds);
    j["team2LineupIds"] = stringListJson(team2LineupIds);
    j["team1LineupSlots"] = recordListJson(team1LineupSlots);
    j["team2LineupSlots"] = recordListJson(team2LineupSlots);
    j["lanePair"] = lanePair;
    j["gameType"] = enumJson(gameType);
    j["status"] = enumJson(status);
    j["gameSets"] = recordListJson(gameSets);
    j["completedAt"] = optionalTextJson(completedAt);
    j["ownerDeviceId"] = optionalTextJson(ownerDeviceId);
    j["ownerClaimedAt"] = optionalTextJson(ownerClaimedAt);
    j["scorecardModeAtStart"] = enumJson(scorecardModeAtStart);
    j["scoringLaneNumber"] = optionalIntJson(scoringLaneNumber);
    j["team1NameSnapshot"] = team1NameSnapshot;
    j["team2NameSnapshot"] = team2NameSnapshot;
    j["leagueNameSnapshot"] = optionalTextJson(leagueNameSnapshot);
    j["displayClosedAt"] = optionalTextJson(displayClosedAt);
    // Left out entirely when there are no stamps, in step with writeJson. A missing key reads back
    // as an empty map, so nothing is lost.
    if (!syncRevisions.empty())
        j["syncRevisions"] = syncRevisionsJson(syncRevisions);
    return j;
}

void LeagueMatch::writeJson(JsonTextWriter& out) const
{
    out.beginObject();
    // From here on the members follow the order in toJson, including those written as null, so
    // that the streamed text equals the dumped tree.
    out.key("id").value(id);
    out.key("matchupId").value(matchupId);
    out.key("leagueId").value(leagueId);
    out.key("date").value(date);
    out.key("team1Id").value(team1Id);
    out.key("team2Id").value(team2Id);
    out.key("team1LineupIds").value(team1LineupIds);
    out.key("team2LineupIds").value(team2LineupIds);
    writeRecordList(out.key("team1LineupSlots"), team1LineupSlots);
    writeRecordList(out.key("team2LineupSlots"), team2LineupSlots);
    out.key("lanePair").value(lanePair);
    out.key("gameType").value(enumName(gameType));
    out.key("status").value(enumName(status));
    writeRecordList(out.key("gameSets"), gameSets);
    out.key("completedAt").value(completedAt);
    out.key("ownerDeviceId").value(ownerDeviceId);
    out.key("ownerClaimedAt").value(ownerClaimedAt);
    out.key("scorecardModeAtStart").value(enumName(scorecardModeAtStart));
    out.key("scoringLaneNumber").value(scoringLaneNumber);
    out.key("team1NameSnapshot").value(team1NameSnapshot);
    out.key("team2NameSnapshot").value(team2NameSnapshot);
    out.key("leagueNameSnapshot").value(leagueNameSnapshot);
    out.key("displayClosedAt").value(displayClosedAt);
    // A handful of stamps: the tree keeps its rules for keys that collide
    // once converted to UTF-8.
    if (!syncRevisions.empty())
        out.key("syncRevisions").raw(syncRevisionsJson(syncRevisions).dump());
    out.endObject();
}

std::string LeagueMatch::toJsonText() const
{
    std::string text;
    // Room for 48 * 1024 = 49152 bytes up front, so a typical match is written without the buffer
    // being moved and copied as it grows. A longer text still fits; the string then grows as
    // usual.
    text.reserve(48 * 1024);
    // The writer keeps a reference to text and appends to it directly, so text has to outlive the
    // writer.
    JsonTextWriter out(text);
    writeJson(out);
    return text;
}

LeagueMatch LeagueMatch::fromJson(const Json& json, const WallClock& clock)
{
    requireObject(json, "match");
    LeagueMatch m;
    m.id = readText(field(json, "id"));
    m.matchupId = readOptionalText(field(json, "matchupId"));
    m.leagueId = readOptionalText(field(json, "leagueId"));
    // A match without a date is given the present moment from the clock; a stored date is kept as
    // text and not parsed.
    const Json& date = field(json, "date");
    m.date = date.is_null() ? encodeDate(clock.now()) : jsonValueText(date);
    m.team1Id = readText(field(json, "team1Id"));
    m.team2Id = readText(field(json, "team2Id"));
    m.team1LineupIds = readStringList(field(json, "team1LineupIds"));
    m.team2LineupIds = readStringList(field(json, "team2LineupIds"));
    m.team1LineupSlots = readRecordList<MatchLineupSlot>(json, "team1LineupSlots");
    m.team2LineupSlots = readRecordList<MatchLineupSlot>(json, "team2LineupSlots");
    m.lanePair = readInt(field(json, "lanePair"), 1);
    // A missing game type reads as league play and a missing status as planned.
    m.gameType = readEnum(field(json, "gameType"), MatchType::league);
    m.status = readEnum(field(json, "status"), MatchStatus::planned);
    m.gameSets = readRecordList<MatchGame>(json, "gameSets");
    m.completedAt = readOptionalText(field(json, "completedAt"));
    m.ownerDeviceId = readOptionalText(field(json, "ownerDeviceId"));
    m.ownerClaimedAt = readOptionalText(field(json, "ownerClaimedAt"));
    m.scorecardModeAtStart = readEnum(field(json, "scorecardModeAtStart"), ScorecardMode::pair);
    m.scoringLaneNumber = readOptionalInt(field(json, "scoringLaneNumber"));
    m.team1NameSnapshot = readText(field(json, "team1NameSnapshot"));
    m.team2NameSnapshot = readText(field(json, "team2NameSnapshot"));
    m.leagueNameSnapshot = readOptionalText(field(json, "leagueNameSnapshot"));
    m.displayClosedAt = readOptionalText(field(json, "displayClosedAt"));
    // Missing or malformed stamps give an empty map and never fail the read, unlike the top-level
    // object check.
    m.syncRevisions = readSyncRevisions(field(json, "syncRevisions"));
    return m;
}

// Finds the lineup of one side. Only team 1 is matched by id; any other id selects team 2, so
// callers pass one of the match's two team ids. The result is a copy, and changing it leaves the
// match as it was.
QList<MatchLineupSlot> LeagueMatch::lineupSlotsForTeam(const QString& teamId) const
{
    const bool first = teamId == team1Id;
    const QList<MatchLineupSlot>& stored = first ? team1LineupSlots : team2LineupSlots;
    // Stored slots win because they also carry labels and absences. The id list is used only when
    // there are none.
    if (!stored.isEmpty())
        return stored;
    return slotsFromIds(first ? team1LineupIds : team2LineupIds);
}

// Gives one id per slot, in lineup order. A slot without a player contributes its own id, so the
// list keeps its length: player "p1", an absent slot at position 1 and player "p3" give ["p1",
// "absent-slot-1", "p3"]. Callers therefore cannot take each entry for a player id. For a match
// holding only ids, the result is that same id list.
QStringList LeagueMatch::lineupForTeam(const QString& teamId) const
{
    QStringList ids;
    const QList<MatchLineupSlot> lineup = lineupSlotsForTeam(teamId);
    ids.reserve(lineup.size());
    for (const MatchLineupSlot& slot : lineup)
        ids.append(slot.playerId.value_or(slot.id));
    return ids;
}

} // namespace velmora
