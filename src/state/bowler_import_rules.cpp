/*
 * Cleans the text of a pasted bowler row, looks for a stored bowler it belongs to and fills that
 * bowler's blanks. lookupKey and the date, sex and phone cleaners turn raw text into values that
 * can be compared. findExisting and fillBlanks expect row values cleaned beforehand: they clean
 * the stored side where they compare, and copy the row's side as it is. Nothing is written back
 * here, since fillBlanks works on a copy and reports whether it differs.
 */
#include "state/bowler_import_rules.h"

#include <QDate>
#include <QRegularExpression>

#include "models/record_support.h"
#include "utils/input_formatters.h"

namespace velmora::bowler_import {

namespace {

QString localMidnight(const QDate& date)
{
    return encodeDate(DateTime::localFrom(date));
}

bool isBlank(const QString& text)
{
    return trimText(text).isEmpty();
}

} // namespace

QString lookupKey(const QString& text)
{
    static const QRegularExpression other(QStringLiteral("[^a-z0-9]+"));
    // Lower-casing has to come first, as the pattern keeps only a-z and digits: "3 - Pin Pals"
    // becomes "3 pin pals".
    QString key = text.toLower();
    key.replace(other, QStringLiteral(" "));
    return key.simplified();
}

QString signupDate(const QString& text, const DateTime& today)
{
    const QString trimmed = trimText(text);
    if (trimmed.isEmpty())
        return dateOnly(today);

    // The calendar date as written, whatever zone or time follows it.
    static const QRegularExpression isoDate(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:$|[T ])"));
    const QRegularExpressionMatch iso = isoDate.match(trimmed);
    if (iso.hasMatch() && tryParseDate(trimmed)) {
        const QDate date(iso.captured(1).toInt(), iso.captured(2).toInt(), iso.captured(3).toInt());
        // A date the calendar lacks, such as 2024-02-30, is not returned here but falls through to
        // the general parse below.
        if (date.isValid())
            return localMidnight(date);
    }

    static const QRegularExpression us(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2,4})$"));
    const QRegularExpressionMatch parts = us.match(trimmed);
    if (parts.hasMatch()) {
        const int month = parts.captured(1).toInt();
        const int day = parts.captured(2).toInt();
        int year = parts.captured(3).toInt();
        if (month >= 1 && month <= 12 && day >= 1 && day <= 31 && year > 0) {
            if (year < 100)
                year += 2000;
            // 2/30 is the first of March: days past the month's end run over.
            const QDate date = QDate(year, month, 1).addDays(day - 1);
            if (date.isValid())
                return localMidnight(date);
        }
        // Text shaped like month/day/year but out of range, such as 13/5/2024, ends here with
        // today's date and never reaches the general parse.
        return dateOnly(today);
    }
    if (const std::optional<DateTime> parsed = tryParseDate(trimmed))
        return dateOnly(*parsed);
    return dateOnly(today);
}

std::optional<PlayerSex> sex(const QString& text)
{
    const QString value = trimText(text).toLower();
    if (value == QLatin1String("m") || value == QLatin1String("male"))
        return PlayerSex::male;
    if (value == QLatin1String("f") || value == QLatin1String("female"))
        return PlayerSex::female;
    return std::nullopt;
}

QString phone(const QString& text)
{
    return formatUsPhoneNumber(text);
}

bool teamMatchesKey(const Team& team, const QString& key)
{
    // A name without letters or digits has an empty lookup key too, so an empty key would match
    // such a team.
    if (key.isEmpty())
        return false;
    const QString number = QString::number(team.teamNumber);
    return lookupKey(team.name) == key || lookupKey(number + QStringLiteral(" - ") + team.name) == key
           || lookupKey(number) == key || lookupKey(number + QLatin1Char(' ') + team.name) == key;
}

std::optional<Player> findExisting(const QList<Player>& players, const QString& email, const QString& firstName,
                                   const QString& lastName, const QString& phoneText)
{
    // Each pass walks the whole list before the next begins, so an e-mail match late in the list
    // beats a phone match at its start.
    if (!email.isEmpty())
        for (const Player& p : players)
            if (normalizeEmailAddress(p.email) == email)
                return p;
    if (!phoneText.isEmpty())
        for (const Player& p : players)
            if (phone(p.phone) == phoneText)
                return p;
    const QString first = firstName.toLower();
    const QString last = lastName.toLower();
    for (const Player& p : players)
        if (normalizePersonName(p.firstName).toLower() == first && normalizePersonName(p.lastName).toLower() == last)
            return p;
    return std::nullopt;
}

Filled fillBlanks(const Player& existing, const RowFill& row)
{
    Player p = existing;
    p.isActive = true;
    if (isBlank(p.nickname) && !row.nickname.isEmpty())
        p.nickname = row.nickname;
    if (isBlank(p.phone) && !row.phone.isEmpty())
        p.phone = row.phone;
    if (isBlank(p.email) && !row.email.isEmpty())
        p.email = row.email;
    if (!p.sex && row.sex)
        p.sex = row.sex;
    if (isBlank(p.signupDate) && !row.signupDate.isEmpty())
        p.signupDate = row.signupDate;
    // The whole record is compared, so making an inactive bowler active counts as a change even
    // when no blank was filled. This must come before p is moved from.
    const bool changed = !(p == existing);
    return Filled{std::move(p), changed};
}

} // namespace velmora::bowler_import
