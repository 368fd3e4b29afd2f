/*
 * Turns what a lane display shows into JSON trees and back. Writing goes from the whole state down
 * through team, rows and final result, each record building its own object and putting null under
 * a key whose optional is empty. Reading mirrors that path: each record first insists on an
 * object, then reads member by member with a fallback for missing values. Strictness differs by
 * member: a malformed attempts list fails the whole read, while a malformed final result or text
 * list just reads as empty. The functions share no state; only the top-level read needs a clock.
 */
#include "models/lane_display_models.h"

#include "models/record_support.h"

namespace velmora {
namespace {

// Text lists of the display JSON: a null item reads as the text "null", as
// the page and the publisher have always written it.
QStringList readDisplayTextList(const Json& value)
{
    QStringList out;
    // A missing key or a value of another type gives an empty list here, not an error as in
    // listOrNull.
    if (!value.is_array())
        return out;
    // A null item is kept as text, so the count and positions survive: ["9", null, "12"] reads as
    // three texts with "null" in the middle.
    for (const Json& element : value)
        out.append(element.is_null() ? QStringLiteral("null") : jsonValueText(element));
    return out;
}

// Fetches a member that may be absent but, when present, has to be a list. Looping over a null
// Json runs zero times, so callers can iterate the result without a test of their own. The result
// is a reference, so the object has to outlive the loop that uses it.
const Json& listOrNull(const Json& object, std::string_view key)
{
    const Json& value = field(object, key);
    // The key goes into the message with its explicit length because a string_view need not end in
    // a zero byte.
    if (!value.is_null() && !value.is_array())
        throw JsonTypeError(
            QStringLiteral("'%1' must be a list").arg(QLatin1String(key.data(), qsizetype(key.size()))));
    return value;
}

} // namespace

// --- LaneDisplayRowState ------------------------------------------------------

Json LaneDisplayRowState::toJson() const
{
    // Built by hand because the items are optional: a frame without an attempt is written as null
    // and keeps its place, so item i still belongs to frame i.
    Json attemptsJson = Json::array();
    for (const auto& attempt : attempts)
        attemptsJson.push_back(attempt ? attempt->toJson() : Json(nullptr));
    Json j = Json::object();
    j["label"] = label;
    // Moved, since the array is not used again and a copy would duplicate every attempt in it.
    j["attempts"] = std::move(attemptsJson);
    j["frameScore"] = frameScore;
    j["totalScore"] = totalScore;
    j["ringerTally"] = ringerTally;
    j["isActive"] = isActive;
    j["isAbsent"] = isAbsent;
    // An absentee score of 0 is written as 0 and a missing one as null, so the two stay distinct
    // when read back.
    j["absenteeScore"] = absenteeScore ? Json(*absenteeScore) : Json(nullptr);
    return j;
}

LaneDisplayRowState LaneDisplayRowState::fromJson(const Json& json)
{
    requireObject(json, "LaneDisplayRowState");
    LaneDisplayRowState r;
    r.label = readText(field(json, "label"));
    // Null and object items each add exactly one entry, so [null, {...}] gives two entries with
    // the first empty. Anything else throws instead of being skipped, because dropping an item
    // would shift the later attempts to the wrong frames.
    for (const Json& element : listOrNull(json, "attempts")) {
        if (element.is_null())
            r.attempts.append(std::nullopt);
        else if (element.is_object())
            r.attempts.append(BowlerAttempt::fromJson(element));
        else
            throw JsonTypeError(QStringLiteral("'attempts' must hold objects or null"));
    }
    r.frameScore = readText(field(json, "frameScore"));
    r.totalScore = readText(field(json, "totalScore"));
    r.ringerTally = readInt(field(json, "ringerTally"), 0);
    r.isActive = readBool(field(json, "isActive"), false);
    r.isAbsent = readBool(field(json, "isAbsent"), false);
    // Null is tested before readInt, whose fallback of 0 would otherwise turn "no absentee score"
    // into a score of zero.
    const Json& absentee = field(json, "absenteeScore");
    if (!absentee.is_null())
        r.absenteeScore = readInt(absentee, 0);
    return r;
}

// --- LaneDisplayTeamState -----------------------------------------------------

Json LaneDisplayTeamState::toJson() const
{
    Json j = Json::object();
    j["teamId"] = teamId;
    j["teamName"] = teamName;
    j["currentGameScore"] = currentGameScore;
    j["seriesScore"] = seriesScore;
    j["activeFrameIndex"] = activeFrameIndex;
    // An empty optional still writes its key, with null as the value, as the readers of this JSON
    // expect every key.
    j["activeBowlerLabel"] = optionalTextJson(activeBowlerLabel);
    j["lineupLabels"] = stringListJson(lineupLabels);
    j["rows"] = recordListJson(rows);
    return j;
}

LaneDisplayTeamState LaneDisplayTeamState::fromJson(const Json& json)
{
    requireObject(json, "LaneDisplayTeamState");
    LaneDisplayTeamState t;
    t.teamId = readText(field(json, "teamId"));
    t.teamName = readText(field(json, "teamName"));
    t.currentGameScore = readInt(field(json, "currentGameScore"), 0);
    t.seriesScore = readInt(field(json, "seriesScore"), 0);
    t.activeFrameIndex = readInt(field(json, "activeFrameIndex"), 0);
    t.activeBowlerLabel = readOptionalText(field(json, "activeBowlerLabel"));
    // Uses the lenient text reader: a null label becomes the text "null" and a value that is not a
    // list becomes an empty lineup.
    t.lineupLabels = readDisplayTextList(field(json, "lineupLabels"));
    t.rows = readRecordList<LaneDisplayRowState>(json, "rows");
    return t;
}

// --- LaneDisplayFinalGame -----------------------------------------------------

Json LaneDisplayFinalGame::toJson() const
{
    Json j = Json::object();
    j["gameNumber"] = gameNumber;
    j["team1Frames"] = stringListJson(team1Frames);
    j["team2Frames"] = stringListJson(team2Frames);
    j["team1Total"] = team1Total;
    j["team2Total"] = team2Total;
    return j;
}

LaneDisplayFinalGame LaneDisplayFinalGame::fromJson(const Json& json)
{
    requireObject(json, "LaneDisplayFinalGame");
    LaneDisplayFinalGame g;
    // The fallback of 1 matches the member's initial value, so a game without a number reads like
    // a freshly made record.
    g.gameNumber = readInt(field(json, "gameNumber"), 1);
    g.team1Frames = readDisplayTextList(field(json, "team1Frames"));
    g.team2Frames = readDisplayTextList(field(json, "team2Frames"));
    g.team1Total = readInt(field(json, "team1Total"), 0);
    g.team2Total = readInt(field(json, "team2Total"), 0);
    return g;
}

// --- LaneDisplayFinalResult ---------------------------------------------------

Json LaneDisplayFinalResult::toJson() const
{
    Json j = Json::object();
    j["team1Name"] = team1Name;
    j["team2Name"] = team2Name;
    j["team1Total"] = team1Total;
    j["team2Total"] = team2Total;
    j["lanesLabel"] = lanesLabel;
    j["dateLabel"] = dateLabel;
    // An unknown time is written as the empty text, not as null, unlike the optional members
    // elsewhere in this JSON.
    j["holdUntil"] = holdUntil;
    j["games"] = recordListJson(games);
    return j;
}

LaneDisplayFinalResult LaneDisplayFinalResult::fromJson(const Json& json)
{
    requireObject(json, "LaneDisplayFinalResult");
    LaneDisplayFinalResult f;
    f.team1Name = readText(field(json, "team1Name"));
    f.team2Name = readText(field(json, "team2Name"));
    f.team1Total = readInt(field(json, "team1Total"), 0);
    f.team2Total = readInt(field(json, "team2Total"), 0);
    f.lanesLabel = readText(field(json, "lanesLabel"));
    f.dateLabel = readText(field(json, "dateLabel"));
    f.holdUntil = readText(field(json, "holdUntil"));
    // Items that are not objects are passed over, not a failure.
    for (const Json& element : listOrNull(json, "games"))
        if (element.is_object())
            f.games.append(LaneDisplayFinalGame::fromJson(element));
    return f;
}

// --- LaneDisplayState -----------------------------------------------------------

Json LaneDisplayState::toJson() const
{
    Json j = Json::object();
    j["clubId"] = clubId;
    j["laneId"] = laneId;
    j["laneNumber"] = laneNumber;
    j["lanePair"] = lanePair;
    j["matchId"] = matchId;
    j["matchStatus"] = enumJson(matchStatus);
    j["clubName"] = clubName;
    j["leagueName"] = leagueName;
    j["updatedAt"] = updatedAt;
    j["ownerDeviceId"] = optionalTextJson(ownerDeviceId);
    j["ownerDeviceName"] = optionalTextJson(ownerDeviceName);
    j["sessionHostDeviceId"] = optionalTextJson(sessionHostDeviceId);
    j["sessionHostDeviceName"] = optionalTextJson(sessionHostDeviceName);
    j["currentGameNumber"] = currentGameNumber;
    j["totalGames"] = totalGames;
    // An idle lane has no team and writes null here; the key itself is never left out.
    j["team"] = team ? team->toJson() : Json(nullptr);
    j["finalResult"] = finalResult ? finalResult->toJson() : Json(nullptr);
    return j;
}

LaneDisplayState LaneDisplayState::fromJson(const Json& json, const WallClock& clock)
{
    requireObject(json, "LaneDisplayState");
    LaneDisplayState s;
    s.clubId = readText(field(json, "clubId"));
    s.laneId = readText(field(json, "laneId"));
    s.laneNumber = readInt(field(json, "laneNumber"), 1);
    s.lanePair = readInt(field(json, "lanePair"), 1);
    s.matchId = readText(field(json, "matchId"));
    // A missing status reads as planned, the same value a new LaneDisplayState starts with.
    s.matchStatus = readEnum(field(json, "matchStatus"), MatchStatus::planned);
    s.clubName = readText(field(json, "clubName"));
    s.leagueName = readText(field(json, "leagueName"));
    // Since the fallback comes from the clock, reading the same JSON without this key at two
    // different times can give states that compare unequal. A present value is kept as text and is
    // not checked to be a date.
    const Json& updated = field(json, "updatedAt");
    s.updatedAt = updated.is_null() ? encodeDate(clock.now()) : jsonValueText(updated);
    s.ownerDeviceId = readOptionalText(field(json, "ownerDeviceId"));
    s.ownerDeviceName = readOptionalText(field(json, "ownerDeviceName"));
    s.sessionHostDeviceId = readOptionalText(field(json, "sessionHostDeviceId"));
    s.sessionHostDeviceName = readOptionalText(field(json, "sessionHostDeviceName"));
    s.currentGameNumber = readInt(field(json, "currentGameNumber"), 1);
    s.totalGames = readInt(field(json, "totalGames"), 1);
    // Null means an idle lane. Any other value has to be an object, so a team of 5 is refused
    // here, while a finalResult of 5 below simply reads as none.
    const Json& teamJson = field(json, "team");
    if (!teamJson.is_null())
        s.team = LaneDisplayTeamState::fromJson(requireObject(teamJson, "team"));
    // Tested with is_object, not is_null, so that a malformed card is dropped and the rest of the
    // state still loads.
    const Json& finalJson = field(json, "finalResult");
    if (finalJson.is_object())
        s.finalResult = LaneDisplayFinalResult::fromJson(finalJson);
    return s;
}

} // namespace velmora
