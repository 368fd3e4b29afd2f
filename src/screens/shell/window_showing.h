#pragma once
// How the main window comes on screen: nothing of it is seen before its
// first frame is painted (it stays fully transparent until then, so no blank
// window flashes at start), and a second start on the same data brings it to
// the front. It opens at its own place and size where the screen's
// available area holds them, and within that area on a smaller screen.
#include <QMainWindow>
#include <QRect>

namespace velmora {

// The geometry of a window that wants `wanted` on a screen whose available
// area is `available`: `wanted` where the area holds it, else the whole
// area.
QRect mainWindowGeometry(const QRect& wanted, const QRect& available);
// Places the window by mainWindowGeometry on the screen under `wanted`'s
// origin; where it takes the whole area it opens maximized, so that its
// frame fits too.
void placeMainWindow(QMainWindow& window, const QRect& wanted);

void showOnFirstFrame(QMainWindow& window);
void bringToFront(QMainWindow& window);

} // namespace velmora
