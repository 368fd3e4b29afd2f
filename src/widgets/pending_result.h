#pragma once
// A one-shot answer that one coroutine awaits: the result of a pushed page
// or of a dialog. The waiter is resumed from the event loop, never inside
// the handler that answered, so it finds the dialog or page already gone.
#include <QCoreApplication>
#include <QMetaObject>
#include <coroutine>
#include <memory>
#include <optional>

namespace velmora {

template<typename T>
class PendingResult {
    struct State {
        std::optional<T> value;
        std::coroutine_handle<> waiter;
    };

public:
    PendingResult() : m_state(std::make_shared<State>()) {}

    bool isAnswered() const { return m_state->value.has_value(); }

    // The first answer counts; later ones are ignored.
    void answer(T value) const
    {
        if (m_state->value)
            return;
        m_state->value = std::move(value);
        if (auto waiter = std::exchange(m_state->waiter, {})) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
        }
    }

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->value.has_value(); }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { state->waiter = waiter; }
        T await_resume() { return *state->value; }
    };
    Awaiter operator co_await() const { return Awaiter{m_state}; }

private:
    std::shared_ptr<State> m_state;
};

} // namespace velmora
