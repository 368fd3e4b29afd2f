#pragma once
// Roots for the device pages: an admin device and a scorer tablet, each a
// main window over its own store in test mode, and where their pictures go.
#include <QDir>

#include "models/record_support.h"
#include "screens/shell/app_routes.h"
#include "ui/eventually.h"
#include "ui/root_fixture.h"
#include "ui/store_drain.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"

namespace velmora::testing {

struct DeviceRoot : RootFixture {
    explicit DeviceRoot(std::function<std::unique_ptr<AppStore>()> createStore = {})
        : RootFixture(true, std::move(createStore))
    {
        window->resize(1280, 800);
        release();
        started = waitStarted();
    }
    ~DeviceRoot() { drainStore(app->store()); }
    AppStore& store() const { return app->store(); }
    QString notice() const { return app->notices()->currentText(); }
    bool started = false;
};

inline QString pairingShot(const QString& name)
{
    const QString folder = QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-screenshots/pairing");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

// Saves the window after the page has settled.
inline void shoot(const RootFixture& root, const char* name)
{
    QTest::qWait(60);
    EXPECT_TRUE(root.window->grab().save(pairingShot(QString::fromLatin1(name))));
}

inline void click(QAbstractButton* button)
{
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

template<typename Page>
Page* currentPage(const RootFixture& root)
{
    QWidget* top = root.app->navigator()->currentPage();
    if (auto* page = qobject_cast<Page*>(top))
        return page;
    return top ? top->findChild<Page*>() : nullptr;
}

} // namespace velmora::testing
