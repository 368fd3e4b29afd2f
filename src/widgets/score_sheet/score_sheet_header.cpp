/*
 * Paints a dark rounded bar and keeps its labels, switch and chips in step with what the owner
 * pushes in. The constructor builds the fixed children once; apply() then refreshes the texts and
 * chips, while applyPresentation() sets the switch row, so either can be called without the other.
 * Clicks travel the other way, through the callbacks in m_actions, and acting on them is left to
 * the owner.
 */
#include "widgets/score_sheet/score_sheet_header.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

#include "l10n/presentation_texts.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/flow_layout.h"
#include "widgets/score_sheet/score_sheet_cells.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

ScoreSheetHeaderBar::ScoreSheetHeaderBar(const PresentationTexts& texts, Actions actions, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("scoreSheetHeader"));
    auto* title = new ElidingLabel;
    title->setObjectName(QStringLiteral("scoreSheetTitle"));
    m_title = title;
    auto* subtitle = new ElidingLabel;
    subtitle->setObjectName(QStringLiteral("scoreSheetSubtitle"));
    m_subtitle = subtitle;
    m_readOnly = new QLabel;
    m_readOnly->setObjectName(QStringLiteral("scoreSheetReadOnly"));
    m_readOnly->setWordWrap(true);
    m_presentationRow = new QWidget;
    auto* presentation = new QHBoxLayout(m_presentationRow);
    presentation->setContentsMargins(0, 2, 0, 0);
    presentation->setSpacing(10);
    m_presentationLabel = new QLabel(texts.presentation());
    m_presentationSwitch = new AppSwitch;
    m_presentationSwitch->setObjectName(QStringLiteral("compactPresentationSwitch"));
    m_presentationSwitch->setCheckable(true);
    // clicked fires for user clicks but not for setChecked(), so applyPresentation() can set the
    // switch without calling the owner back. An unset callback is skipped, because calling an
    // empty std::function throws.
    connect(m_presentationSwitch, &QAbstractButton::clicked, this, [this](bool value) {
        if (m_actions.togglePresentation)
            m_actions.togglePresentation(value);
    });
    presentation->addWidget(m_presentationLabel);
    presentation->addWidget(m_presentationSwitch);
    presentation->addStretch(1);
    m_presentationNote = new QLabel(texts.needsMoreSpace());
    m_presentationNote->setObjectName(QStringLiteral("presentationNeedsSpace"));
    m_presentationNote->setWordWrap(true);
    m_chipRow = new QWidget;
    m_chips = new FlowLayout(m_chipRow, 8, 8);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 14, 20, 14);
    column->setSpacing(4);
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
    column->addWidget(m_presentationRow);
    column->addWidget(m_presentationNote);
    column->addWidget(m_readOnly);
    column->addWidget(m_chipRow);
    followTheme(this, [this] {
        applyTextStyle(m_title, appTheme().text.titleLarge.withWeight(800).withColor(Qt::white));
        applyTextStyle(m_subtitle, appTheme().text.bodyMedium.withColor(withOpacity(Qt::white, 0.78)));
        applyTextStyle(m_readOnly, appTheme().text.bodySmall.withWeight(700).withColor(QColor(0xFF, 0xC8, 0x57)));
        applyTextStyle(m_presentationLabel, appTheme().text.labelLarge.withWeight(700).withColor(Qt::white));
        applyTextStyle(m_presentationNote, appTheme().text.bodySmall.withColor(withOpacity(Qt::white, 0.78)));
    });
}

void ScoreSheetHeaderBar::apply(const ScoreSheetHeaderModel& model)
{
    // The casts hold because the constructor stores an ElidingLabel in both m_title and
    // m_subtitle; a plain QLabel there would make them undefined behaviour.
    static_cast<ElidingLabel*>(m_title)->setFullText(model.title);
    static_cast<ElidingLabel*>(m_subtitle)->setFullText(model.subtitle);
    m_readOnly->setText(model.readOnlyNotice.value_or(QString()));
    m_readOnly->setVisible(model.readOnlyNotice.has_value());
    // Old chips go through deleteLater() since selectTeam may lead straight back here while a chip
    // is still emitting clicked; deleting it at once would destroy the sender mid-signal.
    if (model.chips != m_chipViews) {
        m_chipViews = model.chips;
        // Chips follow the teams: rebuilt only when a label or the choice changes.
        for (QWidget* chip : std::as_const(m_chipWidgets))
            chip->deleteLater();
        m_chipWidgets.clear();
        for (const LaneChipView& chipView : model.chips) {
            auto* chip = new AppChip(chipView.label);
            chip->setObjectName(QStringLiteral("laneChip-") + chipView.teamId);
            chip->setCheckable(true);
            chip->setChecked(chipView.selected);
            // Copied by value for the lambda, which outlives both the loop variable and the model.
            const QString teamId = chipView.teamId;
            connect(chip, &QAbstractButton::clicked, this, [this, teamId] {
                if (m_actions.selectTeam)
                    m_actions.selectTeam(teamId);
            });
            m_chips->addWidget(chip);
            m_chipWidgets.append(chip);
        }
    }
    // Runs even when the chips are unchanged: a first model without chips equals the initially
    // empty m_chipViews, skips the block above and must still hide the row.
    m_chipRow->setVisible(!model.chips.isEmpty());
}

// capable without available shows the row with a disabled switch plus the note; without capable
// both are hidden, whatever available says. The checked state follows mode in either case.
void ScoreSheetHeaderBar::applyPresentation(bool capable, bool mode, bool available)
{
    m_presentationRow->setVisible(capable);
    m_presentationSwitch->setChecked(mode);
    m_presentationSwitch->setEnabled(available);
    m_presentationNote->setVisible(capable && !available);
}

void ScoreSheetHeaderBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(scoresheet::ink(), 0.96));
    p.drawRoundedRect(rect(), 18, 18);
}

} // namespace velmora
