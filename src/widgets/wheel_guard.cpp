#include "widgets/wheel_guard.h"

#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace velmora {

namespace {

// One filter serves every guarded widget.
class WheelGuard : public QObject {
public:
    static WheelGuard* instance()
    {
        static WheelGuard* guard = new WheelGuard;
        return guard;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        // A drop-down's open list is a window of its own and takes its
        // wheel there; the closed box never does.
        if (widget->hasFocus() && !qobject_cast<QComboBox*>(widget))
            return false;
        // Ignored and kept from the widget: the application hands the wheel
        // on to the parents, up to the scrolling page.
        event->ignore();
        return true;
    }
};

} // namespace

void takeWheelOnlyWhenFocused(QWidget* widget)
{
    if (!widget)
        return;
    // A wheel over a widget with wheel focus would focus it first.
    if (widget->focusPolicy() == Qt::WheelFocus)
        widget->setFocusPolicy(Qt::StrongFocus);
    widget->removeEventFilter(WheelGuard::instance());
    widget->installEventFilter(WheelGuard::instance());
}

} // namespace velmora
