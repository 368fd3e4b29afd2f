/*
 * Edits the TV ad settings and shows the images of the ad folder. The settings live in the store,
 * while the screen keeps the last folder scan, a loading flag and a scan number; build() joins
 * both into a TvAdsView and apply() writes it to the widgets. When apply() sees another stored
 * folder it queues reload(), which scans and refreshes the view. Changes go to the store through
 * saveChange() or browse() and return by the same path, so the widgets show stored values and not
 * their own.
 */
#include "screens/settings/tv_ads_screen.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>
#include <optional>

#include "l10n/shell_texts.h"
#include "l10n/tv_ads_texts.h"
#include "screens/settings/ad_card.h"
#include "screens/shell/app_scope.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/flow_layout.h"
#include "widgets/keyed_row_list.h"
#include "widgets/load_state_stack.h"
#include "widgets/notice_host.h"
#include "widgets/page_surface.h"
#include "widgets/settings_rows.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"
#include "widgets/wheel_guard.h"

namespace velmora {

namespace {

// Without an icon the button shows its label alone, as the two default folder buttons do. It has
// no parent until it is put into a layout or a notice.
AppButton* button(const QString& label, AppButton::Kind kind, std::optional<MaterialIcon> icon, const char* name)
{
    auto* b = new AppButton(label, kind);
    b->setLeadingIcon(icon);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The image types offered by the file picker, without the dot. The list is built at the first call
// and kept.
const QStringList& adExtensions()
{
    static const QStringList extensions{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                        QStringLiteral("webp"), QStringLiteral("gif")};
    return extensions;
}

} // namespace

TvAdsScreen::TvAdsScreen(const ViewContext& context, QWidget* parent)
    : ViewScreen(context, parent), m_library(std::make_shared<TvAdLibrary>())
{
    setObjectName(QStringLiteral("tvAdsScreen"));
    const TvAdsTexts& t = texts();
    // Makes a switch handler from a pointer to a bool field. flag(&TvAdSettings::enabled) gives a
    // handler that sets s.enabled in a copy of the stored settings and saves that copy, so one
    // lambda serves four switches.
    auto flag = [this](bool TvAdSettings::*field) {
        return [this, field](bool value) {
            saveChange([field, value](TvAdSettings s) {
                s.*field = value;
                return s;
            });
        };
    };

    // The false here, like the values of the switches below, is a placeholder until apply() sets
    // the stored value.
    m_adsRow = new SettingsSwitchRow(t.playAdsOnTvs(), t.adsOff(), false, flag(&TvAdSettings::enabled));
    m_adsRow->setObjectName(QStringLiteral("playAdsRow"));

    // The folder card.
    m_folder = new QLabel(t.folderPending());
    m_folder->setObjectName(QStringLiteral("adFolderPath"));
    // A folder name can hold characters that look like markup; plain text shows the path as it is.
    // It can also be selected with the mouse, to be copied.
    m_folder->setTextFormat(Qt::PlainText);
    m_folder->setWordWrap(true);
    m_folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_folder->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The folder notice has its own default folder button beside the one in the button row. Both
    // call useDefaultFolder() and both show only for a custom folder.
    m_noticeDefault = button(t.useDefaultFolder(), AppButton::Kind::text, std::nullopt, "noticeUseDefaultFolderButton");
    m_folderNotice = new SettingsNotice(QString(), m_noticeDefault);
    m_folderNotice->setObjectName(QStringLiteral("adFolderNotice"));
    m_browse = button(t.browse(), AppButton::Kind::tonal, MaterialIcon::business, "browseFolderButton");
    m_openFolder = button(t.openFolder(), AppButton::Kind::outlined, MaterialIcon::openInNew, "openFolderButton");
    m_addImages = button(t.addImages(), AppButton::Kind::outlined, MaterialIcon::add, "addImagesButton");
    m_refresh = button(t.refresh(), AppButton::Kind::outlined, MaterialIcon::refresh, "refreshAdsButton");
    m_useDefault = button(t.useDefaultFolder(), AppButton::Kind::text, std::nullopt, "useDefaultFolderButton");
    auto* folderBox = new QWidget;
    auto* folderColumn = new QVBoxLayout(folderBox);
    folderColumn->setContentsMargins(0, 0, 0, 0);
    folderColumn->setSpacing(12);
    folderColumn->addWidget(m_folder);
    folderColumn->addWidget(m_folderNotice);
    auto* buttons = new QWidget;
    auto* flow = new FlowLayout(buttons, 10, 10);
    for (QWidget* b : {m_browse, m_openFolder, m_addImages, m_refresh, m_useDefault})
        flow->addWidget(b);
    folderColumn->addWidget(buttons);
    auto* folderCard = new SectionCard(t.adFolder(), folderBox, t.adFolderSubtitle());
    folderCard->setObjectName(QStringLiteral("adFolderCard"));

    // When to play.
    m_idle = new SettingsSwitchRow(t.idleLanes(), t.idleLanesSubtitle(), true, flag(&TvAdSettings::playOnIdleLanes));
    m_idle->setObjectName(QStringLiteral("idleLanesRow"));
    m_before = new SettingsSwitchRow(t.beforeMatch(), t.beforeMatchSubtitle(), true,
                                     flag(&TvAdSettings::playBeforeMatchStarts));
    m_before->setObjectName(QStringLiteral("beforeMatchRow"));
    m_laneNumber = new SettingsSwitchRow(t.showLaneNumber(), t.showLaneNumberSubtitle(), true,
                                         flag(&TvAdSettings::showLaneNumber));
    m_laneNumber->setObjectName(QStringLiteral("laneNumberRow"));
    m_seconds = new QComboBox;
    takeWheelOnlyWhenFocused(m_seconds);
    m_seconds->setObjectName(QStringLiteral("secondsPerAdBox"));
    // The number goes into the item's data, so the handler below reads the seconds from there and
    // does not have to parse a translated label.
    for (int seconds : tvAdSecondsChoices())
        m_seconds->addItem(t.seconds(seconds), seconds);
    m_secondsRow = new SettingsRow(
        {.icon = MaterialIcon::timer, .title = t.secondsPerAd(), .trailing = m_seconds, .onTap = [this] {
             // A tap on the row opens the list, so the whole row works as the control.
             m_seconds->showPopup();
         }});
    m_secondsRow->setObjectName(QStringLiteral("secondsPerAdRow"));
    // QComboBox emits activated only when the user picks an item, not on setCurrentIndex().
    // apply() can therefore set the stored value without starting another save.
    connect(m_seconds, &QComboBox::activated, this, [this](int index) {
        const int seconds = m_seconds->itemData(index).toInt();
        saveChange([seconds](TvAdSettings s) {
            s.defaultSeconds = seconds;
            return s;
        });
    });

    // The ads.
    m_preview = button(t.previewOnTv(), AppButton::Kind::text, MaterialIcon::tv, "previewOnTvButton");
    m_cards = new KeyedRowList;
    m_cards->setObjectName(QStringLiteral("adCards"));
    m_cards->setSpacing(12);
    // Holds the cards together with the spinner and the text for an empty folder; apply() picks
    // which of the three shows.
    m_adsBody = new LoadStateStack(m_cards, t.emptyFolder());
    m_adsBody->setObjectName(QStringLiteral("adsBody"));
    m_adsCard = new SectionCard(t.ads(), m_adsBody, std::nullopt, m_preview);
    m_adsCard->setObjectName(QStringLiteral("adsCard"));

    m_serverNotice = new SettingsNotice(QString());
    m_serverNotice->setObjectName(QStringLiteral("tvServerNotice"));
    m_footer = new QLabel(t.footer());
    m_footer->setObjectName(QStringLiteral("tvAdsFooter"));
    m_footer->setWordWrap(true);

    connect(m_browse, &QAbstractButton::clicked, this,
            [this] { run(QStringLiteral("browse"), browse(), Failure::notice(texts().couldNotSaveSetting())); });
    connect(m_openFolder, &QAbstractButton::clicked, this, [this] {
        // Until a first scan has arrived there is no folder to open. The folder opened is the
        // scanned one, which is the folder the cards come from.
        if (m_scan)
            run(QStringLiteral("openFolder"), m_library->openFolder(m_scan->folder), Failure::logOnly());
    });
    connect(m_addImages, &QAbstractButton::clicked, this,
            [this] { run(QStringLiteral("addImages"), addImages(), Failure::logOnly()); });
    connect(m_refresh, &QAbstractButton::clicked, this, &TvAdsScreen::reload);
    connect(m_useDefault, &QAbstractButton::clicked, this, &TvAdsScreen::useDefaultFolder);
    connect(m_noticeDefault, &QAbstractButton::clicked, this, &TvAdsScreen::useDefaultFolder);
    connect(m_preview, &QAbstractButton::clicked, this, &TvAdsScreen::preview);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppScaffold(
        {.context = context,
         .title = l10n().table<ShellTexts>().advertisementsTitle(),
         .section = AppSection::settings,
         .body = new PageBody({new SettingsGroup(t.advertisements(), {m_adsRow}), folderCard,
                               new SettingsGroup(t.whenToPlay(), {m_idle, m_before, m_laneNumber, m_secondsRow}),
                               m_adsCard, m_serverNotice, m_footer}),
         .showNavigation = true}));
    followTheme(this, [this] {
        const AppTheme& theme = appTheme();
        applyTextStyle(m_footer, theme.text.bodySmall.withColor(theme.role(&MaterialScheme::onSurfaceVariant)));
    });
}

TvAdsScreen::~TvAdsScreen() = default;

// Finds a card by its row key, "ad-" and the file name, such as "ad-summer.png". The keys passed
// to setRows() must have the same form.
AdCard* TvAdsScreen::card(const QString& fileName) const
{
    return m_cards->rowAs<AdCard>(QStringLiteral("ad-") + fileName);
}

// m_scan stays empty until the first rescan ends, and the view has to cope with that. Everything
// else but the loading flag is read from the store at each call.
TvAdsView TvAdsScreen::build()
{
    AppStore& store = AppScope::read(context());
    return TvAdsView::build({.settings = store.tvAdSettings(),
                             .scan = m_scan,
                             .loading = m_loading,
                             .serverAvailable = store.isTvDisplayServerAvailable(),
                             .serverMessage = store.tvDisplayAvailabilityMessage(),
                             .now = store.now()},
                            texts());
}

void TvAdsScreen::apply(const TvAdsView*, const TvAdsView& v)
{
    // The first show and every change of the stored folder rescan.
    if (!m_askedFolder || *m_askedFolder != v.storedFolder) {
        // Remembered before the reload is queued: reload() refreshes the view, and coming through
        // here again with the same folder must not queue another scan. The empty m_askedFolder
        // marks that none was asked for yet.
        m_askedFolder = v.storedFolder;
        // Queued, so that reload() runs after this apply() has finished and its refresh() does not
        // start in the middle of it.
        QMetaObject::invokeMethod(this, &TvAdsScreen::reload, Qt::QueuedConnection);
    }
    m_adsRow->setValue(v.enabled);
    m_adsRow->setSubtitle(v.enabledSubtitle);
    m_folder->setText(v.folderText);
    m_folderNotice->setVisible(v.folderError.has_value());
    m_folderNotice->messageLabel()->setText(v.folderError.value_or(QString()));
    m_noticeDefault->setVisible(v.customFolder);
    m_openFolder->setVisible(v.canOpenFolder);
    m_refresh->setEnabled(v.refreshEnabled);
    m_useDefault->setVisible(v.customFolder);
    m_idle->setValue(v.playOnIdleLanes);
    m_before->setValue(v.playBeforeMatchStarts);
    m_laneNumber->setValue(v.showLaneNumber);
    // Without an index nothing is selected, and the box then shows the placeholder text set on the
    // next line.
    m_seconds->setCurrentIndex(v.secondsIndex.value_or(-1));
    m_seconds->setPlaceholderText(v.secondsHint);
    m_adsCard->setSubtitle(v.adsSubtitle);
    m_preview->setEnabled(v.previewEnabled);
    m_serverNotice->setVisible(v.serverNotice.has_value());
    m_serverNotice->messageLabel()->setText(v.serverNotice.value_or(QString()));

    // The list gets three functions: the key of a card, a new row for a card, and the update of a
    // row that is already there.
    m_cards->setRows(
        v.cards, [](const AdCardView& card) { return card.key; },
        [this](const AdCardView& card) -> QWidget* {
            // The callback outlives the `card` reference, so it keeps its own copy of the file
            // name.
            const QString fileName = card.file.fileName;
            return new AdCard(context(), card, m_library, [this, fileName](TvAdItem::Changes changes) {
                // The changes are laid over the item as stored at the time of the save, so
                // settings of other files, and other fields of this one, stay as they are.
                saveChange([fileName, changes](TvAdSettings s) {
                    return s.withItem(fileName, s.itemFor(fileName).copyWith(changes));
                });
            });
        },
        [](QWidget* row, const AdCardView& card) { static_cast<AdCard*>(row)->setView(card); });
    // Only the body is switched here. The rows were already set above, so the cards are up to date
    // when they come into view.
    switch (v.body) {
    case TvAdsView::Body::spinner: m_adsBody->showLoading(); break;
    case TvAdsView::Body::empty: m_adsBody->showEmpty(); break;
    case TvAdsView::Body::cards: m_adsBody->showContent(); break;
    }
}

// The loading state is shown first, then the scan starts. Each call takes a new number, which
// makes any scan still under way out of date.
void TvAdsScreen::reload()
{
    m_loading = true;
    refresh();
    run(QStringLiteral("reload"), rescan(++m_generation), Failure::logOnly());
}

// Asks the store for the folder and the library for its contents. Both are waits, during which
// reload() may be called again.
QCoro::Task<> TvAdsScreen::rescan(int generation)
{
    AppStore& store = AppScope::read(context());
    const QString folder = co_await guard(store.tvAdFolder());
    TvAdFolderScan scan = co_await guard(m_library->scan(folder, true));
    // A later rescan's answer wins.
    if (generation != m_generation)
        co_return;
    m_scan = std::move(scan);
    m_loading = false;
    refresh();
}

// The change is a function and not a finished value, so it can be applied to the settings that the
// store holds when the save begins.
void TvAdsScreen::saveChange(std::function<TvAdSettings(TvAdSettings)> change)
{
    run(QStringLiteral("save"), saveSettings(std::move(change)), Failure::notice(texts().couldNotSaveSetting()));
}

// The runner names a failure; the controls show the stored settings either way.
QCoro::Task<> TvAdsScreen::saveSettings(std::function<TvAdSettings(TvAdSettings)> change)
{
    AppStore& store = AppScope::read(context());
    // The stored settings are read and changed in one go before the wait, so nothing can come
    // between reading them and passing on the result.
    co_await saveThenShowStored(store.saveTvAdSettings(change(store.tvAdSettings())));
}

// An unset path stands for the default folder. The scan is not started here: apply() sees that the
// stored folder has changed and queues it.
void TvAdsScreen::useDefaultFolder()
{
    saveChange([](TvAdSettings s) {
        s.folderPath = std::nullopt;
        return s;
    });
}

QCoro::Task<> TvAdsScreen::browse()
{
    // The local shared pointer keeps the picker alive while its dialog is open. Without a picker
    // the button does nothing.
    const std::shared_ptr<FilePicker> picker = AppScope::read(context()).exportTargets().filePicker;
    if (!picker)
        co_return;
    const std::optional<QString> path = co_await guard(picker->pickFolder());
    // A cancelled dialog and a blank path are treated alike: nothing is saved and no notice
    // appears.
    if (!path || path->trimmed().isEmpty())
        co_return;
    const QString folder = path->trimmed();
    AppStore& store = AppScope::read(context());
    // Read after the dialog has closed, so a switch changed while it was open is not overwritten
    // with an older value.
    TvAdSettings next = store.tvAdSettings();
    next.folderPath = folder;
    co_await saveThenShowStored(store.saveTvAdSettings(std::move(next)));
}

// Picks the files, sorts out those that are too large, adds the rest and rescans. Cancelling, or
// picking nothing, ends it before the rescan.
QCoro::Task<> TvAdsScreen::addImages()
{
    const std::shared_ptr<FilePicker> picker = AppScope::read(context()).exportTargets().filePicker;
    if (!picker)
        co_return;
    // A file past the ads' limit is refused by its size, never read.
    const std::optional<QList<PickedFile>> picked =
        co_await guard(picker->pickFilesUpTo(adExtensions(), TvAdLibrary::maxFileBytes));
    if (!picked || picked->isEmpty())
        co_return;
    QList<TvAdNewFile> files;
    // The names of refused files are joined into one notice at the end, for instance the failure
    // text, then "a.png, b.png", a dash and the reason.
    QStringList tooLarge;
    // A file ends up in one of three ways: too large and named in the notice, read and added, or
    // left out because it has no bytes.
    for (const PickedFile& file : *picked) {
        if (file.tooLarge)
            tooLarge << file.name;
        else if (file.bytes)
            files << TvAdNewFile{file.name, *file.bytes};
    }
    // Skipped only when all there is to tell is that files were too large. Two good files and one
    // large one are added and then followed by the notice. If no file could be read and none was
    // too large, the empty list still goes to addPicked().
    if (!files.isEmpty() || tooLarge.isEmpty()) {
        // outcomeOf() turns a failure into a value, so the notice about large files and the rescan
        // below still follow. That is why the failure is logged and told here and not left to the
        // runner, which only logs.
        const Outcome added = co_await guard(outcomeOf(addPicked(std::move(files))));
        if (added.error) {
            logFailure(QStringLiteral("TvAdsScreen.addImages"), added.error);
            const std::optional<QString> notice =
                failureNotice(added.error, Failure::notice(texts().couldNotAddImages()));
            if (notice)
                notify(*notice);
        }
    }
    // Last, so that it is the notice left showing.
    if (!tooLarge.isEmpty())
        notify(texts().couldNotAddImages() + tooLarge.join(QStringLiteral(", ")) + QStringLiteral(" \u2014 ")
               + texts().tooLarge());
    // Runs after a failed add as well, so the cards show what the folder holds now.
    reload();
}

// Takes the folder from the store and not from m_scan, so it does not depend on a finished scan.
QCoro::Task<> TvAdsScreen::addPicked(QList<TvAdNewFile> files)
{
    const QString folder = co_await guard(AppScope::read(context()).tvAdFolder());
    const QStringList names = co_await guard(m_library->addFiles(folder, std::move(files)));
    // The notice goes by the names the library returns, not by the number of files picked. One
    // name is shown as such; any other count, zero included, is given as a number.
    notify(names.size() == 1 ? texts().addedOne(names.first()) : texts().addedMany(int(names.size())));
}

// Opens the display page of lane_1 as the sample. Without an address there is nothing to open and
// the click has no effect.
void TvAdsScreen::preview()
{
    AppStore& store = AppScope::read(context());
    const std::optional<QString> address = store.tvDisplayUrlForLane(QStringLiteral("lane_1"));
    if (!address)
        return;
    const QUrl url(*address);
    // An opener set in the store takes the place of the desktop's own; an empty std::function
    // tests as false and leads to QDesktopServices.
    const std::function<bool(const QUrl&)>& opener = store.addressOpener();
    const bool opened = opener ? opener(url) : QDesktopServices::openUrl(url);
    // If no browser could be started, the notice gives the address so that the user can open it by
    // hand.
    if (!opened)
        notify(texts().openInBrowser(*address));
}

} // namespace velmora
