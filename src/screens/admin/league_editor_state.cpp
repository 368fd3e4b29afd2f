/*
 * Turns a club's opening hours, a stored league or a source league into the text and date values
 * of the league editor, and turns those values back into a League. LeagueEditorState::open gives
 * the first values, the choose methods and adjustToOpenDays change them, and result reads them
 * without changing the state. The free functions work out days and times from the club alone, with
 * weekdays numbered 1 to 7 as in QDate. The bowling day and the start date are tied through
 * dayAndDateInStep, so code that sets one has to consider the other.
 */
#include "screens/admin/league_editor_state.h"

#include <algorithm>

#include "models/record_support.h"
#include "utils/date_utils.h"

namespace velmora {

namespace {

constexpr int kStartDateSearchDays = 14;

// Blank text, trailing letters or a number too large for an int give none rather than 0, so each
// caller picks its own fallback: " 12 " reads as 12, "12a" as none.
std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The pointer leads into the club's own map, so it is good only as long as that club lives
// unchanged. A day with no entry gives null, which openWeekdays treats like a closed one.
const DailyHours* hoursOf(const BowlingClub& club, int weekday)
{
    if (weekday < 1 || weekday > 7)
        return nullptr;
    const auto found = club.hoursOfOperation.find(clubDayNames().at(weekday - 1));
    return found == club.hoursOfOperation.end() ? nullptr : &found->second;
}

// Fills the static and the declining fields from the same list, whichever mode is in use, so
// neither set is blank when the mode changes. Missing scores become 0: {10, 8} gives a static 10
// and declining 10, 8, 0, 0, 0, 0.
void fillScores(LeagueEditorState& state, const QList<int>& scores)
{
    state.staticAbsentee = QString::number(scores.value(0, 0));
    for (int i = 0; i < LeagueEditorState::kDecliningFields; ++i)
        state.declining[i] = QString::number(scores.value(i, 0));
}

} // namespace

QList<int> openWeekdays(const BowlingClub& club)
{
    QList<int> days;
    for (int day = 1; day <= 7; ++day)
        if (const DailyHours* hours = hoursOf(club, day); hours && !hours->isClosed())
            days << day;
    return days;
}

QList<int> usableWeekdays(const BowlingClub& club)
{
    const QList<int> open = openWeekdays(club);
    return open.isEmpty() ? QList<int>{1, 2, 3, 4, 5, 6, 7} : open;
}

bool dayChoiceRestricted(const BowlingClub& club)
{
    const qsizetype open = openWeekdays(club).size();
    return open > 0 && open < 7;
}

QDate normalizedStartDateForOpenDays(QDate date, const QList<int>& openDays)
{
    // With no open day or all seven there is nothing to steer towards, so the date stays as it is.
    if (openDays.isEmpty() || openDays.size() >= 7)
        return date;
    for (int i = 0; i < kStartDateSearchDays; ++i)
        if (openDays.contains(date.addDays(i).dayOfWeek()))
            return date.addDays(i);
    return date;
}

QDate firstOnOrAfter(QDate date, int weekday)
{
    if (!date.isValid() || weekday < 1 || weekday > 7)
        return date;
    // Adding 7 keeps the left side of % from going negative. From a Friday (5) to Thursday (4) it
    // is (4 - 5 + 7) % 7 = 6 days on; a date already on the weekday moves by 0.
    return date.addDays((weekday - date.dayOfWeek() + 7) % 7);
}

QStringList suggestedStartTimes(const BowlingClub& club, int bowlingDay)
{
    const DailyHours* hours = hoursOf(club, bowlingDay);
    return hours ? buildSuggestedTimes(hours->open, hours->close) : QStringList();
}

LeagueEditorState LeagueEditorState::open(const BowlingClub& club, const std::optional<League>& league, QDate today)
{
    LeagueEditorState state;
    state.edited = league;
    if (!league) {
        state.maxTeams = QString::number(club.numberOfLanes);
        state.totalWeeks = QStringLiteral("12");
        state.currentWeek = QStringLiteral("1");
        state.gamesPerNight = QStringLiteral("3");
        fillScores(state, {0});
        // Has to be set before adjustToOpenDays, which moves this date forward and cannot move an
        // invalid one.
        state.startDate = today;
        // The first open night on the default bowling day from today.
        state.adjustToOpenDays(club);
        return state;
    }
    state.name = league->name;
    state.season = league->season;
    state.maxTeams = QString::number(league->maxTeams);
    state.totalWeeks = QString::number(league->totalWeeks);
    state.currentWeek = QString::number(league->currentWeek);
    state.gamesPerNight = QString::number(league->gamesPerNight);
    fillScores(state, league->absenteeScores);
    state.absenteeMode = league->absenteeScoreMode;
    state.startTime = league->startTime;
    const std::optional<DateTime> start = tryParseDate(league->startDate);
    state.startDate = start ? start->toLocal().date() : today;
    state.frequency = league->bowlingFrequency;
    state.bowlingDay = league->bowlingDay;
    // Compared only after both values are loaded. A stored league whose date and day disagree
    // opens with the two as stored, instead of having its date pulled to the bowling day.
    state.dayAndDateInStep = state.startDate.dayOfWeek() == state.bowlingDay;
    state.isActive = league->isActive;
    state.autoCreateTeams = false;
    return state;
}

void LeagueEditorState::adjustToOpenDays(const BowlingClub& club)
{
    const QList<int> usable = usableWeekdays(club);
    // The fallback is the lowest usable weekday: with only Tuesday and Friday open, Thursday (4)
    // becomes Tuesday (2).
    if (!usable.contains(bowlingDay))
        bowlingDay = usable.first();
    // A usable day is an open one whenever the days are limited, so the
    // date on the bowling day is open too.
    if (dayAndDateInStep) {
        startDate = firstOnOrAfter(startDate, bowlingDay);
        return;
    }
    // Out of step, only the date is moved onto an open day; it may still differ from the bowling
    // day.
    const QDate moved = normalizedStartDateForOpenDays(startDate, openWeekdays(club));
    if (moved != startDate)
        startDate = moved;
}

void LeagueEditorState::chooseBowlingDay(int day)
{
    if (day < 1 || day > 7)
        return;
    bowlingDay = day;
    dayAndDateInStep = true;
    startDate = firstOnOrAfter(startDate, day);
}

void LeagueEditorState::chooseStartDate(QDate date)
{
    if (!date.isValid())
        return;
    startDate = date;
    bowlingDay = date.dayOfWeek();
    dayAndDateInStep = true;
}

void LeagueEditorState::applySource(const League& source, QDate today, bool replaceName)
{
    // A kept name leaves hasEditedName alone, so later mode changes still respect what the user
    // typed.
    if (replaceName) {
        name = source.name;
        hasEditedName = false;
    }
    maxTeams = QString::number(source.maxTeams);
    totalWeeks = QString::number(source.totalWeeks);
    gamesPerNight = QString::number(source.gamesPerNight);
    currentWeek = QStringLiteral("1");
    fillScores(*this, source.absenteeScores);
    startTime = source.startTime;
    frequency = source.bowlingFrequency;
    bowlingDay = source.bowlingDay;
    absenteeMode = source.absenteeScoreMode;
    // Counts from today, not from the source's own start date, and needs the bowling day copied
    // just above.
    startDate = firstOnOrAfter(today, bowlingDay);
    dayAndDateInStep = true;
    isActive = true;
    autoCreateTeams = false;
}

void LeagueEditorState::chooseMode(LeagueCreationMode mode, const std::optional<League>& source, QDate today)
{
    creationMode = mode;
    if (mode == LeagueCreationMode::blank) {
        sourceLeagueId.reset();
        autoCreateTeams = true;
        return;
    }
    // Only the source chosen earlier is applied again. Going to blank clears the id, so on return
    // nothing is filled until chooseSource is called; the other fields keep their values in
    // between.
    if (source && sourceLeagueId == source->id)
        applySource(*source, today, !hasEditedName);
}

void LeagueEditorState::chooseSource(const League& source, QDate today)
{
    sourceLeagueId = source.id;
    applySource(source, today);
}

std::optional<LeagueEditorResult> LeagueEditorState::result(const QString& clubId) const
{
    const bool copied = isNew() && creationMode == LeagueCreationMode::copyExisting;
    if (copied && !sourceLeagueId)
        return std::nullopt;
    // The base supplies what the editor has no field for, such as the id of an edited league, and
    // the numbers whose text does not read as one.
    const League base = edited ? *edited : League::empty(clubId, DateTime::localFrom(startDate));
    QList<int> scores;
    // Only the scores of the current mode are saved: one for static, six for declining.
    if (absenteeMode == AbsenteeScoreMode::staticScore) {
        scores << wholeNumber(staticAbsentee).value_or(0);
    } else {
        for (const QString& text : declining)
            scores << wholeNumber(text).value_or(0);
    }
    League league = base;
    league.name = name.trimmed();
    league.season = season.trimmed();
    league.maxTeams = wholeNumber(maxTeams).value_or(base.maxTeams);
    league.totalWeeks = wholeNumber(totalWeeks).value_or(base.totalWeeks);
    league.currentWeek = wholeNumber(currentWeek).value_or(base.currentWeek);
    // Held to 1 to 3 games, so "5" is saved as 3 and "0" as 1.
    league.gamesPerNight = std::clamp(wholeNumber(gamesPerNight).value_or(base.gamesPerNight), 1, 3);
    league.requiredLineupSize = 6;
    league.absenteeScoreMode = absenteeMode;
    league.absenteeScores = scores;
    league.bowlingDay = bowlingDay;
    league.startTime = startTime.trimmed();
    league.bowlingFrequency = frequency;
    league.startDate = dateOnly(DateTime::localFrom(startDate));
    league.isActive = isActive;
    // An edited league keeps its stored link to the season it was copied from; only a new copy
    // sets it from the chosen source.
    league.copiedFromLeagueId = copied ? sourceLeagueId : base.copiedFromLeagueId;
    return LeagueEditorResult{.league = league,
                              .createPlaceholderTeams = autoCreateTeams,
                              .sourceLeagueId = copied ? sourceLeagueId : std::nullopt};
}

} // namespace velmora
