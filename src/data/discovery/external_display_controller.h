#pragma once
// Shows a TV page on an external display; this platform has none to drive,
// so both operations complete at once and do nothing.
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velmora {

class ExternalDisplayController {
public:
    static ExternalDisplayController& instance();

    QCoro::Task<> showTvDisplayUrl(QString url);
    QCoro::Task<> clear();

private:
    ExternalDisplayController() = default;
};

// Opens the system's screen-cast settings, which only Android has.
class ScreenMirrorController {
public:
    static ScreenMirrorController& instance();

    QCoro::Task<bool> openScreenCastSettings();
    const std::optional<QString>& lastMessage() const { return m_lastMessage; }

private:
    ScreenMirrorController() = default;
    std::optional<QString> m_lastMessage;
};

} // namespace velmora
