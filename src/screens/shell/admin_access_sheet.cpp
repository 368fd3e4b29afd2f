#include "screens/shell/admin_access_sheet.h"

#include <QTimer>

#include "l10n/common_texts.h"
#include "l10n/shell_texts.h"
#include "screens/shell/app_routes.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/route_navigation.h"
#include "state/app_store.h"
#include "widgets/modal_overlay.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"
#include "widgets/pin_dialog.h"

namespace velmora {

namespace {
constexpr int kAdminAccessSheetContentWidth = 360;
} // namespace

QCoro::Task<> showAdminAccessSheet(ViewContext context)
{
    const auto& shellTexts = context.l10n().table<ShellTexts>();
    // Taken before anything shows: the opening page may be gone afterwards.
    QPointer<Navigator> navigator = context.navigator;
    QPointer<NoticeHost> notices = context.notices;
    QPointer<ModalOverlay> overlay = context.overlay;
    QPointer<AppStore> store = &AppScope::read(context);

    if (!store->isAdminSession() && store->isKioskUnlocked()) {
        store->lockToKiosk();
        if (navigator)
            navigator->replaceAllNamed(AppRoutes::home);
        co_return;
    }
    if (!overlay)
        co_return;

    const auto& shell = shellTexts;
    // Every check counts toward the store's wrong-PIN lockout; a wrong PIN
    // shows the store's own words.
    PinDialogTexts words{.title = shell.tabletSettingsDialogTitle(),
                         .prompt = shell.tabletSettingsPinPrompt(),
                         .fieldLabel = shell.adminPinLabel(),
                         .confirmLabel = shell.unlock(),
                         .cancelLabel = context.l10n().table<CommonTexts>().cancel()};
    QCoro::Task<std::optional<QString>> asking =
        askAdminPin(overlay, store, std::move(words), kAdminAccessSheetContentWidth);
    const std::optional<QString> pin = co_await asking;
    if (!pin || !store)
        co_return;
    store->unlockAdmin(*pin);
    if (navigator)
        pushRoute(context, AppRoutes::scorekeeperDevice);
    // After the next frame, so the notice shows over the pushed page.
    if (notices) {
        const QString text = shellTexts.tabletSettingsUnlocked();
        QTimer::singleShot(0, notices.data(), [notices, text] {
            if (notices)
                notices->showNotice(text);
        });
    }
}

} // namespace velmora
