/*
 * Supplies the shared pieces of the device forms and joins them in DeviceRoleForm. laneChoices()
 * turns the club's lane mode and lane count into values with labels, and LaneChoiceChips shows
 * these and remembers the picked value. The role drop-down drives the rest: each change runs
 * showRole(), which sets what is visible and then emits roleShown so that a surrounding dialog can
 * resize. The getters read the widgets live, so a form can be asked for its values at any moment.
 */
#include "screens/devices/device_form_parts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "l10n/app_localizations.h"
#include "l10n/device_texts.h"
#include "l10n/score_sheet_texts.h"
#include "l10n/tablet_texts.h"
#include "models/record_support.h"
#include "theme/theme_host.h"
#include "utils/input_formatters.h"
#include "utils/schedule_utils.h"
#include "widgets/app_buttons.h"
#include "widgets/flow_layout.h"
#include "widgets/form_field.h"
#include "widgets/formatted_input.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"
#include "widgets/wheel_guard.h"

namespace velmora {

// Integer division leaves an odd last lane without a pair: 7 lanes give 3 pairs. The clamp keeps
// at least one pair on offer, so 0 or 1 lane gives 1, and caps the offer, so 30 lanes give 12.
int offeredLanePairCount(int numberOfLanes)
{
    return std::clamp(numberOfLanes / 2, 1, 12);
}

QList<LaneChoice> laneChoices(LaneAssignmentMode mode, int numberOfLanes, const AppLocalizations& texts)
{
    const auto& t = texts.table<ScoreSheetTexts>();
    QList<LaneChoice> choices;
    if (mode == LaneAssignmentMode::singleLane) {
        // Single lanes are not clamped as pairs are: a count of 0 gives an empty list here, while
        // pair mode still offers pair 1.
        for (int lane = 1; lane <= numberOfLanes; ++lane)
            choices.append({lane, t.laneLabel(lane)});
        return choices;
    }
    for (int pair = 1; pair <= offeredLanePairCount(numberOfLanes); ++pair)
        choices.append({pair, t.lanesLabel(formatLanePair(pair))});
    return choices;
}

// The chosen value is kept even when no choice matches it. With choices 1 to 4 and 9 chosen, no
// chip is checked and chosen() goes on returning 9 until a chip is clicked.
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
        // The choice's value doubles as the button id, so idClicked and chipFor() need no lookup
        // table. Values from laneChoices() start at 1 and so never meet -1, which QButtonGroup
        // takes as a request to assign an id itself.
        m_group->addButton(chip, choice.value);
        flow->addWidget(chip);
        m_chips.append(chip);
    }
    // idClicked reports clicks, not setChecked() calls, so checking a chip from code would leave
    // m_chosen behind.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int value) { m_chosen = value; });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(m_heading);
    column->addWidget(chipBox);
    followTheme(this, [this] { applyTextStyle(m_heading, appTheme().text.titleSmall); });
}

AppChip* LaneChoiceChips::chipFor(int value) const
{
    // The group gives null for an unknown id, and the cast passes null through.
    return qobject_cast<AppChip*>(m_group->button(value));
}

QComboBox* roleDropDown(const AppLocalizations& texts, DeviceMode mode)
{
    const auto& t = texts.table<TabletTexts>();
    auto* dropDown = new QComboBox;
    takeWheelOnlyWhenFocused(dropDown);
    dropDown->setObjectName(QStringLiteral("roleDropDown"));
    // The role travels as item data, so roleOf() depends neither on the translated text nor on the
    // position. The index set below does rely on admin being added first.
    dropDown->addItem(t.roleAdminDevice(), int(DeviceMode::admin));
    dropDown->addItem(t.roleScorerTablet(), int(DeviceMode::scorekeeper));
    dropDown->setCurrentIndex(mode == DeviceMode::admin ? 0 : 1);
    dropDown->setAccessibleName(t.roleLabel());
    return dropDown;
}

// Data other than the admin value reads as scorekeeper.
DeviceMode roleOf(const QComboBox* dropDown)
{
    return dropDown->currentData().toInt() == int(DeviceMode::admin) ? DeviceMode::admin : DeviceMode::scorekeeper;
}

// Both the label and the field become children of the returned box through its layout, so the
// caller has just the box to place.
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

// Only the rows are moved out of the options; the other members are still read in the body below.
DeviceRoleForm::DeviceRoleForm(const AppLocalizations& texts, Options options, QWidget* parent)
    : QWidget(parent), m_laneMode(options.laneMode), m_lanePair(options.lanePair), m_lane(options.lane),
      m_rows(std::move(options.rows))
{
    m_role = roleDropDown(texts, options.mode);
    m_name = new FormField({.label = texts.table<DeviceTexts>().deviceNameLabel(), .text = options.name});
    m_name->setObjectName(QStringLiteral("deviceNameField"));
    attachInputFormatter(m_name->lineEdit(), std::make_shared<CapitalizedWordsTextInputFormatter>());
    const bool singleLane = m_laneMode == LaneAssignmentMode::singleLane;
    m_lanes = new LaneChoiceChips(options.laneHeading, laneChoices(m_laneMode, options.numberOfLanes, texts),
                                  singleLane ? m_lane : m_lanePair);

    // A width of 0 leaves the form's width to the layout around it.
    if (options.width > 0)
        setFixedWidth(options.width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(captionedField(texts.table<TabletTexts>().roleLabel(), m_role));
    column->addWidget(m_name);
    for (const Row& row : std::as_const(m_rows))
        column->addWidget(row.widget);
    column->addWidget(m_lanes);
    // Connected after the drop-down has its first index, so the first showRole() has to be called
    // by hand. The roleShown it emits comes too early for a user of the form to hear.
    connect(m_role, &QComboBox::currentIndexChanged, this, [this] { showRole(); });
    showRole();
}

DeviceMode DeviceRoleForm::role() const
{
    return roleOf(m_role);
}

QString DeviceRoleForm::name() const
{
    return trimText(m_name->text());
}

int DeviceRoleForm::lanePair() const
{
    // The chips stand for lanes in a single-lane club, so the pair is then returned as it was
    // given; lane() does the reverse.
    return m_laneMode == LaneAssignmentMode::singleLane ? m_lanePair : m_lanes->chosen();
}

int DeviceRoleForm::lane() const
{
    return m_laneMode == LaneAssignmentMode::singleLane ? m_lanes->chosen() : m_lane;
}

// Hidden rows and chips keep their values, so switching the role there and back loses nothing. The
// signal goes out last, so that a listener measures the form with its new rows.
void DeviceRoleForm::showRole()
{
    const DeviceMode mode = role();
    for (const Row& row : std::as_const(m_rows))
        row.widget->setVisible(!row.onlyFor || *row.onlyFor == mode);
    m_lanes->setVisible(mode != DeviceMode::admin);
    emit roleShown();
}

} // namespace velmora
