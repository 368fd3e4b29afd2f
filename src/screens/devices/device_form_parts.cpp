#include "screens/devices/device_form_parts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "l10n/app_localizations.h"
#include "l10n/match_setup_texts.h"
#include "l10n/score_sheet_texts.h"
#include "l10n/tablet_texts.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/common_views.h"
#include "widgets/flow_layout.h"
#include "widgets/theme_follow.h"
#include "widgets/wheel_guard.h"

namespace velmora {

int offeredLanePairCount(int numberOfLanes) { return std::clamp(numberOfLanes / 2, 1, 12); }

QList<LaneChoice> laneChoices(LaneAssignmentMode mode, int numberOfLanes, const AppLocalizations& texts)
{
    QList<LaneChoice> choices;
    if (mode == LaneAssignmentMode::singleLane) {
        for (int lane = 1; lane <= numberOfLanes; ++lane)
            choices.append({lane, texts.table<ScoreSheetTexts>().laneLabel(lane)});
        return choices;
    }
    for (int pair = 1; pair <= offeredLanePairCount(numberOfLanes); ++pair)
        choices.append({pair, texts.table<ScoreSheetTexts>().lanesLabel(QStringLiteral("%1-%2").arg(2 * pair - 1).arg(2 * pair))});
    return choices;
}

LaneChoiceChips::LaneChoiceChips(const QString& heading, const QList<LaneChoice>& choices, int chosen, QWidget* parent)
    : QWidget(parent), m_heading(new QLabel(heading)), m_group(new QButtonGroup(this)), m_chosen(chosen)
{
    setObjectName(QStringLiteral("laneChoiceChips"));
    m_heading->setObjectName(QStringLiteral("laneChoiceHeading"));
    m_group->setExclusive(true);
    auto* chipBox = new QWidget;
    auto* flow = new FlowLayout(chipBox, 8, 8);
    for (const LaneChoice& choice : choices) {
        auto* chip = new AppChip(choice.label);
        chip->setObjectName(QStringLiteral("laneChoice-%1").arg(choice.value));
        chip->setChecked(choice.value == chosen);
        m_group->addButton(chip, choice.value);
        flow->addWidget(chip);
        m_chips.append(chip);
    }
    connect(m_group, &QButtonGroup::idClicked, this, [this](int value) { m_chosen = value; });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(m_heading);
    column->addWidget(chipBox);
    followTheme(this, [this] { applyTextStyle(m_heading, appTheme().text.titleSmall); });
}

AppChip* LaneChoiceChips::chipFor(int value) const { return qobject_cast<AppChip*>(m_group->button(value)); }

QComboBox* roleDropDown(const AppLocalizations& texts, DeviceMode mode)
{
    auto* dropDown = new QComboBox;
    takeWheelOnlyWhenFocused(dropDown);
    dropDown->setObjectName(QStringLiteral("roleDropDown"));
    dropDown->addItem(texts.table<TabletTexts>().roleAdminDevice(), int(DeviceMode::admin));
    dropDown->addItem(texts.table<TabletTexts>().roleScorerTablet(), int(DeviceMode::scorekeeper));
    dropDown->setCurrentIndex(mode == DeviceMode::admin ? 0 : 1);
    dropDown->setAccessibleName(texts.table<TabletTexts>().roleLabel());
    return dropDown;
}

DeviceMode roleOf(const QComboBox* dropDown)
{
    return dropDown->currentData().toInt() == int(DeviceMode::admin) ? DeviceMode::admin : DeviceMode::scorekeeper;
}

QWidget* captionedField(const QString& caption, QWidget* field)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* label = new QLabel(caption);
    label->setObjectName(QStringLiteral("fieldCaption"));
    label->setTextFormat(Qt::PlainText);
    column->addWidget(label);
    column->addWidget(field);
    followTheme(label, [label] {
        const AppTheme& t = appTheme();
        applyTextStyle(label, t.text.labelLarge.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
    });
    return box;
}

} // namespace velmora
