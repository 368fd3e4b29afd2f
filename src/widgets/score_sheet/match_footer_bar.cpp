/*
 * Shows a match's controls as a wrapping row inside a rounded panel, built from one view value.
 * Each view that differs from the last discards the whole row and builds it again, so state set on
 * an item from outside is lost at the next change. Clicks alter no match data here: they leave
 * through the callbacks in m_actions, and the row changes when a new view is applied.
 */
#include "widgets/score_sheet/match_footer_bar.h"

#include <QPainter>

#include "l10n/app_localizations.h"
#include "l10n/score_entry_texts.h"
#include "l10n/score_sheet_texts.h"
#include "theme/theme_host.h"
#include "widgets/flow_layout.h"
#include "widgets/score_sheet/score_sheet_cells.h"

namespace velmora {

MatchFooterBar::MatchFooterBar(const AppLocalizations& texts, Actions actions, QWidget* parent)
    : QWidget(parent), m_texts(texts), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("matchFooter"));
    m_flow = new FlowLayout(this, 10, 10);
    m_flow->setContentsMargins(14, 12, 14, 12);
    m_flow->setRowAlignment(Qt::AlignRight);
}

void MatchFooterBar::apply(const MatchFooterView& view)
{
    const auto& entry = m_texts.table<ScoreEntryTexts>();
    // Without m_applied, a first view equal to the initial m_view would be skipped and leave the
    // bar empty.
    if (m_applied && view == m_view)
        return;
    m_applied = true;
    m_view = view;
    // Later: the clicked item may be one of them.
    for (QWidget* item : std::as_const(m_items))
        item->deleteLater();
    m_items.clear();
    // Frees the layout's own entries; the widgets they pointed to are separate objects, already
    // queued for deletion above.
    while (QLayoutItem* item = m_flow->takeAt(0))
        delete item;

    using A = MatchFooterAction;
    if (view.showReorder)
        button(entry.reorder(), A::reorder, QStringLiteral("reorder"), MaterialIcon::reorder, AppButton::Kind::tonal);
    for (int g = 0; g < view.gameCount; ++g) {
        auto* chip = new AppChip(m_texts.table<ScoreSheetTexts>().gameNumberLabel(g + 1));
        chip->setObjectName(QStringLiteral("gameChip-") + QString::number(g));
        chip->setChecked(g == view.selectedGame);
        connect(chip, &QAbstractButton::clicked, this, [this, g, chip] {
            // A click toggles the chip by itself, so this puts back the applied selection: with
            // game 0 selected, clicking chip 2 leaves it unchecked until a view with selectedGame
            // 2 arrives.
            chip->setChecked(g == m_view.selectedGame);
            if (m_actions.selectGame)
                m_actions.selectGame(g);
        });
        add(chip);
    }
    if (view.showAddGame)
        button(entry.addGame(), A::addGame, QStringLiteral("addGame"), MaterialIcon::add, AppButton::Kind::tonal);
    if (view.showReleaseClaim)
        button(entry.releaseClaim(), A::releaseClaim, QStringLiteral("releaseClaim"), MaterialIcon::linkOff,
               AppButton::Kind::outlined);
    if (view.showTakeOver)
        button(entry.takeOverMatch(), A::takeOver, QStringLiteral("takeOverMatch"), MaterialIcon::swapHoriz,
               AppButton::Kind::outlined);
    AppButton* finalize = button(view.finalized ? entry.matchFinalized() : entry.finalizeMatch(), A::finalize,
                                 QStringLiteral("finalizeMatch"), MaterialIcon::check, AppButton::Kind::filled);
    finalize->setEnabled(view.finalizeEnabled);
    button(entry.exitScoring(), A::exit, QStringLiteral("exitScoring"), MaterialIcon::arrowBack,
           AppButton::Kind::outlined);
}

void MatchFooterBar::paintEvent(QPaintEvent*)
{
    const AppTheme& t = appTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(scoresheet::border(), 1));
    p.setBrush(withOpacity(t.role(&MaterialScheme::surface), 0.96));
    // The half-pixel inset keeps the 1 px border inside the widget: at width 100 its centre runs
    // from 0.5 to 99.5.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
}

// An item missing from m_items would outlive the next rebuild as a stray child.
void MatchFooterBar::add(QWidget* item)
{
    m_flow->addWidget(item);
    m_items.append(item);
}

AppButton* MatchFooterBar::button(const QString& label, MatchFooterAction action, const QString& name,
                                  MaterialIcon icon, AppButton::Kind kind)
{
    auto* b = new AppButton(label, kind);
    b->setObjectName(name);
    b->setLeadingIcon(icon);
    connect(b, &QAbstractButton::clicked, this, [this, action] {
        if (m_actions.act)
            m_actions.act(action);
    });
    add(b);
    return b;
}

} // namespace velmora
