/*
 * Keeps the current theme and pushes it into the running Qt application. usePalette skips needless
 * work and otherwise hands over to apply, which stores the theme, sets palette, font and style
 * sheet, and then announces the change.
 */
#include "theme/theme_host.h"

#include <QApplication>
#include <QWidget>

#include "theme/theme_transition.h"

namespace velmora {

// The object is never deleted, so its destructor does not run at exit and late callers still get a
// live reference.
ThemeHost& ThemeHost::instance()
{
    static ThemeHost* host = new ThemeHost; // lives as long as the process
    return *host;
}

// The default theme can be read at once, but m_applied stays false, so the first usePalette call
// applies even that same palette.
ThemeHost::ThemeHost() : m_theme(AppTheme::fromPaletteId(std::nullopt))
{
}

void ThemeHost::usePalette(const std::optional<QString>& paletteId)
{
    const AppPaletteOption& palette = getPaletteById(paletteId);
    // Half-way through a change the palette in force is not the whole theme.
    if (m_applied && palette == m_theme.palette && !ThemeTransition::instance().animation())
        return;
    apply(AppTheme::fromPalette(palette));
}

void ThemeHost::apply(const AppTheme& theme)
{
    // The transition is told first, before any state changes here. The theme is stored ahead of
    // the Qt calls and the signal, because repaints and slots read it through theme().
    ThemeTransition::instance().onImmediateApply();
    loadAppFonts();
    m_theme = theme;
    m_applied = true;
    // The cast gives null without a widgets application; the theme is then still stored and
    // announced.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        app->setPalette(buildQPalette(theme));
        app->setFont(theme.text.bodyMedium.font());
        app->setStyleSheet(buildStyleSheet(theme));
        // A palette or style sheet change does not tell self-painting widgets that theme colours
        // moved, so each is asked to repaint.
        for (QWidget* widget : QApplication::allWidgets())
            widget->update();
    }
    emit changed();
}

QPalette buildQPalette(const AppTheme& t)
{
    const QColor onSurface = t.role(&MaterialScheme::onSurface);
    const QColor onSurfaceVariant = t.role(&MaterialScheme::onSurfaceVariant);
    QPalette p;
    p.setColor(QPalette::Window, t.pageBackground);
    p.setColor(QPalette::WindowText, onSurface);
    p.setColor(QPalette::Base, t.input.fill);
    p.setColor(QPalette::AlternateBase, t.role(&MaterialScheme::surfaceContainerLow));
    p.setColor(QPalette::Text, onSurface);
    p.setColor(QPalette::PlaceholderText, t.input.hint);
    p.setColor(QPalette::Button, t.accent);
    p.setColor(QPalette::ButtonText, onSurface);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, t.primary);
    p.setColor(QPalette::HighlightedText, argbColor(t.palette.onPrimary));
    p.setColor(QPalette::Link, t.primary);
    p.setColor(QPalette::ToolTipBase, t.role(&MaterialScheme::inverseSurface));
    p.setColor(QPalette::ToolTipText, t.role(&MaterialScheme::inverseOnSurface));
    p.setColor(QPalette::Light, t.primaryLight);
    p.setColor(QPalette::Dark, t.primaryDark);
    p.setColor(QPalette::Mid, t.role(&MaterialScheme::outlineVariant));
    p.setColor(QPalette::Shadow, argbColor(t.palette.shadow));
    // setColor without a group writes all groups, so these disabled colours must come after the
    // general ones or they would be overwritten.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, t.role(&MaterialScheme::outline));
    p.setColor(QPalette::Disabled, QPalette::PlaceholderText, withOpacity(onSurfaceVariant, 0.5));
    return p;
}

} // namespace velmora
