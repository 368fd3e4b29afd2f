#pragma once
// What the presentation mode page shows, read from the stored settings.

namespace velmora {

class AppStore;

struct PresentationSettingsView {
    bool askOnIpad = false;
    bool alwaysStart = false;
    bool tvOutputHelp = false;
    double textScale = 1.0;
    bool operator==(const PresentationSettingsView&) const = default;

    static PresentationSettingsView build(const AppStore& store);
};

} // namespace velmora
