#pragma once
// What the setup hub shows: two groups of entries, each opening one
// administration screen by its route. The hub reads nothing of the store.
#include <QList>
#include <QString>

#include "theme/theme_painting.h"

namespace velmora {

class AppLocalizations;

struct SetupHubView {
    struct Entry {
        QString title;
        QString subtitle;
        MaterialIcon icon;
        QString route;
        bool operator==(const Entry&) const = default;
    };
    struct Group {
        QString title;
        QString subtitle;
        QList<Entry> entries;
        bool operator==(const Group&) const = default;
    };
    QString title;
    QList<Group> groups;
    bool operator==(const SetupHubView&) const = default;

    static SetupHubView from(const AppLocalizations& texts);
};

} // namespace velmora
