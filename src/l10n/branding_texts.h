/*
 * Returns the English wording for choosing the app's colors, logo and background image, along with
 * the sample words drawn in the previews. The texts fall into section titles, save notices, error
 * beginnings, file errors and preview content. No member takes an argument or reads any state, so
 * variable details such as an error's cause have to be joined on by the caller.
 */
#pragma once
// The texts of the club branding page.
#include <QString>

namespace velmora {

// The members have the form QString () const, which detail::TextTableOf matches, so
// textOf<&BrandingTexts::clubLogoTitle> can name one of them in a table row. Adding a parameter,
// dropping const or adding noexcept would change the type and stop that from compiling.
class BrandingTexts {
public:
    QString appPaletteTitle() const { return QStringLiteral("App Palette"); }
    QString appPaletteSubtitle() const
    {
        // Tells the user that no separate save step is needed, so the wording holds only while the
        // page stores a color as soon as it is picked.
        return QStringLiteral("The app colors on every device. Saves as you choose.");
    }
    QString livePreviewTitle() const { return QStringLiteral("Live Preview"); }
    QString livePreviewSubtitle() const
    {
        return QStringLiteral("The app colors with your logo. The TV theme is in Settings \u203A TV Displays.");
    }
    QString clubLogoTitle() const { return QStringLiteral("Club Logo"); }
    QString clubLogoSubtitle() const { return QStringLiteral("Shown in app headers and on idle TVs."); }
    QString uploadLogo() const { return QStringLiteral("Upload Logo"); }
    QString backgroundImageTitle() const { return QStringLiteral("Background Image"); }
    QString backgroundImageSubtitle() const { return QStringLiteral("Used for the app background and idle TVs."); }
    QString uploadImage() const { return QStringLiteral("Upload Image"); }

    QString clubLogoSaved() const { return QStringLiteral("Club logo saved."); }
    QString backgroundImageSaved() const { return QStringLiteral("Background image saved."); }
    // An unfinished sentence: the closing colon and space are there for the cause to be appended
    // directly. The four "Failed to" texts below end the same way.
    QString couldNotSaveBranding() const { return QStringLiteral("Could not save branding: "); }
    QString failedToUploadClubIcon() const { return QStringLiteral("Failed to upload club icon: "); }
    QString failedToUploadBackground() const { return QStringLiteral("Failed to upload background PNG: "); }
    QString failedToRemoveClubIcon() const { return QStringLiteral("Failed to remove club icon: "); }
    QString failedToRemoveBackground() const { return QStringLiteral("Failed to remove background: "); }

    // Errors of a picked file (behind "Exception: ").
    QString noFileData() const { return QStringLiteral("No file data received."); }
    // The 5 MB is plain wording and nothing here measures a file, so a changed limit needs this
    // text changed too. The same goes for the 8 MB below.
    QString clubIconTooLarge() const { return QStringLiteral("Club icon must be under 5 MB."); }
    QString backgroundTooLarge() const { return QStringLiteral("Background PNG must be under 8 MB."); }
    QString noFilePicker() const { return QStringLiteral("No file picker is available on this device."); }

    // The branding views.
    // branding views.
    QString brandingCouldNotLoadImage() const { return QStringLiteral("Could not load image"); }
    QString brandingNoImageSelected() const { return QStringLiteral("No image selected"); }
    QString brandingUploading() const { return QStringLiteral("Uploading..."); }
    QString brandingRemove() const { return QStringLiteral("Remove"); }
    QString brandingClubAppPreview() const { return QStringLiteral("Club App Preview"); }
    QString brandingUpcomingMatchEvent() const { return QStringLiteral("Upcoming Match / Event"); }
    QString brandingFeatured() const { return QStringLiteral("Featured"); }
    QString brandingPrimaryAction() const { return QStringLiteral("Primary Action"); }
    QString brandingSecondary() const { return QStringLiteral("Secondary"); }
    // The capitals are stored in the text itself. The shorter "CLUB TV" in brandingClubTv() is a
    // separate text, so rewording one leaves the other as it was.
    QString brandingClubTvDisplay() const { return QStringLiteral("CLUB TV DISPLAY"); }
    QString brandingWelcomeMembers() const { return QStringLiteral("Welcome Members"); }
    // The hour is part of the literal and not taken from a schedule, as is the "8 PM" in
    // brandingDoorsOpen().
    QString brandingTonightMainEvent() const { return QStringLiteral("Tonight: Main Event Starts at 8:00 PM"); }
    QString brandingLivePreview() const { return QStringLiteral("LIVE PREVIEW"); }
    QString brandingSelected() const { return QStringLiteral("Selected"); }
    QString brandingClubTv() const { return QStringLiteral("CLUB TV"); }
    QString brandingTonightsEvent() const { return QStringLiteral("Tonight's Event"); }
    QString brandingDoorsOpen() const { return QStringLiteral("Doors Open 8 PM"); }
};

} // namespace velmora
