/*
 * Holds the page for managing the lane TV ads. build makes a TvAdsView and apply puts it on the
 * widgets, with the old view at hand for comparison. The scan result and the loading flag live
 * here because the stored settings carry neither, though TvAdsView takes both as inputs. Scanning,
 * picking files and saving settings are coroutines.
 */
#pragma once
// The ads the lane TVs play between matches: the ad folder, when ads play,
// and each image's own settings. Every change saves at once.
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "screens/settings/tv_ads_view.h"
#include "screens/shell/view_screen.h"

class QComboBox;
class QLabel;

namespace velmora {

// Pointers need only these declarations, whereas TvAdFolderScan sits by value in an optional and
// must be complete, which tv_ads_view.h sees to.
class AdCard;
class AppButton;
class KeyedRowList;
class LoadStateStack;
class SectionCard;
class SettingsNotice;
class SettingsRow;
class SettingsSwitchRow;
class TvAdsTexts;

class TvAdsScreen : public ViewScreen<TvAdsView, TvAdsTexts> {
    Q_OBJECT
public:
    explicit TvAdsScreen(const ViewContext& context, QWidget* parent = nullptr);
    ~TvAdsScreen() override;

    const std::optional<TvAdFolderScan>& scan() const { return m_scan; }
    bool isLoading() const { return m_loading; }
    // Ad cards by file name; null when none shows.
    AdCard* card(const QString& fileName) const;

    SettingsSwitchRow* adsRow() const { return m_adsRow; }
    QLabel* folderLabel() const { return m_folder; }
    SettingsNotice* folderNotice() const { return m_folderNotice; }
    AppButton* noticeDefaultButton() const { return m_noticeDefault; }
    AppButton* browseButton() const { return m_browse; }
    AppButton* openFolderButton() const { return m_openFolder; }
    AppButton* addImagesButton() const { return m_addImages; }
    AppButton* refreshButton() const { return m_refresh; }
    AppButton* useDefaultButton() const { return m_useDefault; }
    SettingsSwitchRow* idleLanesRow() const { return m_idle; }
    SettingsSwitchRow* beforeMatchRow() const { return m_before; }
    SettingsSwitchRow* laneNumberRow() const { return m_laneNumber; }
    QComboBox* secondsBox() const { return m_seconds; }
    SectionCard* adsCard() const { return m_adsCard; }
    AppButton* previewButton() const { return m_preview; }
    LoadStateStack* adsBody() const { return m_adsBody; }
    SettingsNotice* serverNotice() const { return m_serverNotice; }

private:
    TvAdsView build() override;
    void apply(const TvAdsView* old, const TvAdsView& view) override;
    void reload();
    // The change maps whole settings to whole settings, so a caller alters the fields it means to
    // and passes the rest through.
    void saveChange(std::function<TvAdSettings(TvAdSettings)> change);
    QCoro::Task<> rescan(int generation);
    QCoro::Task<> saveSettings(std::function<TvAdSettings(TvAdSettings)> change);
    QCoro::Task<> browse();
    QCoro::Task<> addImages();
    // Taken by value because a coroutine keeps its own copy of such a parameter, so the list
    // outlives the caller's across a suspension.
    QCoro::Task<> addPicked(QList<TvAdNewFile> files);
    void preview();
    void useDefaultFolder();

    std::shared_ptr<TvAdLibrary> m_library;
    std::optional<TvAdFolderScan> m_scan;
    // True from the start, since with no scan TvAdsView::build picks the spinner while loading and
    // the empty body otherwise.
    bool m_loading = true;
    // A plain string could not tell "nothing asked for yet" from the default folder, which the
    // view gives as an empty stored folder.
    std::optional<QString> m_askedFolder; // none until the first scan is asked for
    int m_generation = 0;

    SettingsSwitchRow* m_adsRow;
    QLabel* m_folder;
    SettingsNotice* m_folderNotice;
    AppButton* m_noticeDefault;
    AppButton* m_browse;
    AppButton* m_openFolder;
    AppButton* m_addImages;
    AppButton* m_refresh;
    AppButton* m_useDefault;
    SettingsSwitchRow* m_idle;
    SettingsSwitchRow* m_before;
    SettingsSwitchRow* m_laneNumber;
    SettingsRow* m_secondsRow;
    QComboBox* m_seconds;
    SectionCard* m_adsCard;
    AppButton* m_preview;
    LoadStateStack* m_adsBody;
    KeyedRowList* m_cards;
    SettingsNotice* m_serverNotice;
    QLabel* m_footer;
};

} // namespace velmora
