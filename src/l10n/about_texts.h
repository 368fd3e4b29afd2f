/*
 * Supplies the English wording for the about, update and document screens, and the card form in
 * which the rules guide is handed out. Texts with a changing part take it as an argument and put
 * it after a fixed lead. The class holds no state, so one object can serve many callers, and each
 * call returns its own string.
 */
#pragma once
// About, the update action, what's new, the document viewer and the rules guide.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace velmora {

// One card of the rules guide: its title, optional subtitle and content.
// Bullets, paragraphs and club names use `texts`; subsections, definitions
// and questions use `pairs` (title or term or question, then its text).
struct GuideCardText {
    enum class Kind { bullets, paragraphs, subsections, definitions, clubs, questions };
    QString title;
    // Unset means the card has no subtitle, which differs from having an empty one.
    std::optional<QString> subtitle;
    // Tells a reader which of the two lists to use. A card given just a title and texts is a
    // bullet card by default.
    Kind kind = Kind::bullets;
    QStringList texts;
    // A list of pairs, not a map, keeps the entries in the order given and lets a heading occur
    // twice.
    QList<std::pair<QString, QString>> pairs;
};

class AboutTexts {
public:
    QString aboutWhatsNew() const { return QStringLiteral("What's New"); }
    QString aboutEndUserAgreement() const { return QStringLiteral("End User Agreement"); }
    // A separate text from the shorter wording above, so changing one leaves the other as it is.
    QString aboutEndUserLicenseAgreementTitle() const { return QStringLiteral("End User License Agreement"); }
    QString aboutPrivacyPolicy() const { return QStringLiteral("Privacy Policy"); }
    QString aboutSetupGuide() const { return QStringLiteral("Setup Guide"); }
    QString aboutFeedback() const { return QStringLiteral("Feedback"); }
    QString aboutUnableToOpenLink() const { return QStringLiteral("Unable to open link"); }
    QString aboutClubNotConfiguredYet() const { return QStringLiteral("Club not configured yet"); }
    // The contact follows the lead untouched; an empty one leaves just "Contact: ", so a caller
    // has to test for it first.
    QString aboutContactLine(const QString& contact) const { return QStringLiteral("Contact: ") + contact; }
    QString aboutHoursOfOperation() const { return QStringLiteral("Hours of Operation"); }
    QString aboutHoursNotConfigured() const { return QStringLiteral("Hours of operation not configured"); }
    QString aboutLegalNotices() const { return QStringLiteral("Legal notices"); }
    QString updateChecking() const { return QStringLiteral("Checking..."); }
    QString updateCheckForUpdates() const { return QStringLiteral("Check for Updates"); }
    QString updateOpenDownload() const { return QStringLiteral("Open Download"); }
    QString updateAvailableTitle() const { return QStringLiteral("Update Available"); }
    // Takes the date as finished text, so its format is settled by the caller.
    QString updatePublished(const QString& publishedAt) const { return QStringLiteral("Published: ") + publishedAt; }
    QString updateLater() const { return QStringLiteral("Later"); }
    QString updateCouldNotOpenDownloadPage(const QString& error) const
    {
        return QStringLiteral("Could not open download page: ") + error;
    }
    QString whatsNewNoReleaseNotes() const { return QStringLiteral("No release notes are available."); }
    QString documentUnavailable() const { return QStringLiteral("This document is unavailable on this device."); }
    QString documentPrint() const { return QStringLiteral("Print"); }
    QString documentSave() const { return QStringLiteral("Save"); }
    QString documentSaved(const QString& path) const { return QStringLiteral("Saved to ") + path; }
    QString documentSaveFailed(const QString& error) const
    {
        return QStringLiteral("Could not save the document: ") + error;
    }
    QList<GuideCardText> rulesGuide() const;
};

} // namespace velmora
