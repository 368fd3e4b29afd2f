/*
 * Drives settings rows, groups and switch rows with simulated clicks and reads back their labels,
 * colours, dividers and switch state. Most expected colours come from the current theme through
 * role(), while labelColor() reads what a label's palette holds, so those checks follow the theme.
 * Taps arrive through callbacks that count or record into locals of the test. At the end a gallery
 * of these widgets is laid out and saved as a picture.
 */
#include <gtest/gtest.h>

#include "ui/eventually.h"

#include <QLabel>
#include <QVBoxLayout>

#include "theme/theme_host.h"
#include "theme/theme_painting.h"
#include "widgets/app_buttons.h"
#include "widgets/settings_rows.h"
#include "widgets/text_views.h"

#include "ui/root_fixture.h"

using namespace velmora;

namespace {

// Reads the palette, not pixels, so the answer does not depend on font smoothing or on the label
// having been painted.
QColor labelColor(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

// Takes a pointer to a scheme member, so a test names the role and gets the colour the theme has
// for it now.
QColor role(quint32 MaterialScheme::*member)
{
    return appTheme().role(member);
}

} // namespace

TEST(SettingsRows, ARowWithoutActionIsDimmedAndIgnoresTaps)
{
    int taps = 0;
    // The callback holds `taps` by reference, so the counter is declared before the row and
    // outlives it.
    SettingsRow active({.icon = MaterialIcon::settings,
                        .title = QStringLiteral("Ports"),
                        .subtitle = QStringLiteral("TV and sync"),
                        .value = QStringLiteral("9090 / 9999"),
                        .onTap = [&] { ++taps; }});
    // Leaving out onTap is what makes this row inert; it also has no value, which the last check
    // relies on.
    SettingsRow inert(
        {.icon = MaterialIcon::settings, .title = QStringLiteral("Ports"), .subtitle = QStringLiteral("TV and sync")});
    for (SettingsRow* row : {&active, &inert}) {
        row->resize(480, row->sizeHint().height());
        row->show();
        // Both rows get the same click in the middle of their 480 px width. Qt keeps mouse events
        // from a disabled widget, so two clicks must give one tap.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(240, row->height() / 2));
    }
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(active.isEnabled());
    EXPECT_FALSE(inert.isEnabled());

    const QColor onSurface = role(&MaterialScheme::onSurface);
    EXPECT_EQ(labelColor(active.titleLabel()), onSurface);
    EXPECT_EQ(labelColor(inert.titleLabel()), withOpacity(onSurface, 0.5));
    // The chevron shows on both, in the disabled colour on the inert one.
    EXPECT_FALSE(inert.chevron()->isHidden());
    // An assertion that stops the test, because the next lines dereference the label; a row
    // without a value returns null here.
    ASSERT_TRUE(active.valueLabel());
    EXPECT_EQ(active.valueLabel()->text(), QStringLiteral("9090 / 9999"));
    EXPECT_EQ(labelColor(active.valueLabel()), role(&MaterialScheme::onSurfaceVariant));
    EXPECT_FALSE(inert.valueLabel());
}

TEST(SettingsRows, TrailingViewWinsOverValueAndValueColourIsBold)
{
    auto* trailing = new QLabel(QStringLiteral("custom"));
    SettingsRow both({.title = QStringLiteral("Palette"),
                      .subtitle = QStringLiteral("Colours"),
                      .value = QStringLiteral("Blue and gold"),
                      .trailing = trailing,
                      .onTap = [] {}});
    EXPECT_FALSE(both.valueLabel());
    // The row has become the parent and deletes the label with itself, which is why the label is
    // made with new and never deleted here.
    EXPECT_EQ(trailing->parentWidget(), &both);
    EXPECT_FALSE(both.findChildren<QLabel*>().contains(nullptr));
    // The search covers nested children too, so the value may not turn up in another label either.
    for (QLabel* label : both.findChildren<QLabel*>())
        EXPECT_NE(label->text(), QStringLiteral("Blue and gold"));

    const QColor green(0x2E7D32);
    SettingsRow coloured({.title = QStringLiteral("Network"),
                          .subtitle = QStringLiteral("Club network"),
                          .value = QStringLiteral("Connected"),
                          .valueColor = green,
                          .onTap = [] {}});
    ASSERT_TRUE(coloured.valueLabel());
    EXPECT_EQ(labelColor(coloured.valueLabel()), green);
    EXPECT_EQ(coloured.valueLabel()->font().weight(), QFont::DemiBold);
}

TEST(SettingsRows, LongValueIsCutToTwoLinesWithAnEllipsis)
{
    const QString value = QStringLiteral("fe80::1c2d:3e4f:5a6b:7c8d, 192.168.10.24, 10.0.0.7, 172.16.4.200, "
                                         "2001:db8:85a3::8a2e:370:7334, 192.168.77.77");
    SettingsRow row({.title = QStringLiteral("IP address"),
                     .subtitle = QStringLiteral("All addresses"),
                     .value = value,
                     .onTap = [] {}});
    row.resize(420, 120);
    row.show();
    // Where the text is cut depends on the label's width, which is known only once the layout has
    // run.
    ASSERT_EVENTUALLY(row.valueLabel()->width() > 0);
    // The cut text carries real line breaks, so splitting it counts the lines shown.
    const QStringList lines = row.valueLabel()->text().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
    // The tooltip keeps the full value, since the label's own text has lost its end.
    EXPECT_EQ(row.valueLabel()->toolTip(), value);
}

TEST(SettingsRows, GroupPutsOneDividerBetweenEveryTwoRowsAndTitlesInUpperCase)
{
    // Makes a new row on each call, because a row can have only one parent and each group needs
    // its own.
    auto row = [](const char* title) {
        return new SettingsRow({.title = QString::fromLatin1(title), .subtitle = QStringLiteral("x"), .onTap = [] {}});
    };
    SettingsGroup one(QStringLiteral("Network"), {row("a")});
    SettingsGroup three(QStringLiteral("Ports"), {row("a"), row("b"), row("c")});
    // One divider fewer than rows: one row gives none, three rows give two.
    EXPECT_EQ(one.dividers().size(), 0);
    EXPECT_EQ(three.dividers().size(), 2);
    // The label's text itself is in capitals; a font that only draws capitals would fail here.
    EXPECT_EQ(three.titleLabel()->text(), QStringLiteral("PORTS"));
    EXPECT_EQ(three.titleLabel()->font().letterSpacing(), 1.0);

    three.resize(520, three.sizeHint().height());
    three.show();
    ASSERT_EVENTUALLY(three.dividers().first()->width() > 0);
    // Each divider sits between its two rows.
    const auto rows = three.findChildren<SettingsRow*>();
    ASSERT_EQ(rows.size(), 3);
    const QWidget* divider = three.dividers().first();
    EXPECT_EQ(divider->height(), 1);
    // bottom() is the last pixel row inside the widget: a row at y 0 with height 60 ends at 59,
    // and a divider right under it has y 60.
    EXPECT_GE(divider->y(), rows[0]->geometry().bottom());
    EXPECT_LE(divider->y(), rows[1]->y());
}

TEST(SettingsRows, SwitchRowAsksForTheOppositeAndLeavesTheValueToItsOwner)
{
    QList<bool> asked;
    SettingsSwitchRow row(QStringLiteral("Idle lanes"), QStringLiteral("Show idle lane boards"), true,
                          [&](bool value) { asked << value; });
    row.resize(480, row.sizeHint().height());
    row.show();
    QTest::mouseClick(row.switchButton(), Qt::LeftButton);
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(40, row.height() / 2));
    // Both clicks ask for false, because the request is the opposite of the value shown, not of
    // the last request, and the value shown is still true.
    EXPECT_EQ(asked, (QList<bool>{false, false}));
    EXPECT_TRUE(row.switchButton()->isChecked()); // unchanged until the owner sets it
    // The owner accepts the change, so the next click asks for true while the switch stays off.
    row.setValue(false);
    QTest::mouseClick(row.switchButton(), Qt::LeftButton);
    EXPECT_EQ(asked.last(), true);
    EXPECT_FALSE(row.switchButton()->isChecked());

    // Without a callback nobody could take the request, so the switch is disabled and a click on
    // the row leaves it off.
    SettingsSwitchRow fixed(QStringLiteral("Idle lanes"), QStringLiteral("Read only"), false);
    fixed.resize(480, fixed.sizeHint().height());
    fixed.show();
    EXPECT_FALSE(fixed.switchButton()->isEnabled());
    QTest::mouseClick(&fixed, Qt::LeftButton, {}, QPoint(40, fixed.height() / 2));
    EXPECT_FALSE(fixed.switchButton()->isChecked());
}

TEST(SettingsRows, Screenshot)
{
    QWidget page;
    page.setObjectName(QStringLiteral("settingsRowsGallery"));
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(24, 24, 24, 24);
    auto* button = new QPushButton(QStringLiteral("Use Default Folder"));
    column->addWidget(new SettingsNotice(QStringLiteral("The ad folder could not be read. Pick another folder or "
                                                        "use the default one."),
                                         button));
    column->addSpacing(16);
    // The first row has a tap action and a value colour, the second has neither, so the picture
    // shows an active and an inert row side by side.
    column->addWidget(new SettingsGroup(
        QStringLiteral("Network"),
        {new SettingsRow({.icon = MaterialIcon::sync,
                          .title = QStringLiteral("Club network"),
                          .subtitle = QStringLiteral("Sync between devices"),
                          .value = QStringLiteral("Connected"),
                          .valueColor = QColor(0x2E7D32),
                          .onTap = [] {}}),
         new SettingsRow({.icon = MaterialIcon::dns,
                          .title = QStringLiteral("Ports"),
                          .subtitle = QStringLiteral("Locked during a live session"),
                          .value = QStringLiteral("TV 9090, sync 9999")}),
         new SettingsSwitchRow(QStringLiteral("Idle lane displays"), QStringLiteral("Show the board between matches"),
                               true, [](bool) {})}));
    column->addStretch(1);
    page.resize(640, 420);
    page.show();
    // Lets the event loop run for 30 ms so that pending layout and paint work is done before the
    // grab.
    QTest::qWait(30);
    // Only the saving is checked; the look of the picture is not compared with anything.
    ASSERT_TRUE(page.grab().save(velmora::testing::screenshotPath(QStringLiteral("settings_rows.png"))));
}
