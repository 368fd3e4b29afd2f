/*
 * Places the main window, reveals it and brings it forward. showOnFirstFrame() shows it at opacity
 * 0 with a FirstFrameWatch installed, which restores full opacity after the first paint event and
 * then deletes itself.
 */
#include "screens/shell/window_showing.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace velmora {

namespace {

// Turns the window opaque once its first paint has gone out.
class FirstFrameWatch final : public QObject {
public:
    // The window is the parent, so the watch goes with it if no paint ever comes.
    explicit FirstFrameWatch(QMainWindow& window) : QObject(&window), m_window(&window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint) {
            // The children paint in the same pass, after the window itself.
            m_window->removeEventFilter(this);
            // Queued, so the opacity changes only after the current paint event has returned to
            // the event loop.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_window)
                        m_window->setWindowOpacity(1.0);
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        // The watch only observes; returning true would swallow the paint.
        return false;
    }

private:
    QPointer<QMainWindow> m_window;
};

} // namespace

QRect mainWindowGeometry(const QRect& wanted, const QRect& available)
{
    // An empty area means no screen was found, and the wanted geometry stands.
    return available.isEmpty() || available.contains(wanted) ? wanted : available;
}

void placeMainWindow(QMainWindow& window, const QRect& wanted)
{
    QScreen* screen = QGuiApplication::screenAt(wanted.topLeft());
    // The wanted origin may lie on no screen, for example after a monitor was unplugged.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QRect placed = mainWindowGeometry(wanted, available);
    window.setGeometry(placed);
    if (placed != wanted)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void showOnFirstFrame(QMainWindow& window)
{
    window.setWindowOpacity(0.0);
    window.installEventFilter(new FirstFrameWatch(window));
    window.show();
}

void bringToFront(QMainWindow& window)
{
    // Clears only the minimized bit, so a maximized window comes back maximized.
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace velmora
