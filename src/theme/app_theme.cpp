/*
 * Turns one club palette into the colours, text styles and control styles the application draws
 * with. The palette's primary colour seeds a generated scheme, some of its roles are overwritten
 * with the palette's own colours, and the control styles are then derived from both. Button styles
 * keep their ingredients unresolved, and resolve() picks the final look for one combination of
 * states. The theme is built by value, so the one thing kept between calls is the flag that the
 * bundled fonts have been loaded.
 */
#include "theme/app_theme.h"

#include <QFontDatabase>
#include <cmath>

namespace velmora {

// Replaces the alpha and does not multiply it, so a colour that is already translucent loses its
// old opacity. An opacity of 0.75 gives 191.25, stored as 191; values outside 0..1 end at 0 or
// 255.
QColor withOpacity(const QColor& color, qreal opacity)
{
    QColor c = color;
    c.setAlpha(qBound(0, int(std::lround(opacity * 255.0)), 255));
    return c;
}

// Mixes each channel by the overlay's alpha and keeps the base's alpha, which is why the base has
// to be opaque for a true result. Black at 0.2 over white leaves each channel at 0.8.
QColor blendOver(const QColor& base, const QColor& overlay)
{
    const float a = overlay.alphaF();
    return QColor::fromRgbF(base.redF() * (1 - a) + overlay.redF() * a, base.greenF() * (1 - a) + overlay.greenF() * a,
                            base.blueF() * (1 - a) + overlay.blueF() * a, base.alphaF());
}

// HSL in doubles, so a colour that does not move converts back unchanged.
QColor shiftLightness(const QColor& color, qreal delta)
{
    // Works on the 8-bit channels. For a grey the hue and saturation stay 0 and only the lightness
    // counts: 128 with a delta of 0.12 becomes 158.6, stored as 159.
    const double r = color.red() / 255.0, g = color.green() / 255.0, b = color.blue() / 255.0;
    const double maxC = std::max({r, g, b}), minC = std::min({r, g, b});
    const double chroma = maxC - minC;
    double hue = 0;
    if (chroma > 0) {
        // The exact comparison is sound because maxC is a copy of one of the three values. On a
        // tie the earlier branch wins.
        if (maxC == r)
            hue = 60.0 * std::fmod((g - b) / chroma, 6.0);
        else if (maxC == g)
            hue = 60.0 * ((b - r) / chroma + 2.0);
        else
            hue = 60.0 * ((r - g) / chroma + 4.0);
        // fmod keeps the sign of its first operand, so a red with more blue than green comes out
        // between -60 and 0 and is moved to 300..360, where the sector tests below expect it.
        if (hue < 0)
            hue += 360.0;
    }
    const double lightness = (maxC + minC) / 2.0;
    // At lightness 0 or 1 the divisor would be zero; black and white have no saturation anyway.
    const double saturation =
        lightness == 0.0 || lightness == 1.0 ? 0.0 : chroma / (1.0 - std::abs(2.0 * lightness - 1.0));

    const double l = std::clamp(lightness + delta, 0.0, 1.0);
    // The chroma is worked out again for the new lightness so that the saturation is kept. At a
    // lightness clamped to 0 or 1 it becomes 0, which gives plain black or white.
    const double c = (1.0 - std::abs(2.0 * l - 1.0)) * saturation;
    const double x = c * (1.0 - std::abs(std::fmod(hue / 60.0, 2.0) - 1.0));
    // The offset that centres the channels on the new lightness: the largest ends at l + c/2 and
    // the smallest at l - c/2.
    const double m = l - c / 2.0;
    double r1 = 0, g1 = 0, b1 = 0;
    if (hue < 60) {
        r1 = c;
        g1 = x;
    } else if (hue < 120) {
        r1 = x;
        g1 = c;
    } else if (hue < 180) {
        g1 = c;
        b1 = x;
    } else if (hue < 240) {
        g1 = x;
        b1 = c;
    } else if (hue < 300) {
        r1 = x;
        b1 = c;
    } else {
        r1 = c;
        b1 = x;
    }
    auto channel = [&](double v) { return qBound(0, int(std::lround((v + m) * 255.0)), 255); };
    return QColor(channel(r1), channel(g1), channel(b1), color.alpha());
}

// The pixel size is rounded and held at 1 or more, because Qt refuses a pixel size of zero or
// less. The weight is clamped to 100..900 before the cast.
QFont AppTextStyle::font() const
{
    QFont f(appFontFamily());
    f.setPixelSize(std::max(1, int(std::lround(size))));
    f.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

// A height of 0 means none was set; 1.2 times the size then stands in without asking the font's
// metrics, so 30 px text gets 36 px lines.
qreal AppTextStyle::lineHeight() const
{
    return height > 0 ? height * size : size * 1.2;
}

AppTextStyle AppTextStyle::lerp(const AppTextStyle& a, const AppTextStyle& b, double t)
{
    auto mix = [t](qreal x, qreal y) { return x + (y - x) * t; };
    AppTextStyle s;
    s.size = mix(a.size, b.size);
    // Rounds to whole hundreds, the steps in which font weights are named: half-way from 400 to
    // 700 is 550, which becomes 600.
    s.weight = int(std::lround(mix(a.weight, b.weight) / 100.0)) * 100;
    s.color =
        QColor::fromRgbF(float(mix(a.color.redF(), b.color.redF())), float(mix(a.color.greenF(), b.color.greenF())),
                         float(mix(a.color.blueF(), b.color.blueF())), float(mix(a.color.alphaF(), b.color.alphaF())));
    s.height = mix(a.height, b.height);
    s.letterSpacing = mix(a.letterSpacing, b.letterSpacing);
    return s;
}

AppScoreText AppScoreText::lerp(const AppScoreText& from, const AppScoreText& to, double t)
{
    return {AppTextStyle::lerp(from.small, to.small, t), AppTextStyle::lerp(from.medium, to.medium, t),
            AppTextStyle::lerp(from.large, to.large, t)};
}

// Fills in the resting look first, then lets a single state change it. As the tests are chained,
// disabled hides pressed and pressed hides hovered.
ResolvedButtonStyle AppButtonStyle::resolve(ButtonStates states) const
{
    ResolvedButtonStyle r;
    r.padding = padding;
    r.minimumSize = QSize(56, 46);
    r.radius = radius;
    r.background = background;
    r.foreground = foreground;
    r.shadowColor = withOpacity(argbColor(kButtonShadowBrown), shadowOpacity);
    r.borderColor = border;
    r.borderWidth = sideWidth;
    // The border goes back to a width of 1 even where sideWidth is larger, and the shadow goes
    // both by its colour and by its elevation.
    if (states.disabled) {
        r.background = disabledBackground.value_or(surfaceContainerHighest);
        r.foreground = outline;
        r.shadowColor = Qt::transparent;
        r.elevation = 0;
        r.borderColor = outlineVariant;
        r.borderWidth = 1;
    } else if (states.pressed) {
        r.overlay = withOpacity(onSurface, overlayOpacity);
        r.elevation = pressedElevation;
    } else if (states.hovered) {
        // Without a hover elevation of its own a button stays at its resting elevation.
        r.elevation = hoverElevation.value_or(elevation);
    } else {
        r.elevation = elevation;
    }
    return r;
}

// Hovering changes nothing here, and no overlay is set: a press shows only as the elevation
// falling from 4 to 1.
ResolvedButtonStyle AppIconButtonStyle::resolve(ButtonStates states) const
{
    ResolvedButtonStyle r;
    r.padding = QMargins(8, 8, 8, 8);
    r.minimumSize = QSize(40, 40);
    r.radius = 15;
    r.borderWidth = 1;
    if (states.disabled) {
        r.background = disabledBackground;
        r.foreground = disabledForeground;
        r.shadowColor = Qt::transparent;
        r.elevation = 0;
        r.borderColor = disabledBorder;
        return r;
    }
    r.background = background;
    r.foreground = foreground;
    r.shadowColor = shadowColor;
    r.elevation = states.pressed ? 1 : 4;
    r.borderColor = border;
    return r;
}

// Copies the scheme roles that resolve() needs into the style, so that a style can be resolved
// without the scheme. Hover elevation, disabled background, overlay opacity, padding and border
// width keep their defaults; the caller overrides them afterwards.
AppButtonStyle AppTheme::buttonStyle(const QColor& background, const QColor& foreground, const MaterialScheme& scheme,
                                     const QColor& border, qreal elevation, qreal pressedElevation, qreal radius,
                                     qreal shadowOpacity)
{
    AppButtonStyle s;
    s.background = background;
    s.foreground = foreground;
    s.border = border;
    s.elevation = elevation;
    s.pressedElevation = pressedElevation;
    s.radius = radius;
    s.shadowOpacity = shadowOpacity;
    s.outline = argbColor(scheme.outline);
    s.outlineVariant = argbColor(scheme.outlineVariant);
    s.onSurface = argbColor(scheme.onSurface);
    s.surfaceContainerHighest = argbColor(scheme.surfaceContainerHighest);
    return s;
}

namespace {

AppTextTheme typeScale2021(const QColor& color)
{
    // The line height is given in pixels but stored as a multiple of the size, so it scales when
    // the size changes later: 28 px lines at size 22 become about 25.5 px at size 20.
    auto style = [&](qreal size, qreal lineHeight, int weight, qreal spacing) {
        return AppTextStyle{size, weight, color, lineHeight / size, spacing};
    };
    AppTextTheme t;
    t.displayLarge = style(57, 64, 400, -0.25);
    t.displayMedium = style(45, 52, 400, 0);
    t.displaySmall = style(36, 44, 400, 0);
    t.headlineLarge = style(32, 40, 400, 0);
    t.headlineMedium = style(28, 36, 400, 0);
    t.headlineSmall = style(24, 32, 400, 0);
    t.titleLarge = style(22, 28, 400, 0);
    t.titleMedium = style(16, 24, 500, 0.15);
    t.titleSmall = style(14, 20, 500, 0.1);
    t.labelLarge = style(14, 20, 500, 0.1);
    t.labelMedium = style(12, 16, 500, 0.5);
    t.labelSmall = style(11, 16, 500, 0.5);
    t.bodyLarge = style(16, 24, 400, 0.5);
    t.bodyMedium = style(14, 20, 400, 0.25);
    t.bodySmall = style(12, 16, 400, 0.4);
    return t;
}

} // namespace

AppTheme AppTheme::fromPalette(const AppPaletteOption& palette)
{
    AppTheme t;
    t.palette = palette;
    t.primary = argbColor(palette.primary);
    t.accent = argbColor(palette.accent);
    t.secondary = argbColor(palette.secondary);
    t.background = argbColor(palette.surface);
    // Set before the control styles below, which read the darker and lighter primary.
    t.primaryDark = shiftLightness(t.primary, -0.12);
    t.primaryLight = shiftLightness(t.primary, 0.12);

    // Only the primary colour feeds the generator. The four replacements have to come before any
    // role is read from s; the roles not replaced, such as onSurface and the containers, stay as
    // generated.
    MaterialScheme s = MaterialScheme::tonalSpotLight(palette.primary);
    s.primary = palette.primary;
    s.secondary = palette.secondary;
    s.surface = palette.surface;
    s.shadow = palette.shadow;
    t.scheme = s;
    const QColor onSurface = argbColor(s.onSurface);
    const QColor onSurfaceVariant = argbColor(s.onSurfaceVariant);
    const QColor outline = argbColor(s.outline);
    const QColor outlineVariant = argbColor(s.outlineVariant);
    const QColor lowest = argbColor(s.surfaceContainerLowest);
    const QColor highest = argbColor(s.surfaceContainerHighest);

    t.text = typeScale2021(onSurface);
    // Changes colour, size and weight only; line height multiple and letter spacing stay those of
    // the type scale.
    t.text.titleLarge = t.text.titleLarge.withColor(t.primary).withSize(20).withWeight(600);
    t.text.titleMedium = t.text.titleMedium.withColor(t.primary).withSize(18).withWeight(600);
    t.text.labelLarge = t.text.labelLarge.withColor(onSurfaceVariant).withSize(14).withWeight(600);

    t.pageBackground = t.background;
    t.cardColor = lowest;

    t.appBar.background = withOpacity(t.accent, 0.75);
    t.appBar.foreground = onSurface;
    t.card.color = lowest;

    t.tabBar.indicator = t.primary;
    t.tabBar.selectedLabel = onSurface;
    t.tabBar.unselectedLabel = onSurfaceVariant;

    t.input.fill = highest;
    t.input.label = onSurfaceVariant;
    t.input.hint = withOpacity(onSurfaceVariant, 0.8);
    t.input.border = Qt::black;
    t.input.enabledBorder = outlineVariant;
    t.input.focusedBorder = t.primary;

    t.navigationBar.background = withOpacity(t.accent, 0.75);
    t.navigationBar.indicator = withOpacity(t.primaryDark, 0.30);
    t.navigationBar.label = onSurface;

    t.bottomNavigationBar.background = withOpacity(t.primary, 0.75);
    t.bottomNavigationBar.selected = onSurface;
    t.bottomNavigationBar.unselected = onSurfaceVariant;

    // The numbers are, in order, resting elevation, pressed elevation, corner radius and shadow
    // opacity.
    t.elevatedButton = buttonStyle(t.accent, onSurface, s, withOpacity(outlineVariant, 0.45), 7, 2, 24, 0.35);
    // The other two button styles set no hover elevation, so they do not rise under the pointer.
    t.elevatedButton.hoverElevation = 9;
    t.elevatedButton.padding = QMargins(24, 8, 24, 8);
    t.filledButton = buttonStyle(t.accent, Qt::white, s, withOpacity(t.accent, 0.75), 7, 2, 15, 0.35);
    t.outlinedButton =
        buttonStyle(withOpacity(t.accent, 0.28), t.primaryDark, s, withOpacity(t.secondary, 0.65), 5, 1, 15, 0.28);
    t.outlinedButton.sideWidth = 1.2;
    // Takes the place of the surfaceContainerHighest fill that resolve() would otherwise use for a
    // disabled button.
    t.outlinedButton.disabledBackground = lowest;
    t.outlinedButton.overlayOpacity = 0.06;

    t.iconButton.background = withOpacity(t.primaryLight, 0.20);
    t.iconButton.disabledBackground = highest;
    t.iconButton.foreground = t.primaryDark;
    t.iconButton.disabledForeground = outline;
    t.iconButton.shadowColor = withOpacity(argbColor(kButtonShadowBrown), 0.30);
    t.iconButton.border = withOpacity(t.primary, 0.55);
    t.iconButton.disabledBorder = outlineVariant;

    // This is the palette's surface, since the generated one was replaced above.
    t.chip.background = withOpacity(argbColor(s.surface), 0.95);
    t.chip.selected = withOpacity(t.primaryLight, 0.35);
    t.chip.border = outlineVariant;
    t.chip.label = argbColor(kInkBrown);

    t.listTile.icon = onSurfaceVariant;
    t.listTile.text = onSurface;

    t.switches.thumbOn = t.primary;
    t.switches.thumbOff = outline;
    t.switches.trackOn = withOpacity(t.primary, 0.45);
    t.switches.trackOff = withOpacity(outlineVariant, 0.45);

    t.divider = withOpacity(outlineVariant, 0.60);

    // Alpha 0x33 is 51 of 255, a black at 20 %. The shadow lies 8 px lower, and the negative
    // spread makes it smaller than the surface that casts it.
    t.shadows.surface = AppShadow{argbColor(0x33000000u), QPointF(0, 8), 5, -4};
    // The size and weight of 0 are placeholders that each of the three styles below replaces. A
    // height of 1.0 makes the line exactly as tall as the text size.
    const AppTextStyle score{0, 0, t.primary, 1.0, 0};
    t.scoreText = {score.withSize(12).withWeight(800), score.withSize(20).withWeight(900),
                   score.withSize(28).withWeight(900)};
    // Height is left at 0, so lineHeight() uses its factor of 1.2 for these styles.
    auto welcome = [](qreal size, int weight, quint32 color) {
        return AppTextStyle{.size = size, .weight = weight, .color = argbColor(color)};
    };
    t.welcomeText = {.heading = welcome(30, 900, kInkBrown),
                     .sectionTitle = welcome(24, 800, kInkBrown),
                     .cardTitle = welcome(19, 800, kInkBrown),
                     .stepTitle = welcome(18, 800, kInkBrown),
                     .calloutTitle = welcome(15, 800, kInkBrown),
                     .stepNumber = welcome(16, 800, kWelcomeBrick),
                     .pill = welcome(13, 700, kInkBrown),
                     .lead = welcome(15, 400, kWelcomeBody),
                     .body = welcome(14, 400, kWelcomeBody)};
    return t;
}

// Hands the optional on as it is, so the choice for a missing id rests with getPaletteById().
AppTheme AppTheme::fromPaletteId(const std::optional<QString>& paletteId)
{
    return fromPalette(getPaletteById(paletteId));
}

// This has to be the family name stored inside the font files, not a file name, because QFont
// looks fonts up by family.
QString appFontFamily()
{
    return QStringLiteral("Roboto");
}
QString iconFontFamily()
{
    return QStringLiteral("Material Icons");
}

void loadAppFonts()
{
    // The initialiser of a function-local static runs once, even with several threads calling. Qt
    // needs its QGuiApplication to exist before fonts are added, so the first call must come after
    // that.
    static const bool loaded = [] {
        for (const char* file : {"Roboto-Regular.ttf", "Roboto-Medium.ttf", "Roboto-Bold.ttf", "Roboto-Black.ttf",
                                 "Roboto-Light.ttf", "MaterialIcons-Regular.ttf"}) {
            const QString path = QStringLiteral(":/fonts/") + QLatin1String(file);
            // addApplicationFont() returns -1 on failure. That is logged and the loop goes on, so
            // one bad file does not cost the others; the font is not tried again later.
            if (QFontDatabase::addApplicationFont(path) < 0)
                qWarning("Could not load the bundled font %s", qPrintable(path));
        }
        return true;
    }();
    Q_UNUSED(loaded);
}

} // namespace velmora
