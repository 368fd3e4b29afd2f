/*
 * Builds a demo club whose season is already under way: one league, four teams, 27 players and six
 * completed matches scored frame by frame. Short seed tables are expanded by playerSeeds,
 * teamSeeds and scheduledMatches, and buildDemoSnapshot turns the seeds into records. Dates and
 * scores come from constants and arithmetic, not from the clock or a random source, so the scores
 * are the same on each run. The tables refer to one another by position, so the order of their
 * rows is part of the data.
 */
#include "data/demo/demo_data.h"

#include <QRegularExpression>
#include <array>
#include <cmath>

#include "models/record_support.h"

namespace velmora {

namespace {

struct DemoPlayerSeed {
    QString id;
    QString firstName;
    QString lastName;
    QString phone;
    QString email;
    PlayerSex sex;
    QString signupDate;
};

// The order of playerIds matters: it becomes the lineup order, the first id is the captain, and
// the game seeds go to the first three.
struct DemoTeamSeed {
    QString id;
    QString leagueId;
    int number;
    QString name;
    QStringList playerIds;
    QString captainId;
};

// The figure is not a score: demoTargetTotal converts it into the pins the bowler totals in one
// game. Frames are counted from 0 to 5, and a frame listed as ringer or split is worth 12.
struct DemoPlayerGameSeed {
    QString playerId;
    int figure = 0;
    QList<int> ringerFrames;
    QList<int> splitFrames;
};

// Holds only the bowlers at places 1 to 3; buildTeamScore fills in the rest of the team.
struct DemoGameSeed {
    QList<DemoPlayerGameSeed> players;
};

struct DemoScheduledMatch {
    QString id;
    DateTime dateTime;
    int lanePair;
    QString leagueId;
    QString team1Id;
    QString team2Id;
    QList<DemoGameSeed> team1Games;
    QList<DemoGameSeed> team2Games;
};

const QString kLeagueId = QStringLiteral("league-demo");
const QString kClubId = QStringLiteral("demo-club");
const QString kLeagueName = QStringLiteral("Wednesday Classic");
const QString kSeason = QStringLiteral("Spring 2026");
const QString kEmailDomain = QStringLiteral("demo.velmora.example");

// The creation time given to the teams, players and memberships: half an hour after the start of
// the last night's matches.
QString anchorTime()
{
    return encodeDate(DateTime::local(2026, 4, 15, 19, 30));
}

// Signup dates, the league's start date and the keys of the weekly lane assignments all go through
// here, so they share one form.
QString dateKey(int year, int month, int day)
{
    return encodeDate(DateTime::local(year, month, day));
}

// The 27 bowlers: teams of six in place order, then the three free agents.
QList<DemoPlayerSeed> playerSeeds()
{
    struct Row {
        const char* first;
        const char* last;
        PlayerSex sex;
        int year, month, day;
        const char* phone;
    };
    using S = PlayerSex;
    // Row order decides the team: rows 0 to 5 form the first, 6 to 11 the second, and the last
    // three rows belong to none. First names must stay unique, because the player id is made from
    // the first name alone.
    static const Row rows[] = {
        {"Linda", "Kowalski", S::female, 1978, 9, 14, "3145551001"},
        {"Frank", "Delgado", S::male, 1973, 5, 6, "3145551002"},
        {"Marcus", "Bennett", S::male, 1984, 3, 18, "3145551003"},
        {"Tina", "Okafor", S::female, 1996, 8, 22, "3145551013"},
        {"Derek", "Lindqvist", S::male, 2001, 1, 9, "3145551014"},
        {"Sophie", "Ramirez", S::female, 2014, 6, 17, "3145551015"},
        {"Gloria", "Nguyen", S::female, 1981, 11, 3, "3145551004"},
        {"Walter", "Brooks", S::male, 1977, 2, 27, "3145551005"},
        {"Hector", "Salinas", S::male, 1989, 4, 12, "3145551006"},
        {"Owen", "Fitzgerald", S::male, 1998, 10, 8, "3145551016"},
        {"Maya", "Patel", S::female, 2007, 7, 19, "3145551017"},
        {"Eli", "Hoffman", S::male, 2018, 9, 1, "3145551018"},
        {"Ruth", "Schneider", S::female, 1975, 12, 10, "3145551007"},
        {"Victor", "Alvarez", S::male, 1986, 6, 5, "3145551008"},
        {"Denise", "Carter", S::female, 1991, 2, 14, "3145551009"},
        {"Colin", "Murphy", S::male, 2004, 8, 30, "3145551019"},
        {"Priya", "Shah", S::female, 2011, 5, 21, "3145551020"},
        {"Lucas", "Weber", S::male, 2020, 3, 11, "3145551021"},
        {"Raymond", "Castillo", S::male, 1979, 1, 24, "3145551010"},
        {"Angela", "Moreno", S::female, 1988, 7, 7, "3145551011"},
        {"Travis", "Holt", S::male, 1994, 10, 16, "3145551012"},
        {"Natalie", "Kim", S::female, 2009, 4, 3, "3145551022"},
        {"Jonah", "Price", S::male, 2016, 12, 27, "3145551023"},
        {"Zoe", "Whitaker", S::female, 2023, 1, 15, "3145551024"},
        {"Ernest", "Duval", S::male, 1974, 8, 28, "3145551025"},
        {"Carmen", "Ortiz", S::female, 1983, 11, 18, "3145551026"},
        {"Isaac", "Turner", S::male, 1999, 6, 26, "3145551027"},
    };
    QList<DemoPlayerSeed> seeds;
    for (const Row& r : rows) {
        const QString first = QString::fromUtf8(r.first);
        const QString last = QString::fromUtf8(r.last);
        seeds.append(DemoPlayerSeed{
            QStringLiteral("player-") + first.toLower(), first, last, QString::fromUtf8(r.phone),
            first.toLower() + u'.' + last.toLower() + u'@' + kEmailDomain, r.sex, dateKey(r.year, r.month, r.day)});
    }
    return seeds;
}

QList<DemoTeamSeed> teamSeeds(const QList<DemoPlayerSeed>& players)
{
    static const std::array<std::pair<const char*, const char*>, 4> teams{{{"team-lucky", "Lucky Strikes"},
                                                                           {"team-alley", "Alley Cats"},
                                                                           {"team-pinpals", "Pin Pals"},
                                                                           {"team-timber", "Timber Rollers"}}};
    QList<DemoTeamSeed> seeds;
    // Team t takes the players from t * 6 onwards, so t = 1 takes indexes 6 to 11. At least 24
    // players are needed, and no player can land in two teams.
    for (int t = 0; t < 4; ++t) {
        QStringList ids;
        for (int place = 0; place < 6; ++place)
            ids << players.at(t * 6 + place).id;
        seeds.append(DemoTeamSeed{QString::fromUtf8(teams[t].first), kLeagueId, t + 1,
                                  QString::fromUtf8(teams[t].second), ids, ids.first()});
    }
    return seeds;
}

// "71R0 69R1 62S2": the seeds of places 1 to 3, each a figure with at most
// one marked frame.
DemoGameSeed gameSeed(const QStringList& teamPlayerIds, const char* text)
{
    DemoGameSeed game;
    const QStringList tokens = QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString& token = tokens.at(i);
        DemoPlayerGameSeed seed;
        // Tokens are matched to players by position, so the text must not hold more tokens than
        // the team has players.
        seed.playerId = teamPlayerIds.at(i);
        // In 71R0 the mark is at position 2, giving figure 71 and ringer frame 0. In 68 there is
        // no mark (-1), so the whole token is the figure and both frame lists stay empty.
        const qsizetype mark = token.indexOf(QRegularExpression(QStringLiteral("[RS]")));
        seed.figure = token.left(mark < 0 ? token.size() : mark).toInt();
        if (mark >= 0) {
            const int frame = token.mid(mark + 1).toInt();
            (token.at(mark) == u'R' ? seed.ringerFrames : seed.splitFrames).append(frame);
        }
        game.players.append(seed);
    }
    return game;
}

QList<DemoScheduledMatch> scheduledMatches(const QList<DemoTeamSeed>& teams)
{
    // team1 and team2 are indexes into the team list, not team numbers, and day is a day of April
    // 2026.
    struct Row {
        const char* id;
        int day;
        int lanePair;
        int team1;
        int team2;
        std::array<const char*, 3> team1Games;
        std::array<const char*, 3> team2Games;
    };
    // Three weekly nights with two matches each. A team plays once a night and meets each of the
    // other three once; the two matches of a night use different lane pairs.
    static const Row rows[] = {
        {"match-1",
         1,
         1,
         0,
         1,
         {"71R0 69R1 62S2", "68 67R4 63", "69R3 66 61"},
         {"64R2 59S0 58S1", "65 60S3 57", "63R4 58S5 59R0"}},
        {"match-2",
         1,
         2,
         2,
         3,
         {"66R0 61 57S3", "67R2 62S1 58", "65 60R4 56S0"},
         {"65R1 60 56", "64 61R5 57S2", "66S0 59 55"}},
        {"match-3",
         8,
         1,
         0,
         2,
         {"67S1 65R2 64", "65 68R0 62R5", "70R4 66S3 60S2"},
         {"68R3 63S5 59", "66S1 61 57R4", "64 62R0 58S2"}},
        {"match-4",
         8,
         2,
         1,
         3,
         {"66R1 61S0 60R2", "64 60R5 58S1", "62S3 59S4 57"},
         {"67R0 62 58S4", "65 60R3 56S1", "66R5 61S2 57"}},
        {"match-5",
         15,
         1,
         0,
         3,
         {"68S0 67R3 61", "69R2 64 63S1", "67R5 65R1 62S4"},
         {"64 59R0 55R4", "65 60 56S3", "67R2 61R5 57S1"}},
        {"match-6",
         15,
         2,
         1,
         2,
         {"63S2 58S1 59S0", "65R4 60 58S5", "64S3 61R2 60R1"},
         {"67R5 60S2 56S4", "65 61R3 57S1", "66R0 62 58R5"}},
    };
    QList<DemoScheduledMatch> matches;
    for (const Row& r : rows) {
        const DemoTeamSeed& t1 = teams.at(r.team1);
        const DemoTeamSeed& t2 = teams.at(r.team2);
        DemoScheduledMatch m{QString::fromLatin1(r.id),
                             DateTime::local(2026, 4, r.day, 19, 0),
                             r.lanePair,
                             kLeagueId,
                             t1.id,
                             t2.id,
                             {},
                             {}};
        // Three games, the size of the arrays in Row, and the number buildCompletedMatch reads
        // back.
        for (int g = 0; g < 3; ++g) {
            m.team1Games.append(gameSeed(t1.playerIds, r.team1Games[g]));
            m.team2Games.append(gameSeed(t2.playerIds, r.team2Games[g]));
        }
        matches.append(m);
    }
    return matches;
}

// --- Frame scores ---------------------------------------------------------------------

int demoTargetTotal(const DemoPlayerGameSeed& seed)
{
    // Stretches the figures 55 to 71 over the totals 18 to 35. Figure 67 gives 17 * 12 / 16 =
    // 12.75, rounded to 13, so 31; figure 63 gives exactly 8.5, which rounds up to 9, so 27.
    const double scaled = 17.0 * double(seed.figure - 55) / 16.0;
    int t = 18 + int(std::round(scaled)); // std::round rounds half away from zero
    // Figures outside 55 to 71 are held at the ends: a figure of 0 would otherwise give a negative
    // total.
    t = std::clamp(t, 18, 35);
    // A marked frame is worth 12, so the total cannot be below the marks: two marks need at least
    // 24.
    return std::max(t, 12 * int(seed.ringerFrames.size() + seed.splitFrames.size()));
}

// Rotates the six frames by an amount taken from the bowler's id, so bowlers score in different
// frames while one bowler keeps the same order from game to game.
QList<int> demoFrameOrder(const QString& bowlerId)
{
    int k = 0;
    for (const QChar c : bowlerId)
        k += c.unicode();
    QList<int> order{0, 1, 2, 3, 4, 5};
    // The six keys are all different, so the result is a pure rotation. With k % 6 = 2, frames 4
    // and 5 get keys 0 and 1, and the order is 4, 5, 0, 1, 2, 3.
    std::stable_sort(order.begin(), order.end(), [k](int a, int b) { return (a + k) % 6 < (b + k) % 6; });
    return order;
}

// Spreads the target total over six frames: marked frames take 12 each, then up to three open
// frames share the rest as evenly as they can, and the others stay at 0. For 71R0 the target is
// 35: frame 0 takes 12 and the remaining 23 are split 8, 8, 7.
std::array<int, 6> demoFrameScores(const DemoPlayerGameSeed& seed)
{
    std::array<int, 6> scores{};
    // Frame numbers outside 0 to 5 are dropped, which keeps the array indexes below in range, and
    // a frame listed twice is counted once.
    QList<int> marked;
    for (const int f : seed.ringerFrames) {
        if (f >= 0 && f <= 5 && !marked.contains(f))
            marked.append(f);
    }
    for (const int f : seed.splitFrames) {
        if (f >= 0 && f <= 5 && !marked.contains(f))
            marked.append(f);
    }
    for (const int f : marked)
        scores[f] = 12;
    int r = demoTargetTotal(seed) - 12 * int(marked.size());
    // One mark leaves at least 6 pins, as the target is never below 18; two or more marks can use
    // it up.
    if (r <= 0)
        return scores;
    QList<int> open;
    for (const int f : demoFrameOrder(seed.playerId)) {
        if (!marked.contains(f))
            open.append(f);
    }
    // Up to 8 pins go into one frame, 9 to 17 into two, more into three, limited by the frames
    // without a mark.
    const int n = std::min(r <= 8 ? 1 : (r <= 17 ? 2 : 3), int(open.size()));
    if (n == 0)
        return scores;
    for (int i = 0; i < n; ++i) {
        const int left = n - i;
        // Rounds the even share up, so earlier frames get the larger part, and holds it at 9 in
        // this first pass. What the cap holds back is dealt out in the last loop.
        int c = std::clamp((r + left - 1) / left, 1, 9);
        // Keeps at least one pin for each frame still to be filled.
        if (r - c < left - 1)
            c = r - (left - 1);
        scores[open.at(i)] = c;
        r -= c;
    }
    // Room left in the used frames takes the rest; the seeds never need more
    // than there is, and the cap keeps the loop finite regardless.
    int room = 0;
    for (int i = 0; i < n; ++i)
        room += 12 - scores[open.at(i)];
    r = std::min(r, room);
    // Tops the used frames up to 12 in turn. Figure 68 without a mark has a target of 32: the
    // first pass gives 9, 9, 9 and leaves 5, of which the first frame takes 3 and the second 2,
    // ending at 12, 11, 9. Since r is at most the room, the loop must reach zero.
    for (int i = 0; r > 0; i = (i + 1) % n) {
        const int f = open.at(i);
        const int take = std::min(12 - scores[f], r);
        scores[f] += take;
        r -= take;
    }
    return scores;
}

QString demoMarkForScore(int score)
{
    return score > 0 ? QString::number(score) : QStringLiteral("-");
}

// Turns one frame's score into a recorded attempt. The marks R12 and S12 come from the seed's
// lists, not from the score, so an unmarked frame topped up to 12 is written as a plain 12.
BowlerAttempt demoAttempt(const DemoPlayerGameSeed& seed, const std::array<int, 6>& scores, int frame)
{
    const int s = scores[frame];
    BowlerAttempt attempt;
    attempt.bowlerId = seed.playerId;
    if (seed.ringerFrames.contains(frame))
        attempt.ball1Result = QStringLiteral("R12");
    else if (seed.splitFrames.contains(frame))
        attempt.ball1Result = QStringLiteral("S12");
    else
        attempt.ball1Result = demoMarkForScore(s);
    attempt.ball2Result = QString();
    attempt.totalScored = s;
    // A frame without pins counts as two balls used; any scoring frame is settled by the first
    // ball.
    attempt.ballsRecorded = s == 0 ? 2 : 1;
    attempt.rackWasFullOnBall1 = true;
    attempt.rackWasFullOnBall2 = false;
    // True for unmarked frames that reach 12 as well, not just for ringers and splits.
    attempt.clearedRack = s == 12;
    attempt.leftRedOnly = false;
    return attempt;
}

TeamGameScore buildTeamScore(const DemoGameSeed& game, int gameIndex, LaneSide side, const QStringList& bowlerIds,
                             const QString& teamId)
{
    Q_UNUSED(gameIndex);
    // Scores are worked out per bowler for the whole game first, because a frame's share depends
    // on the bowler's total; the loop further down then regroups them by frame.
    QList<std::pair<DemoPlayerGameSeed, std::array<int, 6>>> bowlers;
    for (const QString& id : bowlerIds) {
        DemoPlayerGameSeed seed{id, 0, {}, {}};
        bool seeded = false;
        // Matched by id, not by place, so the lineup may be in another order than the seeds.
        for (const DemoPlayerGameSeed& s : game.players) {
            if (s.playerId == id) {
                seed = s;
                seeded = true;
                break;
            }
        }
        // Unseeded bowlers aim for the lowest target, 18.
        if (!seeded)
            seed.figure = 55;
        // A bowler without a seed has 18 pins to spread, which gives 6, 6, 6 in the first three
        // frames of that bowler's order.
        bowlers.append({seed, demoFrameScores(seed)});
    }
    TeamGameScore score;
    score.teamId = teamId;
    int running = 0;
    // The score arrays hold six entries, so frameCount must not be larger than 6.
    for (int f = 0; f < TeamGameScore::frameCount; ++f) {
        ScoreFrame frame;
        frame.index = f;
        // Attempts are added in lineup order, the same in each frame.
        for (const auto& [seed, scores] : bowlers)
            frame.attempts.append(demoAttempt(seed, scores, f));
        for (const BowlerAttempt& a : frame.attempts)
            frame.frameScore += a.totalScored;
        // Carried from frame to frame, so the last frame's runningTotal is the team's total for
        // the game.
        running += frame.frameScore;
        frame.runningTotal = running;
        frame.laneSide = side;
        frame.isComplete = true;
        score.frames.append(frame);
    }
    return score;
}

// Each id must already be in players, because the slot is given the player's name as well as the
// id and the position.
QList<MatchLineupSlot> lineupSlots(const QStringList& ids, const RecordMap<Player>& players)
{
    QList<MatchLineupSlot> out;
    for (int i = 0; i < ids.size(); ++i)
        out.append(MatchLineupSlot::present(players.at(ids.at(i)).name(), ids.at(i), i));
    return out;
}

// Reads teams and players from the finished records, not from the seeds, so both maps must be
// filled first.
LeagueMatch buildCompletedMatch(const DemoScheduledMatch& seed, const RecordMap<Team>& teams,
                                const RecordMap<Player>& players)
{
    const Team& team1 = teams.at(seed.team1Id);
    const Team& team2 = teams.at(seed.team2Id);
    LeagueMatch match;
    match.id = seed.id;
    match.matchupId = std::nullopt;
    match.leagueId = seed.leagueId;
    match.date = encodeDate(seed.dateTime);
    match.team1Id = team1.id;
    match.team2Id = team2.id;
    // The whole team bowls, in playerIds order, and the same order is used for the lineup slots
    // and the scores below.
    match.team1LineupIds = team1.playerIds;
    match.team2LineupIds = team2.playerIds;
    match.team1LineupSlots = lineupSlots(team1.playerIds, players);
    match.team2LineupSlots = lineupSlots(team2.playerIds, players);
    match.lanePair = seed.lanePair;
    match.gameType = MatchType::league;
    match.status = MatchStatus::completed;
    for (int g = 0; g < 3; ++g) {
        MatchGame game;
        game.index = g;
        // Team 1 always comes first and bowls on the odd lane, team 2 on the even one.
        game.teamScores = {buildTeamScore(seed.team1Games.at(g), g, LaneSide::odd, team1.playerIds, team1.id),
                           buildTeamScore(seed.team2Games.at(g), g, LaneSide::even, team2.playerIds, team2.id)};
        game.isComplete = true;
        match.gameSets.append(game);
    }
    // 7,800 seconds after the start: 21:10 the same evening.
    const QDate night = seed.dateTime.date();
    match.completedAt = encodeDate(DateTime::local(night.year(), night.month(), night.day(), 21, 10));
    match.ownerDeviceId = std::nullopt;
    match.ownerClaimedAt = encodeDate(seed.dateTime);
    match.scorecardModeAtStart = ScorecardMode::single;
    // The odd lane of the pair: pair 1 gives lane 1, pair 2 gives lane 3.
    match.scoringLaneNumber = 2 * seed.lanePair - 1;
    // Names are stored with the match as text, beside the ids that refer to the records.
    match.team1NameSnapshot = team1.name;
    match.team2NameSnapshot = team2.name;
    match.leagueNameSnapshot = kLeagueName + QStringLiteral(" (") + kSeason + u')';
    match.displayClosedAt = std::nullopt;
    return match;
}

BowlingClub demoClub()
{
    BowlingClub club;
    club.id = kClubId;
    club.name = QStringLiteral("Alamo Nine-Pin Social Club");
    club.address = QStringLiteral("1420 Fredericksburg Rd, San Antonio, TX");
    club.phone = QStringLiteral("(210) 555-0199");
    for (const QString& day : clubDayNames())
        club.hoursOfOperation.insert({day, DailyHours{QStringLiteral("11:00"), QStringLiteral("22:00")}});
    club.website = QStringLiteral("https://www.alamoninepin.example");
    club.pointOfContact = QStringLiteral("Dolores Garza");
    // Two lane pairs, enough for the pair numbers 1 and 2 used by the match table.
    club.numberOfLanes = 4;
    club.laneAssignmentMode = LaneAssignmentMode::singleLane;
    club.tvDisplayPort = 9090;
    club.serverPort = 9999;
    return club;
}

} // namespace

// Expands the seeds first, then fills the snapshot in dependency order: teams and players go in
// before the matches that look them up. The settings and the device access are the caller's and
// are taken over unchanged.
AppSnapshot buildDemoSnapshot(const ApplicationSettings& settings, const DeviceAccessConfig& deviceAccess)
{
    const QString anchor = anchorTime();
    const QList<DemoPlayerSeed> playerList = playerSeeds();
    const QList<DemoTeamSeed> teamList = teamSeeds(playerList);
    const QList<DemoScheduledMatch> matchList = scheduledMatches(teamList);

    AppSnapshot snapshot;
    snapshot.schemaVersion = 13;
    snapshot.nextGeneratedId = 100;
    snapshot.nextPlayerSequence = 100;
    snapshot.hasCompletedWelcome = true;
    snapshot.applicationSettings = settings;
    snapshot.clubBrandingSettings =
        ClubBrandingSettings{std::nullopt, std::nullopt, QStringLiteral("club_night"), QStringLiteral("blue_gold")};
    snapshot.deviceAccess = deviceAccess;
    snapshot.session = ClubSession{};
    snapshot.club = demoClub();

    for (const DemoTeamSeed& seed : teamList) {
        Team team;
        team.id = seed.id;
        team.name = seed.name;
        team.leagueId = seed.leagueId;
        team.teamNumber = seed.number;
        team.playerIds = seed.playerIds;
        team.captainId = seed.captainId;
        team.createdAt = anchor;
        snapshot.teams.insert({team.id, team});
    }

    for (const DemoPlayerSeed& seed : playerList) {
        Player player;
        player.id = seed.id;
        player.firstName = seed.firstName;
        player.lastName = seed.lastName;
        player.nickname = QString();
        player.phone = seed.phone;
        player.email = seed.email;
        // The three players outside the teams match nothing here and keep the default teamId.
        for (const DemoTeamSeed& team : teamList) {
            if (team.playerIds.contains(seed.id))
                player.teamId = team.id;
        }
        player.isActive = true;
        player.createdAt = anchor;
        player.sex = seed.sex;
        player.signupDate = seed.signupDate;
        snapshot.players.insert({player.id, player});
    }

    for (const DemoTeamSeed& team : teamList) {
        for (const QString& playerId : team.playerIds) {
            TeamMembership membership;
            // Built from both ids, which keeps it unique and the same on each run.
            membership.id = QStringLiteral("membership-") + playerId + u'-' + team.id;
            membership.playerId = playerId;
            membership.teamId = team.id;
            membership.leagueId = kLeagueId;
            membership.isActive = true;
            membership.createdAt = anchor;
            membership.endedAt = std::nullopt;
            snapshot.memberships.insert({membership.id, membership});
        }
    }

    League league;
    league.id = kLeagueId;
    league.name = kLeagueName;
    league.season = kSeason;
    league.clubId = kClubId;
    for (const DemoTeamSeed& team : teamList)
        league.teamIds << team.id;
    for (const DemoScheduledMatch& m : matchList)
        league.gameIds << m.id;
    league.isActive = true;
    // These limits must agree with the seeds: four teams, three games a match and lineups of six.
    league.maxTeams = 4;
    league.totalWeeks = 12;
    // Three weekly nights, 1, 8 and 15 April, have been played, so the league stands in its fourth
    // week.
    league.currentWeek = 4;
    league.gamesPerNight = 3;
    league.requiredLineupSize = 6;
    league.absenteeScoreMode = AbsenteeScoreMode::staticScore;
    league.absenteeScores = {24};
    // The first of April 2026 is a Wednesday, as are the other two nights; the match dates, the
    // start date and this day have to be changed together.
    league.bowlingDay = 3;
    league.startTime = QStringLiteral("19:00");
    league.bowlingFrequency = BowlingFrequency::weekly;
    league.startDate = dateKey(2026, 4, 1);
    league.skipDates = {};
    // Both matches of a night share one date key, so each of the three keys ends up with two
    // assignments, one for each lane pair.
    for (const DemoScheduledMatch& m : matchList) {
        const QDate night = m.dateTime.date();
        const QString key = dateKey(night.year(), night.month(), night.day());
        LaneAssignment assignment;
        assignment.date = key;
        assignment.lanePair = m.lanePair;
        assignment.team1Id = m.team1Id;
        assignment.team2Id = m.team2Id;
        assignment.isManual = false;
        league.weeklyLaneAssignments[key].append(assignment);
    }
    // The first number after the teams' own 1 to 4.
    league.teamNumberSequence = 5;
    league.copiedFromLeagueId = std::nullopt;
    snapshot.leagues.insert({league.id, league});

    // Has to come after the team and player loops, since buildCompletedMatch looks both up by id.
    for (const DemoScheduledMatch& m : matchList)
        snapshot.matches.insert({m.id, buildCompletedMatch(m, snapshot.teams, snapshot.players)});

    snapshot.tvAdSettings = TvAdSettings::defaults();
    return snapshot;
}

} // namespace velmora
