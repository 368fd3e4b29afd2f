/*
 * Carries the club's data between the stored BowlingClub and the texts the page edits, and derives
 * the field errors and the summary from them. ClubForm::fromClub fills the hours list in the order
 * of clubDayNames(), and the day methods, differsFrom and toClub rely on that order, so an index
 * stands for the same day throughout. The form keeps texts as typed; they are trimmed when
 * compared, checked or turned into a club. toClub reports no bad input, so validateClubForm has to
 * run before it.
 */
#include "screens/admin/club_view.h"

#include <QRegularExpression>

#include "l10n/app_localizations.h"
#include "l10n/club_texts.h"
#include "l10n/settings_texts.h"

namespace velmora {

namespace {

constexpr int kMinLanes = 2;
constexpr int kMaxLanes = 24;
const QString kDefaultOpen = QStringLiteral("18:00");
const QString kDefaultClose = QStringLiteral("22:00");

// A day that the club's map lacks reads as a default DailyHours, which the form counts as closed.
DailyHours storedDay(const BowlingClub& club, const QString& day)
{
    const auto found = club.hoursOfOperation.find(day);
    return found == club.hoursOfOperation.end() ? DailyHours{} : found->second;
}

// Tests for empty without trimming, so a stored value of blanks alone is shown as it is.
QString orNotSet(const QString& text, const AppLocalizations& texts)
{
    return text.isEmpty() ? texts.table<ClubTexts>().valueNotSet() : text;
}

} // namespace

ClubForm ClubForm::fromClub(const BowlingClub& club)
{
    ClubForm form;
    form.name = club.name;
    form.address = club.address;
    form.phone = club.phone;
    form.website = club.website;
    form.pointOfContact = club.pointOfContact;
    form.laneCount = QString::number(club.numberOfLanes);
    form.mode = club.laneAssignmentMode;
    // One entry per name, in list order, gives each index its day. The day methods use that index
    // unchecked, so it must lie within this list.
    for (const QString& day : clubDayNames())
        form.hours.append(storedDay(club, day));
    return form;
}

bool ClubForm::isClosed(int day) const
{
    // The this-> is needed: the new reference has the member's name and would otherwise be
    // initialised from itself.
    const DailyHours& hours = this->hours.at(day);
    return hours.open.trimmed().isEmpty() || hours.close.trimmed().isEmpty();
}

void ClubForm::setClosed(int day, bool closed)
{
    DailyHours& hours = this->hours[day];
    if (closed) {
        hours = DailyHours{};
        return;
    }
    // Each time is tested by itself, so one that is already set survives: 19:00 with a blank
    // closing time becomes 19:00 to 22:00.
    if (hours.open.trimmed().isEmpty())
        hours.open = kDefaultOpen;
    if (hours.close.trimmed().isEmpty())
        hours.close = kDefaultClose;
}

void ClubForm::setTime(int day, bool opening, const QString& time)
{
    DailyHours& hours = this->hours[day];
    (opening ? hours.open : hours.close) = time;
    // Runs after the picked time is written, so a day that still counts as closed after a real
    // time was picked lacks the other one. Picking 17:00 as opening time on a closed day gives
    // 17:00 to 22:00.
    if (!isClosed(day))
        return;
    if (opening)
        hours.close = kDefaultClose;
    else
        hours.open = kDefaultOpen;
}

bool ClubForm::differsFrom(const BowlingClub& stored) const
{
    if (name.trimmed() != stored.name.trimmed() || address.trimmed() != stored.address.trimmed()
        || phone.trimmed() != stored.phone.trimmed() || website.trimmed() != stored.website.trimmed()
        || pointOfContact.trimmed() != stored.pointOfContact.trimmed() || changesLanes(stored))
        return true;
    const QStringList& days = clubDayNames();
    for (int i = 0; i < days.size(); ++i) {
        // A day missing from the club compares as blank times, so a closed day in the form is no
        // edit against it.
        const DailyHours saved = storedDay(stored, days[i]);
        if (hours.at(i).open.trimmed() != saved.open.trimmed() || hours.at(i).close.trimmed() != saved.close.trimmed())
            return true;
    }
    return false;
}

bool ClubForm::changesLanes(const BowlingClub& stored) const
{
    // Compares text, not numbers: with 8 lanes stored, " 8 " is unchanged but "08" counts as a
    // change.
    return laneCount.trimmed() != QString::number(stored.numberOfLanes) || mode != stored.laneAssignmentMode;
}

BowlingClub ClubForm::toClub(const BowlingClub& stored, const ApplicationSettings& settings) const
{
    // Starts from empty(), not from stored, so a club field that is not set below is not carried
    // over.
    BowlingClub club = BowlingClub::empty();
    club.id = stored.id;
    club.name = name.trimmed();
    club.address = address.trimmed();
    club.phone = phone.trimmed();
    club.website = website.trimmed();
    club.pointOfContact = pointOfContact.trimmed();
    // A text that does not parse keeps the stored count. The range is not checked here.
    club.numberOfLanes = parseLaneCount(laneCount).value_or(stored.numberOfLanes);
    club.laneAssignmentMode = mode;
    const QStringList& days = clubDayNames();
    for (int i = 0; i < days.size(); ++i)
        club.hoursOfOperation.insert_or_assign(days[i],
                                               DailyHours{hours.at(i).open.trimmed(), hours.at(i).close.trimmed()});
    club.tvDisplayPort = settings.tvDisplayPort;
    club.serverPort = settings.syncPort;
    return club;
}

std::optional<int> parseLaneCount(const QString& text)
{
    // At most nine digits keep the value within an int, so toInt() cannot overflow. A sign is
    // accepted: "-3" parses as -3 and is left to the caller's range check.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    const QString trimmed = text.trimmed();
    if (!whole.match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed.toInt();
}

ClubFormErrors validateClubForm(const ClubForm& form, bool firstRun, const QString& pin, const QString& pinConfirmation,
                                const AppLocalizations& texts)
{
    const auto& club = texts.table<ClubTexts>();
    ClubFormErrors errors;
    if (form.name.trimmed().isEmpty())
        errors.name = club.clubNameRequired();
    if (firstRun) {
        if (pin.trimmed().isEmpty())
            errors.pin = texts.table<SettingsTexts>().adminPinRequired();
        // A mismatch is reported once the confirmation has text. A blank PIN with "1234" as
        // confirmation therefore marks both fields.
        if (pinConfirmation.trimmed().isEmpty())
            errors.pinConfirmation = club.confirmAdminPinRequired();
        else if (pinConfirmation.trimmed() != pin.trimmed())
            errors.pinConfirmation = club.adminPinsMustMatch();
    }
    const std::optional<int> lanes = parseLaneCount(form.laneCount);
    // Both limits are allowed: 2 and 24 pass, 1 and 25 fail, with the same message as a text that
    // is no number.
    if (!lanes || *lanes < kMinLanes || *lanes > kMaxLanes)
        errors.laneCount = club.laneCountOutOfRange();
    return errors;
}

ClubSummaryView ClubSummaryView::from(const BowlingClub& club, const ApplicationSettings& settings,
                                      const AppLocalizations& texts)
{
    const auto& t = texts.table<ClubTexts>();
    ClubSummaryView view;
    view.rows = {
        {t.clubNameLabel(), orNotSet(club.name, texts)},
        {t.phoneLabel(), orNotSet(club.phone, texts)},
        {t.clubWebsiteLabel(), orNotSet(club.website, texts)},
        {t.pointOfContactLabel(), orNotSet(club.pointOfContact, texts)},
        {t.clubLanesLabel(), QString::number(club.numberOfLanes)},
        {t.displayPortLabel(), QString::number(settings.tvDisplayPort)},
        {t.syncPortLabel(), QString::number(settings.syncPort)},
        {t.deviceModeLabel(),
         club.laneAssignmentMode == LaneAssignmentMode::singleLane ? t.singleLaneMode() : t.lanePairMode()},
    };
    return view;
}

} // namespace velmora
