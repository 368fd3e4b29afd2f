/*
 * Converts the league records to and from JSON and holds the small rules that belong to them, such
 * as display names and the score given for an absent bowler. Each toJson lists the members under
 * fixed keys, and the matching fromJson reads the same keys, supplying defaults for missing
 * values. Where a record needs a creation or start date that the JSON lacks, the reader takes it
 * from the clock passed in. Nested lane assignments are read and written by their own record,
 * inside League. Most members are read leniently, but the absentee scores and weekly assignments
 * of a league throw when their shape is wrong.
 */
#include "models/league_models.h"

#include "models/record_support.h"

namespace velmora {
namespace {

// Keeps a stored 0 apart from no value at all: 0 is written as 0, an empty optional as null.
Json intOrNullJson(const std::optional<int>& v)
{
    return v ? Json(*v) : Json(nullptr);
}

} // namespace

// --- LaneAssignment ----------------------------------------------------------

LaneAssignment LaneAssignment::copyWith(const QString& newDate) const
{
    // Copying the whole record first means that only the two members set below can differ from the
    // original. The original is left untouched, and the copy counts as manual whatever the source
    // said.
    LaneAssignment copy = *this;
    copy.date = newDate;
    copy.isManual = true;
    return copy;
}

Json LaneAssignment::toJson() const
{
    Json out = Json::object();
    out["date"] = date;
    out["lanePair"] = lanePair;
    out["team1Id"] = optionalTextJson(team1Id);
    out["team2Id"] = optionalTextJson(team2Id);
    out["isManual"] = isManual;
    return out;
}

LaneAssignment LaneAssignment::fromJson(const Json& json)
{
    // requireObject hands back the value it checked, so the reads below work on something known to
    // be an object.
    const Json& obj = requireObject(json, "LaneAssignment");
    LaneAssignment a;
    a.date = readText(field(obj, "date"));
    a.lanePair = readInt(field(obj, "lanePair"), 1);
    a.team1Id = readOptionalText(field(obj, "team1Id"));
    a.team2Id = readOptionalText(field(obj, "team2Id"));
    a.isManual = readBool(field(obj, "isManual"), false);
    return a;
}

// --- League ------------------------------------------------------------------

League League::empty(const QString& clubId, const DateTime& startDay)
{
    // Members not set here keep their initial values, such as 12 weeks, 3 games a night and the
    // single absentee score 0. The id, name and season stay empty.
    League league;
    league.clubId = clubId;
    // Only the day is kept, so two leagues made at different hours of one day get the same start
    // date.
    league.startDate = dateOnly(startDay);
    return league;
}

// Picks the score by the slot's place among the absent ones. With scores [120, 110, 100] in a mode
// other than staticScore, order 1 gives 120, order 2 gives 110, and order 5 runs past the end and
// gives the last one, 100. In staticScore mode each of these orders gives 120.
int League::absenteeScoreForOrder(int order) const
{
    // Has to come first: first() and last() below are not allowed on an empty list.
    if (absenteeScores.isEmpty())
        return 0;
    // Orders below 1 also take the first score, which keeps order - 1 from becoming a negative
    // index in the lookup below.
    if (order < 1 || absenteeScoreMode == AbsenteeScoreMode::staticScore)
        return absenteeScores.first();
    return order <= absenteeScores.size() ? absenteeScores.at(order - 1) : absenteeScores.last();
}

Json League::toJson() const
{
    // The keys are date keys turned into UTF-8, and fromJson turns them back the same way. The map
    // is walked in insertion order.
    Json assignments = Json::object();
    for (const auto& [date, list] : weeklyLaneAssignments)
        assignments[date.toStdString()] = recordListJson(list);
    Json out = Json::object();
    out["id"] = id;
    out["name"] = name;
    out["season"] = season;
    out["clubId"] = clubId;
    out["teamIds"] = stringListJson(teamIds);
    out["gameIds"] = stringListJson(gameIds);
    out["isActive"] = isActive;
    out["maxTeams"] = maxTeams;
    out["totalWeeks"] = totalWeeks;
    out["currentWeek"] = currentWeek;
    out["gamesPerNight"] = gamesPerNight;
    out["requiredLineupSize"] = requiredLineupSize;
    out["absenteeScoreMode"] = enumJson(absenteeScoreMode);
    out["absenteeScores"] = intListJson(absenteeScores);
    out["bowlingDay"] = bowlingDay;
    out["startTime"] = startTime;
    out["bowlingFrequency"] = enumJson(bowlingFrequency);
    out["startDate"] = startDate;
    out["skipDates"] = stringListJson(skipDates);
    // Moved because the tree built above is not needed again.
    out["weeklyLaneAssignments"] = std::move(assignments);
    out["teamNumberSequence"] = teamNumberSequence;
    out["copiedFromLeagueId"] = optionalTextJson(copiedFromLeagueId);
    return out;
}

League League::fromJson(const Json& json, const WallClock& clock)
{
    const Json& obj = requireObject(json, "League");
    League l;
    l.id = readText(field(obj, "id"));
    l.name = readText(field(obj, "name"));
    l.season = readText(field(obj, "season"));
    // The fallback repeats the member's initial value in the header; the two have to be changed
    // together.
    l.clubId = readText(field(obj, "clubId"), QStringLiteral("club-1"));
    l.teamIds = readStringList(field(obj, "teamIds"));
    l.gameIds = readStringList(field(obj, "gameIds"));
    l.isActive = readBool(field(obj, "isActive"), true);
    l.maxTeams = readInt(field(obj, "maxTeams"), 12);
    l.totalWeeks = readInt(field(obj, "totalWeeks"), 12);
    l.currentWeek = readInt(field(obj, "currentWeek"), 1);
    // The fallback is applied before the clamp: a missing value gives 3, a stored 0 becomes 1 and
    // a stored 5 becomes 3.
    l.gamesPerNight = clampInt(readInt(field(obj, "gamesPerNight"), 3), 1, 3);
    // Kept to 1..6 in the same way, so a stored 9 becomes 6.
    l.requiredLineupSize = clampInt(readInt(field(obj, "requiredLineupSize"), 6), 1, 6);
    l.absenteeScoreMode = readEnum(field(obj, "absenteeScoreMode"), AbsenteeScoreMode::staticScore);

    // A missing or null value leaves the initial list {0} in place; a list replaces it, and any
    // other type throws.
    const Json& scores = field(obj, "absenteeScores");
    if (!scores.is_null()) {
        if (!scores.is_array())
            throw JsonTypeError(QStringLiteral("'absenteeScores' must be a list"));
        // Without this the initial 0 would stay in front, and [120, 110] would read as [0, 120,
        // 110], giving the first absent slot the wrong score. An empty list in the JSON leaves no
        // scores, which absenteeScoreForOrder answers with 0.
        l.absenteeScores.clear();
        for (const Json& s : scores)
            l.absenteeScores.append(readInt(s, 0));
    }

    // Day 4 is Thursday, counting from 1 for Monday.
    l.bowlingDay = readInt(field(obj, "bowlingDay"), 4);
    l.startTime = readText(field(obj, "startTime"), QStringLiteral("19:00"));
    l.bowlingFrequency = readEnum(field(obj, "bowlingFrequency"), BowlingFrequency::weekly);
    // Only the fallback is reduced to a plain date; a stored value is kept as the text it holds.
    const Json& start = field(obj, "startDate");
    l.startDate = start.is_null() ? dateOnly(clock.now()) : jsonValueText(start);
    l.skipDates = readStringList(field(obj, "skipDates"));

    // Missing or null leaves the map empty. From here on each level checks its type before
    // descending, so a wrong shape fails with a message naming this key.
    const Json& weekly = field(obj, "weeklyLaneAssignments");
    if (!weekly.is_null()) {
        if (!weekly.is_object())
            throw JsonTypeError(QStringLiteral("'weeklyLaneAssignments' must be an object"));
        // The explicit iterator is needed because a range loop over a JSON object gives only the
        // values, and the date is in the key.
        for (auto it = weekly.begin(); it != weekly.end(); ++it) {
            QList<LaneAssignment> list;
            const Json& entry = it.value();
            // A null entry skips the inner loop but is still stored, as an empty list under its
            // date, which counts as not set.
            if (!entry.is_null()) {
                if (!entry.is_array())
                    throw JsonTypeError(QStringLiteral("'weeklyLaneAssignments' entries must be lists"));
                for (const Json& element : entry) {
                    // Null items fail here too, unlike a null list one level up.
                    if (!element.is_object())
                        throw JsonTypeError(QStringLiteral("'weeklyLaneAssignments' lists must hold objects"));
                    list.append(LaneAssignment::fromJson(element));
                }
            }
            // The list is declared inside the loop, so it can be moved away here and the next date
            // starts with a fresh one.
            l.weeklyLaneAssignments.insert_or_assign(QString::fromStdString(it.key()), std::move(list));
        }
    }

    l.teamNumberSequence = readInt(field(obj, "teamNumberSequence"), 1);
    l.copiedFromLeagueId = readOptionalText(field(obj, "copiedFromLeagueId"));
    return l;
}

// --- Team --------------------------------------------------------------------

QString Team::displayName() const
{
    // Nothing is trimmed: team 3 with an empty name shows as "3 - ".
    return QString::number(teamNumber) + QStringLiteral(" - ") + name;
}

Json Team::toJson() const
{
    Json out = Json::object();
    out["id"] = id;
    out["name"] = name;
    out["leagueId"] = leagueId;
    out["teamNumber"] = teamNumber;
    out["playerIds"] = stringListJson(playerIds);
    out["captainId"] = optionalTextJson(captainId);
    out["createdAt"] = createdAt;
    return out;
}

Team Team::fromJson(const Json& json, const WallClock& clock)
{
    const Json& obj = requireObject(json, "Team");
    Team t;
    t.id = readText(field(obj, "id"));
    t.name = readText(field(obj, "name"));
    t.leagueId = readText(field(obj, "leagueId"));
    t.teamNumber = readInt(field(obj, "teamNumber"), 1);
    t.playerIds = readStringList(field(obj, "playerIds"));
    t.captainId = readOptionalText(field(obj, "captainId"));
    // A record without a creation time gets the time of reading, so it keeps a stable value only
    // once it has been saved again.
    const Json& created = field(obj, "createdAt");
    t.createdAt = created.is_null() ? encodeDate(clock.now()) : jsonValueText(created);
    return t;
}

// --- Player ------------------------------------------------------------------

QString Player::name() const
{
    // The nickname is trimmed before the test, so one made only of spaces falls back to the first
    // name.
    QString first = trimText(nickname);
    if (first.isEmpty())
        first = firstName;
    // The outer trim removes the space left over when either part is empty: first name "Sam" with
    // no last name gives "Sam", not "Sam ".
    return trimText(first + QLatin1Char(' ') + lastName);
}

QString Player::memberSinceYear() const
{
    // fromJson stores signupDate without checking that it is a date, so a bad value shows up as an
    // exception here and not while loading. Callers have to be ready for that.
    return QString::number(parseDate(signupDate).year());
}

Json Player::toJson() const
{
    // Only the present key names are written, so a record read from the older names is converted
    // the next time it is saved.
    Json out = Json::object();
    out["id"] = id;
    out["firstName"] = firstName;
    out["lastName"] = lastName;
    out["nickname"] = nickname;
    out["phone"] = phone;
    out["email"] = email;
    out["teamId"] = optionalTextJson(teamId);
    out["isActive"] = isActive;
    out["createdAt"] = createdAt;
    out["sex"] = optionalEnumJson(sex);
    out["signupDate"] = signupDate;
    return out;
}

Player Player::fromJson(const Json& json, const WallClock& clock)
{
    const Json& obj = requireObject(json, "Player");
    Player p;
    p.id = readText(field(obj, "id"));
    p.firstName = readText(field(obj, "firstName"));
    p.lastName = readText(field(obj, "lastName"));
    // Older records named the nickname "goesBy" and the sex "gender".
    p.nickname = readText(field(obj, "nickname"), readText(field(obj, "goesBy")));
    p.phone = readText(field(obj, "phone"));
    p.email = readText(field(obj, "email"));
    p.teamId = readOptionalText(field(obj, "teamId"));
    p.isActive = readBool(field(obj, "isActive"), true);
    // Has to be settled before signupDate is read below, which falls back to it.
    const Json& created = field(obj, "createdAt");
    p.createdAt = created.is_null() ? encodeDate(clock.now()) : jsonValueText(created);
    // The older key is used only when "sex" is missing or null; an empty text under "sex" still
    // counts as present.
    const Json& sexValue = field(obj, "sex").is_null() ? field(obj, "gender") : field(obj, "sex");
    // Trimmed and lowered so that " Female " matches. Text other than the two names below leaves
    // the member empty instead of failing the read.
    const QString sexText = asciiLower(trimText(jsonValueText(sexValue)));
    if (sexText == QLatin1String("male"))
        p.sex = PlayerSex::male;
    else if (sexText == QLatin1String("female"))
        p.sex = PlayerSex::female;
    // A player without a signup date counts as signed up when the record was created. If both are
    // missing, both hold the same clock reading, because p.createdAt is reused and the clock is
    // not asked twice.
    p.signupDate = readText(field(obj, "signupDate"), p.createdAt);
    return p;
}

// --- TeamMembership ----------------------------------------------------------

Json TeamMembership::toJson() const
{
    Json out = Json::object();
    out["id"] = id;
    out["playerId"] = playerId;
    out["teamId"] = teamId;
    out["leagueId"] = leagueId;
    out["isActive"] = isActive;
    out["createdAt"] = createdAt;
    // Null while no end is recorded, so that a reader need not treat an empty text as a date.
    out["endedAt"] = optionalTextJson(endedAt);
    return out;
}

TeamMembership TeamMembership::fromJson(const Json& json, const WallClock& clock)
{
    const Json& obj = requireObject(json, "TeamMembership");
    TeamMembership m;
    m.id = readText(field(obj, "id"));
    m.playerId = readText(field(obj, "playerId"));
    m.teamId = readText(field(obj, "teamId"));
    m.leagueId = readText(field(obj, "leagueId"));
    // A membership without the flag reads as active, like the member's initial value.
    m.isActive = readBool(field(obj, "isActive"), true);
    const Json& created = field(obj, "createdAt");
    m.createdAt = created.is_null() ? encodeDate(clock.now()) : jsonValueText(created);
    m.endedAt = readOptionalText(field(obj, "endedAt"));
    return m;
}

// --- LeagueMatchup -----------------------------------------------------------

Json LeagueMatchup::toJson() const
{
    Json out = Json::object();
    out["id"] = id;
    out["leagueId"] = leagueId;
    out["weekNumber"] = weekNumber;
    out["date"] = date;
    out["lanePair"] = lanePair;
    out["team1Id"] = optionalTextJson(team1Id);
    out["team2Id"] = optionalTextJson(team2Id);
    out["weekType"] = enumJson(weekType);
    out["status"] = enumJson(status);
    out["matchId"] = optionalTextJson(matchId);
    // Stays null until a mode has been recorded; LeagueMatch, by contrast, always writes one.
    out["scorecardModeAtStart"] = optionalEnumJson(scorecardModeAtStart);
    out["scoringLaneNumber"] = intOrNullJson(scoringLaneNumber);
    // The name snapshots are optional here, so a name never captured (null) differs from one
    // captured as empty text.
    out["team1NameSnapshot"] = optionalTextJson(team1NameSnapshot);
    out["team2NameSnapshot"] = optionalTextJson(team2NameSnapshot);
    return out;
}

LeagueMatchup LeagueMatchup::fromJson(const Json& json, const WallClock& clock)
{
    const Json& obj = requireObject(json, "LeagueMatchup");
    LeagueMatchup m;
    m.id = readText(field(obj, "id"));
    m.leagueId = readText(field(obj, "leagueId"));
    m.weekNumber = readInt(field(obj, "weekNumber"), 1);
    // The fallback is encodeDate of the present moment, as for the creation times above, not the
    // plain day that League uses for its start date.
    const Json& date = field(obj, "date");
    m.date = date.is_null() ? encodeDate(clock.now()) : jsonValueText(date);
    m.lanePair = readInt(field(obj, "lanePair"), 1);
    m.team1Id = readOptionalText(field(obj, "team1Id"));
    m.team2Id = readOptionalText(field(obj, "team2Id"));
    m.weekType = readEnum(field(obj, "weekType"), MatchupWeekType::regular);
    m.status = readEnum(field(obj, "status"), MatchupStatus::scheduled);
    m.matchId = readOptionalText(field(obj, "matchId"));
    m.scorecardModeAtStart = readOptionalEnum(field(obj, "scorecardModeAtStart"), ScorecardMode::pair);
    // Tested for null first: the fallback 0 of readInt would otherwise appear as a lane number
    // where none was recorded.
    const Json& lane = field(obj, "scoringLaneNumber");
    if (!lane.is_null())
        m.scoringLaneNumber = readInt(lane, 0);
    m.team1NameSnapshot = readOptionalText(field(obj, "team1NameSnapshot"));
    m.team2NameSnapshot = readOptionalText(field(obj, "team2NameSnapshot"));
    return m;
}

} // namespace velmora
