#pragma once
// What the page for moving the admin device elsewhere says: its steps and
// its two actions.
#include <QString>

namespace velmora {

class AppLocalizations;

struct AdminElsewhereView {
    QString steps;
    QString exportLabel;
    QString setUpLabel;
    bool operator==(const AdminElsewhereView&) const = default;

    static AdminElsewhereView build(const AppLocalizations& texts);
};

} // namespace velmora
