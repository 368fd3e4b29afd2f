#pragma once
// The editor of one team's lineup on the match setup page: title, hint,
// roster warning and six slot rows (bowler dropdown and "Absent" switch).
// It shows a LineupEditorView and reports edits; it keeps no lineup.
#include <QWidget>
#include <functional>

#include "screens/scoring/lineup_rules.h"

class QLabel;

namespace velmora {

class AppSwitch;
class DropdownField;

class LineupEditorWidget : public QWidget {
    Q_OBJECT
public:
    explicit LineupEditorWidget(QWidget* parent = nullptr);

    void apply(const LineupEditorView& view);
    const LineupEditorView& view() const { return m_view; }
    // Called with the slot index and the edit the user made.
    std::function<void(int, const LineupEdit&)> onEdit;

    QLabel* titleLabel() const { return m_title; }
    QLabel* hintLabel() const { return m_hint; }
    QLabel* warningLabel() const { return m_warning; }
    DropdownField* slotField(int index) const;
    AppSwitch* absentSwitch(int index) const;

private:
    struct Row {
        QWidget* box = nullptr;
        QLabel* label = nullptr;
        DropdownField* field = nullptr;
        AppSwitch* absent = nullptr;
        QLabel* absentText = nullptr;
    };
    void restyle();
    void styleHelper(const Row& row, bool needsBowler);

    LineupEditorView m_view;
    QLabel* m_title;
    QLabel* m_hint;
    QLabel* m_warning;
    QList<Row> m_rows;
};

} // namespace velmora
