/*
 * Saves settings by changing a copy of the stored ones and writing the whole copy back.
 * applySettingsChange() turns the outcome into a notice, saveSettingFor() adds the runner and the
 * refresh of a screen, and settingSwitch() wraps that for a switch.
 */
#include "l10n/settings_texts.h"
#include "screens/settings/settings_changes.h"

#include <QPointer>

#include "screens/shell/app_scope.h"
#include "screens/shell/command_runner.h"
#include "screens/shell/screen_base.h"
#include "screens/shell/view_screen.h"
#include "state/app_store.h"
#include "widgets/notice_host.h"

namespace velmora {

namespace {

QCoro::Task<> save(AppStore& store, SettingsTransform transform)
{
    // Starts from the settings as they are now, so an earlier save of another field is not undone.
    ApplicationSettings next = transform(store.settings());
    co_await store.saveApplicationSettings(std::move(next));
}

} // namespace

QCoro::Task<> applySettingsChange(ViewContext context, SettingsTransform transform, std::optional<QString> savedMessage)
{
    // The notice host may be destroyed during the wait; the guarded pointer then turns null and
    // the notice is dropped.
    QPointer<NoticeHost> notices = context.notices;
    AppStore& store = AppScope::read(context);
    const std::exception_ptr error = (co_await outcomeOf(save(store, std::move(transform)))).error;
    std::optional<QString> notice = savedMessage;
    if (error) {
        logFailure(QStringLiteral("applySettingsChange"), error);
        notice =
            failureNotice(error, Failure::notice(context.l10n().table<SettingsTexts>().settingSaveFailed(QString())));
    }
    if (notice && notices)
        notices->showNotice(*notice);
}

namespace {

QCoro::Task<> saveAndRefresh(PagedScreen* screen, SettingsTransform transform)
{
    // A failure is told by its notice there; the controls show what was kept.
    co_await guarded(screen, applySettingsChange(screen->context(), std::move(transform)));
    screen->showStoredValues();
}

} // namespace

void saveSettingFor(PagedScreen* screen, std::function<void(ApplicationSettings&)> change)
{
    SettingsTransform transform = [change = std::move(change)](ApplicationSettings settings) {
        change(settings);
        return settings;
    };
    // Logs only, because applySettingsChange() has already shown its notice.
    screen->run(QStringLiteral("saveSetting"), saveAndRefresh(screen, std::move(transform)), Failure::logOnly());
}

std::function<void(bool)> settingSwitch(PagedScreen* screen, std::function<void(ApplicationSettings&, bool)> change)
{
    // The handler may outlive the screen, hence the guarded pointer. `change` is copied at each
    // call because the switch can be used again.
    return [screen = QPointer<PagedScreen>(screen), change = std::move(change)](bool value) {
        if (screen)
            saveSettingFor(screen, [change, value](ApplicationSettings& s) { change(s, value); });
    };
}

} // namespace velmora
