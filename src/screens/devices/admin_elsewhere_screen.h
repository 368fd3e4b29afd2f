#pragma once
// The page of a platform that cannot host the admin device: how to move the
// club to a Windows or Android admin device and set this one up as a scorer
// tablet. This system runs on Windows, where the page is never shown.
#include <qcoro/qcorotask.h>

#include "screens/devices/admin_elsewhere_view.h"
#include "screens/shell/view_screen.h"

class QLabel;

namespace velmora {

class DeviceTexts;

class AppButton;

class AdminElsewhereScreen : public ViewScreen<AdminElsewhereView, DeviceTexts> {
    Q_OBJECT
public:
    explicit AdminElsewhereScreen(const ViewContext& context, QWidget* parent = nullptr);

    // Whether this platform can host the admin device; on Windows it can,
    // so the root view never shows this page.
    static bool platformHostsAdminDevice() { return true; }

    AppButton* exportButton() const { return m_export; }
    AppButton* setUpButton() const { return m_setUp; }

private:
    AdminElsewhereView build() override;
    void apply(const AdminElsewhereView* old, const AdminElsewhereView& view) override;
    QCoro::Task<> exportBackup();

    QLabel* m_steps;
    AppButton* m_export;
    AppButton* m_setUp;
};

} // namespace velmora
