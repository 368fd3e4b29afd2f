/*
 * Applies one change to the application settings: it transforms the store's current settings,
 * awaits the save and shows at most one notice, with success staying silent when no saved message
 * is given.
 */
#include "screens/settings_changes.h"

#include <QPointer>

#include "models/errors.h"
#include "screens/app_scope.h"
#include "state/app_store.h"
#include "state/store_errors.h"
#include "widgets/notice_host.h"

namespace velmora {

QCoro::Task<> applySettingsChange(ViewContext context, SettingsTransform transform, std::optional<QString> savedMessage)
{
    // The host may be destroyed while the save is awaited; QPointer then turns null and the notice
    // is skipped.
    QPointer<NoticeHost> notices = context.notices;
    const AppLocalizations& texts = context.l10n();
    AppStore& store = AppScope::read(context);
    QString notice;
    try {
        ApplicationSettings next = transform(store.settings());
        co_await store.saveApplicationSettings(std::move(next));
        if (!savedMessage)
            co_return;
        notice = *savedMessage;
    } catch (const StateError& refusal) {
        notice = refusal.message();
    } catch (...) {
        notice = texts.settingSaveFailed(currentErrorText());
    }
    if (notices)
        notices->showNotice(notice);
}

} // namespace velmora
