/*
 * Builds the dialog that sets the two teams of each lane pair for one day, and the coroutine that
 * shows it and returns the result. askLaneAssignments puts the drafts in a shared list; the dialog
 * writes each choice straight into that list and checks it again, and after a save the coroutine
 * turns the same list into assignments. On cancel the edited drafts are dropped with the list, so
 * the caller's own rows stay as they were. Saving stays blocked while assignmentValidationMessage
 * reports a problem.
 */
#include "screens/admin/lane_assignment_dialog.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <optional>

#include "l10n/app_localizations.h"
#include "l10n/common_texts.h"
#include "l10n/league_texts.h"
#include "l10n/settings_texts.h"
#include "theme/theme_host.h"
#include "utils/schedule_utils.h"
#include "widgets/dropdown_field.h"
#include "widgets/modal_overlay.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

constexpr int kPairLabelWidth = 92;
constexpr int kLaneAssignmentDialogRowGap = 12;

} // namespace

LaneAssignmentDialog::LaneAssignmentDialog(std::shared_ptr<QList<AssignmentDraft>> rows, QList<Team> teams,
                                           const AppLocalizations& l10n, QWidget* parent)
    : DialogPanel(l10n.table<LeagueTexts>().overrideTitle(), kWidth, parent), m_rows(std::move(rows)),
      m_teams(std::move(teams)), m_texts(l10n.table<LeagueTexts>())
{
    const LeagueTexts& texts = m_texts;
    setObjectName(QStringLiteral("laneAssignmentDialog"));
    // The first entry stands for an open side, so a team can be taken off a pair again. All the
    // dropdowns share this one list.
    QList<DropdownField::Item> items{{texts.openSide(), QString()}};
    for (const Team& team : m_teams)
        items.append({team.name, team.id});

    // Widgets made here without a parent get one from Qt when their layout is installed in a
    // widget, which then deletes them.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kLaneAssignmentDialogRowGap);
    QList<QLabel*> pairLabels;
    for (int i = 0; i < m_rows->size(); ++i) {
        const AssignmentDraft& draft = m_rows->at(i);
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("assignmentRow%1").arg(i));
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kLaneAssignmentDialogRowGap);
        auto* pair = new QLabel(texts.pairLabel(draft.lanePair, formatLanePair(draft.lanePair)));
        pair->setObjectName(QStringLiteral("pairLabel"));
        pair->setTextFormat(Qt::PlainText);
        // The same width for every label keeps the dropdowns of all rows lined up in columns.
        pair->setFixedWidth(kPairLabelWidth);
        pairLabels << pair;
        row->addWidget(pair);
        for (int side = 1; side <= 2; ++side) {
            auto* field = new DropdownField(side == 1 ? texts.team1() : texts.team2());
            field->setObjectName(QStringLiteral("team%1Field%2").arg(side).arg(i));
            field->setItems(items);
            field->setValue(side == 1 ? draft.team1Id : draft.team2Id);
            row->addWidget(field, 1);
            // Appended row by row, side 1 before side 2; teamField relies on this order for its
            // index.
            m_fields << field;
            // The row and side are captured by value because the loop variables are gone when a
            // choice arrives. The index i stays right only while the shared list keeps its length
            // and order, so nothing may add or remove drafts while the dialog is open.
            connect(field, &DropdownField::chosen, this, [this, i, side](const QString& value) {
                AssignmentDraft& edited = (*m_rows)[i];
                (side == 1 ? edited.team1Id : edited.team2Id) = value;
                revalidate();
            });
        }
        column->addWidget(line);
    }
    column->addStretch(1);
    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("assignmentProblem"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setFixedWidth(kWidth);
    // The problem sits 4 px under the rows.
    auto* block = new QVBoxLayout;
    block->setSpacing(4);
    block->addWidget(content);
    block->addWidget(m_message);
    body()->addLayout(block);

    addAnswer(l10n.table<CommonTexts>().cancel(), false, AppButton::Kind::text, QStringLiteral("cancelButton"));
    m_save = new AppButton(l10n.table<SettingsTexts>().save(), AppButton::Kind::filled);
    m_save->setObjectName(QStringLiteral("saveButton"));
    addAction(m_save);
    // The drafts are checked once more on the click, so the dialog answers true only for a list
    // that passes, whatever state the button was in.
    connect(m_save, &QAbstractButton::clicked, this, [this] {
        if (!assignmentValidationMessage(*m_rows, m_teams, m_texts))
            ModalOverlay::answer(this, true);
    });

    followTheme(this, [this, pairLabels] {
        const AppTheme& t = appTheme();
        for (QLabel* label : pairLabels)
            applyTextStyle(label, t.text.labelLarge);
        applyTextStyle(m_message, t.text.bodyMedium.withColor(t.role(&MaterialScheme::error)));
    });
    // Runs last because it uses both m_message and m_save. Drafts that already have a problem show
    // it as soon as the dialog opens, before any choice is made.
    revalidate();
}

DropdownField* LaneAssignmentDialog::teamField(int row, int side) const
{
    // Row 2, side 1 gives index 4 and row 2, side 2 gives 5. An index outside the list yields a
    // null pointer, but side must be 1 or 2: side 3 of row 0 would return the first field of row
    // 1.
    return m_fields.value(row * 2 + (side - 1));
}

void LaneAssignmentDialog::revalidate()
{
    const std::optional<QString> problem = assignmentValidationMessage(*m_rows, m_teams, m_texts);
    m_message->setText(problem.value_or(QString()));
    m_message->setVisible(problem.has_value());
    m_save->setEnabled(!problem);
}

QCoro::Task<std::optional<QList<LaneAssignment>>> askLaneAssignments(ModalOverlay* overlay,
                                                                     const AppLocalizations& l10n,
                                                                     QList<AssignmentDraft> rows, QList<Team> teams,
                                                                     QString day)
{
    // Without an overlay there is nowhere to ask, so the caller gets the same empty answer as
    // after a cancel.
    if (!overlay)
        co_return std::nullopt;
    // Shared ownership keeps the drafts alive for the read after co_await, even if the dialog is
    // gone by then.
    auto state = std::make_shared<QList<AssignmentDraft>>(std::move(rows));
    auto* dialog = new LaneAssignmentDialog(state, std::move(teams), l10n);
    const bool saved = co_await overlay->ask<bool>(dialog, ModalKind::dialog, false);
    if (!saved)
        co_return std::nullopt;
    co_return assignmentsFromDrafts(*state, day);
}

} // namespace velmora
