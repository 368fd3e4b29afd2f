#pragma once
// The club's look: the app palette, a live preview, the club logo and the
// background image. Every change saves at once.
#include <qcoro/qcorotask.h>

#include "models/branding_models.h"
#include "screens/settings/branding_utils.h"
#include "screens/shell/view_screen.h"

class QVBoxLayout;

namespace velmora {

class BrandingImageSection;
class BrandingPreviewCard;
class BrandingTexts;
class PaletteSelector;

// What the preview and the image sections show.
struct AdminBrandingView {
    ClubBrandingSettings branding;
    bool logoBusy = false;
    bool backgroundBusy = false;
    bool operator==(const AdminBrandingView&) const = default;

    // The working branding on a later build: the page's own choices with
    // the store's TV theme, which is chosen elsewhere.
    static ClubBrandingSettings working(const ClubBrandingSettings& page, const ClubBrandingSettings& stored);
};

class AdminBrandingScreen : public ViewScreen<AdminBrandingView, BrandingTexts> {
    Q_OBJECT
public:
    AdminBrandingScreen(const ViewContext& context, QString clubId, QWidget* parent = nullptr);

    const ClubBrandingSettings& workingBranding() const { return m_view.branding; }
    PaletteSelector* paletteSelector() const { return m_palettes; }
    BrandingPreviewCard* previewCard() const { return m_preview; }
    BrandingImageSection* logoSection() const { return m_logo; }
    BrandingImageSection* backgroundSection() const { return m_background; }

private:
    AdminBrandingView build() override;
    void apply(const AdminBrandingView* old, const AdminBrandingView& view) override;
    QCoro::Task<bool> saveBranding(ClubBrandingSettings branding);
    QCoro::Task<> choosePalette(QString paletteId);
    QCoro::Task<> uploadImage(BrandingImageKind kind);
    QCoro::Task<> uploadSteps(BrandingImageKind kind);
    QCoro::Task<> removeImage(BrandingImageKind kind);

    QString m_clubId;
    BrandingUtils m_utils;
    // The page's own choices, taken from the store when it opens; uploads
    // under way.
    ClubBrandingSettings m_choices;
    bool m_logoBusy = false;
    bool m_backgroundBusy = false;
    PaletteSelector* m_palettes;
    QVBoxLayout* m_previewBox;
    BrandingPreviewCard* m_preview = nullptr;
    BrandingImageSection* m_logo;
    BrandingImageSection* m_background;
};

} // namespace velmora
