/*
 * Turns the stored club, the branding and the package information into the plain values that the
 * about page draws. AboutView::from trims the fields, drops empty ones and calls hoursSummary for
 * the opening hours, which in turn labels its day groups with dayRangeLabel. Nothing is changed or
 * kept between calls, so equal input gives equal views and the page can compare them.
 */
#include "screens/general/about_view.h"

#include "l10n/about_texts.h"
#include "l10n/app_localizations.h"
#include "l10n/common_texts.h"
#include "models/club_models.h"
#include "state/app_store.h"

namespace velmora {

namespace {

// The names are lookup keys into hoursOfOperation, and their order sets the order of the printed
// lines.
const char* const kWeekDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

} // namespace

QString AboutClubView::dayRangeLabel(const QStringList& days)
{
    if (days.isEmpty())
        return {};
    if (days.size() == 1)
        return days.first();
    return days.first() + QStringLiteral(" - ") + days.last();
}

// `keys` and `groups` run in parallel: entry i of one belongs to entry i of the other. If Monday
// to Friday have 10:00 and 22:00, they share one key and give "Monday - Friday: 10:00-22:00".
QStringList AboutClubView::hoursSummary(const BowlingClub& club, const AppLocalizations& texts)
{
    QStringList keys;
    QList<QStringList> groups;
    for (const char* name : kWeekDays) {
        const QString day = QString::fromLatin1(name);
        const auto found = club.hoursOfOperation.find(day);
        // A day missing from the map gets empty hours and is skipped like a day with a blank time.
        const DailyHours hours = found != club.hoursOfOperation.end() ? found->second : DailyHours{};
        if (hours.open.trimmed().isEmpty() || hours.close.trimmed().isEmpty())
            continue;
        const QString key = hours.open + QLatin1Char('-') + hours.close;
        const qsizetype at = keys.indexOf(key);
        if (at < 0) {
            keys << key;
            groups << QStringList{day};
        } else {
            groups[at] << day;
        }
    }
    if (keys.isEmpty())
        return {texts.table<AboutTexts>().aboutHoursNotConfigured()};
    QStringList lines;
    for (qsizetype i = 0; i < keys.size(); ++i)
        lines << dayRangeLabel(groups.at(i)) + QStringLiteral(": ") + keys.at(i);
    return lines;
}

AboutView AboutView::from(const AppStore& store, const AppLocalizations& texts,
                          const std::optional<AppPackageInfo>& package)
{
    const auto& about = texts.table<AboutTexts>();
    AboutView view;
    const BowlingClub& club = store.club();
    const QString name = club.name.trimmed();
    view.club.name = name.isEmpty() ? about.aboutClubNotConfiguredYet() : name;
    const QString contact = club.pointOfContact.trimmed();
    // The contact is tested before its wording is added, since the finished line would no longer
    // be empty without a name.
    for (const QString& line : {club.address.trimmed(), club.phone.trimmed(), club.website.trimmed(),
                                contact.isEmpty() ? QString() : about.aboutContactLine(contact)})
        if (!line.isEmpty())
            view.club.details << line;
    view.club.hours = AboutClubView::hoursSummary(club, texts);
    view.club.iconUrl = store.branding().clubIconUrl;
    if (package) {
        view.version = package->version;
        view.whatsNewSubtitle = texts.table<CommonTexts>().whatsNewSubtitle(package->version);
        view.versionLabel = AppPackageInfo::versionLabel(*package);
    }
    return view;
}

} // namespace velmora
