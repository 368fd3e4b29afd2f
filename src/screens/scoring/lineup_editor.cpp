/*
 * Shows one team's lineup as a fixed set of slot rows and passes the user's edits on through a
 * callback. The constructor builds the rows once, and apply refills them from a view, so no widget
 * is created or destroyed on an update. An edit does not change the stored view; the rows follow
 * the lineup only when apply is called with a new one. That stored view also lets a theme change
 * recolour the rows without another apply.
 */
#include "screens/scoring/lineup_editor.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <optional>

#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/dropdown_field.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

LineupEditorWidget::LineupEditorWidget(QWidget* parent)
    : QWidget(parent), m_title(new QLabel), m_hint(new QLabel), m_warning(new QLabel)
{
    m_title->setObjectName(QStringLiteral("lineupEditorTitle"));
    m_hint->setObjectName(QStringLiteral("lineupEditorHint"));
    m_hint->setWordWrap(true);
    m_warning->setObjectName(QStringLiteral("lineupEditorWarning"));
    m_warning->setWordWrap(true);
    m_warning->hide();
    // The column is installed on this widget, so the labels and row boxes added to it become its
    // children and are deleted with it. The Row records hold plain pointers and own nothing.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(6);
    column->addWidget(m_title);
    column->addWidget(m_hint);
    column->addWidget(m_warning);
    for (int i = 0; i < kLineupSlotCount; ++i) {
        Row row;
        row.box = new QWidget;
        auto* line = new QHBoxLayout(row.box);
        line->setContentsMargins(0, 2, 0, 2);
        line->setSpacing(12);
        row.label = new QLabel;
        row.label->setObjectName(QStringLiteral("lineupSlotLabel"));
        row.label->setFixedWidth(56);
        row.field = new DropdownField;
        // A hidden helper label keeps its space, so a row does not change height when its helper
        // comes or goes.
        QSizePolicy helperPolicy = row.field->helperLabel()->sizePolicy();
        helperPolicy.setRetainSizeWhenHidden(true);
        row.field->helperLabel()->setSizePolicy(helperPolicy);
        auto* absentBox = new QWidget;
        auto* absentColumn = new QVBoxLayout(absentBox);
        absentColumn->setContentsMargins(0, 0, 0, 0);
        absentColumn->setSpacing(2);
        auto* absentText = new QLabel(QString());
        absentText->setObjectName(QStringLiteral("lineupAbsentText"));
        absentText->setAlignment(Qt::AlignHCenter);
        row.absentText = absentText;
        row.absent = new AppSwitch;
        row.absent->setObjectName(QStringLiteral("lineupAbsentSwitch"));
        absentColumn->addWidget(absentText, 0, Qt::AlignHCenter);
        absentColumn->addWidget(row.absent, 0, Qt::AlignHCenter);
        line->addWidget(row.label, 0, Qt::AlignVCenter);
        line->addWidget(row.field, 1);
        line->addWidget(absentBox, 0, Qt::AlignVCenter);
        column->addWidget(row.box);
        // The index is captured by value, since i has moved on by the time the signal fires. An
        // empty item value stands for the open slot and is turned back into no player id. onEdit
        // is tested at each signal, so it may be set after construction or left empty.
        connect(row.field, &DropdownField::chosen, this, [this, i](const QString& value) {
            if (onEdit)
                onEdit(i, LineupEdit{LineupEdit::Kind::choose,
                                     value.isEmpty() ? std::nullopt : std::optional<QString>(value), false});
        });
        // clicked fires on a user's action but not on setChecked, so apply can set the switch
        // without reporting an edit.
        connect(row.absent, &QAbstractButton::clicked, this, [this, i](bool checked) {
            if (onEdit)
                onEdit(i, LineupEdit{LineupEdit::Kind::setAbsent, std::nullopt, checked});
        });
        m_rows << row;
    }
    // Registered after the loop, so restyle finds all the rows in m_rows.
    followTheme(this, [this] { restyle(); });
}

void LineupEditorWidget::apply(const LineupEditorView& view)
{
    setObjectName(view.key);
    m_view = view;
    m_title->setText(view.title);
    m_hint->setText(view.hint);
    // Rows never move under the pointer: while the roster is short the
    // warning keeps its room when the lineup no longer needs it.
    m_warning->setText(view.warning.value_or(view.reservedWarning));
    // sizePolicy returns a copy, so the changed policy has to be set again to take effect. The
    // space is kept only while a reserved warning exists; otherwise a hidden warning takes no
    // room.
    QSizePolicy warningPolicy = m_warning->sizePolicy();
    warningPolicy.setRetainSizeWhenHidden(!view.reservedWarning.isEmpty());
    m_warning->setSizePolicy(warningPolicy);
    m_warning->setVisible(view.warning.has_value());
    // Rows beyond the view's count are hidden, not removed, and return when a later view has
    // enough slots.
    for (int i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        if (i >= view.rows.size()) {
            row.box->hide();
            continue;
        }
        const LineupRowView& slot = view.rows[i];
        row.box->show();
        row.label->setText(slot.label);
        row.field->setObjectName(slot.key);
        row.field->setLabel(slot.fieldLabel);
        // An item without a player id gets an empty value, which the chosen handler reads as the
        // open slot.
        QList<DropdownField::Item> items;
        for (const LineupChoice& choice : slot.choices)
            items << DropdownField::Item{choice.label, choice.playerId.value_or(QString())};
        row.field->setItems(items);
        // An open slot shows no bowler rather than the "Open Slot" item.
        row.field->setValue(slot.value);
        row.field->setHelper(slot.helper);
        // Every row keeps a line for the absentee score, shown or not.
        QLabel* helper = row.field->helperLabel();
        helper->setMinimumHeight(helper->fontMetrics().lineSpacing());
        styleHelper(row, slot.needsBowler);
        // Only the dropdown is locked on an absent slot; the switch stays usable so the absence
        // can be undone.
        row.field->setEnabled(!slot.absent);
        row.absentText->setText(view.absentLabel);
        // Stops setChecked from emitting toggled while the view is being shown; the block ends
        // with each pass of the loop.
        const QSignalBlocker blocker(row.absent);
        row.absent->setChecked(slot.absent);
    }
}

DropdownField* LineupEditorWidget::slotField(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows[index].field : nullptr;
}

AppSwitch* LineupEditorWidget::absentSwitch(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows[index].absent : nullptr;
}

void LineupEditorWidget::styleHelper(const Row& row, bool needsBowler)
{
    // An empty slot's line asks for a bowler in the warning's colour.
    const AppTheme& t = appTheme();
    const QColor colour = needsBowler ? t.role(&MaterialScheme::error) : t.role(&MaterialScheme::onSurfaceVariant);
    applyTextStyle(row.field->helperLabel(), t.text.bodySmall.withWeight(needsBowler ? 600 : 400).withColor(colour));
}

void LineupEditorWidget::restyle()
{
    const AppTheme& t = appTheme();
    applyTextStyle(m_title, t.text.titleMedium.withWeight(700));
    applyTextStyle(m_hint, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
    applyTextStyle(m_warning, t.text.bodySmall.withWeight(600).withColor(t.role(&MaterialScheme::error)));
    for (int i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        applyTextStyle(row.label, t.text.labelLarge.withWeight(700));
        applyTextStyle(row.absentText, t.text.labelSmall);
        // Before the first apply m_view has no rows although the widgets exist, so the bound check
        // gives those helpers the normal colour.
        styleHelper(row, i < m_view.rows.size() && m_view.rows[i].needsBowler);
    }
}

} // namespace velmora
