#pragma once
// Presentation mode of one open sheet as a small state machine. The sheet
// tells it what it sees on each build (a single-lane sheet, room for the
// layout, on screen, the settings, the lane's TV page address) and what the
// user did; it answers what to show and keeps what is left to do once the
// frame is done: open the "Show on TV" sheet, ask the mirroring question,
// hand the address on to the external display.
#include <QString>
#include <optional>

#include "screens/scoring/presentation_view.h"

namespace velmora {

struct ApplicationSettings;

class PresentationMode {
public:
    struct Sight {
        bool capable = false;   // a single-lane sheet
        bool available = false; // the window has room for the layout
        bool visible = false;   // the sheet is on screen
    };

    enum class Toggled {
        ignored,        // not a presentation sheet
        done,           // the mode follows the switch
        needsMoreSpace, // on asked in a window too small: the mode stays off
    };

    // What is left to do after the frame.
    struct Pending {
        bool showOutputOptions = false;
        bool askMirroring = false;
        bool handOn = false;
        std::optional<QString> address; // with handOn: show it, or clear when none
        bool operator==(const Pending&) const = default;
    };

    // One build. The first build on screen of a capable sheet takes the
    // settings' defaults. True when the presentation layout shows.
    bool update(const Sight& sight, const ApplicationSettings& settings, std::optional<QString> tvAddress);

    // A switch of the sheet or of the layout.
    Toggled toggle(bool on, const Sight& sight, const ApplicationSettings& settings);

    // The answer to the mirroring question.
    void mirroringAnswered(bool turnOn, const ApplicationSettings& settings);

    bool hasPending() const;
    // Takes what is left to do. A question that finds the sheet off screen
    // is asked again on a later build; the "Show on TV" sheet is dropped.
    Pending takePending(bool visible);

    // Whether a build since the room for the layout last changed is due.
    bool roomChanged(bool available) const { return m_lastAvailable != available; }
    bool defaultsApplied() const { return m_state.defaultsApplied; }
    // An address is on the external display (to clear when the sheet goes).
    bool handedOn() const { return m_handedOn.has_value(); }
    const PresentationState& state() const { return m_state; }

private:
    void queueOutputOptions(const ApplicationSettings& settings);

    PresentationState m_state;
    std::optional<bool> m_lastAvailable;
    bool m_mirroringScheduled = false;
    bool m_mirroringPending = false;
    bool m_outputOptionsPending = false;
    // The address last handed to the external display.
    std::optional<QString> m_handedOn;
};

} // namespace velmora
