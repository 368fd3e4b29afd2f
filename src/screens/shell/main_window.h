#pragma once
#include <QMainWindow>
#include <memory>

#include "screens/shell/velmora_app.h"

namespace velmora {

inline constexpr int kMainWindowX = 10;
inline constexpr int kMainWindowY = 10;
inline constexpr int kMainWindowWidth = 1280;
inline constexpr int kMainWindowHeight = 720;

// The one top-level window of the program, holding the root view.
std::unique_ptr<QMainWindow> createMainWindow(VelmoraAppOptions options);

} // namespace velmora
