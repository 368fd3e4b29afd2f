#pragma once
// The team editor: a new team's league and name, or an existing team's new
// name (its league is shown but fixed).
#include <QList>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

#include "widgets/dialogs.h"

namespace velmora {

class AppLocalizations;
class DropdownField;
class FormField;
class ModalOverlay;

struct TeamDraft {
    QString leagueId;
    QString name; // trimmed
    bool operator==(const TeamDraft&) const = default;
};

struct TeamEditorOptions {
    // (plain league name, league id), in the store's order.
    QList<std::pair<QString, QString>> leagues;
    // The edited team's league and name; none for a new team.
    std::optional<QString> teamLeagueId;
    QString teamName;
    bool editing = false;
};

class TeamEditorPanel : public DialogPanel {
    Q_OBJECT
public:
    TeamEditorPanel(const AppLocalizations& l10n, const TeamEditorOptions& options, QWidget* parent = nullptr);

    DropdownField* leagueDropdown() const { return m_league; }
    FormField* nameField() const { return m_name; }
    // Shows "Required" under a blank name; the draft otherwise.
    std::optional<TeamDraft> validatedDraft();

private:
    const AppLocalizations& m_l10n;
    DropdownField* m_league;
    FormField* m_name;
};

// Shows the editor; none for Cancel and for dismissing.
QCoro::Task<std::optional<TeamDraft>> askTeamDraft(ModalOverlay* overlay, const AppLocalizations& l10n,
                                                   TeamEditorOptions options);

} // namespace velmora

Q_DECLARE_METATYPE(velmora::TeamDraft)
