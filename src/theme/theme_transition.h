#pragma once
// The change from one palette's theme to another's: 200 ms, linear, the
// colours and text styles blending through the theme's interpolation helpers
// (AppTextStyle, AppScoreText and AppShadows lerp). Each step is applied
// through ThemeHost, so every open page follows; an immediate apply stops a
// change under way.
#include <QObject>
#include <QPointer>
#include <QVariantAnimation>
#include <chrono>
#include <optional>

#include "theme/app_theme.h"

namespace velmora {

// The colour `t` (0..1) of the way from `from` to `to`, opacity included.
QColor lerpColor(const QColor& from, const QColor& to, double t);
// The theme `t` of the way between two: colours and text styles blend; the
// rest, the palette included, switches half-way.
AppTheme lerpTheme(const AppTheme& from, const AppTheme& to, double t);

class ThemeTransition : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDuration{200};

    static ThemeTransition& instance();

    // Moves from the theme in force to the palette's; the first theme of the
    // process comes at once, and a palette already in force or on its way
    // changes nothing.
    void transitionTo(const std::optional<QString>& paletteId);
    // The change under way, none once settled. Its clock can be set
    // (setCurrentTime) to look at a moment of it.
    QVariantAnimation* animation() const { return m_animation; }

    // ThemeHost calls this when a theme is applied at once.
    void onImmediateApply();

private:
    ThemeTransition() = default;
    void stop();
    void show(const AppTheme& theme);

    QPointer<QVariantAnimation> m_animation;
    AppTheme m_from;
    AppTheme m_target;
    bool m_stepping = false;
};

} // namespace velmora
