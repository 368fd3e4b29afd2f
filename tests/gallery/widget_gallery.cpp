// Grabs every common view, the app bar variants and the page frames under
// two palettes to PNG files, for people to look at.
#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTabBar>
#include <QVBoxLayout>

#include "models/date_time.h"
#include "screens/shell/admin_access_sheet.h"
#include "theme/theme_host.h"
#include "widgets/app_background.h"
#include "widgets/app_bar.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/common_views.h"
#include "widgets/host_link_indicator.h"
#include "widgets/modal_overlay.h"

using namespace velmora;

namespace {

QWidget* row(const QList<QWidget*>& widgets)
{
    auto* w = new QWidget;
    auto* layout = new QHBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (QWidget* child : widgets)
        layout->addWidget(child);
    layout->addStretch(1);
    return w;
}

QWidget* linkIndicator(HostLinkState state, bool network)
{
    auto* indicator = new HostLinkIndicator([state] { return std::optional<HostLinkState>(state); });
    indicator->setAddressLookup([network]() -> QCoro::Task<QStringList> {
        co_return network ? QStringList{QStringLiteral("192.168.1.30")} : QStringList{};
    });
    return indicator;
}

QWidget* commonViewsPage()
{
    auto* page = new AppBackground;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppAppBar(QStringLiteral("Common views")));

    auto* details = new QWidget;
    auto* detailColumn = new QVBoxLayout(details);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    detailColumn->addWidget(new LabelValueRow(QStringLiteral("Device ID"), QStringLiteral("tablet-17")));
    detailColumn->addWidget(new LabelValueRow(QStringLiteral("Lanes"), QStringLiteral("Lanes 3-4")));
    auto* field = new QLineEdit;
    field->setPlaceholderText(QStringLiteral("Admin PIN"));
    detailColumn->addWidget(field);
    auto* tabs = new QTabBar;
    tabs->addTab(QStringLiteral("Standings"));
    tabs->addTab(QStringLiteral("Leaders"));
    detailColumn->addWidget(tabs);

    auto* disabled = new AppButton(QStringLiteral("Disabled"), AppButton::Kind::elevated);
    disabled->setEnabled(false);
    auto* disabledOutlined = new AppButton(QStringLiteral("Disabled"), AppButton::Kind::outlined);
    disabledOutlined->setEnabled(false);
    auto* chip = new AppChip(QStringLiteral("Selected chip"));
    chip->setChecked(true);
    auto* on = new AppSwitch;
    on->setChecked(true);
    auto* iconButton = new AppIconButton(MaterialIcon::adminPanelSettings, QStringLiteral("Tablet settings (admin PIN)"));
    const DateTime t = now();
    auto* controls = new QWidget;
    auto* controlColumn = new QVBoxLayout(controls);
    controlColumn->setContentsMargins(0, 0, 0, 0);
    controlColumn->addWidget(row({new AppButton(QStringLiteral("Elevated")), new AppButton(QStringLiteral("Filled"), AppButton::Kind::filled),
                                  new AppButton(QStringLiteral("Outlined"), AppButton::Kind::outlined), disabled, disabledOutlined}));
    controlColumn->addWidget(row({iconButton, chip, new AppChip(QStringLiteral("Chip")), on, new AppSwitch,
                                  new BadgedServer(argbColor(0xFF2E9E5B), MaterialIcon::checkCircle),
                                  new StruckServer(argbColor(0xFFE5534B)),
                                  linkIndicator({.linked = true, .lastHeard = t}, true),
                                  linkIndicator({.linked = false}, true),
                                  linkIndicator({.linked = false, .unlinkedSince = DateTime::fromMicrosecondsSinceEpoch(t.microsecondsSinceEpoch() - 60000000)}, true),
                                  linkIndicator({.linked = true, .lastHeard = t}, false)}));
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
        new SettingTile(QStringLiteral("Device Settings"), MaterialIcon::settings, QStringLiteral("Lanes, ports and PIN"), {}),
        new SettingTile(QStringLiteral("History"), MaterialIcon::history, std::nullopt, {}),
        new AppIdentityPanel(QStringLiteral("Version 1.0.0+1"), new AppButton(QStringLiteral("Check for updates"), AppButton::Kind::outlined)),
    });
    column->addWidget(body, 1);
    column->addWidget(new AppPoweredByFooter);
    return page;
}

// A regular page in the frame, as an admin device or a scorer tablet shows it.
AppScaffold* scaffoldPage(bool tablet, bool unlocked)
{
    auto* body = new PageBody({
        new SectionCard(QStringLiteral("Tonight"), new LabelValueRow(QStringLiteral("League"), QStringLiteral("Tuesday Mixed"))),
        new EmptyState(QStringLiteral("No completed matches yet.")),
    });
    QList<QWidget*> actions;
    if (tablet)
        actions << linkIndicator({.linked = true, .lastHeard = now()}, true);
    auto* page = new AppScaffold({.title = QStringLiteral("History"), .section = AppSection::history, .body = body,
                                  .actions = actions, .showNavigation = true});
    page->applyFacts({.clubName = QStringLiteral("Riverside Lanes"), .scorerTablet = tablet, .kioskUnlocked = unlocked});
    return page;
}

void save(QWidget* widget, const QSize& size, const QString& path)
{
    widget->resize(size);
    widget->show();
    QApplication::processEvents();
    widget->grab().save(path);
    delete widget;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery");
    QDir().mkpath(out);
    setClock([] { return DateTime::local(2026, 12, 13, 16, 38); });

    for (const char* paletteId : {"blue_gold", "classic"}) {
        const QString palette = QString::fromLatin1(paletteId);
        ThemeHost::instance().usePalette(palette);
        save(commonViewsPage(), QSize(1280, 2000), out + QStringLiteral("/common_views_%1.png").arg(palette));
        auto* bars = new QWidget;
        auto* barColumn = new QVBoxLayout(bars);
        barColumn->setSpacing(8);
        barColumn->addWidget(new AppAppBar(QStringLiteral("History"), QStringLiteral("Riverside Lanes"),
                                           {new AppIconButton(MaterialIcon::lockOpen, QStringLiteral("Lock tablet settings"))}));
        auto* back = new AppAppBar(QStringLiteral("Match Summary"));
        back->setCanGoBack(true);
        barColumn->addWidget(back);
        barColumn->addWidget(new AppAppBar(QStringLiteral("Setup"), QStringLiteral("The Grand Riverside Bowling and Social Club of Upper Lakeview")));
        save(bars, QSize(1000, 360), out + QStringLiteral("/app_bars_%1.png").arg(palette));
        save(new AppAppBar(QStringLiteral("History"), QStringLiteral("Riverside Lanes")), QSize(480, 98),
             out + QStringLiteral("/app_bar_narrow_%1.png").arg(palette));
        save(scaffoldPage(false, false), QSize(1280, 720), out + QStringLiteral("/scaffold_admin_%1.png").arg(palette));
        save(scaffoldPage(true, true), QSize(1280, 720), out + QStringLiteral("/scaffold_tablet_%1.png").arg(palette));
        {
            // The admin PIN dialog over a tablet page.
            AppScaffold* page = scaffoldPage(true, false);
            page->resize(1280, 720);
            page->show();
            auto* overlay = new ModalOverlay(page); // the page owns it
            QCoro::Task<QVariant> answer = overlay->show(new AdminPinDialog(ViewContext{}, std::make_shared<QString>()));
            QApplication::processEvents();
            page->grab().save(out + QStringLiteral("/admin_pin_dialog_%1.png").arg(palette));
            overlay->dismissTop();
            QApplication::processEvents();
            delete page;
        }
        save(new AppEmptyScaffold(new AppSurface(new AppIdentityPanel(QStringLiteral("Version 1.0.0+1")),
                                                 {.insets = QMargins(16, 16, 16, 16), .margin = QMargins(40, 40, 40, 40),
                                                  .maxWidth = 1160, .opacity = 0.96})),
             QSize(1280, 720), out + QStringLiteral("/empty_scaffold_%1.png").arg(palette));
    }
    return 0;
}
