/*
 * Checks button styling and behaviour and the divider's drawing against the theme in use. Expected
 * colours are read from appTheme(), so they follow a palette change, while sizes such as 26, 15
 * and 48 are written out and have to change together with the widgets. Styles are compared through
 * resolvedStyle() without painting; only the divider is rendered and judged by its pixels. Clicks
 * go through real mouse events, so they also depend on the widgets being shown and sized first.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/busy_spinner.h"
#include "widgets/divider.h"

using namespace velmora;

TEST(ButtonKinds, EachKindTakesItsColoursAndDisabledLooksAlike)
{
    // The host is one shared instance, so a palette set by an earlier test would carry over. The
    // reset comes before the expected colours are copied into the cases.
    ThemeHost::instance().usePalette(std::nullopt);
    const AppTheme& t = appTheme();
    struct Case {
        AppButton::Kind kind;
        QColor background;
        QColor foreground;
    };
    const Case cases[] = {
        {AppButton::Kind::filled, t.filledButton.background, t.filledButton.foreground},
        {AppButton::Kind::tonal, t.role(&MaterialScheme::secondaryContainer),
         t.role(&MaterialScheme::onSecondaryContainer)},
        {AppButton::Kind::outlined, t.outlinedButton.background, t.outlinedButton.foreground},
        {AppButton::Kind::text, Qt::transparent, t.role(&MaterialScheme::primary)},
    };
    for (const Case& c : cases) {
        AppButton button(QStringLiteral("Save"), c.kind);
        const ResolvedButtonStyle s = button.resolvedStyle();
        // The kind's number is printed because the four cases share these lines and a failure
        // would not say which one broke.
        EXPECT_EQ(s.background, c.background) << int(c.kind);
        EXPECT_EQ(s.foreground, c.foreground) << int(c.kind);
        button.setEnabled(false);
        // Tonal and text buttons must fade to exactly 38 % of onSurface. For filled and outlined
        // only a change from the enabled colour is required.
        if (c.kind == AppButton::Kind::tonal || c.kind == AppButton::Kind::text)
            EXPECT_EQ(button.resolvedStyle().foreground, withOpacity(t.role(&MaterialScheme::onSurface), 0.38));
        else
            EXPECT_NE(button.resolvedStyle().foreground, c.foreground);
    }
    // The flat kinds have no shadow and no border.
    AppButton text(QStringLiteral("Cancel"), AppButton::Kind::text);
    EXPECT_EQ(text.resolvedStyle().elevation, 0);
    EXPECT_EQ(text.resolvedStyle().borderWidth, 0);
}

TEST(ButtonKinds, IconAndBusySpinnerShareTheLeadingSlot)
{
    AppButton plain(QStringLiteral("Check for Updates"), AppButton::Kind::text);
    AppButton withIcon(QStringLiteral("Check for Updates"), AppButton::Kind::text);
    withIcon.setLeadingIcon(MaterialIcon::sync);
    // Both buttons carry the same label and kind, so the difference is the leading slot alone: 26
    // pixels.
    EXPECT_EQ(withIcon.sizeHint().width(), plain.sizeHint().width() + 26);

    // Busy: the spinner shows in the icon's place; a busy button without an
    // icon grows by the same slot.
    withIcon.resize(withIcon.sizeHint());
    // isVisible() is false for a child of a hidden window, so the spinner checks need the button
    // shown.
    withIcon.show();
    withIcon.setBusy(true);
    auto* spinner = withIcon.findChild<BusySpinner*>();
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(withIcon.isBusy());
    EXPECT_TRUE(spinner->isVisible());
    plain.setBusy(true);
    // Both are busy now. A spinner added beside the icon, instead of replacing it, would make
    // withIcon one slot wider than plain.
    EXPECT_EQ(plain.sizeHint().width(), withIcon.sizeHint().width());
    withIcon.setBusy(false);
    EXPECT_FALSE(spinner->isVisible());

    // A click still reaches the owner.
    QSignalSpy clicks(&withIcon, &QAbstractButton::clicked);
    QTest::mouseClick(&withIcon, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

TEST(OutcomeChip, IsATonalButtonWithItsOwnShape)
{
    int pressed = 0;
    // The chip has no parent, so the unique_ptr deletes it. The callback refers to `pressed`,
    // which is declared first and therefore outlives the chip.
    std::unique_ptr<AppButton> chip(makeOutcomeChip(QStringLiteral("X"), [&] { ++pressed; }));
    EXPECT_EQ(chip->kind(), AppButton::Kind::tonal);
    const ResolvedButtonStyle s = chip->resolvedStyle();
    EXPECT_EQ(s.radius, 15);
    EXPECT_EQ(s.background, appTheme().role(&MaterialScheme::secondaryContainer));
    // Content 70 x 55 plus the tonal padding and the shadow room.
    EXPECT_EQ(chip->sizeHint(), QSize(70 + 48, 55 + 24).grownBy(AppButton::kShadowRoom));
    // The hint is 118 x 79 plus the shadow room. mouseClick() without a position hits the centre,
    // well inside that margin.
    chip->resize(chip->sizeHint());
    chip->show();
    QTest::mouseClick(chip.get(), Qt::LeftButton);
    EXPECT_EQ(pressed, 1);
}

TEST(Divider, OneThemePixelHighFromItsIndent)
{
    QWidget host;
    // The host is declared before the line, so the line is destroyed first and leaves its parent.
    // The other way round the host would delete an object on the stack.
    Divider line(66, &host);
    line.setGeometry(0, 0, 200, 1);
    EXPECT_EQ(line.sizeHint().height(), 1);
    EXPECT_EQ(line.maximumHeight(), 1);
    QImage image(200, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // With DrawChildren alone no window background is painted, so the transparent fill survives
    // where the divider draws nothing. Pixel 10 lies before the indent of 66, pixel 100 behind it.
    line.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(10, 0).alpha(), 0);
    const QColor drawn = image.pixelColor(100, 0);
    const QColor divider = appTheme().divider;
    EXPECT_NEAR(drawn.alpha(), divider.alpha(), 1);
    // Premultiplied storage rounds the colour channels: a red of 101 at alpha 128 is kept as about
    // 51 and reads back as about 102. Hence more slack here than for alpha.
    EXPECT_NEAR(drawn.red(), divider.red(), 3);
    EXPECT_NEAR(drawn.blue(), divider.blue(), 3);
}
