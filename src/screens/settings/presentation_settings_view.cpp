/*
 * Copies the four presentation settings from the store into plain values, so the view holds no
 * reference to the store and can be compared with another.
 */
#include "screens/settings/presentation_settings_view.h"

#include "state/app_store.h"

namespace velmora {

PresentationSettingsView PresentationSettingsView::build(const AppStore& store)
{
    const ApplicationSettings& settings = store.settings();
    return {.askOnIpad = settings.promptForPresentationModeOnIos,
            .alwaysStart = settings.defaultPresentationModeEnabled,
            .tvOutputHelp = settings.presentationTvOutputAssistEnabled,
            .textScale = settings.scoreSheetFontScale};
}

} // namespace velmora
