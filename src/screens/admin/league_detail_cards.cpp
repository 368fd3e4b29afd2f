/*
 * Builds the widgets of two kinds of card out of view data that is already worded, adding just the
 * fixed texts for no data, manual and automatic. Each function returns a new panel without a
 * parent, so the caller has to put it into a layout or otherwise own it. The panel is filled once
 * and keeps no link to its data: changed data needs a new card.
 */
#include "screens/admin/league_detail_cards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "l10n/league_texts.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/panels.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

QWidget* buildLeagueLeaderCard(const LeagueDetailView::LeaderCard& card, const LeagueTexts& texts)
{
    const AppTheme& t = appTheme();
    auto* panel =
        new RoundedPanel(t.role(&MaterialScheme::surfaceContainerLow), t.role(&MaterialScheme::outlineVariant), 14);
    panel->setObjectName(QStringLiteral("leaderCard"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    auto* title = plainTextLabel(card.title, QStringLiteral("leaderCardTitle"));
    applyTextStyle(title, t.text.titleSmall.withWeight(700));
    column->addWidget(title);
    // Without lines the card is its title and this text, and the loop below does nothing.
    if (card.lines.isEmpty()) {
        auto* none = plainTextLabel(texts.noDataYet(), QStringLiteral("leaderNoData"));
        applyTextStyle(none, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
        column->addWidget(none);
    }
    for (const LeagueDetailView::LeaderLine& line : card.lines) {
        // Made without a parent; addLayout at the end of the loop hands it, and the labels in it,
        // to the panel.
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        auto* rank = plainTextLabel(line.rank);
        // A fixed 24 px without wrapping lets the names of all lines start at the same place.
        rank->setWordWrap(false);
        rank->setFixedWidth(24);
        applyTextStyle(rank, t.text.bodyMedium.withWeight(700));
        row->addWidget(rank, 0, Qt::AlignTop);
        auto* names = new QVBoxLayout;
        names->setSpacing(2);
        auto* name = plainTextLabel(line.name, QStringLiteral("leaderName"));
        applyTextStyle(name, t.text.bodyMedium.withWeight(700));
        names->addWidget(name);
        if (!line.detail.isEmpty()) {
            auto* detail = plainTextLabel(line.detail, QStringLiteral("leaderDetail"));
            applyTextStyle(detail, t.text.bodySmall.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
            names->addWidget(detail);
        }
        // The names get all the spare width, which pushes the value to the right edge.
        row->addLayout(names, 1);
        row->addSpacing(12);
        auto* value = plainTextLabel(line.value, QStringLiteral("leaderValue"));
        value->setWordWrap(false);
        applyTextStyle(value, t.text.bodyMedium.withWeight(700));
        row->addWidget(value, 0, Qt::AlignTop | Qt::AlignRight);
        column->addLayout(row);
    }
    return panel;
}

QWidget* buildLaneBoardCard(const LaneBoardView::Card& card, const LeagueTexts& texts)
{
    const AppTheme& t = appTheme();
    auto* panel = new RoundedPanel(t.role(&MaterialScheme::surfaceContainerLow), QColor(Qt::transparent), 12);
    // The lane pair is part of the name, so the card of pair 2 is found as laneBoardCard2.
    panel->setObjectName(QStringLiteral("laneBoardCard%1").arg(card.lanePair));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(12);
    // The underscore keeps this layout apart from the texts parameter, which the chip and the pill
    // still need.
    auto* texts_ = new QVBoxLayout;
    texts_->setSpacing(2);
    auto* title = plainTextLabel(card.title, QStringLiteral("boardCardTitle"));
    applyTextStyle(title, t.text.bodyLarge);
    auto* subtitle = plainTextLabel(card.subtitle, QStringLiteral("boardCardSubtitle"));
    applyTextStyle(subtitle, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
    texts_->addWidget(title);
    texts_->addWidget(subtitle);
    row->addLayout(texts_, 1);
    if (card.manual) {
        auto* chip = new AppChip(texts.manual());
        chip->setObjectName(QStringLiteral("manualChip"));
        // The chip is a button by type but serves as a mark here: it can't be checked, lets mouse
        // events through and takes no focus.
        chip->setCheckable(false);
        chip->setAttribute(Qt::WA_TransparentForMouseEvents);
        chip->setFocusPolicy(Qt::NoFocus);
        row->addWidget(chip, 0, Qt::AlignVCenter);
    } else {
        auto* pill = new RoundedPanel(t.role(&MaterialScheme::surfaceContainerHighest), QColor(Qt::transparent), 12);
        pill->setObjectName(QStringLiteral("autoPill"));
        auto* pillRow = new QHBoxLayout(pill);
        pillRow->setContentsMargins(10, 4, 10, 4);
        auto* label = plainTextLabel(texts.automatic(), QStringLiteral("autoPillText"));
        label->setWordWrap(false);
        applyTextStyle(label, t.text.labelSmall.withWeight(600).withColor(t.role(&MaterialScheme::onSurfaceVariant)));
        pillRow->addWidget(label);
        row->addWidget(pill, 0, Qt::AlignVCenter);
    }
    return panel;
}

} // namespace velmora
