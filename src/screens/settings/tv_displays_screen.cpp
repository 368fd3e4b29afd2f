/*
 * Shows the lane TV settings and saves each one as the user changes it. The constructor builds the
 * controls from a view read from the store, and build and apply later bring them back in line with
 * it. The theme belongs to the branding settings, the ads switch to the ad settings and the other
 * controls to the application settings, so there are three save paths. Each changes its own field
 * and leaves the rest of its group as stored.
 */
#include "screens/settings/tv_displays_screen.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>
#include <functional>

#include "l10n/branding_texts.h"
#include "l10n/settings_texts.h"
#include "l10n/shell_texts.h"
#include "models/branding_models.h"
#include "models/errors.h"
#include "screens/settings/settings_changes.h"
#include "screens/shell/app_routes.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/route_navigation.h"
#include "state/app_store.h"
#include "state/store_errors.h"
#include "theme/theme_host.h"
#include "widgets/app_scaffold.h"
#include "widgets/branding/branding_views.h"
#include "widgets/cards.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"
#include "widgets/page_surface.h"
#include "widgets/settings_rows.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"
#include "widgets/wheel_guard.h"

namespace velmora {

TvDisplaysView TvDisplaysView::build(const AppStore& store)
{
    const ApplicationSettings& settings = store.settings();
    // The stored theme id goes through getTvThemeById, so the selector gets the id of the theme
    // that lookup returns rather than the raw stored text.
    return {.themeId = getTvThemeById(store.branding().tvDisplayThemeId).id,
            .showWaitingScreen = settings.showIdleLaneDisplayStates,
            .useBackgroundImage = settings.preferBannerForIdleLaneDisplays,
            .returnToWaiting = settings.autoCloseFinalResults,
            .holdMinutes = settings.finalResultHoldMinutes,
            .adsEnabled = store.tvAdSettings().enabled,
            .adSeconds = store.tvAdSettings().defaultSeconds};
}

QList<int> TvDisplaysScreen::holdMinuteChoices()
{
    QList<int> minutes;
    // Both ends are included: 5, 10 and so on up to 60, twelve choices in all.
    for (int m = 5; m <= 60; m += 5)
        minutes << m;
    return minutes;
}

TvDisplaysScreen::TvDisplaysScreen(const ViewContext& context, QWidget* parent) : ViewScreen(context, parent)
{
    setObjectName(QStringLiteral("tvDisplaysScreen"));
    const auto& shell = l10n().table<ShellTexts>();
    // The controls take their starting values as constructor arguments, so a view is needed before
    // the first apply. The parameter hides the context() method, hence this->context().
    const TvDisplaysView view = TvDisplaysView::build(AppScope::read(this->context()));

    m_themes = new TvThemeSelector(
        l10n().table<BrandingTexts>(), tvDisplayThemeOptions(), view.themeId, [this](const QString& id) {
            run(QStringLiteral("saveTheme"), saveTheme(id), Failure::notice(texts().tvThemeSaveFailed(QString())));
        });

    // Adapts a one-field change into a switch callback, so each switch below names just the
    // application setting it writes.
    auto setting = [this](std::function<void(ApplicationSettings&, bool)> change) {
        return settingSwitch(this, std::move(change));
    };
    m_waiting =
        new SettingsSwitchRow(texts().showWaitingScreen(), texts().showWaitingScreenSubtitle(), view.showWaitingScreen,
                              setting([](ApplicationSettings& s, bool v) { s.showIdleLaneDisplayStates = v; }));
    m_waiting->setObjectName(QStringLiteral("showWaitingScreenRow"));
    m_banner = new SettingsSwitchRow(
        texts().useBackgroundImage(), texts().useBackgroundImageSubtitle(), view.useBackgroundImage,
        setting([](ApplicationSettings& s, bool v) { s.preferBannerForIdleLaneDisplays = v; }));
    m_banner->setObjectName(QStringLiteral("useBackgroundImageRow"));
    // The subtitle starts empty because it depends on the switch; apply fills it in.
    m_autoReturn = new SettingsSwitchRow(texts().returnToWaiting(), QString(), view.returnToWaiting,
                                         setting([](ApplicationSettings& s, bool v) { s.autoCloseFinalResults = v; }));
    m_autoReturn->setObjectName(QStringLiteral("returnToWaitingRow"));

    m_hold = new QComboBox;
    // A QComboBox steps through its items on the wheel and emits activated for each step, which
    // here would save a new hold time while the user meant to scroll the page.
    takeWheelOnlyWhenFocused(m_hold);
    m_hold->setObjectName(QStringLiteral("finalResultHoldMinutes"));
    // Each item carries its minutes as data, so saving and selecting go by the number and not by
    // the translated label.
    for (int minutes : holdMinuteChoices())
        m_hold->addItem(texts().holdMinutesLabel(minutes), minutes);
    m_hold->setStyleSheet(QStringLiteral("QComboBox { border: none; background: transparent; }"));
    m_holdRow = new SettingsRow({.icon = MaterialIcon::timer,
                                 .title = texts().showFinalResultFor(),
                                 .subtitle = texts().showFinalResultForSubtitle(),
                                 .trailing = m_hold,
                                 .onTap = [this] { m_hold->showPopup(); }});
    m_holdRow->setObjectName(QStringLiteral("showFinalResultForRow"));
    // activated comes only from the user, unlike currentIndexChanged, so the setCurrentIndex call
    // in apply does not start another save. Picking index 2 reads 15 from the item data and saves
    // that.
    connect(m_hold, &QComboBox::activated, this, [this](int index) {
        const int minutes = m_hold->itemData(index).toInt();
        saveSettingFor(this, [minutes](ApplicationSettings& s) { s.finalResultHoldMinutes = minutes; });
    });

    // The enabled flag is part of TvAdSettings, not ApplicationSettings, so this switch cannot use
    // the setting helper and has its own coroutine.
    m_ads = new SettingsSwitchRow(texts().playAdsOnTvs(), texts().playAdsOnTvsSubtitle(), view.adsEnabled,
                                  [this](bool value) {
                                      run(QStringLiteral("saveAdsEnabled"), saveAdsEnabled(value),
                                          Failure::notice(texts().settingSaveFailed(QString())));
                                  });
    m_ads->setObjectName(QStringLiteral("playAdsRow"));
    // The seconds shown here are only a summary of the default; the row itself opens the ads page,
    // where they are edited.
    m_manageAds = new SettingsRow({.icon = MaterialIcon::campaign,
                                   .title = texts().manageAds(),
                                   .subtitle = texts().manageAdsSubtitle(),
                                   .value = texts().adSecondsEach(view.adSeconds),
                                   .onTap = [this] { pushRoute(this->context(), AppRoutes::tvAds); }});
    m_manageAds->setObjectName(QStringLiteral("manageAdsRow"));

    m_footer = new QLabel(texts().tvSettingsFooter());
    m_footer->setObjectName(QStringLiteral("tvSettingsFooter"));
    m_footer->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppScaffold(
        {.context = context,
         .title = shell.tvDisplaysTitle(),
         .section = AppSection::settings,
         .body = new PageBody({new SectionCard(texts().tvThemeTitle(), m_themes, texts().tvThemeSubtitle()),
                               new SettingsGroup(texts().lanesWithNoMatch(), {m_waiting, m_banner}),
                               new SettingsGroup(texts().finishedMatches(), {m_autoReturn, m_holdRow}),
                               new SettingsGroup(shell.advertisementsTitle(), {m_ads, m_manageAds}), m_footer}),
         .showNavigation = true}));
    // The theme is looked up inside the callback, so each run styles the footer with the colours
    // current at that moment.
    followTheme(this, [this] {
        const AppTheme& t = appTheme();
        applyTextStyle(m_footer, t.text.bodySmall.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
    });
}

TvDisplaysView TvDisplaysScreen::build()
{
    return TvDisplaysView::build(AppScope::read(context()));
}

void TvDisplaysScreen::apply(const TvDisplaysView*, const TvDisplaysView& view)
{
    // Every control is set whole: after a user's change the stored values
    // are shown again (showStoredValues), kept or not.
    m_themes->setSelectedId(view.themeId);
    m_waiting->setValue(view.showWaitingScreen);
    m_banner->setValue(view.useBackgroundImage);
    m_autoReturn->setValue(view.returnToWaiting);
    m_autoReturn->setSubtitle(view.returnToWaiting ? texts().returnToWaitingOnSubtitle()
                                                   : texts().returnToWaitingOffSubtitle());
    // The hold time has no use while results do not close by themselves, so its row hides with the
    // switch off; the stored minutes are kept.
    m_holdRow->setVisible(view.returnToWaiting);
    // Looks the minutes up in the item data: 15 gives index 2. A stored value outside the choices,
    // such as 12, gives -1 and leaves the selection as it was.
    const int index = m_hold->findData(view.holdMinutes);
    if (index >= 0 && index != m_hold->currentIndex())
        m_hold->setCurrentIndex(index);
    m_ads->setValue(view.adsEnabled);
    m_manageAds->setValue(texts().adSecondsEach(view.adSeconds));
}

// The runner names a failure; the controls show the stored values either way.
QCoro::Task<> TvDisplaysScreen::saveTheme(QString themeId)
{
    AppStore& store = AppScope::read(context());
    // A full copy with one field replaced, because the store saves the branding settings as a
    // whole; the other fields go back as they were read.
    ClubBrandingSettings branding = store.branding();
    branding.tvDisplayThemeId = themeId;
    co_await saveThenShowStored(store.saveClubBrandingSettings(std::move(branding)));
}

QCoro::Task<> TvDisplaysScreen::saveAdsEnabled(bool enabled)
{
    AppStore& store = AppScope::read(context());
    // Read from the store at the time of the save, so the folder, the seconds and the image
    // settings made on the ads page are carried along.
    TvAdSettings ads = store.tvAdSettings();
    ads.enabled = enabled;
    co_await saveThenShowStored(store.saveTvAdSettings(std::move(ads)));
}

} // namespace velmora
