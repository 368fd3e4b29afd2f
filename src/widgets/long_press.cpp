/*
 * Turns the mouse, touch and context menu events of one widget into a long press call. The event
 * filter starts a one-shot timer on a press; too much movement, a release or a second finger stops
 * it, and if it runs out, fire reports where the press began. A context menu request skips the
 * wait and fires at once. After a timed press, m_swallowing makes the filter hold back mouse moves
 * and the release.
 */
#include "widgets/long_press.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTouchEvent>
#include <QWidget>

namespace velmora {

LongPress* LongPress::attach(QWidget* target, std::function<void(QPoint)> handler, std::chrono::milliseconds hold)
{
    return new LongPress(target, std::move(handler), hold);
}

LongPress::LongPress(QWidget* target, std::function<void(QPoint)> handler, std::chrono::milliseconds hold)
    : QObject(target), m_target(target), m_handler(std::move(handler))
{
    setObjectName(QStringLiteral("longPress"));
    m_timer.setSingleShot(true);
    m_timer.setInterval(hold);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Set before fire, because the handler may delete this object, or run an event loop in
        // which the release already arrives.
        m_swallowing = true;
        fire(m_start);
    });
    target->setAttribute(Qt::WA_AcceptTouchEvents);
    target->installEventFilter(this);
}

void LongPress::start(QPoint position)
{
    m_start = position;
    // Clears a mark left over from a long press whose mouse release never came through here.
    m_swallowing = false;
    m_timer.start();
}

void LongPress::cancel()
{
    m_timer.stop();
}

void LongPress::fire(QPoint position)
{
    m_timer.stop();
    // The release that would raise the button again is swallowed after a timed press, so it is
    // raised here.
    if (auto* button = qobject_cast<QAbstractButton*>(m_target.data()))
        button->setDown(false);
    // The handler may open a dialog or delete the widget; keep going only
    // while this object lives.
    QPointer<LongPress> self(this);
    emit longPressed(position);
    if (self && m_handler)
        m_handler(position);
}

bool LongPress::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_target)
        return false;
    const int dragDistance = QApplication::styleHints()->startDragDistance();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            start(mouse->position().toPoint());
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_swallowing)
            return true;
        // The distance is the sum of both axes: with a drag distance of 10, moving 6 across and 5
        // down gives 11 and ends the hold.
        if (isHolding() && (mouse->position().toPoint() - m_start).manhattanLength() > dragDistance)
            cancel();
        break;
    }
    case QEvent::MouseButtonRelease:
        cancel();
        if (m_swallowing) {
            m_swallowing = false;
            return true;
        }
        break;
    case QEvent::TouchBegin: {
        auto* touch = static_cast<QTouchEvent*>(event);
        if (touch->points().size() == 1)
            start(touch->points().first().position().toPoint());
        else
            cancel();
        break;
    }
    case QEvent::TouchUpdate: {
        auto* touch = static_cast<QTouchEvent*>(event);
        if (touch->points().size() != 1
            || (touch->points().first().position().toPoint() - m_start).manhattanLength() > dragDistance)
            cancel();
        break;
    }
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: cancel(); break;
    case QEvent::ContextMenu: {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        cancel();
        // A keyboard request has no pointer position to go by, so the centre of the widget is
        // reported.
        fire(menu->reason() == QContextMenuEvent::Keyboard ? m_target->rect().center() : menu->pos());
        return true;
    }
    default: break;
    }
    // What is not swallowed still reaches the widget, so a short press clicks as usual.
    return false;
}

} // namespace velmora
