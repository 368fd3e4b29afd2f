#pragma once
// What the first-run pages show of the store: whether saved data was set
// aside as unreadable, and whether this device is a scorer tablet, whose
// last page offers joining a club only.
namespace velmora {

class AppStore;

struct WelcomeView {
    bool dataSetAside = false;
    bool scorerTablet = false;
    bool operator==(const WelcomeView&) const = default;

    static WelcomeView from(const AppStore& store);
};

} // namespace velmora
