#pragma once
// "Override Lane Assignments": the two teams of every lane pair of one
// league night, chosen by hand. Save stays disabled while the rows have a
// problem; it answers every row as a manual assignment.
#include <QList>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "models/league_models.h"
#include "screens/admin/lane_assignment_view.h"
#include "widgets/dialogs.h"

class QLabel;

namespace velmora {

class AppLocalizations;
class DropdownField;
class LeagueTexts;

class LaneAssignmentDialog : public DialogPanel {
    Q_OBJECT
public:
    static constexpr int kWidth = 560;

    LaneAssignmentDialog(std::shared_ptr<QList<AssignmentDraft>> rows, QList<Team> teams, const AppLocalizations& l10n,
                         QWidget* parent = nullptr);

    const QList<AssignmentDraft>& rows() const { return *m_rows; }
    // side 1 or 2 of row `row` (0-based).
    DropdownField* teamField(int row, int side) const;
    QLabel* validationLabel() const { return m_message; }
    AppButton* saveButton() const { return m_save; }

private:
    void revalidate();

    std::shared_ptr<QList<AssignmentDraft>> m_rows;
    QList<Team> m_teams;
    const LeagueTexts& m_texts;
    QList<DropdownField*> m_fields;
    QLabel* m_message;
    AppButton* m_save;
};

// The rows saved, as assignments of the night `day`; none for Cancel and
// dismissing.
QCoro::Task<std::optional<QList<LaneAssignment>>> askLaneAssignments(ModalOverlay* overlay,
                                                                     const AppLocalizations& l10n,
                                                                     QList<AssignmentDraft> rows, QList<Team> teams,
                                                                     QString day);

} // namespace velmora
