/*
 * Builds the lineup reordering sheet: a card for each team id, holding a draggable row for each
 * lineup slot, and a button that closes the sheet. A card copies the team's slots once and keeps
 * them in step with a parallel list of subtitle labels. A drop moves the same entry in both lists,
 * renumbers the subtitles and passes the complete new order to the callback. Done therefore
 * answers with an empty value, since the moves have already been reported.
 */
#include "screens/scoring/reorder_sheet.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

#include "l10n/app_localizations.h"
#include "l10n/score_entry_texts.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/modal_overlay.h"
#include "widgets/reorderable_list.h"
#include "widgets/scroll_areas.h"
#include "widgets/sheet_grip.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

// The card keeps a reference to the texts, which must outlive it because renumber reads them after
// each drop. The store and the match are needed only during construction.
TeamLineupReorderCard::TeamLineupReorderCard(const AppStore& store, const LeagueMatch& match, const QString& teamId,
                                             const AppLocalizations& texts, Reordered onReordered, QWidget* parent)
    : QWidget(parent), m_teamId(teamId), m_texts(texts), m_onReordered(std::move(onReordered)),
      m_slots(match.lineupSlotsForTeam(teamId)), m_list(new ReorderableList)
{
    setObjectName(QStringLiteral("reorderCard-") + teamId);
    auto* name = new QLabel(store.matchTeamName(match, teamId));
    name->setObjectName(QStringLiteral("reorderCardTeam"));
    // QLabel detects rich text by default, so a name that looks like markup would otherwise be
    // rendered instead of shown as typed.
    name->setTextFormat(Qt::PlainText);
    // as_const keeps the loop from detaching the implicitly shared list.
    for (const MatchLineupSlot& slot : std::as_const(m_slots)) {
        auto* entry = new QWidget;
        entry->setObjectName(entryKey(teamId, slot));
        // Inside this loop the layout hides the constructor parameter of the same name.
        auto* texts = new QVBoxLayout(entry);
        texts->setContentsMargins(12, 6, 12, 6);
        texts->setSpacing(2);
        auto* title = new QLabel(store.slotDisplayName(slot));
        title->setObjectName(QStringLiteral("reorderEntryTitle"));
        title->setTextFormat(Qt::PlainText);
        // Left empty because the text depends on the row's position; renumber fills it in.
        auto* subtitle = new QLabel;
        subtitle->setObjectName(QStringLiteral("reorderEntrySubtitle"));
        texts->addWidget(title);
        texts->addWidget(subtitle);
        followTheme(entry, [title, subtitle] {
            const AppTheme& t = appTheme();
            applyTextStyle(title, t.text.bodyLarge.withWeight(700));
            applyTextStyle(subtitle, t.text.bodySmall.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
        });
        m_subtitles.append(subtitle);
        m_list->addRow(entry);
    }
    // Has to wait until each slot has its label in m_subtitles.
    renumber();
    connect(m_list, &ReorderableList::moved, this, [this](int from, int to) {
        // QList::move takes the final index: moving 0 to 2 in A B C D gives B C A D. Both lists
        // need the identical move, or the subtitles would describe the wrong rows.
        m_slots.move(from, to);
        m_subtitles.move(from, to);
        renumber();
        if (m_onReordered)
            m_onReordered(m_teamId, m_slots);
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    column->addWidget(name);
    column->addWidget(m_list);
    followTheme(this, [name] { applyTextStyle(name, appTheme().text.titleMedium.withWeight(800)); });
}

QString TeamLineupReorderCard::entryKey(const QString& teamId, const MatchLineupSlot& slot)
{
    // Built from ids and not from the position, so a row's object name still fits after it has
    // been moved.
    return QStringLiteral("reorder-") + teamId + QLatin1Char('-') + slot.playerId.value_or(slot.id);
}

void TeamLineupReorderCard::renumber()
{
    const auto& t = m_texts.table<ScoreEntryTexts>();
    // An absent slot keeps its place in the count: present, absent, present gives number 1, the
    // absent text, then number 3. The loop relies on both lists having the same length.
    for (int i = 0; i < m_slots.size(); ++i)
        m_subtitles[i]->setText(m_slots[i].isAbsent ? t.absentSlotSubtitle() : t.slotNumber(i + 1));
}

void TeamLineupReorderCard::paintEvent(QPaintEvent*)
{
    const AppTheme& t = appTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(t.role(&MaterialScheme::outlineVariant), 1));
    p.setBrush(withOpacity(t.role(&MaterialScheme::surfaceContainerHighest), 0.5));
    // The pen is centred on the path, so the half-unit inset keeps the outline inside the widget:
    // at width 100 the path runs from 0.5 to 99.5 and the stroke from 0 to 100.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

LineupReorderSheet::LineupReorderSheet(const AppStore& store, const LeagueMatch& match, const QStringList& teamIds,
                                       const AppLocalizations& texts, TeamLineupReorderCard::Reordered onReordered,
                                       QWidget* parent)
    : QWidget(parent)
{
    const auto& entryTexts = texts.table<ScoreEntryTexts>();
    setObjectName(QStringLiteral("lineupReorderSheet"));
    auto* title = new QLabel(entryTexts.reorderLineupTitle());
    title->setObjectName(QStringLiteral("reorderSheetTitle"));
    auto* hint = new QLabel(entryTexts.reorderLineupHint());
    hint->setObjectName(QStringLiteral("reorderSheetHint"));
    hint->setWordWrap(true);

    auto* cards = new QWidget;
    auto* cardColumn = new QVBoxLayout(cards);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(14);
    for (const QString& teamId : teamIds) {
        // The cards share one callback; the team id it receives tells them apart.
        auto* card = new TeamLineupReorderCard(store, match, teamId, texts, onReordered);
        cardColumn->addWidget(card);
        m_cards.append(card);
    }
    auto* scroll = new PlainScrollArea(PlainScrollArea::Kind::contentHigh, cards);
    scroll->setObjectName(QStringLiteral("reorderSheetScroll"));

    auto* done = new AppButton(entryTexts.done(), AppButton::Kind::filled);
    done->setObjectName(QStringLiteral("reorderSheetDone"));
    connect(done, &QAbstractButton::clicked, this, [this] { ModalOverlay::answer(this, QVariant()); });
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(done);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new SheetGrip);
    column->addWidget(title);
    column->addWidget(hint);
    // The stretch gives spare height to the scroll area, so the title, hint and button stay
    // outside the part that scrolls.
    column->addWidget(scroll, 1);
    column->addLayout(actions);
    followTheme(this, [title, hint] {
        const AppTheme& t = appTheme();
        applyTextStyle(title, t.text.titleLarge.withWeight(800));
        applyTextStyle(hint, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
    });
}

} // namespace velmora
