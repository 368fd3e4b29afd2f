/*
 * Defines the domain's enumerations and a name table for each, with two templates that convert
 * between value and stored name. The link between the two is position alone: a value's number is
 * the index of its name in the table. An enumeration and its table therefore have to change
 * together, in the same order. Renaming an entry in a table also means that texts stored under the
 * old name no longer match.
 */
#pragma once
// Every enumeration of the domain with its stored value names, in
// declaration order. Stored enumerations are written by name (enumName).
#include <QString>
#include <array>
#include <optional>
#include <string_view>

namespace velmora {

enum class BowlingFrequency { weekly, biweekly };
enum class MatchStatus { planned, inProgress, completed };
enum class MatchType { league, open };
enum class MatchupStatus { scheduled, inProgress, completed };
enum class MatchupWeekType { opening, regular, position, reverse, championship };
enum class ScorecardMode { pair, single };
enum class LaneSide { odd, even };
// As the last enumerator, count equals the number of outcomes before it, 7, so new outcomes belong
// in front of it. It has a name in the table too, so enumFromName() accepts "count".
enum class ScoreOutcomeType { ringer12, ringer9, split12, split9, twelve, nine, miss, count };
enum class DeviceMode { admin, scorekeeper };
enum class LaneAssignmentMode { lanePair, singleLane };
enum class DeviceActivity {
    provisioning,
    welcome,
    dashboard,
    setup,
    history,
    rules,
    scorekeeperHome,
    newMatch,
    scoring
};
enum class DevicePresenceStatus { pendingSetup, online, stale, offline };
enum class AbsenteeScoreMode { staticScore, decliningScore };
enum class PlayerSex { male, female };
enum class SyncMutationStatus { pending, syncing, failed, synced };
enum class TvAdFileProblem { none, tooLarge, unsupported };
// Shares two names with TvAdFileProblem but not their numbers: tooLarge is 4 here and 1 there, so
// a cast between the two types would give the wrong value.
enum class TvAdStatus { playing, scheduled, ended, off, tooLarge, unsupported };

// Left undefined on purpose of lookup: using enumName() or enumFromName() with an enumeration that
// has no table fails to compile.
template<typename E>
struct EnumNames;

// The array takes its size from the names given, so a forgotten name isn't caught here.
#define VELMORA_ENUM_NAMES(E, ...)                                                                                     \
    template<>                                                                                                         \
    struct EnumNames<E> {                                                                                              \
        static constexpr auto names = std::to_array<std::string_view>({__VA_ARGS__});                                  \
    };

VELMORA_ENUM_NAMES(BowlingFrequency, "weekly", "biweekly")
VELMORA_ENUM_NAMES(MatchStatus, "planned", "inProgress", "completed")
VELMORA_ENUM_NAMES(MatchType, "league", "open")
VELMORA_ENUM_NAMES(MatchupStatus, "scheduled", "inProgress", "completed")
VELMORA_ENUM_NAMES(MatchupWeekType, "opening", "regular", "position", "reverse", "championship")
VELMORA_ENUM_NAMES(ScorecardMode, "pair", "single")
VELMORA_ENUM_NAMES(LaneSide, "odd", "even")
VELMORA_ENUM_NAMES(ScoreOutcomeType, "ringer12", "ringer9", "split12", "split9", "twelve", "nine", "miss", "count")
VELMORA_ENUM_NAMES(DeviceMode, "admin", "scorekeeper")
VELMORA_ENUM_NAMES(LaneAssignmentMode, "lanePair", "singleLane")
VELMORA_ENUM_NAMES(DeviceActivity, "provisioning", "welcome", "dashboard", "setup", "history", "rules",
                   "scorekeeperHome", "newMatch", "scoring")
VELMORA_ENUM_NAMES(DevicePresenceStatus, "pendingSetup", "online", "stale", "offline")
VELMORA_ENUM_NAMES(AbsenteeScoreMode, "staticScore", "decliningScore")
VELMORA_ENUM_NAMES(PlayerSex, "male", "female")
VELMORA_ENUM_NAMES(SyncMutationStatus, "pending", "syncing", "failed", "synced")
VELMORA_ENUM_NAMES(TvAdFileProblem, "none", "tooLarge", "unsupported")
VELMORA_ENUM_NAMES(TvAdStatus, "playing", "scheduled", "ended", "off", "tooLarge", "unsupported")

#undef VELMORA_ENUM_NAMES

// The value's name, without the enumeration's name.
template<typename E>
QString enumName(E value)
{
    // MatchStatus::inProgress is 1 and so gives "inProgress". A number past the end of the table
    // makes at() throw std::out_of_range.
    const auto name = EnumNames<E>::names.at(static_cast<size_t>(value));
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// Exact, case-sensitive match against the names in declaration order.
template<typename E>
std::optional<E> enumFromName(const QString& name)
{
    const auto& names = EnumNames<E>::names;
    for (size_t i = 0; i < names.size(); ++i) {
        // Case counts, so "inprogress" finds nothing and the caller gets nullopt.
        if (name == QLatin1String(names[i].data(), qsizetype(names[i].size())))
            return static_cast<E>(i);
    }
    return std::nullopt;
}

} // namespace velmora
