#pragma once
// The admin device's home page: shows its child (the dashboard) and, when a
// scorer tablet connects, a notice with the tablet's name.
#include "screens/shell/screen_base.h"

namespace velmora {

class ClientConnectionListener : public ScreenBase {
    Q_OBJECT
public:
    ClientConnectionListener(const ViewContext& context, QWidget* child);
    QWidget* child() const { return m_child; }

private:
    void onClientConnected();

    QWidget* m_child;
};

} // namespace velmora
