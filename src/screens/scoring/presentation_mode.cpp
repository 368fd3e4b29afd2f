/*
 * Decides on each build whether the presentation layout shows, and collects follow-up work for
 * after the frame. update, toggle and mirroringAnswered change the state and may queue work;
 * takePending then hands that work over and clears it, so one request is delivered once.
 */
#include "screens/scoring/presentation_mode.h"

namespace velmora {

bool PresentationMode::update(const Sight& sight, const ApplicationSettings& settings, std::optional<QString> tvAddress)
{
    m_lastAvailable = sight.available;
    if (sight.capable && !m_state.defaultsApplied && sight.visible) {
        if (presentation::applyDefaults(m_state, settings, sight.available))
            queueOutputOptions(settings);
    }
    // Must follow the defaults: applyDefaults may turn the mode on or set promptHandled, and
    // either rules the question out.
    if (m_state.defaultsApplied && !m_mirroringScheduled
        && presentation::wantsMirroringQuestion(m_state, settings, sight.capable)) {
        m_mirroringScheduled = true;
        m_mirroringPending = true;
    }
    m_state.externalDisplayUrl = std::move(tvAddress);
    return presentation::showsPresentation(m_state, sight.capable, sight.available);
}

PresentationMode::Toggled PresentationMode::toggle(bool on, const Sight& sight, const ApplicationSettings& settings)
{
    if (!sight.capable)
        return Toggled::ignored;
    if (!on) {
        m_state.presentationMode = false;
        return Toggled::done;
    }
    if (!sight.available)
        return Toggled::needsMoreSpace;
    const bool wasOff = !m_state.presentationMode;
    m_state.presentationMode = true;
    // Switching on a mode that is already on queues nothing.
    if (wasOff)
        queueOutputOptions(settings);
    return Toggled::done;
}

void PresentationMode::mirroringAnswered(bool turnOn, const ApplicationSettings& settings)
{
    if (!turnOn)
        return;
    m_state.presentationMode = true;
    queueOutputOptions(settings);
}

bool PresentationMode::hasPending() const
{
    return m_outputOptionsPending || m_mirroringPending || m_state.externalDisplayUrl != m_handedOn;
}

PresentationMode::Pending PresentationMode::takePending(bool visible)
{
    Pending pending;
    if (m_outputOptionsPending) {
        m_outputOptionsPending = false;
        // The flag is cleared even off screen, and outputOptionsPrompted is already set, so a
        // dropped prompt does not come back.
        pending.showOutputOptions = visible;
    }
    if (m_mirroringPending) {
        m_mirroringPending = false;
        if (!m_state.promptHandled) {
            if (visible) {
                m_state.promptHandled = true;
                pending.askMirroring = true;
            } else {
                // promptHandled is still false, so reopening the schedule lets a later update ask
                // again.
                m_mirroringScheduled = false;
            }
        }
    }
    if (m_state.externalDisplayUrl != m_handedOn) {
        // Remembering the address here stops a repeat hand-over. A change from an address to none
        // also counts, giving handOn without an address.
        m_handedOn = m_state.externalDisplayUrl;
        pending.handOn = true;
        pending.address = m_handedOn;
    }
    return pending;
}

void PresentationMode::queueOutputOptions(const ApplicationSettings& settings)
{
    if (presentation::takeOutputOptionsPrompt(m_state, settings))
        m_outputOptionsPending = true;
}

} // namespace velmora
