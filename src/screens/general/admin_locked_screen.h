#pragma once
// The page a scorer tablet sees instead of a page it may not open: where
// the page lives, and the way back to the tablet's home.
#include "screens/shell/screen_base.h"

namespace velmora {

class AdminLockedScreen : public ScreenBase {
    Q_OBJECT
public:
    AdminLockedScreen(const ViewContext& context, QString title, QString message);
    const QString title;
    const QString message;
};

} // namespace velmora
