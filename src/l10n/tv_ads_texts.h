/*
 * Supplies the wording for choosing an ad folder, deciding when ads play on the TVs and showing
 * the state of an ad. Counts and seconds come in as plain integers and are turned into text here,
 * while names, dates and addresses are inserted as given. Two of the failure notices are only
 * openings that the caller completes with the reason. No state is kept between calls.
 */
#pragma once
// The texts of the TV ads page and its ad cards.
#include <QString>

namespace velmora {

class TvAdsTexts {
public:
    QString advertisements() const { return QStringLiteral("Advertisements"); }
    QString playAdsOnTvs() const { return QStringLiteral("Play Ads on TVs"); }
    QString playingNow(int count) const { return QString::number(count) + QStringLiteral(" playing now"); }
    QString adsOff() const { return QStringLiteral("Off: TVs show the waiting screen."); }

    QString adFolder() const { return QStringLiteral("Ad Folder"); }
    QString adFolderSubtitle() const
    {
        // Tells the user both which image kinds count and in what order they play, so a change to
        // either rule needs this sentence changed too.
        return QStringLiteral("Every JPG, PNG, WebP or GIF in this folder is an ad. Ads play in file-name order.");
    }
    QString folderPending() const { return QStringLiteral("\u2026"); }
    QString browse() const { return QStringLiteral("Browse\u2026"); }
    QString openFolder() const { return QStringLiteral("Open Folder"); }
    QString addImages() const { return QStringLiteral("Add Images\u2026"); }
    QString refresh() const { return QStringLiteral("Refresh"); }
    QString useDefaultFolder() const { return QStringLiteral("Use Default Folder"); }
    QString chooseAFolder() const { return QStringLiteral("Choose a folder"); }

    QString whenToPlay() const { return QStringLiteral("When to play"); }
    QString idleLanes() const { return QStringLiteral("Lanes With No Match"); }
    QString idleLanesSubtitle() const { return QStringLiteral("Lanes nobody is bowling on tonight."); }
    QString beforeMatch() const { return QStringLiteral("Before a Match Starts"); }
    QString beforeMatchSubtitle() const { return QStringLiteral("Until the first score is entered on the lane."); }
    QString showLaneNumber() const { return QStringLiteral("Show Lane Number"); }
    // The 5 is a fixed sample inside escaped quotes, not the number of a real lane.
    QString showLaneNumberSubtitle() const { return QStringLiteral("A small \"Lane 5\" in the corner of each ad."); }
    QString secondsPerAd() const { return QStringLiteral("Seconds per Ad"); }
    QString seconds(int value) const { return QString::number(value) + QStringLiteral(" s"); }

    QString ads() const { return QStringLiteral("Ads"); }
    QString adsSubtitle(int files, int playing) const
    {
        // 12 files with 5 playing give "12 in the folder · 5 playing". Both arguments are
        // integers, so swapping them still compiles and shows the counts the wrong way round.
        return QString::number(files) + QStringLiteral(" in the folder \u00B7 ") + QString::number(playing)
               + QStringLiteral(" playing");
    }
    QString previewOnTv() const { return QStringLiteral("Preview on a TV"); }
    QString emptyFolder() const
    {
        return QStringLiteral("Put JPG or PNG files in this folder, or tap Add Images. 1920\u00D71080 looks best.");
    }
    QString footer() const
    {
        return QStringLiteral("Ads show on the TV addresses (Settings > TV Displays). A lane switches back to scores "
                              "as soon as scoring starts.");
    }

    // The ad card.
    QString advertiser() const { return QStringLiteral("Advertiser"); }
    QString defaultSeconds(int value) const
    {
        // Reuses seconds() so the unit looks the same in both places: 8 gives "Default (8 s)".
        return QStringLiteral("Default (") + seconds(value) + QStringLiteral(")");
    }
    QString starts() const { return QStringLiteral("Starts"); }
    QString ends() const { return QStringLiteral("Ends"); }
    // The label comes from the caller, so one method serves both ends of the date range: starts()
    // gives "Starts: any day".
    QString anyDay(const QString& label) const { return label + QStringLiteral(": any day"); }
    QString clear() const { return QStringLiteral("Clear"); }
    QString ok() const { return QStringLiteral("OK"); }
    QString cancel() const { return QStringLiteral("Cancel"); }
    QString playing() const { return QStringLiteral("Playing"); }
    QString startsOn(const QString& date) const { return QStringLiteral("Starts ") + date; }
    QString ended() const { return QStringLiteral("Ended"); }
    QString off() const { return QStringLiteral("Off"); }
    // The limit is part of the words, not a value passed in, so a changed size limit must be
    // changed here as well.
    QString tooLarge() const { return QStringLiteral("Too large (15 MB max)"); }
    QString notAnImage() const { return QStringLiteral("Not an image"); }

    // Notices.
    QString addedOne(const QString& name) const { return QStringLiteral("Added ") + name + QStringLiteral("."); }
    QString addedMany(int count) const
    {
        // The plural is fixed, so a single image belongs to addedOne(), which names the file
        // instead of counting.
        return QStringLiteral("Added ") + QString::number(count) + QStringLiteral(" images.");
    }
    // Ends with a colon and a space because the caller appends the reason; shown alone it would
    // break off. couldNotSaveSetting() works the same way.
    QString couldNotAddImages() const { return QStringLiteral("Could not add the images: "); }
    QString couldNotSaveSetting() const { return QStringLiteral("Could not save the setting: "); }
    QString openInBrowser(const QString& address) const
    {
        return QStringLiteral("Open ") + address + QStringLiteral(" in a browser.");
    }
};

} // namespace velmora
