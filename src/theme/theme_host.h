#pragma once
// The theme in force, and the one place that applies it to Qt Widgets: the
// application palette, default font and a generated style sheet. Widgets
// that paint themselves read the theme when they paint, so applying a new
// theme restyles every open page at once.
#include <QObject>
#include <QPalette>

#include "theme/app_theme.h"

namespace velmora {

class ThemeHost : public QObject {
    Q_OBJECT
public:
    static ThemeHost& instance();

    const AppTheme& theme() const { return m_theme; }
    // Applies the palette's theme unless that palette is already in force.
    void usePalette(const std::optional<QString>& paletteId);
    void apply(const AppTheme& theme);

signals:
    void changed();

private:
    ThemeHost();
    AppTheme m_theme;
    bool m_applied = false;
};

inline const AppTheme& appTheme()
{
    return ThemeHost::instance().theme();
}

QPalette buildQPalette(const AppTheme& theme);
QString buildStyleSheet(const AppTheme& theme);

} // namespace velmora
