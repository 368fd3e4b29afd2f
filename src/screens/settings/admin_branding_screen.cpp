/*
 * Builds the club branding page and saves each change as soon as it is made. A palette click, an
 * upload or a removal starts a coroutine that copies the branding on show, changes one field and
 * passes the copy to saveBranding, which refreshes the page before it awaits the store. build
 * joins the page's own choices with the store's TV theme, and apply puts the result into the
 * widgets. m_choices is the state they share: it is read from the store in the constructor and
 * replaced only by saveBranding.
 */
#include "screens/settings/admin_branding_screen.h"

#include <QVBoxLayout>
#include <optional>

#include "l10n/branding_texts.h"
#include "l10n/shell_texts.h"
#include "screens/shell/app_scope.h"
#include "state/app_store.h"
#include "widgets/app_scaffold.h"
#include "widgets/branding/branding_views.h"
#include "widgets/cards.h"
#include "widgets/notice_host.h"
#include "widgets/page_surface.h"

namespace velmora {

ClubBrandingSettings AdminBrandingView::working(const ClubBrandingSettings& page, const ClubBrandingSettings& stored)
{
    // Only the theme id comes from the store. With palette A and theme 1 on the page, and palette
    // B and theme 2 in the store, the result is palette A with theme 2.
    ClubBrandingSettings next = page;
    next.tvDisplayThemeId = stored.tvDisplayThemeId;
    return next;
}

AdminBrandingScreen::AdminBrandingScreen(const ViewContext& context, QString clubId, QWidget* parent)
    : ViewScreen(context, parent), m_clubId(std::move(clubId)),
      m_utils(AppScope::read(context).exportTargets().filePicker), m_choices(AppScope::read(context).branding())
{
    setObjectName(QStringLiteral("adminBrandingScreen"));
    const BrandingTexts& t = texts();

    // logOnly is enough here: when the store's save fails, saveBranding shows the notice itself
    // and returns false instead of throwing.
    m_palettes = new PaletteSelector(t, appPaletteOptions(), m_choices.appPaletteId, [this](const QString& id) {
        run(QStringLiteral("choosePalette"), choosePalette(id), Failure::logOnly());
    });
    // The holder stays empty until apply adds the first card, and later cards are swapped inside
    // it, so the section around it is built once.
    auto* previewHolder = new QWidget;
    m_previewBox = new QVBoxLayout(previewHolder);
    m_previewBox->setContentsMargins(0, 0, 0, 0);

    // The two handlers copy kind and logo, because they run on later clicks, when the locals of
    // this lambda are gone.
    auto imageSection = [this](BrandingImageKind kind, const QString& label) {
        const bool logo = kind == BrandingImageKind::clubIcon;
        auto* section = new BrandingImageSection(
            texts(),
            {.uploadLabel = label,
             .onUpload =
                 [this, kind, logo] {
                     run(logo ? QStringLiteral("uploadClubIcon") : QStringLiteral("uploadBackgroundPng"),
                         uploadImage(kind),
                         Failure::notice(logo ? texts().failedToUploadClubIcon() : texts().failedToUploadBackground()));
                 },
             .onRemove =
                 [this, kind, logo] {
                     run(logo ? QStringLiteral("removeClubIcon") : QStringLiteral("removeBackgroundPng"),
                         removeImage(kind),
                         Failure::notice(logo ? texts().failedToRemoveClubIcon() : texts().failedToRemoveBackground()));
                 }});
        section->setObjectName(logo ? QStringLiteral("clubLogoSection") : QStringLiteral("backgroundImageSection"));
        return section;
    };
    m_logo = imageSection(BrandingImageKind::clubIcon, t.uploadLogo());
    m_background = imageSection(BrandingImageKind::backgroundPng, t.uploadImage());

    auto card = [](const QString& title, QWidget* child, const QString& subtitle, const char* name) {
        auto* section = new SectionCard(title, child, subtitle);
        section->setObjectName(QString::fromLatin1(name));
        return section;
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppScaffold(
        {.context = context,
         .title = l10n().table<ShellTexts>().clubBrandingTitle(),
         .section = AppSection::settings,
         .body = new PageBody(
             {card(t.appPaletteTitle(), m_palettes, t.appPaletteSubtitle(), "appPaletteCard"),
              card(t.livePreviewTitle(), previewHolder, t.livePreviewSubtitle(), "livePreviewCard"),
              card(t.clubLogoTitle(), m_logo, t.clubLogoSubtitle(), "clubLogoCard"),
              card(t.backgroundImageTitle(), m_background, t.backgroundImageSubtitle(), "backgroundImageCard")}),
         .showNavigation = true}));
    // Watched: the TV theme is chosen on another page (or device) and the
    // preview shows the stored one.
}

AdminBrandingView AdminBrandingScreen::build()
{
    // The page's choices with the store's TV theme, which is chosen elsewhere.
    return {.branding = AdminBrandingView::working(m_choices, AppScope::read(context()).branding()),
            .logoBusy = m_logoBusy,
            .backgroundBusy = m_backgroundBusy};
}

void AdminBrandingScreen::apply(const AdminBrandingView* old, const AdminBrandingView& view)
{
    const ClubBrandingSettings& b = view.branding;
    // The id goes through the lookup, so the selector marks the same palette that the preview card
    // below is drawn with.
    m_palettes->setSelectedId(getPaletteById(b.appPaletteId).id);
    m_logo->setImageUrl(b.clubIconUrl);
    m_logo->setUploading(view.logoBusy);
    m_background->setImageUrl(b.backgroundPngUrl);
    m_background->setUploading(view.backgroundBusy);
    // The preview card is drawn from its options: a new one for new images,
    // palette or theme.
    if (m_preview && old && old->branding == b)
        return;
    // Reached on the first call, when there is no card yet, or when the branding differs. A change
    // of logoBusy alone has returned above, so starting an upload does not rebuild the card.
    if (m_preview)
        m_preview->deleteLater();
    m_preview = new BrandingPreviewCard(texts(), {.clubIconUrl = b.clubIconUrl,
                                                  .backgroundPngUrl = b.backgroundPngUrl,
                                                  .palette = getPaletteById(b.appPaletteId),
                                                  .tvTheme = getTvThemeById(b.tvDisplayThemeId)});
    m_preview->setObjectName(QStringLiteral("brandingPreviewCard"));
    m_previewBox->addWidget(m_preview);
}

QCoro::Task<bool> AdminBrandingScreen::saveBranding(ClubBrandingSettings branding)
{
    // Copied rather than moved, since the same value is handed to the store below.
    m_choices = branding;
    // Comes before the await, so the page need not wait for the store, and a second change made
    // meanwhile starts from this one instead of undoing it.
    refresh();
    // The outcome holds a thrown error as a value, so a failed save can be logged and told here
    // while the caller gets a plain false.
    const Outcome saved =
        co_await guard(outcomeOf(AppScope::read(context()).saveClubBrandingSettings(std::move(branding))));
    if (saved.error) {
        logFailure(QStringLiteral("AdminBrandingScreen.update"), saved.error);
        if (const std::optional<QString> notice =
                failureNotice(saved.error, Failure::notice(texts().couldNotSaveBranding())))
            notify(*notice);
    }
    co_return !saved.error;
}

QCoro::Task<> AdminBrandingScreen::choosePalette(QString paletteId)
{
    ClubBrandingSettings next = m_view.branding;
    next.appPaletteId = paletteId;
    co_await saveBranding(std::move(next));
}

// Wraps uploadSteps in the busy flag. An error is held in the outcome until the flag has been
// cleared and the page refreshed, and only then thrown on, so a failed upload does not leave the
// section busy.
QCoro::Task<> AdminBrandingScreen::uploadImage(BrandingImageKind kind)
{
    const bool logo = kind == BrandingImageKind::clubIcon;
    (logo ? m_logoBusy : m_backgroundBusy) = true;
    refresh();
    const Outcome done = co_await guard(outcomeOf(uploadSteps(kind)));
    (logo ? m_logoBusy : m_backgroundBusy) = false;
    refresh();
    // The runner names the failure behind the upload's prefix.
    if (done.error)
        std::rethrow_exception(done.error);
}

QCoro::Task<> AdminBrandingScreen::uploadSteps(BrandingImageKind kind)
{
    const bool logo = kind == BrandingImageKind::clubIcon;
    // Not a conditional over two tasks: GCC destroys such a temporary twice
    // inside a coroutine.
    std::optional<QString> address;
    if (logo)
        address = co_await guard(m_utils.pickAndUploadClubIcon(m_clubId));
    else
        address = co_await guard(m_utils.pickAndUploadBackgroundPng(m_clubId));
    // Without an address there is nothing to store: the current image stays and no notice is
    // shown.
    if (!address)
        co_return;
    // Read after the upload, not before it. If the palette goes from A to B while the file
    // uploads, this copy has B and the new address; an earlier copy would bring A back.
    ClubBrandingSettings next = m_view.branding;
    (logo ? next.clubIconUrl : next.backgroundPngUrl) = *address;
    // The success notice waits for the store's save. If that fails, saveBranding has already told
    // the user.
    if (co_await saveBranding(std::move(next)))
        notify(logo ? texts().clubLogoSaved() : texts().backgroundImageSaved());
}

QCoro::Task<> AdminBrandingScreen::removeImage(BrandingImageKind kind)
{
    const bool logo = kind == BrandingImageKind::clubIcon;
    // The image is deleted before the branding changes. If the deletion throws, the lines below
    // are skipped, the address is kept and the handler's removal notice is shown.
    if (logo)
        co_await guard(m_utils.deleteClubIcon(m_clubId));
    else
        co_await guard(m_utils.deleteBackgroundPng(m_clubId));
    ClubBrandingSettings next = m_view.branding;
    (logo ? next.clubIconUrl : next.backgroundPngUrl) = std::nullopt;
    co_await saveBranding(std::move(next));
}

} // namespace velmora
