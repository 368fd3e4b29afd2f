#pragma once
// The base of every screen: a view of the store (refreshed, never rebuilt)
// that runs the screen's commands through the one runner.
#include "screens/shell/command_runner.h"
#include "widgets/store_view.h"

namespace velmora {

class ScreenBase : public StoreView {
    Q_OBJECT
public:
    explicit ScreenBase(ViewContext context, QWidget* parent = nullptr);

    // Starts a command of this screen (see runCommand); the label names it
    // in the log as "<screen>.<label>".
    void run(const QString& label, QCoro::Task<> command, Failure failure = {});

    // The context's page stack (pages open by pushRoute, route_navigation.h).
    Navigator* navigator() const { return context().navigator; }
    // Shows `message` in a notice, when this screen has a notice host.
    void notify(const QString& message) const;

protected:
    // Awaits one step of a command and goes on only while this screen exists.
    template<typename Step>
    auto guard(Step step)
    {
        return guarded(this, std::move(step));
    }
};

} // namespace velmora
