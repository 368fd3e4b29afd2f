/*
 * Passes a screen's commands to the shared runner under a log name and its messages to the notice
 * host.
 */
#include "screens/shell/screen_base.h"

#include "widgets/navigator.h"
#include "widgets/notice_host.h"

namespace velmora {

ScreenBase::ScreenBase(ViewContext context, QWidget* parent) : StoreView(std::move(context), parent)
{
}

void ScreenBase::run(const QString& label, QCoro::Task<> command, Failure failure)
{
    // className gives the most derived class that has Q_OBJECT, so label "load" on a
    // velmora::RoutePage becomes "RoutePage.load".
    const QString name = QString::fromLatin1(metaObject()->className()).remove(QStringLiteral("velmora::"));
    runCommand(this, context(), name + QLatin1Char('.') + label, std::move(command), std::move(failure));
}

void ScreenBase::notify(const QString& message) const
{
    if (NoticeHost* notices = context().notices)
        notices->showNotice(message);
}

} // namespace velmora
