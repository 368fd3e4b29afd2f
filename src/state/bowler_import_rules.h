#pragma once
// How pasted bowler rows are cleaned, matched to bowlers the club has and
// merged into them, and how a row's team text names a team. Pure.
#include <QList>
#include <QString>
#include <optional>

#include "models/date_time.h"
#include "models/league_models.h"

namespace velmora::bowler_import {

// Lower-cased, every run of characters other than a-z and 0-9 one space,
// trimmed.
QString lookupKey(const QString& text);
// Local midnight (ISO-8601) of the date the text names: an ISO-8601 date or
// date-time, or month/day/year (a day past its month's end runs into the
// next month; a two-digit year is 20xx). Anything else gives `today`'s date.
QString signupDate(const QString& text, const DateTime& today);
// "m"/"male" and "f"/"female" in any case; anything else none.
std::optional<PlayerSex> sex(const QString& text);
// Digits only, at most ten, in "(555) 123-4567" form.
QString phone(const QString& text);

// Whether the lookup key names the team: by name, display name
// ("3 - Pin Pals"), number, or number and name.
bool teamMatchesKey(const Team& team, const QString& key);

// The first bowler (in order) with the row's e-mail, else with the row's
// phone digits, else with the row's names; the row's values are cleaned.
std::optional<Player> findExisting(const QList<Player>& players, const QString& email, const QString& firstName,
                                   const QString& lastName, const QString& phone);

// A row's values, cleaned, that may fill an existing bowler's blanks.
struct RowFill {
    QString nickname;
    QString phone;
    QString email;
    std::optional<PlayerSex> sex;
    QString signupDate;
};

// The bowler made active, with each blank filled from the row; `changed`
// when anything differs from the stored bowler.
struct Filled {
    Player player;
    bool changed = false;
};
Filled fillBlanks(const Player& existing, const RowFill& row);

} // namespace velmora::bowler_import
