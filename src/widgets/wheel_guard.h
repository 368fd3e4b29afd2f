#pragma once
// Drop-downs, spin boxes and sliders inside a scrolling page or dialog take
// the wheel only while they have keyboard focus; otherwise the wheel passes
// to the page, so scrolling past one never changes its value.
class QWidget;

namespace velmora {

// Stops `widget` from taking focus or a value from the wheel while it has
// no keyboard focus. Safe to call more than once.
void takeWheelOnlyWhenFocused(QWidget* widget);

} // namespace velmora
