/*
 * Asks before a scorer device is given lanes that other scorer devices already have.
 * confirmLaneOverlap() answers true at once when there is nothing to ask; otherwise it builds the
 * message, shows a ConfirmDialog on the modal overlay and waits for the answer. The dialog's
 * buttons send that answer through ModalOverlay::answer().
 */
#include "screens/settings/settings_changes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "screens/shell/app_scope.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/common_views.h"
#include "widgets/modal_overlay.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

constexpr int kDialogTextWidth = 420;

// A title, a message and two answers: false for the text button, true for
// the filled one.
class ConfirmDialog : public QWidget {
public:
    ConfirmDialog(const QString& title, const QString& message, const QString& cancel, const QString& confirm)
    {
        setObjectName(QStringLiteral("confirmDialog"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* titleLabel = new QLabel(title);
        titleLabel->setObjectName(QStringLiteral("dialogTitle"));
        auto* messageLabel = new QLabel(message);
        messageLabel->setObjectName(QStringLiteral("dialogMessage"));
        messageLabel->setWordWrap(true);
        // A wrapping label needs a known width to work out its height, and this one also sets how
        // wide the dialog's text runs.
        messageLabel->setFixedWidth(kDialogTextWidth);
        auto* cancelButton = new QPushButton(cancel);
        cancelButton->setObjectName(QStringLiteral("cancelButton"));
        cancelButton->setCursor(Qt::PointingHandCursor);
        auto* confirmButton = new AppButton(confirm, AppButton::Kind::filled);
        confirmButton->setObjectName(QStringLiteral("confirmButton"));
        auto* actions = new QHBoxLayout;
        actions->setSpacing(8);
        // The stretch takes the free width and pushes both buttons to the right.
        actions->addStretch(1);
        actions->addWidget(cancelButton);
        actions->addWidget(confirmButton);
        column->addWidget(titleLabel);
        column->addSpacing(16);
        column->addWidget(messageLabel);
        column->addSpacing(20);
        column->addLayout(actions);
        // The captured widgets are children of the dialog, so they live as long as the object the
        // callback is tied to.
        followTheme(this, [titleLabel, messageLabel, cancelButton] {
            const AppTheme& t = appTheme();
            applyTextStyle(titleLabel, t.text.headlineSmall);
            applyTextStyle(messageLabel, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
            cancelButton->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1;"
                                                       " font-weight: 600; padding: 10px 16px; min-height: 26px; }")
                                            .arg(t.primary.name()));
        });
        // Both buttons answer with a bool, which must match the type that confirmLaneOverlap()
        // asks the overlay for.
        connect(cancelButton, &QPushButton::clicked, this, [this] { ModalOverlay::answer(this, false); });
        connect(confirmButton, &QPushButton::clicked, this, [this] { ModalOverlay::answer(this, true); });
    }
};

} // namespace

// One line for each device, then an empty line and the question. Two devices give
// "first\nsecond\n\nquestion".
QString laneOverlapMessage(const AppLocalizations& texts, const QList<std::pair<QString, QList<int>>>& sharing)
{
    QStringList lines;
    for (const auto& [name, lanes] : sharing)
        lines << texts.deviceAlreadyScores(name, AppStore::laneNumbersLabel(lanes));
    return lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + texts.laneOverlapQuestion();
}

// The arguments are taken by value because a coroutine can go on after its caller's variables are
// gone. The store is used only before the wait.
QCoro::Task<bool> confirmLaneOverlap(ViewContext context, AppStore* store, QString deviceId, QList<int> lanePairs,
                                     QList<int> lanes, DeviceMode mode)
{
    // Only the scorekeeper mode is checked for shared lanes; any other mode, or no store to check
    // against, counts as agreed.
    if (mode != DeviceMode::scorekeeper || !store)
        co_return true;
    const QList<AppStore::LaneSharing> sharing = store->scorerDevicesSharingLanes(deviceId, lanePairs, lanes);
    if (sharing.isEmpty())
        co_return true;
    // With an overlap found and no overlay to ask on, the answer is false: the overlap is never
    // accepted without the user.
    QPointer<ModalOverlay> overlay = context.overlay;
    if (!overlay)
        co_return false;
    QList<std::pair<QString, QList<int>>> lines;
    for (const AppStore::LaneSharing& entry : sharing)
        lines.append({entry.device.name, entry.sharedLanes});
    const AppLocalizations& texts = context.l10n();
    auto* dialog = new ConfirmDialog(texts.lanesAlreadyAssigned(), laneOverlapMessage(texts, lines), texts.cancel(),
                                     texts.assignAnyway());
    const bool answer = co_await overlay->ask<bool>(dialog, ModalKind::dialog, false);
    co_return answer;
}

} // namespace velmora
