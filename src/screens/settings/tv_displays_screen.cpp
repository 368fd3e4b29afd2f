#include "screens/settings/tv_displays_screen.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "data/async/start_detached.h"
#include "models/branding_models.h"
#include "models/errors.h"
#include "screens/app_routes.h"
#include "screens/app_scope.h"
#include "screens/settings_changes.h"
#include "state/app_store.h"
#include "state/store_errors.h"
#include "theme/theme_host.h"
#include "widgets/app_scaffold.h"
#include "widgets/branding/branding_views.h"
#include "widgets/common_views.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"
#include "widgets/settings_rows.h"
#include "widgets/theme_follow.h"

namespace velmora {

TvDisplaysView TvDisplaysView::build(const AppStore& store)
{
    const ApplicationSettings& settings = store.settings();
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
    for (int m = 5; m <= 60; m += 5)
        minutes << m;
    return minutes;
}

TvDisplaysScreen::TvDisplaysScreen(const ViewContext& context, QWidget* parent) : ScreenBase(context, parent)
{
    setObjectName(QStringLiteral("tvDisplaysScreen"));
    const AppLocalizations& texts = l10n();
    const TvDisplaysView view = TvDisplaysView::build(AppScope::of(this));
    QPointer<TvDisplaysScreen> self = this;

    m_themes = new TvThemeSelector(tvDisplayThemeOptions(), view.themeId, [self](const QString& id) {
        if (self)
            startDetached(self->saveTheme(id), QStringLiteral("TvDisplaysScreen.saveTheme"));
    });

    auto setting = [self](std::function<void(ApplicationSettings&, bool)> change) {
        return [self, change](bool value) {
            if (self)
                startDetached(self->saveSetting([change, value](ApplicationSettings& s) { change(s, value); }),
                              QStringLiteral("TvDisplaysScreen.saveSetting"));
        };
    };
    m_waiting = new SettingsSwitchRow(texts.showWaitingScreen(), texts.showWaitingScreenSubtitle(), view.showWaitingScreen,
                                      setting([](ApplicationSettings& s, bool v) { s.showIdleLaneDisplayStates = v; }));
    m_waiting->setObjectName(QStringLiteral("showWaitingScreenRow"));
    m_banner = new SettingsSwitchRow(texts.useBackgroundImage(), texts.useBackgroundImageSubtitle(),
                                     view.useBackgroundImage,
                                     setting([](ApplicationSettings& s, bool v) { s.preferBannerForIdleLaneDisplays = v; }));
    m_banner->setObjectName(QStringLiteral("useBackgroundImageRow"));
    m_autoReturn = new SettingsSwitchRow(texts.returnToWaiting(), QString(), view.returnToWaiting,
                                         setting([](ApplicationSettings& s, bool v) { s.autoCloseFinalResults = v; }));
    m_autoReturn->setObjectName(QStringLiteral("returnToWaitingRow"));

    m_hold = new QComboBox;
    m_hold->setObjectName(QStringLiteral("finalResultHoldMinutes"));
    for (int minutes : holdMinuteChoices())
        m_hold->addItem(texts.holdMinutesLabel(minutes), minutes);
    m_hold->setStyleSheet(QStringLiteral("QComboBox { border: none; background: transparent; }"));
    m_holdRow = new SettingsRow({.icon = MaterialIcon::timer,
                                 .title = texts.showFinalResultFor(),
                                 .subtitle = texts.showFinalResultForSubtitle(),
                                 .trailing = m_hold,
                                 .onTap = [self] {
                                     if (self)
                                         self->m_hold->showPopup();
                                 }});
    m_holdRow->setObjectName(QStringLiteral("showFinalResultForRow"));
    connect(m_hold, &QComboBox::activated, this, [this](int index) {
        const int minutes = m_hold->itemData(index).toInt();
        startDetached(saveSetting([minutes](ApplicationSettings& s) { s.finalResultHoldMinutes = minutes; }),
                      QStringLiteral("TvDisplaysScreen.saveSetting"));
    });

    m_ads = new SettingsSwitchRow(texts.playAdsOnTvs(), texts.playAdsOnTvsSubtitle(), view.adsEnabled, [self](bool value) {
        if (self)
            startDetached(self->saveAdsEnabled(value), QStringLiteral("TvDisplaysScreen.saveAdsEnabled"));
    });
    m_ads->setObjectName(QStringLiteral("playAdsRow"));
    m_manageAds = new SettingsRow({.icon = MaterialIcon::campaign,
                                   .title = texts.manageAds(),
                                   .subtitle = texts.manageAdsSubtitle(),
                                   .value = texts.adSecondsEach(view.adSeconds),
                                   .onTap = [self] {
                                       if (self && self->context().navigator)
                                           self->context().navigator->pushNamed(AppRoutes::tvAds);
                                   }});
    m_manageAds->setObjectName(QStringLiteral("manageAdsRow"));

    m_footer = new QLabel(texts.tvSettingsFooter());
    m_footer->setObjectName(QStringLiteral("tvSettingsFooter"));
    m_footer->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppScaffold(
        {.context = context,
         .title = texts.tvDisplaysTitle(),
         .section = AppSection::settings,
         .body = new PageBody({new SectionCard(texts.tvThemeTitle(), m_themes, texts.tvThemeSubtitle()),
                               new SettingsGroup(texts.lanesWithNoMatch(), {m_waiting, m_banner}),
                               new SettingsGroup(texts.finishedMatches(), {m_autoReturn, m_holdRow}),
                               new SettingsGroup(texts.advertisementsTitle(), {m_ads, m_manageAds}), m_footer}),
         .showNavigation = true}));
    followTheme(this, [this] {
        const AppTheme& t = appTheme();
        applyTextStyle(m_footer, t.text.bodySmall.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
    });
    refresh();
}

void TvDisplaysScreen::refresh()
{
    // Every control is set from the store each time, so one whose save
    // failed shows the stored value again.
    const TvDisplaysView view = TvDisplaysView::build(AppScope::read(context()));
    const AppLocalizations& texts = l10n();
    m_themes->setSelectedId(view.themeId);
    m_waiting->setValue(view.showWaitingScreen);
    m_banner->setValue(view.useBackgroundImage);
    m_autoReturn->setValue(view.returnToWaiting);
    m_autoReturn->setSubtitle(view.returnToWaiting ? texts.returnToWaitingOnSubtitle() : texts.returnToWaitingOffSubtitle());
    m_holdRow->setVisible(view.returnToWaiting);
    const int index = m_hold->findData(view.holdMinutes);
    if (index >= 0 && index != m_hold->currentIndex())
        m_hold->setCurrentIndex(index);
    m_ads->setValue(view.adsEnabled);
    m_manageAds->setValue(texts.adSecondsEach(view.adSeconds));
}

QCoro::Task<> TvDisplaysScreen::saveSetting(std::function<void(ApplicationSettings&)> change)
{
    QPointer<TvDisplaysScreen> self = this;
    SettingsTransform transform = [change](ApplicationSettings settings) {
        change(settings);
        return settings;
    };
    QCoro::Task<> saving = applySettingsChange(context(), std::move(transform));
    co_await std::move(saving);
    if (self)
        self->scheduleRefresh();
}

QCoro::Task<> TvDisplaysScreen::saveTheme(QString themeId)
{
    QPointer<TvDisplaysScreen> self = this;
    const ViewContext context = this->context();
    QPointer<NoticeHost> notices = context.notices;
    AppStore& store = AppScope::read(context);
    QString notice;
    try {
        ClubBrandingSettings branding = store.branding();
        branding.tvDisplayThemeId = themeId;
        QCoro::Task<> saving = store.saveClubBrandingSettings(std::move(branding));
        co_await std::move(saving);
    } catch (const StateError& refusal) {
        notice = refusal.message();
    } catch (...) {
        notice = context.l10n().tvThemeSaveFailed(currentErrorText());
    }
    if (!self)
        co_return;
    self->scheduleRefresh();
    if (!notice.isEmpty() && notices)
        notices->showNotice(notice);
}

QCoro::Task<> TvDisplaysScreen::saveAdsEnabled(bool enabled)
{
    QPointer<TvDisplaysScreen> self = this;
    const ViewContext context = this->context();
    QPointer<NoticeHost> notices = context.notices;
    AppStore& store = AppScope::read(context);
    QString notice;
    try {
        TvAdSettings ads = store.tvAdSettings();
        ads.enabled = enabled;
        QCoro::Task<> saving = store.saveTvAdSettings(std::move(ads));
        co_await std::move(saving);
    } catch (const StateError& refusal) {
        notice = refusal.message();
    } catch (...) {
        notice = context.l10n().settingSaveFailed(currentErrorText());
    }
    if (!self)
        co_return;
    self->scheduleRefresh();
    if (!notice.isEmpty() && notices)
        notices->showNotice(notice);
}

} // namespace velmora
