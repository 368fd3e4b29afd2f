// Grabs every common view, the app bar variants and the page frames under
// two palettes to PNG files, for people to look at.
#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QVBoxLayout>
#include <optional>

#include "data/platform/app_environment.h"
#include "l10n/app_localizations.h"
#include "models/date_time.h"
#include "screens/shell/admin_access_sheet.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "widgets/app_background.h"
#include "widgets/app_bar.h"
#include "widgets/app_buttons.h"
#include "widgets/app_identity_panel.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/date_time_pickers.h"
#include "widgets/dialogs.h"
#include "widgets/divider.h"
#include "widgets/host_link_indicator.h"
#include "widgets/keyed_list_model.h"
#include "widgets/keyed_row_list.h"
#include "widgets/load_state_stack.h"
#include "widgets/modal_overlay.h"
#include "widgets/page_surface.h"
#include "widgets/pin_dialog.h"
#include "widgets/qr_image.h"
#include "widgets/reorderable_list.h"
#include "widgets/segmented_control.h"
#include "widgets/server_icons.h"

using namespace velmora;

namespace {

// Every picture shows the same time.
WallClock galleryClock()
{
    return WallClock([] { return DateTime::local(2026, 12, 13, 16, 38); });
}

// Puts ready-made widgets side by side in a new container. Adding them to its layout makes the
// container their parent, so they are deleted with it and a caller must not use one widget in two
// rows.
QWidget* row(const QList<QWidget*>& widgets)
{
    auto* w = new QWidget;
    auto* layout = new QHBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (QWidget* child : widgets)
        layout->addWidget(child);
    // The stretch takes up the spare width, so the widgets stay together at the left instead of
    // being spread over the row.
    layout->addStretch(1);
    return w;
}

// Builds an indicator whose link state and address lookup are both canned, so the picture does not
// depend on a real host or on this machine's network. The lambdas capture by value because the
// indicator keeps using them after this function returns.
QWidget* linkIndicator(HostLinkState state, bool network)
{
    auto* indicator = new HostLinkIndicator(
        AppL10n::l10n(), [state] { return std::optional<HostLinkState>(state); }, galleryClock());
    // The captured flag lives in the lambda object, not in the coroutine's frame. A QCoro task
    // starts at once and the flag is read without a co_await before it, so the lambda need not
    // outlive the call. Awaiting something first would change that.
    indicator->setAddressLookup([network]() -> QCoro::Task<QStringList> {
        co_return network ? QStringList{QStringLiteral("192.168.1.30")} : QStringList{};
    });
    return indicator;
}

// Builds one tall page from samples of the common widgets: app bar on top, a body of cards in the
// middle, footer at the bottom. Everything ends up as a descendant of the page, so deleting the
// page frees it all.
QWidget* commonViewsPage()
{
    auto* page = new AppBackground;
    auto* column = new QVBoxLayout(page);
    // Without margins or spacing the app bar and the footer reach the page's edges and touch the
    // body.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppAppBar(AppL10n::l10n(), QStringLiteral("Common views"), std::nullopt, {}, galleryClock()));

    auto* details = new QWidget;
    auto* detailColumn = new QVBoxLayout(details);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    detailColumn->addWidget(new LabelValueRow(QStringLiteral("Device ID"), QStringLiteral("tablet-17")));
    detailColumn->addWidget(new LabelValueRow(QStringLiteral("Lanes"), QStringLiteral("Lanes 3-4")));
    // Left empty so that the placeholder text is what the picture shows.
    auto* field = new QLineEdit;
    field->setPlaceholderText(QStringLiteral("Admin PIN"));
    detailColumn->addWidget(field);
    auto* tabs = new QTabBar;
    tabs->addTab(QStringLiteral("Standings"));
    tabs->addTab(QStringLiteral("Leaders"));
    detailColumn->addWidget(tabs);

    // Widgets that need a setter after construction are made up here; the rest are created in
    // place inside the rows below.
    auto* disabled = new AppButton(QStringLiteral("Disabled"), AppButton::Kind::elevated);
    disabled->setEnabled(false);
    auto* disabledOutlined = new AppButton(QStringLiteral("Disabled"), AppButton::Kind::outlined);
    disabledOutlined->setEnabled(false);
    auto* chip = new AppChip(QStringLiteral("Selected chip"));
    chip->setChecked(true);
    auto* on = new AppSwitch;
    on->setChecked(true);
    auto* iconButton =
        new AppIconButton(MaterialIcon::adminPanelSettings, QStringLiteral("Tablet settings (admin PIN)"));
    // One instant serves every indicator, so "last heard" equals the current time of the fixed
    // clock.
    const DateTime t = galleryClock().now();
    auto* controls = new QWidget;
    auto* controlColumn = new QVBoxLayout(controls);
    controlColumn->setContentsMargins(0, 0, 0, 0);
    controlColumn->addWidget(row(
        {new AppButton(QStringLiteral("Elevated")), new AppButton(QStringLiteral("Filled"), AppButton::Kind::filled),
         new AppButton(QStringLiteral("Outlined"), AppButton::Kind::outlined), disabled, disabledOutlined}));
    // The indicators cover four cases: linked and heard from just now, unlinked with no known
    // start, unlinked for a while, and linked with no network address. The third subtracts
    // 60,000,000 microseconds, one minute, from 16:38, so its link was lost at 16:37.
    controlColumn->addWidget(row(
        {iconButton, chip, new AppChip(QStringLiteral("Chip")), on, new AppSwitch,
         new BadgedServer(argbColor(0xFF2E9E5B), MaterialIcon::checkCircle), new StruckServer(argbColor(0xFFE5534B)),
         linkIndicator({.linked = true, .lastHeard = t}, true), linkIndicator({.linked = false}, true),
         linkIndicator({.linked = false,
                        .unlinkedSince = DateTime::fromMicrosecondsSinceEpoch(t.microsecondsSinceEpoch() - 60000000)},
                       true),
         linkIndicator({.linked = true, .lastHeard = t}, false)}));
    auto* busy = new AppButton(QStringLiteral("Checking..."), AppButton::Kind::text);
    busy->setBusy(true);
    auto* textIcon = new AppButton(QStringLiteral("Skip intro"), AppButton::Kind::text);
    textIcon->setLeadingIcon(MaterialIcon::arrowForward);
    auto* tonalIcon = new AppButton(QStringLiteral("Add this device"), AppButton::Kind::tonal);
    tonalIcon->setLeadingIcon(MaterialIcon::qrCodeScanner);
    auto* disabledTonal = new AppButton(QStringLiteral("Disabled"), AppButton::Kind::tonal);
    disabledTonal->setEnabled(false);
    controlColumn->addWidget(
        row({new AppButton(QStringLiteral("Tonal"), AppButton::Kind::tonal), tonalIcon, disabledTonal,
             new AppButton(QStringLiteral("Text"), AppButton::Kind::text), textIcon, busy}));
    controlColumn->addWidget(new Divider);
    controlColumn->addWidget(row({makeOutcomeChip(QStringLiteral("X"), {}), makeOutcomeChip(QStringLiteral("R9"), {}),
                                  makeOutcomeChip(QStringLiteral("S12"), {})}));

    auto* body = new PageBody({
        new SectionCard(QStringLiteral("Section card"), details, QStringLiteral("With a subtitle and an action"),
                        new AppButton(QStringLiteral("Edit"), AppButton::Kind::outlined)),
        new SectionCard(QStringLiteral("Controls"), controls),
        new SummaryCard(QStringLiteral("Lanes 1-2"), QStringLiteral("Ready to score"), MaterialIcon::sportsScore,
                        QStringLiteral("Scorekeeper access enabled")),
        new EmptyState(QStringLiteral("No matches yet. Start a match to see it here."),
                       new AppButton(QStringLiteral("New Match"), AppButton::Kind::filled)),
        new SettingTile(QStringLiteral("Device Settings"), MaterialIcon::settings,
                        QStringLiteral("Lanes, ports and PIN"), {}),
        new SettingTile(QStringLiteral("History"), MaterialIcon::history, std::nullopt, {}),
        new AppIdentityPanel(AppL10n::l10n(), QStringLiteral("Version 1.0.0+1"),
                             new AppButton(QStringLiteral("Check for updates"), AppButton::Kind::outlined),
                             galleryClock()),
    });
    // Stretch 1 gives the body all the height that the app bar and footer leave, which keeps the
    // footer at the bottom edge.
    column->addWidget(body, 1);
    column->addWidget(new AppPoweredByFooter(AppL10n::l10n()));
    return page;
}

// A regular page in the frame, as an admin device or a scorer tablet shows it.
AppScaffold* scaffoldPage(bool tablet, bool unlocked)
{
    auto* body = new PageBody({
        new SectionCard(QStringLiteral("Tonight"),
                        new LabelValueRow(QStringLiteral("League"), QStringLiteral("Tuesday Mixed"))),
        new EmptyState(QStringLiteral("No completed matches yet.")),
    });
    QList<QWidget*> actions;
    // Only the scorer tablet's page gets the link indicator; the admin page keeps an empty action
    // list.
    if (tablet)
        actions << linkIndicator({.linked = true, .lastHeard = galleryClock().now()}, true);
    // The context stores the address of the localizations object, not a copy, so that object must
    // outlive the page. Designated initializers have to follow the order in which the members are
    // declared.
    auto* page = new AppScaffold({.context = ViewContext{.texts = &AppL10n::l10n()},
                                  .title = QStringLiteral("History"),
                                  .section = AppSection::history,
                                  .body = body,
                                  .actions = actions,
                                  .showNavigation = true,
                                  .clock = galleryClock()});
    // The facts are applied before the page is returned, so callers can resize, show and grab it
    // without a further step. The gallery uses three combinations: an admin device, an unlocked
    // tablet, and a locked tablet behind the PIN dialog.
    page->applyFacts(
        {.clubName = QStringLiteral("Riverside Lanes"), .scorerTablet = tablet, .kioskUnlocked = unlocked});
    return page;
}

// Builds the second page of samples: the controls that hold lists or switch between states. Each
// is filled by hand with fixed content, then placed in a titled card.
QWidget* sharedControlsPage()
{
    auto* page = new AppBackground;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(
        new AppAppBar(AppL10n::l10n(), QStringLiteral("Shared controls"), std::nullopt, {}, galleryClock()));

    auto* segments =
        new SegmentedControl({QStringLiteral("Standings"), QStringLiteral("Leaders"), QStringLiteral("Schedule")}, 1);
    auto* order = new ReorderableList;
    for (const char* name : {"Ann Baker", "Bob Chan", "Cy Dunn"})
        order->addRow(new LabelValueRow(QString::fromLatin1(name), QStringLiteral("avg 412")));
    auto* keyed = new KeyedRowList;
    // The list gets its items, a function for the key, one that creates a row and one that fills
    // it. The created row is blank: all text is set in the filling function, so a row's content
    // has a single source.
    keyed->setRows(
        QStringList{QStringLiteral("Abe Tablet"), QStringLiteral("Lane 5 Tablet")}, [](const QString& k) { return k; },
        [](const QString&) { return new LabelValueRow(QString(), QString()); },
        [](QWidget* w, const QString& k) {
            // The cast is unchecked and relies on the creating function above returning a
            // LabelValueRow. Change the two together.
            auto* r = static_cast<LabelValueRow*>(w);
            r->labelText()->setText(k);
            r->setValue(QStringLiteral("Connected"));
        });
    // Rows of this list are painted by a function and are not widgets, so the function must draw
    // the background, the colour and the text itself.
    auto* history = new PaintedListView(36, [](QPainter& p, const QStyleOptionViewItem& o, const QVariant& v) {
        // The selection background has to be filled before the text is drawn, or it would cover
        // it.
        if (o.state & QStyle::State_Selected)
            p.fillRect(o.rect, appTheme().role(&MaterialScheme::secondaryContainer));
        // Colours are looked up while painting, so the rows follow the palette in use at that
        // moment.
        p.setPen(appTheme().role(&MaterialScheme::onSurface));
        p.drawText(o.rect.adjusted(12, 0, -12, 0), Qt::AlignVCenter, v.toString());
    });
    QList<KeyedListModel::Row> rows;
    // Each row is keyed by its number as text, "1" to "40", and shows the same number in its
    // title.
    for (int i = 1; i <= 40; ++i)
        rows << KeyedListModel::Row{QString::number(i),
                                    QStringLiteral("Match %1: Pin Pals 1,204 - Gutter Gang 1,187").arg(i)};
    history->keyedModel()->setRows(rows);
    // Rows count from 0, so this picks "Match 2", which brings the painter's selected branch into
    // the picture. It has to come after setRows: an empty model has no valid index to give.
    history->setCurrentIndex(history->keyedModel()->index(1));
    history->setFixedHeight(150);
    auto* states = new LoadStateStack(new QLabel(QStringLiteral("content")), QStringLiteral("No bowlers yet."),
                                      new AppButton(QStringLiteral("Add Bowler"), AppButton::Kind::tonal));
    // Switches from the content label to the empty message with its button, so the word "content"
    // is not what the picture shows.
    states->showEmpty();
    auto* body = new PageBody({
        new SectionCard(QStringLiteral("Segmented control"), segments),
        new SectionCard(QStringLiteral("Reorderable list"), order),
        new SectionCard(QStringLiteral("Keyed rows"), keyed),
        new SectionCard(QStringLiteral("Long list (painted rows)"), history),
        new SectionCard(QStringLiteral("Empty state in a load stack"), states),
        new SectionCard(QStringLiteral("QR image"), new QrImageView(QByteArrayLiteral("VELMORA-SETUP:4F7Q-K2PL"), 180)),
    });
    column->addWidget(body, 1);
    return page;
}

// A dialog over a plain page: opens it, grabs the window, dismisses it.
template<typename Open>
void saveDialog(const QString& path, Open open)
{
    // The function is a template because each dialog returns a task with its own result type. It
    // makes a fresh page each time, so no dialog leaves traces in the next picture.
    auto* page = scaffoldPage(false, false);
    page->resize(1100, 720);
    page->show();
    // As a child of the page the overlay is deleted with it, so it needs no delete of its own.
    auto* overlay = new ModalOverlay(page);
    // The coroutine runs until it waits for an answer and then returns here with the dialog open.
    // The task is held but not awaited, since nobody will answer.
    auto task = open(overlay);
    // Lets the pending layout and paint events run, so that the grab sees the finished dialog.
    QApplication::processEvents();
    page->grab().save(path);
    // Dismissing stands in for the user's answer and lets the waiting coroutine end. That has to
    // happen before the page is deleted, because the task itself lives on until this function
    // returns.
    overlay->dismissTop();
    QApplication::processEvents();
    delete page;
}

// Takes ownership: the widget is deleted after its picture is written, so callers pass a newly
// built one and must not touch it afterwards.
void save(QWidget* widget, const QSize& size, const QString& path)
{
    // The size is set before showing, so the first layout is already made for the final picture.
    widget->resize(size);
    widget->show();
    QApplication::processEvents();
    // No format is given, so Qt picks it from the file name's suffix, here .png.
    widget->grab().save(path);
    delete widget;
}

} // namespace

// Sets up the application and the output folder, then writes the same set of pictures once for
// each palette. Widgets are built, grabbed and deleted one after another, so none built for one
// palette is left when the next is chosen.
int main(int argc, char** argv)
{
    // Qt reads this variable while QApplication is constructed, so it has to be set earlier. A
    // platform already chosen in the environment is kept; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The first argument names the output folder; without one it is "gallery" under the working
    // directory.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery");
    // Saving a picture does not create folders. mkpath also makes missing parents and accepts a
    // folder that already exists.
    QDir().mkpath(out);

    // The palette id ends each file name, so the second round writes common_views_classic.png
    // beside common_views_blue_gold.png instead of over it.
    for (const char* paletteId : {"blue_gold", "classic"}) {
        const QString palette = QString::fromLatin1(paletteId);
        // Must come before the widgets of this round are built, so that they are created under the
        // right palette.
        ThemeHost::instance().usePalette(palette);
        save(commonViewsPage(), QSize(1280, 2000), out + QStringLiteral("/common_views_%1.png").arg(palette));
        // Three bars in one picture: one with a club name and an action, one with a back button,
        // and one with a very long club name to show how it is fitted in.
        auto* bars = new QWidget;
        auto* barColumn = new QVBoxLayout(bars);
        barColumn->setSpacing(8);
        barColumn->addWidget(new AppAppBar(
            AppL10n::l10n(), QStringLiteral("History"), QStringLiteral("Riverside Lanes"),
            {new AppIconButton(MaterialIcon::lockOpen, QStringLiteral("Lock tablet settings"))}, galleryClock()));
        auto* back = new AppAppBar(AppL10n::l10n(), QStringLiteral("Match Summary"), std::nullopt, {}, galleryClock());
        back->setCanGoBack(true);
        barColumn->addWidget(back);
        barColumn->addWidget(new AppAppBar(
            AppL10n::l10n(), QStringLiteral("Setup"),
            QStringLiteral("The Grand Riverside Bowling and Social Club of Upper Lakeview"), {}, galleryClock()));
        save(bars, QSize(1000, 360), out + QStringLiteral("/app_bars_%1.png").arg(palette));
        // The same kind of bar at 480 pixels, less than half the width above, to show how it copes
        // with little room.
        save(new AppAppBar(AppL10n::l10n(), QStringLiteral("History"), QStringLiteral("Riverside Lanes"), {},
                           galleryClock()),
             QSize(480, 98), out + QStringLiteral("/app_bar_narrow_%1.png").arg(palette));
        save(scaffoldPage(false, false), QSize(1280, 720), out + QStringLiteral("/scaffold_admin_%1.png").arg(palette));
        save(scaffoldPage(true, true), QSize(1280, 720), out + QStringLiteral("/scaffold_tablet_%1.png").arg(palette));
        {
            // The admin PIN dialog over a tablet page.
            AppScaffold* page = scaffoldPage(true, false);
            // Done by hand and not through saveDialog, which places its dialogs over an admin
            // page; this one belongs over a locked tablet.
            page->resize(1280, 720);
            page->show();
            auto* overlay = new ModalOverlay(page); // the page owns it
            // The dialog gets a pointer to the store, so the store must live longer. Locals are
            // destroyed in reverse order, so declaring it before the task ensures that.
            AppStore store(AppEnvironment::fromProcess());
            QCoro::Task<std::optional<QString>> answer =
                askAdminPin(overlay, &store,
                            {.title = QStringLiteral("Tablet settings"),
                             .prompt = QStringLiteral("Enter the admin PIN to change this tablet's settings."),
                             .fieldLabel = QStringLiteral("Admin PIN"),
                             .confirmLabel = QStringLiteral("Unlock"),
                             .cancelLabel = QStringLiteral("Cancel")});
            QApplication::processEvents();
            page->grab().save(out + QStringLiteral("/admin_pin_dialog_%1.png").arg(palette));
            // Closes the dialog without a PIN. The result is not read, since only the picture
            // matters.
            overlay->dismissTop();
            QApplication::processEvents();
            delete page;
        }
        save(sharedControlsPage(), QSize(1100, 1500), out + QStringLiteral("/shared_controls_%1.png").arg(palette));
        saveDialog(out + QStringLiteral("/confirm_dialog_%1.png").arg(palette), [](ModalOverlay* o) {
            return confirm(
                o, {.title = QStringLiteral("Delete league?"),
                    .message = QStringLiteral("Tuesday Mixed, its teams' standings and its schedule are removed."),
                    .confirmLabel = QStringLiteral("Delete"),
                    .cancelLabel = QStringLiteral("Cancel")});
        });
        saveDialog(out + QStringLiteral("/choose_dialog_%1.png").arg(palette), [](ModalOverlay* o) {
            return choose(o, {.title = QStringLiteral("Lane pair"),
                              .choices = {{QStringLiteral("Lanes 1-2"), {}},
                                          {QStringLiteral("Lanes 3-4"), QStringLiteral("Abe Tablet")},
                                          {QStringLiteral("Lanes 5-6"), {}}},
                              .current = 1,
                              .cancelLabel = QStringLiteral("Cancel"),
                              .width = 360});
        });
        // Only Tuesdays can be picked, so the picture shows both selectable and blocked days. The
        // first, last and initial dates are all Tuesdays themselves; keep that when changing them,
        // so that the dialog opens on a day it allows.
        saveDialog(out + QStringLiteral("/date_picker_%1.png").arg(palette), [](ModalOverlay* o) {
            return pickDate(o, {.first = QDate(2026, 12, 1),
                                .last = QDate(2027, 3, 30),
                                .initial = QDate(2026, 12, 15),
                                .selectable = [](QDate d) { return d.dayOfWeek() == Qt::Tuesday; },
                                .title = QStringLiteral("League night"),
                                .confirmLabel = QStringLiteral("OK"),
                                .cancelLabel = QStringLiteral("Cancel")});
        });
        // The initial 19:30 lies on the 30-minute step, so the time shown is one the picker itself
        // offers.
        saveDialog(out + QStringLiteral("/time_picker_%1.png").arg(palette), [](ModalOverlay* o) {
            return pickTime(o, {.initial = QTime(19, 30),
                                .minuteStep = 30,
                                .title = QStringLiteral("Opens at"),
                                .confirmLabel = QStringLiteral("OK"),
                                .cancelLabel = QStringLiteral("Cancel")});
        });
        {
            // The lambda below captures the store by reference. That holds because saveDialog
            // opens and dismisses the dialog before it returns, while the store lives to the end
            // of this block.
            AppStore store(AppEnvironment::fromProcess());
            saveDialog(out + QStringLiteral("/pin_dialog_%1.png").arg(palette), [&store](ModalOverlay* o) {
                return askAdminPin(o, &store,
                                   {.title = QStringLiteral("Admin PIN"),
                                    .prompt = QStringLiteral("Enter the admin PIN to edit the club."),
                                    .fieldLabel = QStringLiteral("Admin PIN"),
                                    .wrongPin = QStringLiteral("PIN did not match."),
                                    .confirmLabel = QStringLiteral("Unlock"),
                                    .cancelLabel = QStringLiteral("Cancel")});
            });
        }
        // The panel, the surface and the scaffold are nested as they are created, so deleting the
        // scaffold in save frees all three.
        save(new AppEmptyScaffold(
                 AppL10n::l10n(),
                 new AppSurface(new AppIdentityPanel(AppL10n::l10n(), QStringLiteral("Version 1.0.0+1")),
                                {.insets = QMargins(16, 16, 16, 16),
                                 .margin = QMargins(40, 40, 40, 40),
                                 .maxWidth = 1160,
                                 .opacity = 0.96})),
             QSize(1280, 720), out + QStringLiteral("/empty_scaffold_%1.png").arg(palette));
    }
    return 0;
}
