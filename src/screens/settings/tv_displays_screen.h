#pragma once
// How the lane TVs look and behave: theme, what a lane with no match
// shows, how long a final result stays up, and ads. Every control saves at
// once.
#include <functional>

#include <qcoro/qcorotask.h>

#include "screens/shell/view_screen.h"

class QComboBox;
class QLabel;

namespace velmora {

class SettingsTexts;

class AppStore;
struct ApplicationSettings;
class SettingsRow;
class SettingsSwitchRow;
class TvThemeSelector;

// What the page shows, read from the store.
struct TvDisplaysView {
    QString themeId;
    bool showWaitingScreen = false;
    bool useBackgroundImage = false;
    bool returnToWaiting = true;
    int holdMinutes = 15;
    bool adsEnabled = false;
    int adSeconds = 10;
    bool operator==(const TvDisplaysView&) const = default;

    static TvDisplaysView build(const AppStore& store);
};

class TvDisplaysScreen : public ViewScreen<TvDisplaysView, SettingsTexts> {
    Q_OBJECT
public:
    explicit TvDisplaysScreen(const ViewContext& context, QWidget* parent = nullptr);

    // The minutes the drop-down offers, in order.
    static QList<int> holdMinuteChoices();

    TvThemeSelector* themeSelector() const { return m_themes; }
    SettingsSwitchRow* waitingScreenRow() const { return m_waiting; }
    SettingsSwitchRow* backgroundImageRow() const { return m_banner; }
    SettingsSwitchRow* returnToWaitingRow() const { return m_autoReturn; }
    SettingsRow* holdRow() const { return m_holdRow; }
    QComboBox* holdMinutes() const { return m_hold; }
    SettingsSwitchRow* adsRow() const { return m_ads; }
    SettingsRow* manageAdsRow() const { return m_manageAds; }
    QLabel* footer() const { return m_footer; }

private:
    TvDisplaysView build() override;
    void apply(const TvDisplaysView* old, const TvDisplaysView& view) override;
    QCoro::Task<> saveTheme(QString themeId);
    QCoro::Task<> saveAdsEnabled(bool enabled);

    TvThemeSelector* m_themes;
    SettingsSwitchRow* m_waiting;
    SettingsSwitchRow* m_banner;
    SettingsSwitchRow* m_autoReturn;
    SettingsRow* m_holdRow;
    QComboBox* m_hold;
    SettingsSwitchRow* m_ads;
    SettingsRow* m_manageAds;
    QLabel* m_footer;
};

} // namespace velmora
