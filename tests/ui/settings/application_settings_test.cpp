/*
 * Checks the settings hub, its PIN dialog, the score text sizes and how far the two settings pages
 * scroll. The hub's row texts come from SettingsHubView::build, so their wording is tested by
 * installing snapshots in the store and building the view again, with no page open. The other hub
 * tests open the page and click: rows must push their routes, and the PIN dialog must check its
 * fields before it saves. Dialog widgets are found by object name in the overlay's top content, so
 * these tests depend on those names.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "screens/settings/advanced_settings_screen.h"
#include "screens/settings/application_settings_screen.h"
#include "screens/shell/app_routes.h"
#include "widgets/app_buttons.h"
#include "widgets/form_field.h"
#include "widgets/modal_overlay.h"
#include "widgets/notice_host.h"
#include "widgets/score_text_size.h"
#include "widgets/settings_rows.h"

#include "ui/page_scroll.h"
#include "ui/settings/settings_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

QString valueOf(ApplicationSettingsScreen* hub, SettingsHubRow key)
{
    SettingsRow* row = hub->row(key);
    return row && row->value() ? *row->value() : QStringLiteral("<none>");
}

QString subtitleOf(ApplicationSettingsScreen* hub, SettingsHubRow key)
{
    return hub->row(key) ? hub->row(key)->subtitleLabel()->text() : QString();
}

// Searches the top dialog alone, so the same name elsewhere in the window does not match. The
// result is null when no dialog is open or the type does not fit, so a caller that uses it
// directly has to wait for the dialog first.
template<typename T>
T* inDialog(ModalOverlay* overlay, const char* name)
{
    return overlay->topContent() ? overlay->topContent()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// Reports the error and not a hint, so an empty result stands for no error. It relies on the
// FormField being the direct parent of the line edit.
QString supportText(QLineEdit* field)
{
    auto* formField = qobject_cast<FormField*>(field->parentWidget());
    return formField && formField->error() ? *formField->error() : QString();
}

} // namespace

// A scale goes to the nearest listed size. 1.2 is equally far from 1.0 and 1.4 and takes the
// earlier, Normal, while 1.21 is nearer to 1.4. 1.6 looks like a tie between 1.4 and 1.8, but in
// binary doubles 1.6 - 1.4 comes out just above 0.2 and 1.8 - 1.6 just below it, so it is Extra
// Large. Values beyond either end, such as 0.5 and 2.0, take the end size.
TEST(ScoreTextSize, NearestSizeKeepsTheEarlierOnATie)
{
    const std::pair<double, const char*> cases[] = {{0.5, "Small"},       {0.8, "Small"},      {0.9, "Small"},
                                                    {0.95, "Normal"},     {1.2, "Normal"},     {1.21, "Large"},
                                                    {1.6, "Extra Large"}, {2.0, "Extra Large"}};
    for (const auto& [scale, label] : cases)
        EXPECT_EQ(scoreTextSizeFor(scale).label, QString::fromLatin1(label)) << scale;
    QStringList labels;
    QList<double> scales;
    for (const ScoreTextSize& size : scoreTextSizes()) {
        labels << size.label;
        scales << size.scale;
    }
    // The order is part of the rule, since a tie goes to the size listed first.
    EXPECT_EQ(labels, (QStringList{"Small", "Normal", "Large", "Extra Large"}));
    EXPECT_EQ(scales, (QList<double>{0.8, 1.0, 1.4, 1.8}));
}

// The snapshots build on one another: changed starts from snapshot and tablet from changed, while
// demo goes back to snapshot and so has the first state's PIN again.
TEST(SettingsHub, RowValuesFollowTheStore)
{
    AppSnapshot snapshot = adminClub();
    // Matches no palette, so the view has to fall back to blue_gold for both name and colour.
    snapshot.clubBrandingSettings.appPaletteId = QStringLiteral("no-such-palette");
    SettingsRoot root(snapshot);
    ASSERT_TRUE(root.started);
    AppStore& store = root.app->store();
    const AppLocalizations& texts = root.app->context().l10n();

    // Reads the store anew on each call, so a call after install sees the new snapshot, while
    // admin keeps the first state.
    auto view = [&] { return SettingsHubView::build(store, texts, AppPackageInfo{"2.3.1", "48"}); };
    SettingsHubView admin = view();
    EXPECT_EQ(admin.deviceRole, QStringLiteral("Admin device · No lane"));
    EXPECT_EQ(admin.pinValue, QStringLiteral("Default"));
    EXPECT_EQ(admin.pinSubtitle,
              QStringLiteral("Still the default 5827. Change it so only staff can open tablet settings."));
    EXPECT_EQ(admin.paletteName, getPaletteById(QStringLiteral("blue_gold")).name); // unknown id
    EXPECT_EQ(admin.palettePrimary, getPaletteById(QStringLiteral("blue_gold")).primary);
    EXPECT_EQ(admin.tvDisplaysValue, QStringLiteral("Dark Display"));
    EXPECT_EQ(admin.presentationValue, QStringLiteral("Ask on iPad · Normal text"));
    EXPECT_EQ(admin.aboutValue, QStringLiteral("2.3.1 (48)"));
    // Without package information the row has no value at all, which is not the same as an empty
    // text.
    EXPECT_EQ(SettingsHubView::build(store, texts, std::nullopt).aboutValue, std::nullopt);

    // Scores here, waiting screen on, presentation always on or off.
    AppSnapshot changed = snapshot;
    changed.deviceAccess.adminScoresMatches = true;
    changed.applicationSettings.showIdleLaneDisplayStates = true;
    changed.clubBrandingSettings.tvDisplayThemeId = QStringLiteral("club_night");
    changed.applicationSettings.defaultPresentationModeEnabled = true;
    // Not a listed size, so the row has to go through the nearest size and read Extra Large.
    changed.applicationSettings.scoreSheetFontScale = 1.6;
    install(store, changed);
    EXPECT_EQ(view().deviceRole, QStringLiteral("Admin device · Scores here"));
    EXPECT_EQ(view().tvDisplaysValue, QStringLiteral("Club Night · Waiting screen on"));
    EXPECT_EQ(view().presentationValue, QStringLiteral("Always on · Extra Large text"));
    // Two switches make three texts. With this one on, the row reads "Always on"; with it off, the
    // prompt switch decides between "Ask on iPad" and "Off", so both are cleared here.
    changed.applicationSettings.defaultPresentationModeEnabled = false;
    changed.applicationSettings.promptForPresentationModeOnIos = false;
    install(store, changed);
    EXPECT_EQ(view().presentationValue, QStringLiteral("Off · Extra Large text"));

    // A scorer tablet names its lanes.
    AppSnapshot tablet = changed;
    tablet.deviceAccess.mode = DeviceMode::scorekeeper;
    tablet.club.numberOfLanes = 4;
    // Pairs count from 1 and cover two lanes each, so pair 2 of four lanes is 2 * 2 - 1 = 3 and 4.
    tablet.deviceAccess.assignedLanePairs = {2};
    install(store, tablet);
    EXPECT_EQ(view().deviceRole, QStringLiteral("Scorer tablet · Pair 2 (3-4)"));

    // The demonstration club never warns about the built-in PIN.
    AppSnapshot demo = snapshot;
    // Nothing but the club id differs from the first state, so it alone turns "Default" into
    // "Set".
    demo.club.id = QStringLiteral("demo-club");
    install(store, demo);
    EXPECT_EQ(view().pinValue, QStringLiteral("Set"));
    EXPECT_EQ(view().pinSubtitle, QStringLiteral("Unlocks tablet settings on scorer tablets"));
}

// Walks the entries in the order the hub lists them and collects titles and routes on the way, so
// one comparison at the end covers both the order and the targets.
TEST(SettingsHub, RowsInOrderEachPushingItsRoute)
{
    SettingsRoot root(adminClub());
    ASSERT_TRUE(root.started);
    auto* hub = root.open<ApplicationSettingsScreen>(AppRoutes::applicationSettings);
    ASSERT_TRUE(hub);
    Navigator* navigator = root.app->navigator();
    QWidget* hubPage = navigator->currentPage();
    // The About value shows once the package information is in.
    ASSERT_EVENTUALLY(hub->view().aboutValue.has_value());
    EXPECT_EQ(valueOf(hub, SettingsHubRow::about), *hub->view().aboutValue);
    EXPECT_EQ(valueOf(hub, SettingsHubRow::device), QStringLiteral("Admin device · No lane"));
    EXPECT_EQ(valueOf(hub, SettingsHubRow::adminPin), QStringLiteral("Default"));
    // The branding row shows its palette in a label of its own, found by name below, and leaves
    // the usual value unset.
    EXPECT_EQ(valueOf(hub, SettingsHubRow::branding), QStringLiteral("<none>"));
    EXPECT_EQ(hub->findChild<QLabel*>(QStringLiteral("paletteName"))->text(), hub->view().paletteName);
    QTest::qWait(30);
    ASSERT_TRUE(root.window->grab().save(settingsScreenshot(QStringLiteral("settings_hub.png"))));

    QStringList titles, routes;
    for (const ApplicationSettingsScreen::Entry& entry : hub->entries()) {
        titles << entry.row->text();
        // The Admin PIN row opens a dialog and has no route, so it adds a title but no click.
        // Eight titles thus face seven row routes, and the eighth route is that of the Advanced
        // button.
        if (entry.route.isEmpty())
            continue;
        const int depth = navigator->depth();
        QTest::mouseClick(entry.row, Qt::LeftButton);
        // The page is pushed after the click returns; read too early, the route name would still
        // be the hub's.
        ASSERT_EVENTUALLY_EQ(navigator->depth(), depth + 1);
        routes << navigator->currentRouteName();
        ASSERT_TRUE(navigator->pop());
        // Waits for the very same hub page, so the next click meets a row that is on screen again
        // and popping must uncover the old page instead of building a new one.
        ASSERT_EVENTUALLY_EQ(navigator->currentPage(), hubPage);
    }
    // Advanced is a button outside the entries, so it is clicked after the loop and its route
    // comes last.
    QTest::mouseClick(hub->advancedButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(navigator->currentRouteName(), AppRoutes::advanced);
    routes << navigator->currentRouteName();
    EXPECT_EQ(titles, (QStringList{"Device", "Admin PIN", "Club Branding", "TV Displays", "Presentation Mode",
                                   "Data & Recovery", "Rules & Guide", "About"}));
    EXPECT_EQ(routes, (QStringList{AppRoutes::deviceSettings, AppRoutes::branding, AppRoutes::tvDisplays,
                                   AppRoutes::presentation, AppRoutes::dataRecovery, AppRoutes::rules, AppRoutes::about,
                                   AppRoutes::advanced}));
}

// The parts form a chain of stored PINs: 5827 at first, 0012 after the first save, then 5827
// again, which cancelling must leave alone. Moving a part changes what the next one starts from.
TEST(SettingsHub, AdminPinDialogChecksBothFieldsAndSavesTheDigitsAsTyped)
{
    SettingsRoot root(adminClub());
    ASSERT_TRUE(root.started);
    auto* hub = root.open<ApplicationSettingsScreen>(AppRoutes::applicationSettings);
    ASSERT_TRUE(hub);
    AppStore& store = root.app->store();
    ModalOverlay* overlay = root.app->overlay();
    NoticeHost* notices = root.app->notices();
    SettingsRow* pinRow = hub->row(SettingsHubRow::adminPin);

    // Fills both fields (a null text leaves a field as it opened), then
    // presses Save, or Cancel when asked.
    auto submit = [&](std::optional<QString> pin, std::optional<QString> confirm, const char* button = "saveButton") {
        QTest::mouseClick(pinRow, Qt::LeftButton);
        // The dialog opens after the click returns, and its fields cannot be looked up before
        // that. An assertion here would leave just the lambda and not the test.
        EXPECT_TRUE(QTest::qWaitFor([&] { return overlay->openCount() == 1; }, 5000));
        auto* pinField = inDialog<QLineEdit>(overlay, "adminPinField");
        auto* confirmField = inDialog<QLineEdit>(overlay, "confirmAdminPinField");
        if (pin)
            pinField->setText(*pin);
        if (confirm)
            confirmField->setText(*confirm);
        QTest::mouseClick(inDialog<QPushButton>(overlay, button), Qt::LeftButton);
    };

    // The fields open with the current PIN and take digits only.
    QTest::mouseClick(pinRow, Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(overlay->openCount(), 1);
    auto* pinField = inDialog<QLineEdit>(overlay, "adminPinField");
    EXPECT_EQ(pinField->text(), QStringLiteral("5827"));
    EXPECT_EQ(pinField->echoMode(), QLineEdit::Password);
    pinField->clear();
    // Sent key by key, so the field's filter for typed input is what is tested: "12a3-4" loses the
    // letter and the dash. The confirm field still holds 5827, which makes the mismatch for the
    // next step.
    QTest::keyClicks(pinField, QStringLiteral("12a3-4"));
    EXPECT_EQ(pinField->text(), QStringLiteral("1234"));
    QTest::qWait(30);
    ASSERT_TRUE(root.window->grab().save(settingsScreenshot(QStringLiteral("admin_pin_dialog.png"))));
    // Mismatch, then blank: the dialog stays open and nothing is saved.
    QTest::mouseClick(inDialog<QPushButton>(overlay, "saveButton"), Qt::LeftButton);
    EXPECT_EQ(overlay->openCount(), 1);
    EXPECT_EQ(supportText(inDialog<QLineEdit>(overlay, "confirmAdminPinField")), QStringLiteral("PINs must match."));
    // A mismatch is told at the confirm field alone; the PIN field stays without an error.
    EXPECT_EQ(supportText(pinField), QString());
    // Spaces cannot be typed here, so setText puts them in. Three of them must count as no PIN,
    // although the text is not empty.
    pinField->setText(QStringLiteral("   "));
    inDialog<QLineEdit>(overlay, "confirmAdminPinField")->clear();
    QTest::mouseClick(inDialog<QPushButton>(overlay, "saveButton"), Qt::LeftButton);
    EXPECT_EQ(overlay->openCount(), 1);
    EXPECT_EQ(supportText(pinField), QStringLiteral("Admin PIN is required."));
    ASSERT_TRUE(root.window->grab().save(settingsScreenshot(QStringLiteral("admin_pin_dialog_errors.png"))));
    QTest::mouseClick(inDialog<QPushButton>(overlay, "cancelButton"), Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(overlay->openCount(), 0);
    // Runs what is still queued, so a save set off by the refused attempts would show in the
    // checks that follow.
    runPending();
    EXPECT_EQ(store.settings().adminPin, QStringLiteral("5827"));
    EXPECT_EQ(notices->currentText(), QString());

    // Leading zeros are kept; the row says "Set" and the notice shows.
    submit(QStringLiteral("0012"), QStringLiteral("0012"));
    ASSERT_EVENTUALLY_EQ(notices->currentText(), QStringLiteral("Admin PIN saved."));
    // The PIN is kept as text; as a number 0012 would turn into 12.
    EXPECT_EQ(store.settings().adminPin, QStringLiteral("0012"));
    // The PIN is held in the application settings and in the device access record, and one save
    // has to reach both.
    EXPECT_EQ(store.deviceAccess().adminPin, QStringLiteral("0012"));
    ASSERT_EVENTUALLY_EQ(valueOf(hub, SettingsHubRow::adminPin), QStringLiteral("Set"));
    EXPECT_EQ(subtitleOf(hub, SettingsHubRow::adminPin), QStringLiteral("Unlocks tablet settings on scorer tablets"));
    notices->dismissCurrent();

    // Saving without typing keeps the PIN; the default again reads "Default".
    submit(std::nullopt, std::nullopt);
    ASSERT_EVENTUALLY_EQ(notices->currentText(), QStringLiteral("Admin PIN saved."));
    EXPECT_EQ(store.settings().adminPin, QStringLiteral("0012"));
    notices->dismissCurrent();
    submit(QStringLiteral("5827"), QStringLiteral("5827"));
    // "Default" depends on the PIN's value, not on whether one was ever saved, so choosing 5827
    // again brings the word back.
    ASSERT_EVENTUALLY_EQ(valueOf(hub, SettingsHubRow::adminPin), QStringLiteral("Default"));
    ASSERT_EVENTUALLY_EQ(notices->currentText(), QStringLiteral("Admin PIN saved."));

    // Cancel and Esc save nothing.
    notices->dismissCurrent();
    // The two entries match and would pass the checks, so it is the Cancel button alone that keeps
    // 4444 out of the store.
    submit(QStringLiteral("4444"), QStringLiteral("4444"), "cancelButton");
    ASSERT_EVENTUALLY_EQ(overlay->openCount(), 0);
    QTest::mouseClick(pinRow, Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(overlay->openCount(), 1);
    // Closes the dialog through the overlay and not through one of the dialog's own buttons.
    overlay->dismissTop();
    ASSERT_EVENTUALLY_EQ(overlay->openCount(), 0);
    runPending();
    EXPECT_EQ(store.settings().adminPin, QStringLiteral("5827"));
    EXPECT_EQ(notices->currentText(), QString());
}

// Both pages are taller than a tablet's window and end at their last card.
TEST(ApplicationSettings, SettingsAndAdvancedScrollToTheirEndAndNoFurther)
{
    for (const QSize size : {QSize(1280, 720), QSize(1024, 600)}) {
        SCOPED_TRACE(size.width());
        SettingsRoot root(adminClub());
        ASSERT_TRUE(root.started);
        // Resized before a page is opened, so the page is laid out for the small window from the
        // start. The short waits let the layout settle before it is measured.
        root.window->resize(size);
        QWidget* settings = root.open<ApplicationSettingsScreen>(AppRoutes::applicationSettings);
        ASSERT_TRUE(settings);
        QTest::qWait(20);
        // Zero means that no empty space can be scrolled into view below the last card.
        EXPECT_EQ(scrollPastContent(settings), 0);
        QWidget* advanced = root.open<AdvancedSettingsScreen>(AppRoutes::advanced);
        ASSERT_TRUE(advanced);
        QTest::qWait(20);
        EXPECT_EQ(scrollPastContent(advanced), 0);
    }
}
