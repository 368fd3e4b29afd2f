#pragma once
// What the about page shows of the store and the package: the club's card
// (name, contact lines, opening hours, logo) and the version lines. Built
// by a pure function; the page renders it and updates what differs.
#include <QString>
#include <QStringList>
#include <optional>

#include "data/platform/app_package_info.h"

namespace velmora {

class AppLocalizations;
class AppStore;
struct BowlingClub;

struct AboutClubView {
    QString name;        // "Club not configured yet" without one
    QStringList details; // address, phone, website, contact: those given
    QStringList hours;
    std::optional<QString> iconUrl;
    bool operator==(const AboutClubView&) const = default;

    // One line per group of days with equal hours, in the order the groups
    // first occur from Monday; a single line when no day has both times.
    static QStringList hoursSummary(const BowlingClub& club, const AppLocalizations& texts);
    // The first day, or the first and last day of a group.
    static QString dayRangeLabel(const QStringList& days);
};

struct AboutView {
    AboutClubView club;
    // Known once the package information is read.
    std::optional<QString> version;
    std::optional<QString> whatsNewSubtitle;
    std::optional<QString> versionLabel;
    bool operator==(const AboutView&) const = default;

    static AboutView from(const AppStore& store, const AppLocalizations& texts,
                          const std::optional<AppPackageInfo>& package);
};

} // namespace velmora
