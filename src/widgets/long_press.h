#pragma once
// Press and hold on a widget, with the mouse's left button or a finger,
// for `kHoldDuration` without moving further than a drag starts; or, for
// mouse and keyboard users, the widget's context menu request (right
// click, the Menu key, Shift+F10). Either calls the handler once with the
// position in the widget. A press that became a long press does not also
// click the widget.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>

class QWidget;

namespace velmora {

class LongPress : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kHoldDuration{500};

    // Watches `target`; the returned object belongs to it.
    static LongPress* attach(QWidget* target, std::function<void(QPoint)> handler,
                             std::chrono::milliseconds hold = kHoldDuration);

    bool isHolding() const { return m_timer.isActive(); }

signals:
    void longPressed(QPoint position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LongPress(QWidget* target, std::function<void(QPoint)> handler, std::chrono::milliseconds hold);
    void start(QPoint position);
    void cancel();
    void fire(QPoint position);

    QPointer<QWidget> m_target;
    std::function<void(QPoint)> m_handler;
    QTimer m_timer;
    QPoint m_start;
    // After a long press the rest of the gesture (moves, the release) is
    // swallowed so the widget does not see a click.
    bool m_swallowing = false;
};

} // namespace velmora
