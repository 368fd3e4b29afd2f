#pragma once
// Spin boxes and sliders inside a scrolling page or dialog take the wheel
// only while they have keyboard focus; otherwise the wheel passes to the
// page, so scrolling past one never changes its value. A closed drop-down
// never takes it: a dialog focuses its first field, and the wheel would
// change a value the user never looked at. Opening the list is the way to
// change a drop-down.
class QWidget;

namespace velmora {

// Stops `widget` from taking focus or a value from the wheel while it has
// no keyboard focus (a drop-down: ever). Safe to call more than once.
void takeWheelOnlyWhenFocused(QWidget* widget);

} // namespace velmora
