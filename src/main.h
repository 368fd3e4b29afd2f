#pragma once
#include <QStringList>

namespace velmora {
// Runs the application until its main window closes; returns the exit code.
int runApplication(const QStringList& arguments);
} // namespace velmora
