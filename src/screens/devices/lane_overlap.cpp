/*
 * Finds out whether a planned lane assignment collides with other scorer devices and, if it does,
 * asks the user through a confirm dialog. The caller awaits one bool and should assign the lanes
 * only on true.
 */
#include "screens/devices/lane_overlap.h"

#include <QPointer>

#include "l10n/common_texts.h"
#include "l10n/settings_texts.h"
#include "screens/shell/app_scope.h"
#include "state/app_store.h"
#include "state/device_names.h"
#include "widgets/dialogs.h"
#include "widgets/modal_overlay.h"

namespace velmora {

namespace {

constexpr int kDialogTextWidth = 420;

} // namespace

// Two sharing devices give two lines, an empty line and then the question. An empty list would
// leave the question under blank lines, so the caller returns before that.
QString laneOverlapMessage(const AppLocalizations& texts, const QList<std::pair<QString, QList<int>>>& sharing)
{
    const auto& t = texts.table<SettingsTexts>();
    QStringList lines;
    for (const auto& [name, lanes] : sharing)
        lines << t.deviceAlreadyScores(name, AppStore::laneNumbersLabel(lanes));
    return lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + t.laneOverlapQuestion();
}

// The arguments are taken by value because the coroutine outlives the call while the dialog is
// open. The store is not touched after the wait.
QCoro::Task<bool> confirmLaneOverlap(ViewContext context, AppStore* store, QString deviceId, QList<int> lanePairs,
                                     QList<int> lanes, DeviceMode mode)
{
    if (mode != DeviceMode::scorekeeper || !store)
        co_return true;
    const QList<AppStore::LaneSharing> sharing = store->scorerDevicesSharingLanes(deviceId, lanePairs, lanes);
    if (sharing.isEmpty())
        co_return true;
    QPointer<ModalOverlay> overlay = context.overlay;
    // Without an overlay the question cannot be asked, so the overlap counts as not accepted.
    if (!overlay)
        co_return false;
    QList<std::pair<QString, QList<int>>> lines;
    for (const AppStore::LaneSharing& entry : sharing)
        lines.append({device_names::shownName(entry.device), entry.sharedLanes});
    const AppLocalizations& texts = context.l10n();
    const auto& settings = context.l10n().table<SettingsTexts>();
    ConfirmOptions question{.title = settings.lanesAlreadyAssigned(),
                            .message = laneOverlapMessage(texts, lines),
                            .confirmLabel = settings.assignAnyway(),
                            .cancelLabel = context.l10n().table<CommonTexts>().cancel(),
                            .width = kDialogTextWidth};
    QCoro::Task<bool> asking = confirm(overlay, std::move(question));
    const bool answer = co_await asking;
    co_return answer;
}

} // namespace velmora
