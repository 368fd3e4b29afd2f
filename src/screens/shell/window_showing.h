#pragma once
// How the main window comes on screen: nothing of it is seen before its
// first frame is painted (it stays fully transparent until then, so no blank
// window flashes at start), and a second start on the same data brings it to
// the front.
#include <QMainWindow>

namespace velmora {

void showOnFirstFrame(QMainWindow& window);
void bringToFront(QMainWindow& window);

} // namespace velmora
