/*
 * Singletons whose tasks hold no waiting step, so each one has already completed when the caller
 * receives it.
 */
#include "data/discovery/external_display_controller.h"

namespace velmora {

ExternalDisplayController& ExternalDisplayController::instance()
{
    static ExternalDisplayController controller;
    return controller;
}

QCoro::Task<> ExternalDisplayController::showTvDisplayUrl(QString)
{
    co_return;
}

QCoro::Task<> ExternalDisplayController::clear()
{
    co_return;
}

ScreenMirrorController& ScreenMirrorController::instance()
{
    static ScreenMirrorController controller;
    return controller;
}

QCoro::Task<bool> ScreenMirrorController::openScreenCastSettings()
{
    // Set before the result is returned, so a caller that gets false can read the reason from
    // lastMessage().
    m_lastMessage = QStringLiteral("Screen mirroring helper is only available on Android.");
    co_return false;
}

} // namespace velmora
