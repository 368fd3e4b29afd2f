/*
 * Shows a child widget edge to edge and watches the store's connected client id, putting up a
 * notice when that id changes to a value.
 */
#include "screens/shell/client_connection_listener.h"

#include <QVBoxLayout>

#include "l10n/shell_texts.h"
#include "screens/shell/app_scope.h"
#include "state/app_store.h"
#include "state/device_names.h"
#include "widgets/notice_host.h"

namespace velmora {

ClientConnectionListener::ClientConnectionListener(const ViewContext& context, QWidget* child)
    : ScreenBase(context), m_child(child)
{
    setObjectName(QStringLiteral("clientConnectionListener"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    // Throws when the context has no store, so this view cannot be built without one.
    AppStore& store = AppScope::read(context);
    // Ends with this view: the connection goes when either side is destroyed.
    connect(&store.connectedClientId(), &ObservableText::valueChanged, this,
            &ClientConnectionListener::onClientConnected);
}

void ClientConnectionListener::onClientConnected()
{
    AppStore& store = AppScope::read(context());
    const std::optional<QString> deviceId = store.connectedClientId().value();
    // The change signal also comes when the id is cleared, which is no connection to announce.
    if (!deviceId)
        return;
    // The raw id stands in as the name when no device in the store's list has it.
    QString name = *deviceId;
    for (const ClubDevice& device : store.devices()) {
        if (device.id == *deviceId) {
            name = device_names::shownName(device);
            break;
        }
    }
    // Without a notice host the connection passes silently.
    if (NoticeHost* notices = context().notices)
        notices->showNotice(l10n().table<ShellTexts>().deviceConnected(name));
}

} // namespace velmora
