#include "screens/settings/settings_changes.h"

#include <QPointer>

#include "screens/shell/app_scope.h"
#include "screens/shell/command_runner.h"
#include "state/app_store.h"
#include "widgets/notice_host.h"

namespace velmora {

namespace {

QCoro::Task<> save(AppStore& store, SettingsTransform transform)
{
    ApplicationSettings next = transform(store.settings());
    co_await store.saveApplicationSettings(std::move(next));
}

} // namespace

QCoro::Task<> applySettingsChange(ViewContext context, SettingsTransform transform, std::optional<QString> savedMessage)
{
    QPointer<NoticeHost> notices = context.notices;
    const AppLocalizations& texts = context.l10n();
    AppStore& store = AppScope::read(context);
    const std::exception_ptr error = (co_await outcomeOf(save(store, std::move(transform)))).error;
    std::optional<QString> notice = savedMessage;
    if (error) {
        logFailure(QStringLiteral("applySettingsChange"), error);
        notice = failureNotice(error, Failure::notice(texts.settingSaveFailed(QString())));
    }
    if (notice && notices)
        notices->showNotice(*notice);
}

} // namespace velmora
