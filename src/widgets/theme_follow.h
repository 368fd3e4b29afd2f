#pragma once
// Restyles a widget now and whenever another theme is applied, so fonts and
// colours handed to child labels follow a palette change.
#include <QWidget>
#include <functional>

#include "theme/theme_host.h"

namespace velmora {

inline void followTheme(QWidget* owner, std::function<void()> restyle)
{
    restyle();
    QObject::connect(&ThemeHost::instance(), &ThemeHost::changed, owner, [restyle = std::move(restyle)] { restyle(); });
}

} // namespace velmora
