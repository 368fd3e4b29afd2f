#pragma once
// The application's look, built from one club palette: colour scheme, text
// styles, shapes and the styles of every standard control. There is only a
// light theme.
#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPointF>
#include <QSize>
#include <optional>

#include "models/branding_models.h"
#include "theme/material_scheme.h"

namespace velmora {

inline QColor argbColor(quint32 argb)
{
    return QColor::fromRgba(argb);
}
// The colour with its opacity set to `opacity` (0..1).
QColor withOpacity(const QColor& color, qreal opacity);
// `overlay` painted over an opaque `base`.
QColor blendOver(const QColor& base, const QColor& overlay);
// HSL lightness moved by `delta` and clamped to 0..1.
QColor shiftLightness(const QColor& color, qreal delta);

// Fixed colours that stay the same under every palette: the dark brown and
// the shadow of the "classic" palette.
inline constexpr quint32 kInkBrown = 0xFF1E1813;
inline constexpr quint32 kButtonShadowBrown = 0xFF3F3328;
// The smallest side of a target for a finger: a drop-down's row, a
// picker's arrow or stepper.
inline constexpr int kTouchMinimum = 48;
// The welcome pages' brick accent and body text.
inline constexpr quint32 kWelcomeBrick = 0xFFA43722;
inline constexpr quint32 kWelcomeBody = 0xFF4A3F35;

struct AppTextStyle {
    qreal size = 14;  // logical pixels
    int weight = 400; // 100..900
    QColor color;
    qreal height = 0;        // line height as a multiple of the size; 0: the font's own
    qreal letterSpacing = 0; // logical pixels

    QFont font() const;
    qreal lineHeight() const;
    AppTextStyle withColor(const QColor& c) const
    {
        AppTextStyle s = *this;
        s.color = c;
        return s;
    }
    AppTextStyle withWeight(int w) const
    {
        AppTextStyle s = *this;
        s.weight = w;
        return s;
    }
    AppTextStyle withSize(qreal px) const
    {
        AppTextStyle s = *this;
        s.size = px;
        return s;
    }
    static AppTextStyle lerp(const AppTextStyle& a, const AppTextStyle& b, double t);
    bool operator==(const AppTextStyle&) const = default;
};

// The design's 2021 type scale in Roboto.
struct AppTextTheme {
    AppTextStyle displayLarge, displayMedium, displaySmall;
    AppTextStyle headlineLarge, headlineMedium, headlineSmall;
    AppTextStyle titleLarge, titleMedium, titleSmall;
    AppTextStyle labelLarge, labelMedium, labelSmall;
    AppTextStyle bodyLarge, bodyMedium, bodySmall;
};

struct AppShadow {
    QColor color;
    QPointF offset;
    qreal blur = 0;
    qreal spread = 0;
    bool operator==(const AppShadow&) const = default;
};

// Theme extension: the shadow under the rounded content surface.
struct AppShadows {
    AppShadow surface;
    // Shadows do not blend: the new value takes over half-way.
    static AppShadows lerp(const AppShadows& from, const AppShadows& to, double t) { return t < 0.5 ? from : to; }
    bool operator==(const AppShadows&) const = default;
};

// Theme extension: the text styles of scores, all in the primary colour.
struct AppScoreText {
    AppTextStyle small, medium, large;
    static AppScoreText lerp(const AppScoreText& from, const AppScoreText& to, double t);
    bool operator==(const AppScoreText&) const = default;
};

// Theme extension: the welcome pages' own warm text styles, the same under
// every palette (ink and body brown, brick for step numbers).
struct AppWelcomeText {
    AppTextStyle heading, sectionTitle, cardTitle, stepTitle, calloutTitle;
    AppTextStyle stepNumber, pill;
    AppTextStyle lead, body;
    bool operator==(const AppWelcomeText&) const = default;
};

struct ButtonStates {
    bool disabled = false;
    bool pressed = false;
    bool hovered = false;
};

// What a button draws in one state.
struct ResolvedButtonStyle {
    QColor background;
    QColor foreground;
    std::optional<QColor> overlay;
    QColor shadowColor;
    qreal elevation = 0;
    QColor borderColor;
    qreal borderWidth = 1;
    QMargins padding;
    QSize minimumSize;
    qreal radius = 0;
};

// A button style that resolves per state (disabled, then pressed, then
// hovered: a pressed and hovered button counts as pressed).
struct AppButtonStyle {
    QColor background, foreground, border;
    qreal elevation = 0, pressedElevation = 0, radius = 0, shadowOpacity = 0;
    std::optional<QColor> disabledBackground;
    std::optional<qreal> hoverElevation;
    qreal overlayOpacity = 0.08;
    QMargins padding{24, 12, 24, 12};
    qreal sideWidth = 1;
    // Scheme roles the disabled and pressed looks take.
    QColor outline, outlineVariant, onSurface, surfaceContainerHighest;

    ResolvedButtonStyle resolve(ButtonStates states) const;
};

struct AppIconButtonStyle {
    QColor background, disabledBackground, foreground, disabledForeground, shadowColor, border, disabledBorder;
    ResolvedButtonStyle resolve(ButtonStates states) const;
};

struct AppTheme {
    AppPaletteOption palette;
    QColor primary, accent, secondary, background;
    QColor primaryDark, primaryLight;
    // The generated scheme with primary, secondary, surface and shadow
    // replaced by the palette's own.
    MaterialScheme scheme;
    AppTextTheme text;

    QColor pageBackground, cardColor;

    struct {
        QColor background, foreground;
        qreal elevation = 2;
    } appBar;
    struct {
        QColor color;
        qreal elevation = 2, radius = 15;
    } card;
    struct {
        QColor indicator, selectedLabel, unselectedLabel;
        qreal indicatorWeight = 3, indicatorInset = 16;
        int selectedWeight = 600, unselectedWeight = 500;
    } tabBar;
    struct {
        QColor fill, label, hint, border, enabledBorder, focusedBorder;
        QMargins contentPadding{16, 14, 16, 14};
        qreal radius = 15, labelGap = 4, borderWidth = 1, enabledBorderWidth = 1, focusedBorderWidth = 2;
    } input;
    struct {
        QColor background, indicator, label;
        qreal labelSize = 11;
        int selectedWeight = 600, unselectedWeight = 400;
    } navigationBar;
    struct {
        QColor background, selected, unselected;
        qreal elevation = 2;
    } bottomNavigationBar;
    AppButtonStyle elevatedButton, filledButton, outlinedButton;
    AppIconButtonStyle iconButton;
    struct {
        QColor background, selected, border, label;
        qreal borderWidth = 1, radius = 999;
        int labelWeight = 600;
    } chip;
    struct {
        QColor icon, text;
        qreal radius = 15, padding = 6, gap = 12, minLeadingWidth = 24;
    } listTile;
    struct {
        QColor thumbOn, thumbOff, trackOn, trackOff;
    } switches;
    QColor divider;

    AppShadows shadows;
    AppScoreText scoreText;
    AppWelcomeText welcomeText;

    static AppTheme fromPalette(const AppPaletteOption& palette);
    // Unknown ids take the "blue_gold" palette.
    static AppTheme fromPaletteId(const std::optional<QString>& paletteId);

    QColor role(quint32 MaterialScheme::*member) const { return argbColor(scheme.*member); }

private:
    static AppButtonStyle buttonStyle(const QColor& background, const QColor& foreground, const MaterialScheme& scheme,
                                      const QColor& border, qreal elevation, qreal pressedElevation, qreal radius,
                                      qreal shadowOpacity);
};

// Font families bundled with the application.
QString appFontFamily();
QString iconFontFamily();
// Loads the bundled fonts once; later calls do nothing.
void loadAppFonts();

} // namespace velmora
