/*
 * Checks the season calendar, the round robin pairings, the lane assignments built from both, and
 * the date and time texts. Small builders make leagues and teams, and others flatten results into
 * short strings, so an expected schedule can be read in one line. League dates come from the start
 * date, frequency and skip list. The date's week then selects a round and the order of its pairs
 * on the lanes, unless assignments are stored for that day. One test changes the process time zone
 * and restores it at its end.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "models/match_models.h"
#include "models/record_support.h"
#include "utils/date_utils.h"
#include "utils/schedule_utils.h"

using namespace velmora;

namespace {

// Date key as the league stores it, for example 2024-03-11T00:00:00.000. Skip dates and stored
// assignments are matched by this text, so tests build them here.
QString key(int y, int m, int d)
{
    return dateOnly(DateTime::local(y, m, d));
}

// The default start, 4 March 2024, is a Monday.
League season(int weeks, BowlingFrequency frequency, QStringList skips = {}, QString start = key(2024, 3, 4))
{
    League l;
    l.id = "L1";
    l.totalWeeks = weeks;
    l.bowlingFrequency = frequency;
    l.startDate = start;
    l.skipDates = std::move(skips);
    return l;
}

// Reduces nights to plain yyyy-MM-dd text, without the time part that key() carries.
QStringList keys(const QList<DateTime>& dates)
{
    QStringList out;
    for (const DateTime& d : dates)
        out.append(d.date().toString(Qt::ISODate));
    return out;
}

// Ids and numbers run in step from T1 and 1, so expected texts can use either.
QList<Team> teams(int count)
{
    QList<Team> out;
    for (int i = 1; i <= count; ++i) {
        Team t;
        t.id = QStringLiteral("T%1").arg(i);
        t.teamNumber = i;
        out.append(t);
    }
    return out;
}

QString slotText(const TeamSlot& slot)
{
    return slot ? QString::number(slot->teamNumber) : QStringLiteral("bye");
}

// "1-2 3-4" per round.
QStringList roundTexts(const QList<RoundRobinRound>& rounds)
{
    QStringList out;
    for (const RoundRobinRound& round : rounds) {
        QStringList pairs;
        for (const TeamPairing& p : round)
            pairs.append(slotText(p.first) + QLatin1Char('-') + slotText(p.second));
        out.append(pairs.join(QLatin1Char(' ')));
    }
    return out;
}

// "pair:team1-team2" per assignment, by team id.
QString assignmentText(const QList<LaneAssignment>& list)
{
    QStringList out;
    for (const LaneAssignment& a : list)
        out.append(
            QStringLiteral("%1:%2-%3").arg(a.lanePair).arg(a.team1Id.value_or("bye"), a.team2Id.value_or("bye")));
    return out.join(QLatin1Char(' '));
}

// Sets the process time zone for one scope. The setting is global to the process, so the old value
// must be put back before other tests run.
class ScopedTimeZone {
public:
    // Whether TZ existed is kept apart from its text, because an unset variable and an empty one
    // mean different things.
    explicit ScopedTimeZone(const char* tz) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", tz);
        // Makes the C library read the changed variable.
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST(ScheduleCalendar, WeeklyAndBiweeklyWithSkips)
{
    // A skipped night is made up at the end: three weeks with one skip span four calendar dates,
    // three of them playable.
    const League weekly = season(3, BowlingFrequency::weekly, {key(2024, 3, 11)});
    EXPECT_EQ(keys(buildLeagueCalendarDates(weekly)),
              (QStringList{"2024-03-04", "2024-03-11", "2024-03-18", "2024-03-25"}));
    EXPECT_EQ(keys(buildPlayableLeagueDates(weekly)), (QStringList{"2024-03-04", "2024-03-18", "2024-03-25"}));
    // The skipped 11 March gets no number, so 18 March is week 2. The time of day plays no part.
    EXPECT_EQ(weekNumberForDate(weekly, DateTime::local(2024, 3, 18, 21, 30)), 2);
    EXPECT_EQ(weekNumberForDate(weekly, DateTime::local(2024, 3, 11)), std::nullopt);

    // The skip falls between two biweekly nights, so nothing is skipped.
    const League biweekly = season(3, BowlingFrequency::biweekly, {key(2024, 3, 11)});
    EXPECT_EQ(keys(buildLeagueCalendarDates(biweekly)), (QStringList{"2024-03-04", "2024-03-18", "2024-04-01"}));

    // A 12-week season with two holidays runs two weeks longer.
    const League twelve = season(12, BowlingFrequency::weekly, {key(2024, 4, 1), key(2024, 5, 27)});
    const QList<DateTime> calendar = buildLeagueCalendarDates(twelve);
    const QList<DateTime> playable = buildPlayableLeagueDates(twelve);
    EXPECT_EQ(calendar.size(), 14);
    EXPECT_EQ(playable.size(), 12);
    EXPECT_EQ(playable.last().date(), QDate(2024, 6, 3));
    // 8 April is the sixth calendar night, but 1 April was skipped, which makes it week 5.
    EXPECT_EQ(weekNumberForDate(twelve, DateTime::local(2024, 4, 8)), 5);
    EXPECT_EQ(weekNumberForDate(twelve, DateTime::local(2024, 4, 1)), std::nullopt);

    const League twelveBiweekly = season(12, BowlingFrequency::biweekly, {key(2024, 3, 18)});
    const QList<DateTime> bi = buildPlayableLeagueDates(twelveBiweekly);
    EXPECT_EQ(bi.size(), 12);
    EXPECT_EQ(bi.at(1).date(), QDate(2024, 4, 1));
    // Twelve playable nights and one skip make thirteen calendar nights, so the last lies twelve
    // steps of 14 days after the start.
    EXPECT_EQ(bi.last().date(), QDate(2024, 3, 4).addDays(12 * 14));
    EXPECT_EQ(buildLeagueCalendarDates(twelveBiweekly).size(), 13);

    // A season of no weeks is valid and gives empty results, not an error.
    const League none = season(0, BowlingFrequency::weekly);
    EXPECT_TRUE(buildLeagueCalendarDates(none).isEmpty());
    EXPECT_EQ(weekNumberForDate(none, DateTime::local(2024, 3, 4)), std::nullopt);
    EXPECT_TRUE(assignmentsForLeagueDate(DateTime::local(2024, 3, 4), none, teams(4)).isEmpty());

    // The start date must be in the stored format; a month/day/year text throws.
    EXPECT_THROW(buildLeagueCalendarDates(season(3, BowlingFrequency::weekly, {}, "03/04/2024")), FormatException);
    // A runaway week count is cut rather than building for ever.
    EXPECT_EQ(buildPlayableLeagueDates(season(INT_MAX, BowlingFrequency::weekly)).size(), kMaxSeasonWeeks);
}

TEST(ScheduleCalendar, SeasonAcrossDaylightSavingKeepsLocalNights)
{
    ScopedTimeZone tz("America/Chicago");
    // Spring forward on 10 March and fall back on 3 November 2024.
    for (const auto& [start, weeks] :
         {std::pair{DateTime::local(2024, 2, 26, 19, 0), 4}, std::pair{DateTime::local(2024, 10, 21, 19, 0), 4}}) {
        // encodeDate keeps the 19:00 start time, which key() would reduce to midnight.
        const League l = season(weeks, BowlingFrequency::weekly, {}, encodeDate(start));
        const QList<DateTime> nights = buildPlayableLeagueDates(l);
        ASSERT_EQ(nights.size(), weeks);
        // The zone really changes within the season: the span is not whole days.
        EXPECT_NE(nights.first().microsecondsTo(nights.last()) % (qint64(24) * 3600 * 1000000), 0);
        // Each night must stay a Monday at 19:00 on the local clock. In both seasons the change
        // falls between the second and third night, so adding fixed 24-hour steps would shift the
        // later ones by an hour.
        for (int i = 0; i < weeks; ++i) {
            EXPECT_EQ(nights.at(i).date(), start.date().addDays(7 * i));
            EXPECT_EQ(nights.at(i).weekday(), 1);
            EXPECT_EQ(nights.at(i).hour(), 19);
            EXPECT_EQ(nights.at(i).minute(), 0);
        }
        // Midnight of the third night's date must find week 3 although that night starts at 19:00.
        EXPECT_EQ(weekNumberForDate(l, DateTime::local(start.year(), start.month(), start.day()).addDays(14)), 3);
    }
    // Date keys stay local midnight across the change.
    const League keyed = season(3, BowlingFrequency::weekly, {}, key(2024, 3, 4));
    EXPECT_EQ(dateOnly(buildPlayableLeagueDates(keyed).at(1)), QStringLiteral("2024-03-11T00:00:00.000"));
}

// In twelve weeks the position week is the sixth and separates the regular weeks from the reverse
// ones; the first and last weeks have types of their own.
TEST(ScheduleCalendar, WeekTypes)
{
    QStringList twelve;
    for (int w = 1; w <= 12; ++w)
        twelve.append(enumName(weekTypeForSeason(12, w)));
    EXPECT_EQ(twelve, (QStringList{"opening", "regular", "regular", "regular", "regular", "position", "reverse",
                                   "reverse", "reverse", "reverse", "reverse", "championship"}));
    struct Case {
        int total;
        int week;
        MatchupWeekType type;
    };
    // Weeks outside the season take the nearest end: week 0 of 2 is opening and week 5 is
    // championship. In a season of one week, opening wins over championship.
    const Case cases[] = {
        {2, 1, MatchupWeekType::opening},      {2, 2, MatchupWeekType::championship}, {2, 0, MatchupWeekType::opening},
        {2, 5, MatchupWeekType::championship}, {1, 1, MatchupWeekType::opening},      {3, 2, MatchupWeekType::position},
    };
    for (const Case& c : cases)
        EXPECT_EQ(weekTypeForSeason(c.total, c.week), c.type) << c.total << "/" << c.week;
}

TEST(ScheduleRoundRobin, PairingsForSmallLeagues)
{
    EXPECT_TRUE(buildRoundRobinRounds({}).isEmpty());
    // A single team still gets a round, paired with a bye.
    EXPECT_EQ(roundTexts(buildRoundRobinRounds(teams(1))), QStringList{"1-bye"});
    EXPECT_EQ(roundTexts(buildRoundRobinRounds(teams(4))), (QStringList{"1-2 3-4", "1-3 2-4", "1-4 2-3"}));
    EXPECT_EQ(roundTexts(buildRoundRobinRounds(teams(6))),
              (QStringList{"1-2 3-4 5-6", "1-3 2-5 4-6", "1-5 3-6 2-4", "1-6 4-5 2-3", "1-4 2-6 3-5"}));
    const QStringList five = roundTexts(buildRoundRobinRounds(teams(5)));
    ASSERT_EQ(five.size(), 5);
    EXPECT_EQ(five.at(0), QStringLiteral("1-2 3-4 5-bye"));
    // With six teams this pair reads 4-6. Putting the lower number first applies to two real
    // teams, so a bye may stand on either side.
    EXPECT_EQ(five.at(1), QStringLiteral("1-3 2-5 bye-4"));
}

TEST(ScheduleRoundRobin, EveryTwoTeamsMeetOnce)
{
    for (int count : {5, 8}) {
        const QList<RoundRobinRound> rounds = buildRoundRobinRounds(teams(count));
        // An odd count is filled up with a bye: 5 teams take 6 seats, giving 5 rounds of 3 pairs.
        const int seats = count + count % 2;
        EXPECT_EQ(rounds.size(), seats - 1) << count;
        QSet<QString> met;
        for (const RoundRobinRound& round : rounds) {
            EXPECT_EQ(round.size(), seats / 2);
            // No team may appear twice in one round, and neither may the bye, which slotText turns
            // into a name like the others.
            QSet<QString> inRound;
            for (const TeamPairing& p : round) {
                const QString a = slotText(p.first), b = slotText(p.second);
                EXPECT_FALSE(inRound.contains(a) || inRound.contains(b)) << count;
                inRound << a << b;
                if (p.first && p.second) {
                    EXPECT_LT(p.first->teamNumber, p.second->teamNumber);
                }
                // Ordering the two names makes 1-3 and 3-1 the same key, so a repeat meeting is
                // found whichever side each team is on.
                const QString pairKey = a < b ? a + "|" + b : b + "|" + a;
                EXPECT_FALSE(met.contains(pairKey)) << pairKey.toStdString();
                met.insert(pairKey);
            }
        }
        // For 5 teams this is 6 * 5 / 2 = 15 pairs: 10 real matches and one bye for each of the 5
        // teams.
        EXPECT_EQ(met.size(), seats * (seats - 1) / 2) << count;
    }
}

TEST(ScheduleLanes, RotationOverWeeks)
{
    const League l = season(12, BowlingFrequency::weekly);
    QList<Team> shuffled = teams(4);
    std::reverse(shuffled.begin(), shuffled.end()); // the order given does not matter
    // Each week takes the next round and moves its pairs along by one more lane pair. Week 2 has
    // round 1-3 2-4 moved by one, so T2-T4 comes first. Week 4 is back at the first round but
    // moved by three, so T3-T4 now opens on lane pair 1.
    const QStringList expected{"1:T1-T2 2:T3-T4", "1:T2-T4 2:T1-T3", "1:T1-T4 2:T2-T3", "1:T3-T4 2:T1-T2"};
    for (int week = 1; week <= 4; ++week) {
        const QList<LaneAssignment> list =
            assignmentsForLeagueDate(DateTime::local(2024, 3, 4).addDays(7 * (week - 1)), l, shuffled);
        EXPECT_EQ(assignmentText(list), expected.at(week - 1)) << week;
        for (const LaneAssignment& a : list) {
            EXPECT_FALSE(a.isManual);
            EXPECT_EQ(a.date, key(2024, 3, 4 + 7 * (week - 1)));
        }
    }
    // Five teams: the bye takes a lane pair like any pairing.
    EXPECT_EQ(assignmentText(assignmentsForLeagueDate(DateTime::local(2024, 3, 4), l, teams(5))),
              QStringLiteral("1:T1-T2 2:T3-T4 3:T5-bye"));
    EXPECT_EQ(assignmentText(assignmentsForLeagueDate(DateTime::local(2024, 3, 4), l, teams(1))),
              QStringLiteral("1:T1-bye"));
    // 5 March is a Tuesday and no league night, so there is nothing to assign.
    EXPECT_TRUE(assignmentsForLeagueDate(DateTime::local(2024, 3, 5), l, teams(4)).isEmpty());
    EXPECT_TRUE(assignmentsForLeagueDate(DateTime::local(2024, 3, 4), l, {}).isEmpty());
}

TEST(ScheduleLanes, StoredAssignmentsWin)
{
    League l = season(12, BowlingFrequency::weekly);
    // Lane pair 5 and team T9 cannot come from a four-team schedule, so finding them proves the
    // stored entry was used.
    const LaneAssignment manual{key(2024, 3, 11), 5, QStringLiteral("T4"), QStringLiteral("T9"), true};
    l.weeklyLaneAssignments.insert_or_assign(key(2024, 3, 11), QList<LaneAssignment>{manual});
    // An empty stored list does not count as an assignment; the last check expects the generated
    // schedule for that day.
    l.weeklyLaneAssignments.insert_or_assign(key(2024, 3, 4), QList<LaneAssignment>{});
    // Stored for a day that is not a league night, too.
    l.weeklyLaneAssignments.insert_or_assign(key(2024, 3, 12), QList<LaneAssignment>{manual});
    // The lookup drops the 19:00 and finds the entry under the day's key.
    EXPECT_EQ(assignmentsForLeagueDate(DateTime::local(2024, 3, 11, 19), l, teams(4)), QList<LaneAssignment>{manual});
    EXPECT_EQ(assignmentsForLeagueDate(DateTime::local(2024, 3, 12), l, teams(4)), QList<LaneAssignment>{manual});
    EXPECT_EQ(assignmentText(assignmentsForLeagueDate(DateTime::local(2024, 3, 4), l, teams(4))),
              QStringLiteral("1:T1-T2 2:T3-T4"));
}

TEST(ScheduleLanes, LaneTexts)
{
    // Lane pair n covers lanes 2n - 1 and 2n, so pair 3 is 5-6.
    EXPECT_EQ(formatLanePair(1), QStringLiteral("1-2"));
    EXPECT_EQ(formatLanePair(3), QStringLiteral("5-6"));
    LeagueMatch match;
    match.lanePair = 2;
    EXPECT_EQ(matchLanesLabel(match), QStringLiteral("Lanes 3-4"));
    // A scoring lane takes precedence over the lane pair in the label.
    match.scoringLaneNumber = 3;
    EXPECT_EQ(matchLanesLabel(match), QStringLiteral("Lane 3"));
}

TEST(DateUtils, DisplayFormats)
{
    const DateTime t = DateTime::local(2024, 3, 4, 19, 5);
    EXPECT_EQ(formatShortDate(t), QStringLiteral("Mar 4, 2024"));
    EXPECT_EQ(formatLongDate(t), QStringLiteral("Monday, March 4, 2024"));
    EXPECT_EQ(formatDateTime(t), QString::fromUtf8("Mar 4, 2024 \u2022 7:05 PM"));
    // Half past midnight is shown as 12:30 AM and noon as 12:00 PM; hour 0 is never printed.
    EXPECT_EQ(formatDateTime(DateTime::local(2024, 12, 25, 0, 30)), QString::fromUtf8("Dec 25, 2024 \u2022 12:30 AM"));
    EXPECT_EQ(formatDateTime(DateTime::local(2024, 7, 1, 12, 0)), QString::fromUtf8("Jul 1, 2024 \u2022 12:00 PM"));
    // Weekdays count from 1 for Monday to 7 for Sunday, and numbers outside that range get a
    // placeholder name.
    EXPECT_EQ(weekdayName(1), QStringLiteral("Monday"));
    EXPECT_EQ(weekdayName(7), QStringLiteral("Sunday"));
    EXPECT_EQ(weekdayName(0), QStringLiteral("Unknown"));
    EXPECT_EQ(weekdayName(8), QStringLiteral("Unknown"));
    EXPECT_TRUE(sameDate(DateTime::local(2024, 3, 4, 0, 0), DateTime::local(2024, 3, 4, 23, 59)));
    EXPECT_FALSE(sameDate(DateTime::local(2024, 3, 4), DateTime::local(2024, 3, 5)));
}

TEST(DateUtils, TimesOfDay)
{
    struct Case {
        const char* text;
        const char* normalized;
        const char* display;
    };
    // Text that is no valid time, such as 24:00, 13:00 PM or 7:5, is kept: normalizing trims it,
    // while display returns it untouched, blanks included.
    const Case cases[] = {
        {"19:00", "19:00", "7:00 PM"},
        {"7:00", "07:00", "7:00 AM"},
        {" 19:30 ", "19:30", "7:30 PM"},
        {"7:30 PM", "19:30", "7:30 PM"},
        {"12:00 AM", "00:00", "12:00 AM"},
        {"12:15 pm", "12:15", "12:15 PM"},
        {"00:05", "00:05", "12:05 AM"},
        {" later ", "later", " later "},
        {"24:00", "24:00", "24:00"},
        {"13:00 PM", "13:00 PM", "13:00 PM"},
        {"7:5", "7:5", "7:5"},
        {"   ", "", "   "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalizeTime(c.text), QString::fromUtf8(c.normalized)) << c.text;
        EXPECT_EQ(formatStoredTime(c.text), QString::fromUtf8(c.display)) << c.text;
    }
    EXPECT_EQ(parseTimeString(""), std::nullopt);
    EXPECT_EQ(parseTimeString(" 19:30 "), QTime(19, 30));

    EXPECT_EQ(buildSuggestedTimes("09:00", "11:00"), (QStringList{"09:00", "09:30", "10:00", "10:30", "11:00"}));
    // Steps of 30 minutes count from the start, not from the full hour. After 09:45 comes 10:15,
    // which is past the end, so 10:00 is not offered.
    EXPECT_EQ(buildSuggestedTimes("09:15", "10:00"), (QStringList{"09:15", "09:45"}));
    EXPECT_EQ(buildSuggestedTimes("6:00 PM", "7:00 PM"), (QStringList{"18:00", "18:30", "19:00"}));
    // An end before the start gives nothing; the list does not run on past midnight.
    EXPECT_TRUE(buildSuggestedTimes("22:00", "02:00").isEmpty());
    EXPECT_TRUE(buildSuggestedTimes("", "11:00").isEmpty());
}
