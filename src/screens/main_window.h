#pragma once
#include <QMainWindow>
#include <memory>

namespace velmora {

inline constexpr int kMainWindowX = 10;
inline constexpr int kMainWindowY = 10;
inline constexpr int kMainWindowWidth = 1280;
inline constexpr int kMainWindowHeight = 720;

// The one top-level window of the program.
std::unique_ptr<QMainWindow> createMainWindow();

} // namespace velmora
