/*
 * Shows the settings page as groups of tappable rows and keeps their values in step with the
 * store. SettingsHubView::build turns store state, texts and package information into plain
 * display values, and apply writes them into rows that the constructor creates once. A tap pushes
 * the row's route, while a row with an empty route starts editPin, a coroutine that shows
 * SecurityDialog, awaits its answer and passes a settings change to applySettingsChange. The
 * constructor has to fill m_entries and m_palette before apply runs, because apply finds its
 * widgets there.
 */
#include "screens/settings/application_settings_screen.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <optional>

#include "l10n/common_texts.h"
#include "l10n/settings_texts.h"
#include "l10n/shell_texts.h"
#include "models/branding_models.h"
#include "screens/settings/settings_changes.h"
#include "screens/shell/app_routes.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/route_navigation.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/dialogs.h"
#include "widgets/form_field.h"
#include "widgets/modal_overlay.h"
#include "widgets/navigator.h"
#include "widgets/page_surface.h"
#include "widgets/score_text_size.h"
#include "widgets/settings_rows.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

constexpr int kDialogWidth = 420;

// One 14 x 14 swatch of a palette colour.
class Swatch : public QWidget {
public:
    Swatch() { setFixedSize(14, 14); }
    void setColor(quint32 argb)
    {
        m_color = argbColor(argb);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Black at alpha 0x1F, 31 of 255 or about 12 percent, gives pale colours a visible edge
        // without dominating dark ones.
        p.setPen(QPen(QColor(0, 0, 0, 0x1F), 1));
        p.setBrush(m_color);
        // A 1 px pen is centred on its path, so the half-pixel inset puts the outline on whole
        // pixels: the 14 x 14 widget gets a 13 x 13 path starting at 0.5, and the stroke stays
        // inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }

private:
    QColor m_color;
};

// Asks for a new admin PIN twice; answers the trimmed PIN as text, or
// nothing when cancelled.
class SecurityDialog : public DialogPanel {
public:
    SecurityDialog(const AppLocalizations& l10n, const QString& currentPin)
        : DialogPanel(l10n.table<ShellTexts>().adminPinLabel(), kDialogWidth), m_texts(l10n.table<SettingsTexts>())
    {
        setObjectName(QStringLiteral("securityDialog"));
        // Both fields start with the current PIN, so Save without any typing passes both checks,
        // provided that PIN isn't blank.
        m_pin = new FormField({.label = l10n.table<ShellTexts>().adminPinLabel(),
                               .helper = m_texts.adminPinDialogHelper(),
                               .text = currentPin,
                               .digitsOnly = true,
                               .obscured = true,
                               .width = kDialogWidth});
        m_pin->lineEdit()->setObjectName(QStringLiteral("adminPinField"));
        m_confirm = new FormField({.label = m_texts.confirmAdminPinLabel(),
                                   .text = currentPin,
                                   .digitsOnly = true,
                                   .obscured = true,
                                   .width = kDialogWidth});
        m_confirm->lineEdit()->setObjectName(QStringLiteral("confirmAdminPinField"));
        body()->addWidget(m_pin);
        body()->addSpacing(12);
        body()->addWidget(m_confirm);
        // Cancel answers an invalid QVariant, which editPin tells apart from a PIN by its type.
        addAnswer(l10n.table<CommonTexts>().cancel(), QVariant(), AppButton::Kind::text,
                  QStringLiteral("cancelButton"));
        auto* save = new AppButton(m_texts.save(), AppButton::Kind::filled);
        save->setObjectName(QStringLiteral("saveButton"));
        addAction(save);
        connect(save, &QAbstractButton::clicked, this, [this] { submit(); });
        // Enter submits from the confirmation field; the first field has no such connection here.
        connect(m_confirm->lineEdit(), &QLineEdit::returnPressed, this, [this] { submit(); });
    }

private:
    // Works out both errors before showing either, so one attempt can flag both fields. An empty
    // PIN with "12" as confirmation gives both errors, "1234" with "1243" flags just the
    // confirmation, and two empty fields flag just the PIN because they match. A field that passes
    // is given an empty optional, which replaces its error from an earlier attempt. The dialog
    // answers only when both pass, so an empty PIN never reaches editPin.
    void submit()
    {
        const QString pin = m_pin->text().trimmed();
        const QString confirmed = m_confirm->text().trimmed();
        std::optional<QString> pinError, confirmError;
        if (pin.isEmpty())
            pinError = m_texts.adminPinRequired();
        if (confirmed != pin)
            confirmError = m_texts.pinsMustMatch();
        m_pin->setError(pinError);
        m_confirm->setError(confirmError);
        if (!pinError && !confirmError)
            ModalOverlay::answer(this, pin);
        else
            focusFirstError();
    }

    // Held by reference, so the text table has to outlive the dialog.
    const SettingsTexts& m_texts;
    FormField* m_pin;
    FormField* m_confirm;
};

// The order of the tests is the priority: with both flags set, always on wins and the prompt
// setting isn't mentioned.
QString presentationMode(const ApplicationSettings& settings, const AppLocalizations& texts)
{
    const auto& t = texts.table<SettingsTexts>();
    if (settings.defaultPresentationModeEnabled)
        return t.presentationAlwaysOn();
    if (settings.promptForPresentationModeOnIos)
        return t.presentationAskOnIpad();
    return t.presentationOff();
}

} // namespace

// The palette's two swatches and its name.
class PaletteValue : public QWidget {
public:
    PaletteValue() : m_primary(new Swatch), m_secondary(new Swatch), m_name(new QLabel)
    {
        setObjectName(QStringLiteral("paletteValue"));
        m_name->setObjectName(QStringLiteral("paletteName"));
        // The swatches and the label are created without a parent; adding them to this layout
        // makes them children of the widget, which then owns them.
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(m_primary);
        row->addWidget(m_secondary);
        row->addSpacing(2);
        row->addWidget(m_name);
        followTheme(this, [this] {
            // The theme is read inside the callback and not captured, so each run styles the name
            // from the theme current at that moment.
            const AppTheme& t = appTheme();
            applyTextStyle(m_name, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
        });
    }
    void show(quint32 primary, quint32 secondary, const QString& name)
    {
        m_primary->setColor(primary);
        m_secondary->setColor(secondary);
        m_name->setText(name);
    }

private:
    Swatch* m_primary;
    Swatch* m_secondary;
    QLabel* m_name;
};

// Copies finished texts and colours into the view, so two views can be compared field by field
// with the defaulted operator== and showing one needs no further look at the store.
SettingsHubView SettingsHubView::build(const AppStore& store, const AppLocalizations& texts,
                                       const std::optional<AppPackageInfo>& package)
{
    const auto& t = texts.table<SettingsTexts>();
    const ApplicationSettings& settings = store.settings();
    const DeviceAccessConfig& access = store.deviceAccess();
    SettingsHubView view;
    // A scorekeeper device is described by its assigned lanes. Any other mode counts as admin here
    // and is split by whether it scores matches itself.
    if (access.mode == DeviceMode::scorekeeper)
        view.deviceRole = t.settingsRoleScorerTablet(store.assignedLaneScopeLabel(access));
    else
        view.deviceRole = access.adminScoresMatches ? t.settingsRoleAdminScoresHere() : t.settingsRoleAdminNoLane();
    // One flag picks both PIN texts so that they can't disagree. The PIN itself goes into the
    // subtitle only while it is the default; once changed, the view says that one is set and
    // doesn't carry its digits.
    const bool defaultPin = store.usesDefaultAdminPin();
    view.pinSubtitle = defaultPin ? t.settingsAdminPinDefaultSubtitle(ApplicationSettings::defaultAdminPin())
                                  : t.settingsAdminPinSubtitle();
    view.pinValue = defaultPin ? t.settingsAdminPinDefault() : t.settingsAdminPinSet();
    const AppPaletteOption& palette = getPaletteById(store.branding().appPaletteId);
    view.palettePrimary = palette.primary;
    view.paletteSecondary = palette.secondary;
    view.paletteName = palette.name;
    // Joins two sources: the theme comes from the branding record, the idle lane flag from the
    // settings.
    view.tvDisplaysValue = t.settingsTvDisplaysValue(getTvThemeById(store.branding().tvDisplayThemeId).name,
                                                     settings.showIdleLaneDisplayStates);
    // One row stands for two settings, the presentation mode and the label of the score text size
    // that belongs to the stored font scale.
    view.presentationValue = t.settingsPresentationValue(presentationMode(settings, texts),
                                                         scoreTextSizeFor(settings.scoreSheetFontScale).label);
    // Without package information aboutValue stays unset, and apply then shows an empty value.
    if (package)
        view.aboutValue = t.settingsAboutValue(package->version, package->buildNumber);
    return view;
}

ApplicationSettingsScreen::ApplicationSettingsScreen(const ViewContext& context, QWidget* parent)
    : ViewScreen(context, parent)
{
    setObjectName(QStringLiteral("applicationSettingsScreen"));
    const auto& shell = l10n().table<ShellTexts>();
    // Created before the rows because the branding row takes it as its trailing widget; apply
    // later reaches it through this member.
    m_palette = new PaletteValue;

    // The rows' values come with the first refresh below.
    auto row = [this](SettingsHubRow key, MaterialIcon icon, const QString& title, const QString& subtitle,
                      std::optional<QString> value, const QString& route, QWidget* trailing = nullptr) {
        // The row is the screen's child: its tap never outlives the screen.
        auto* settingsRow = new SettingsRow({.icon = icon,
                                             .title = title,
                                             .subtitle = subtitle,
                                             .value = std::move(value),
                                             .trailing = trailing,
                                             .onTap = [this, route] {
                                                 // The route is captured by value, since the tap
                                                 // comes long after this helper has returned. An
                                                 // empty route, as the admin PIN row passes, opens
                                                 // the dialog instead of a page.
                                                 if (route.isEmpty())
                                                     run(QStringLiteral("editPin"), editPin(), Failure::logOnly());
                                                 else
                                                     pushRoute(this->context(), route);
                                             }});
        // The route makes the name distinct; the admin PIN row, having none, is plainly
        // "settingsRow".
        settingsRow->setObjectName(QStringLiteral("settingsRow") + route);
        // Braced lists are evaluated left to right and the groups below are built from top to
        // bottom, so the entries end up in display order. Moving a row or a group moves its entry
        // too.
        m_entries.append({key, settingsRow, route});
        return settingsRow;
    };

    // In these calls an empty QString marks a row whose value apply fills in later, while
    // std::nullopt marks one that apply gives no value. A row that is to start showing a value
    // needs both its argument here and a line in apply.
    auto* thisDevice = new SettingsGroup(
        texts().settingsGroupThisDevice(),
        {row(SettingsHubRow::device, MaterialIcon::computer, texts().settingsDeviceRow(),
             texts().settingsDeviceRowSubtitle(), QString(), AppRoutes::deviceSettings),
         row(SettingsHubRow::adminPin, MaterialIcon::lock, shell.adminPinLabel(), QString(), QString(), QString())});
    auto* lookAndTv =
        new SettingsGroup(texts().settingsGroupLookAndTv(),
                          {row(SettingsHubRow::branding, MaterialIcon::palette, shell.clubBrandingTitle(),
                               texts().settingsBrandingSubtitle(), std::nullopt, AppRoutes::branding, m_palette),
                           row(SettingsHubRow::tvDisplays, MaterialIcon::tv, shell.tvDisplaysTitle(),
                               texts().settingsTvDisplaysSubtitle(), QString(), AppRoutes::tvDisplays),
                           row(SettingsHubRow::presentation, MaterialIcon::slideshow, shell.presentationModeTitle(),
                               texts().settingsPresentationSubtitle(), QString(), AppRoutes::presentation)});
    auto* data =
        new SettingsGroup(texts().settingsGroupData(),
                          {row(SettingsHubRow::dataRecovery, MaterialIcon::backup, shell.dataAndRecoveryTitle(),
                               texts().settingsDataRecoverySubtitle(), std::nullopt, AppRoutes::dataRecovery)});
    auto* help = new SettingsGroup(texts().settingsGroupHelp(),
                                   {row(SettingsHubRow::rules, MaterialIcon::menuBook, shell.rulesAndGuideTitle(),
                                        texts().settingsRulesSubtitle(), std::nullopt, AppRoutes::rules),
                                    row(SettingsHubRow::about, MaterialIcon::info, shell.aboutTitle(),
                                        texts().settingsAboutSubtitle(), QString(), AppRoutes::about)});

    m_advanced = new AppButton(texts().settingsAdvancedLink(), AppButton::Kind::text);
    m_advanced->setObjectName(QStringLiteral("advancedSettingsButton"));
    m_advanced->setLeadingIcon(MaterialIcon::tune);
    // The advanced link is a plain button outside m_entries, so row() can't find it;
    // advancedButton() gives access to it.
    connect(m_advanced, &QAbstractButton::clicked, this, [this] { pushRoute(this->context(), AppRoutes::advanced); });
    auto* advancedRow = new QWidget;
    auto* advancedLayout = new QHBoxLayout(advancedRow);
    advancedLayout->setContentsMargins(0, 0, 0, 0);
    advancedLayout->addWidget(m_advanced);
    // The stretch takes the spare width, which keeps the button at the leading edge instead of
    // spreading it across the page.
    advancedLayout->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppScaffold({.context = context,
                                       .title = shell.settingsTitle(),
                                       .section = AppSection::settings,
                                       .body = new PageBody({thisDevice, lookAndTv, data, help, advancedRow}),
                                       .showNavigation = true}));
}

// Null for a key without an entry. The constructor adds one for each SettingsHubRow value, and
// apply relies on that when it uses the result directly, so a new key needs its row there as well.
SettingsRow* ApplicationSettingsScreen::row(SettingsHubRow key) const
{
    for (const Entry& entry : m_entries)
        if (entry.key == key)
            return entry.row;
    return nullptr;
}

SettingsHubView ApplicationSettingsScreen::build()
{
    const AppStore& store = AppScope::read(context());
    return SettingsHubView::build(store, l10n(), AppPackageInfo::of(store.build()));
}

// Ignores the previous view and sets each changing value again, so the first refresh and later
// ones take the same path.
void ApplicationSettingsScreen::apply(const SettingsHubView*, const SettingsHubView& view)
{
    row(SettingsHubRow::device)->setValue(view.deviceRole);
    SettingsRow* pin = row(SettingsHubRow::adminPin);
    pin->setSubtitle(view.pinSubtitle);
    pin->setValue(view.pinValue);
    // The branding row itself has no value text; its state is shown by the trailing palette
    // widget.
    m_palette->show(view.palettePrimary, view.paletteSecondary, view.paletteName);
    row(SettingsHubRow::tvDisplays)->setValue(view.tvDisplaysValue);
    row(SettingsHubRow::presentation)->setValue(view.presentationValue);
    row(SettingsHubRow::about)->setValue(view.aboutValue.value_or(QString()));
}

QCoro::Task<> ApplicationSettingsScreen::editPin()
{
    // Copied into the coroutine frame, so the steps after the dialog closes use this copy and
    // don't ask the screen for its context again.
    const ViewContext context = this->context();
    // A QPointer turns null if the overlay is destroyed. With no overlay the edit ends here,
    // before a dialog is allocated.
    QPointer<ModalOverlay> overlay = context.overlay;
    if (!overlay)
        co_return;
    const QString current = AppScope::read(context).settings().adminPin;
    auto* dialog = new SecurityDialog(context.l10n(), current);
    QCoro::Task<QVariant> showing = overlay->show(dialog, ModalKind::dialog);
    const QVariant answer = co_await guard(std::move(showing));
    // Anything but a string means no PIN was given, such as the invalid QVariant from Cancel.
    if (answer.typeId() != QMetaType::QString)
        co_return;
    const QString pin = answer.toString();
    // The change replaces adminPin in whatever settings it is handed and leaves the other fields
    // as they are, instead of writing back a whole copy taken before the dialog opened. The PIN is
    // captured by value so that the function doesn't depend on this frame.
    SettingsTransform change = [pin](ApplicationSettings settings) {
        settings.adminPin = pin;
        return settings;
    };
    // The answer isn't compared with the PIN read earlier, so saving an unchanged PIN also goes
    // through here, with the same saved message.
    QCoro::Task<> saving =
        applySettingsChange(context, std::move(change), context.l10n().table<SettingsTexts>().adminPinSaved());
    co_await std::move(saving);
}

} // namespace velmora
