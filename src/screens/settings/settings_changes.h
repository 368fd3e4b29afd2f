#pragma once
// How settings screens save a change of the application settings.
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "models/enums.h"
#include "widgets/view_context.h"

namespace velmora {

struct ApplicationSettings;

using SettingsTransform = std::function<ApplicationSettings(const ApplicationSettings&)>;

// Saves the transform of the store's current settings. Never fails: a
// refusal of the store shows its message, any other failure a notice that
// names the action; `savedMessage` shows on success when given.
QCoro::Task<> applySettingsChange(ViewContext context, SettingsTransform transform,
                                  std::optional<QString> savedMessage = std::nullopt);

class PagedScreen;

// Saves one setting for `screen` through its runner, and afterwards, saved
// or not, the screen shows the stored values (showStoredValues).
void saveSettingFor(PagedScreen* screen, std::function<void(ApplicationSettings&)> change);
// A switch row's handler that saves one flag that way.
std::function<void(bool)> settingSwitch(PagedScreen* screen, std::function<void(ApplicationSettings&, bool)> change);

} // namespace velmora
