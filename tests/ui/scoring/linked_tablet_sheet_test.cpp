// A scorer tablet linked to its admin device, both on real stores over
// SQLite files and the LAN on 127.0.0.1: its sheet's header says what is
// true of a match no device owns. Its balls reach the club, so it is not
// "Local only".
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "l10n/app_localizations.h"
#include "screens/scoring/game_scoring_screen.h"
#include "state/lan_road_fixture.h"

#include "ui/widgets/score_sheet/score_sheet_support.h"

namespace road = velmora::live_road;

TEST(LinkedTabletSheet, TheHeaderNamesAnUnownedMatchUnclaimed)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const road::Ports ports{velmora::lantest::freeTcpPort(), velmora::lantest::freeUdpPort(),
                            velmora::lantest::freeTcpPort()};
    const QString secret = velmora::DevicePairing::newSecret();
    road::Device admin = velmora::testing::runTask(road::startDevice(true, ports, folder.path(), secret));
    road::Device tablet = velmora::testing::runTask(road::startDevice(false, ports, folder.path(), secret));
    ASSERT_TRUE(road::greeted(tablet));
    ASSERT_FALSE(tablet.store->hasSessionHost());
    ASSERT_FALSE(tablet.store->matchRecords().at(road::kMatchId).ownerDeviceId);

    const velmora::ViewContext context{.store = tablet.store.get(), .texts = &velmora::AppL10n::l10n()};
    for (const QSize size : {QSize(1280, 720), QSize(1024, 600)}) {
        velmora::GameScoringScreen sheet(context, road::kMatchId, 0);
        sheet.resize(size);
        sheet.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(sheet.view().subtitle.toStdString(), "Lanes 1-2 \u2022 Unclaimed");
        velmora::testing::grabAndSave(
            &sheet, QStringLiteral("linked_tablet_sheet_%1x%2.png").arg(size.width()).arg(size.height()));
    }
    EXPECT_TRUE(road::endDevice(tablet));
    EXPECT_TRUE(road::endDevice(admin));
}
