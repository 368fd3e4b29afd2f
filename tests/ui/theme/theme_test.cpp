/*
 * Checks how a palette becomes a theme and how that theme reaches widgets. The AppTheme tests
 * build theme values directly and compare their colours, button states and interpolation. The host
 * and transition tests instead work on process-wide instances that other code reads through
 * appTheme(), so each sets its starting palette first and ends on blue_gold. The transition is
 * sampled by setting the animation's time by hand, which keeps the expected colours independent of
 * the clock.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>

#include "theme/theme_host.h"
#include "theme/theme_transition.h"
#include "widgets/app_buttons.h"

using namespace velmora;

namespace {

// Changes a copy of a complete palette, so the remaining colours are real ones and the shared
// palette entry stays as it is.
AppPaletteOption paletteWithPrimary(quint32 primary)
{
    AppPaletteOption p = getPaletteById(QStringLiteral("classic"));
    p.primary = primary;
    return p;
}

} // namespace

TEST(AppTheme, DerivedColoursClampLightness)
{
    // Black has lightness 0, so darkening has nowhere to go, while lightening gives 0 + 0.12, and
    // 0.12 * 255 = 30.6 rounds to 31.
    const AppTheme black = AppTheme::fromPalette(paletteWithPrimary(0xFF000000u));
    EXPECT_EQ(black.primaryDark, QColor(0, 0, 0));
    EXPECT_EQ(black.primaryLight, QColor(31, 31, 31)); // lightness 0.12
    const AppTheme white = AppTheme::fromPalette(paletteWithPrimary(0xFFFFFFFFu));
    EXPECT_EQ(white.primaryLight, QColor(255, 255, 255));
    // The step down is the same size: 1 - 0.12 = 0.88, and 0.88 * 255 = 224.4 rounds to 224.
    EXPECT_EQ(white.primaryDark, QColor(224, 224, 224));

    // A coloured primary keeps hue and saturation.
    const AppTheme blue = AppTheme::fromPaletteId(QStringLiteral("blue_gold"));
    EXPECT_EQ(blue.primary, QColor(0x01, 0x2A, 0x52));
    // Compared with a tolerance because QColor stores its channels as integers, so a trip through
    // HSL does not return exactly the same fraction.
    EXPECT_NEAR(blue.primaryLight.hslHueF(), blue.primary.hslHueF(), 0.01);
    EXPECT_NEAR(blue.primaryLight.lightnessF(), blue.primary.lightnessF() + 0.12, 0.01);
}

TEST(AppTheme, SchemeTakesThePaletteOverridesAndUnknownIdsFallBack)
{
    const AppPaletteOption& classic = getPaletteById(QStringLiteral("classic"));
    const AppTheme t = AppTheme::fromPalette(classic);
    // These four roles are taken from the palette in place of the generated ones. The scheme holds
    // plain ARGB numbers, so they compare without a conversion to QColor.
    EXPECT_EQ(t.scheme.primary, classic.primary);
    EXPECT_EQ(t.scheme.secondary, classic.secondary);
    EXPECT_EQ(t.scheme.surface, classic.surface);
    EXPECT_EQ(t.scheme.shadow, classic.shadow);
    // The rest stays generated from the seed.
    EXPECT_EQ(t.scheme.onSurface, MaterialScheme::tonalSpotLight(classic.primary).onSurface);
    EXPECT_EQ(t.pageBackground, argbColor(classic.surface));
    // The bar is the accent at 75 % opacity, so a comparison with the plain accent would fail on
    // alpha.
    EXPECT_EQ(t.appBar.background, withOpacity(argbColor(classic.accent), 0.75));
    EXPECT_EQ(t.chip.label, argbColor(0xFF1E1813));

    // An unknown id yields a complete blue_gold theme, its palette id included, and neither an
    // error nor an empty theme.
    const AppTheme unknown = AppTheme::fromPaletteId(QStringLiteral("no-such-palette"));
    EXPECT_EQ(unknown.palette.id, QStringLiteral("blue_gold"));
    EXPECT_EQ(unknown.appBar.background, AppTheme::fromPaletteId(QStringLiteral("blue_gold")).appBar.background);
    // Fixed colours do not follow the palette.
    EXPECT_EQ(unknown.chip.label, t.chip.label);
    // The two themes come from different palettes here, so equal values show that the colour is
    // fixed.
    EXPECT_EQ(unknown.iconButton.shadowColor, t.iconButton.shadowColor);
}

TEST(AppTheme, ButtonStatesResolveInOrderDisabledPressedHovered)
{
    const AppTheme t = AppTheme::fromPaletteId(QStringLiteral("blue_gold"));
    // Roles are picked by pointer to member, so a misspelt role fails to compile instead of giving
    // a wrong colour at run time.
    const QColor highest = t.role(&MaterialScheme::surfaceContainerHighest);
    const QColor lowest = t.role(&MaterialScheme::surfaceContainerLowest);
    const QColor outline = t.role(&MaterialScheme::outline);
    const QColor outlineVariant = t.role(&MaterialScheme::outlineVariant);
    const QColor onSurface = t.role(&MaterialScheme::onSurface);
    const QColor shadow = argbColor(0xFF3F3328);

    struct Case {
        const char* name;
        // A reference into the theme above, which therefore has to outlive the table.
        const AppButtonStyle& style;
        ButtonStates states;
        QColor background, foreground;
        // Empty means that no overlay is drawn, which is a different value from a transparent
        // colour.
        std::optional<QColor> overlay;
        QColor shadowColor;
        qreal elevation;
        QColor border;
        qreal borderWidth;
    };
    const QColor elevatedBorder = withOpacity(outlineVariant, 0.45);
    const QColor outlinedBorder = withOpacity(t.secondary, 0.65);
    // The rows with several states set prove the order. For the elevated button, idle is 7,
    // hovered 9 and pressed 2; pressed and hovered together give 2, and adding disabled gives 0
    // with no overlay.
    const Case cases[] = {
        {"elevated idle",
         t.elevatedButton,
         {},
         t.accent,
         onSurface,
         {},
         withOpacity(shadow, 0.35),
         7,
         elevatedBorder,
         1},
        {"elevated hovered",
         t.elevatedButton,
         {.hovered = true},
         t.accent,
         onSurface,
         {},
         withOpacity(shadow, 0.35),
         9,
         elevatedBorder,
         1},
        {"elevated pressed",
         t.elevatedButton,
         {.pressed = true},
         t.accent,
         onSurface,
         withOpacity(onSurface, 0.08),
         withOpacity(shadow, 0.35),
         2,
         elevatedBorder,
         1},
        {"elevated pressed+hovered",
         t.elevatedButton,
         {.pressed = true, .hovered = true},
         t.accent,
         onSurface,
         withOpacity(onSurface, 0.08),
         withOpacity(shadow, 0.35),
         2,
         elevatedBorder,
         1},
        {"elevated disabled",
         t.elevatedButton,
         {.disabled = true, .pressed = true, .hovered = true},
         highest,
         outline,
         {},
         Qt::transparent,
         0,
         outlineVariant,
         1},
        {"filled hovered",
         t.filledButton,
         {.hovered = true},
         t.accent,
         Qt::white,
         {},
         withOpacity(shadow, 0.35),
         7,
         withOpacity(t.accent, 0.75),
         1},
        {"outlined idle",
         t.outlinedButton,
         {},
         withOpacity(t.accent, 0.28),
         t.primaryDark,
         {},
         withOpacity(shadow, 0.28),
         5,
         outlinedBorder,
         1.2},
        {"outlined pressed",
         t.outlinedButton,
         {.pressed = true},
         withOpacity(t.accent, 0.28),
         t.primaryDark,
         withOpacity(onSurface, 0.06),
         withOpacity(shadow, 0.28),
         1,
         outlinedBorder,
         1.2},
        {"outlined disabled",
         t.outlinedButton,
         {.disabled = true},
         lowest,
         outline,
         {},
         Qt::transparent,
         0,
         outlineVariant,
         1},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, as the checks below share their lines between the
        // rows.
        SCOPED_TRACE(c.name);
        const ResolvedButtonStyle r = c.style.resolve(c.states);
        EXPECT_EQ(r.background, c.background);
        EXPECT_EQ(r.foreground, c.foreground);
        EXPECT_EQ(r.overlay, c.overlay);
        // Compared as 8-bit ARGB: QColor's own equality also looks at the colour spec and the
        // finer 16-bit channels, which can differ for the same visible colour.
        EXPECT_EQ(r.shadowColor.rgba(), c.shadowColor.rgba());
        EXPECT_EQ(r.elevation, c.elevation);
        EXPECT_EQ(r.borderColor, c.border);
        EXPECT_EQ(r.borderWidth, c.borderWidth);
        // The size must not depend on the state, or a button would move its neighbours when
        // hovered or pressed.
        EXPECT_EQ(r.minimumSize, QSize(56, 46));
    }
    // Margins run left, top, right, bottom, so the elevated and the filled button differ only in
    // height, 8 against 12.
    EXPECT_EQ(t.elevatedButton.resolve({}).padding, QMargins(24, 8, 24, 8));
    EXPECT_EQ(t.filledButton.resolve({}).padding, QMargins(24, 12, 24, 12));
    EXPECT_EQ(t.elevatedButton.resolve({}).radius, 24);
    EXPECT_EQ(t.outlinedButton.resolve({}).radius, 15);

    const ResolvedButtonStyle icon = t.iconButton.resolve({.pressed = true});
    EXPECT_EQ(icon.elevation, 1);
    EXPECT_EQ(icon.background, withOpacity(t.primaryLight, 0.20));
    // Icon buttons use the same outline role for a disabled foreground as the buttons in the
    // table.
    EXPECT_EQ(t.iconButton.resolve({.disabled = true}).foreground, outline);
}

TEST(AppTheme, ExtensionsInterpolate)
{
    const AppTheme a = AppTheme::fromPaletteId(QStringLiteral("blue_gold"));
    const AppTheme b = AppTheme::fromPaletteId(QStringLiteral("classic"));
    EXPECT_EQ(a.scoreText.large.size, 28);
    EXPECT_EQ(a.scoreText.large.weight, 900);
    EXPECT_EQ(a.scoreText.small.weight, 800);
    EXPECT_EQ(a.scoreText.medium.color, a.primary);
    // The medium text takes its colour from the primary, so half-way between the two themes it
    // must be the mean of both primaries.
    const AppScoreText half = AppScoreText::lerp(a.scoreText, b.scoreText, 0.5);
    EXPECT_NEAR(half.medium.color.redF(), (a.primary.redF() + b.primary.redF()) / 2, 0.01);
    // A copy that differs in a single field is enough to tell the two ends apart.
    AppShadows other = a.shadows;
    other.surface.blur = 20;
    // Shadows are not blended. The whole set switches at the middle: 0.49 still gives the first,
    // 0.5 already the second.
    EXPECT_EQ(AppShadows::lerp(a.shadows, other, 0.49), a.shadows);
    EXPECT_EQ(AppShadows::lerp(a.shadows, other, 0.5), other);
    // Black with alpha 0x33, which is 51 of 255 or 20 %.
    EXPECT_EQ(a.shadows.surface.color.rgba(), 0x33000000u);
}

TEST(ThemeHost, AppliesToEveryOpenWidgetAndLoadsTheBundledFonts)
{
    // The host is shared by the whole process, so the palette an earlier test left behind must not
    // matter.
    ThemeHost::instance().usePalette(QStringLiteral("blue_gold"));
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Roboto")));
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Material Icons")));

    AppButton button(QStringLiteral("Save"), AppButton::Kind::filled);
    // Kept as a value, so it still holds the old colour after the switch.
    const QColor before = button.resolvedStyle().background;
    int changes = 0;
    // With the button as context the connection ends when it is destroyed, so the lambda cannot
    // touch the local counter after the test.
    QObject::connect(&ThemeHost::instance(), &ThemeHost::changed, &button, [&] { ++changes; });
    ThemeHost::instance().usePalette(QStringLiteral("classic"));
    // Nothing is called on the button between the switch and this check: its resolved style
    // follows the host.
    EXPECT_EQ(button.resolvedStyle().background, argbColor(getPaletteById(QStringLiteral("classic")).accent));
    EXPECT_NE(button.resolvedStyle().background, before);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              argbColor(getPaletteById(QStringLiteral("classic")).surface));
    // The same palette again changes nothing.
    ThemeHost::instance().usePalette(QStringLiteral("classic"));
    // Two requests for classic, one signal. The blue_gold call at the top came before the
    // connection and is not counted.
    EXPECT_EQ(changes, 1);
    button.setEnabled(false);
    EXPECT_EQ(button.resolvedStyle().foreground, appTheme().role(&MaterialScheme::outline));
    // Puts the shared host back to the palette this test started with.
    ThemeHost::instance().usePalette(QStringLiteral("blue_gold"));
}

TEST(ThemeTransition, APaletteChangeMovesLinearlyOver200Milliseconds)
{
    ThemeHost& host = ThemeHost::instance();
    ThemeTransition& transition = ThemeTransition::instance();
    // Applied at once, so the change below starts from exactly the colours in "from".
    host.usePalette(QStringLiteral("blue_gold"));
    const AppTheme from = AppTheme::fromPaletteId(QStringLiteral("blue_gold"));
    const AppTheme to = AppTheme::fromPaletteId(QStringLiteral("classic"));
    // If both bars had the same colour, the samples below would pass without any movement.
    ASSERT_NE(from.appBar.background, to.appBar.background);

    transition.transitionTo(QStringLiteral("classic"));
    QVariantAnimation* animation = transition.animation();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->duration(), 200);
    EXPECT_EQ(animation->easingCurve().type(), QEasingCurve::Linear);
    transition.transitionTo(QStringLiteral("classic")); // the same target: the change under way goes on
    // The same pointer shows that the running animation was neither replaced nor started over.
    EXPECT_EQ(transition.animation(), animation);

    struct Sample {
        int ms;
        double t;
    };
    // The fraction is the time over the duration: 50 / 200 = 0.25, 100 / 200 = 0.5, 150 / 200 =
    // 0.75.
    for (const Sample sample : {Sample{50, 0.25}, Sample{100, 0.5}, Sample{150, 0.75}}) {
        // Moves the animation synchronously, so the theme is already updated on the next line,
        // with no event loop involved.
        animation->setCurrentTime(sample.ms);
        const QColor expected = lerpColor(from.appBar.background, to.appBar.background, sample.t);
        const QColor shown = appTheme().appBar.background;
        // The tolerance is a little more than one 8-bit step, 1 / 255 = 0.0039, which leaves room
        // for rounding only.
        EXPECT_NEAR(shown.redF(), expected.redF(), 0.005) << sample.ms;
        EXPECT_NEAR(shown.greenF(), expected.greenF(), 0.005) << sample.ms;
        EXPECT_NEAR(shown.blueF(), expected.blueF(), 0.005) << sample.ms;
        EXPECT_NEAR(shown.alphaF(), expected.alphaF(), 0.005) << sample.ms;
        // What Qt widgets paint with follows too.
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), appTheme().pageBackground) << sample.ms;
    }
    // Half-way the colours are half-way (sampled above); fixed colours stay.
    EXPECT_EQ(appTheme().chip.label, argbColor(kInkBrown));

    // Reaching the full duration ends the change and the transition gives up its animation, so the
    // local pointer must not be used from here on.
    animation->setCurrentTime(200);
    EXPECT_EQ(transition.animation(), nullptr);
    EXPECT_EQ(appTheme().appBar.background, to.appBar.background);
    EXPECT_EQ(appTheme().palette.id, QStringLiteral("classic"));

    // A palette applied at once stops a change under way.
    transition.transitionTo(QStringLiteral("blue_gold"));
    ASSERT_NE(transition.animation(), nullptr);
    // Stops half-way, so the bar has not reached blue_gold yet and the check at the end has
    // something to prove.
    transition.animation()->setCurrentTime(100);
    // The host gets the palette the change was already heading for. It must still end the
    // animation and show the final colours now, instead of treating the request as already met.
    host.usePalette(QStringLiteral("blue_gold"));
    EXPECT_EQ(transition.animation(), nullptr);
    EXPECT_EQ(appTheme().appBar.background, from.appBar.background);
}
