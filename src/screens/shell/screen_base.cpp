#include "screens/shell/screen_base.h"

namespace velmora {

ScreenBase::ScreenBase(ViewContext context, QWidget* parent) : StoreView(std::move(context), parent) {}

void ScreenBase::run(const QString& label, QCoro::Task<> command, Failure failure)
{
    const QString name = QString::fromLatin1(metaObject()->className()).remove(QStringLiteral("velmora::"));
    runCommand(this, context(), name + QLatin1Char('.') + label, std::move(command), std::move(failure));
}

} // namespace velmora
