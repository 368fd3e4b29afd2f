/*
 * Turns the ad settings, the last folder scan and the current time into plain values for the TV
 * ads page. TvAdsView::build makes one card per scanned file through AdCardView::build, then
 * counts the playing cards for its subtitles and picks which body to show. The results hold no
 * widgets and can be compared whole.
 */
#include "screens/settings/tv_ads_view.h"

#include <QDate>
#include <QLocale>

#include "l10n/tv_ads_texts.h"

namespace velmora {

QString shortTvAdDate(const QString& dateKey)
{
    // A key such as 2026-02-30 has the right form but names no real day, so it comes back
    // unchanged.
    const QDate date = QDate::fromString(dateKey, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return dateKey;
    // The C locale keeps the month names in English whatever language the system uses.
    return QLocale::c().toString(date, QStringLiteral("MMM d, yyyy"));
}

QList<int> tvAdSecondsChoices()
{
    return {5, 8, 10, 15, 20, 30};
}

AdCardView AdCardView::build(const TvAdFileInfo& file, const TvAdSettings& settings, const DateTime& now,
                             const TvAdsTexts& texts)
{
    AdCardView view;
    view.key = QStringLiteral("ad-") + file.fileName;
    view.file = file;
    view.item = settings.itemFor(file.fileName);
    view.status = tvAdStatusFor(file, settings, now);
    switch (view.status) {
    case TvAdStatus::playing: view.statusLabel = texts.playing(); break;
    case TvAdStatus::scheduled:
        view.statusLabel = texts.startsOn(shortTvAdDate(view.item.startDate.value_or(QString())));
        break;
    case TvAdStatus::ended: view.statusLabel = texts.ended(); break;
    case TvAdStatus::off: view.statusLabel = texts.off(); break;
    case TvAdStatus::tooLarge: view.statusLabel = texts.tooLarge(); break;
    case TvAdStatus::unsupported: view.statusLabel = texts.notAnImage(); break;
    }
    // Rests on the file alone, so a good image whose ad is switched off or has ended is still
    // usable.
    view.usable = file.problem == TvAdFileProblem::none && file.contentType.has_value();

    view.secondsLabels << texts.defaultSeconds(settings.defaultSeconds);
    // Labels and values must grow in step, as one index serves both; the empty value stands for
    // the default seconds.
    view.secondsValues << std::nullopt;
    for (int seconds : tvAdSecondsChoices()) {
        view.secondsLabels << texts.seconds(seconds);
        view.secondsValues << seconds;
    }
    if (view.item.seconds && !tvAdSecondsChoices().contains(*view.item.seconds)) {
        view.secondsLabels << texts.seconds(*view.item.seconds);
        view.secondsValues << view.item.seconds;
    }
    // The value is always in the list: no own seconds gives 0, 10 gives 3, and 12, which is no
    // standard choice, was appended above and gives 7.
    view.secondsIndex = int(view.secondsValues.indexOf(view.item.seconds));

    auto dateLabel = [&texts](const QString& label, const std::optional<QString>& key) {
        return key ? label + QLatin1Char(' ') + shortTvAdDate(*key) : texts.anyDay(label);
    };
    view.startsLabel = dateLabel(texts.starts(), view.item.startDate);
    view.endsLabel = dateLabel(texts.ends(), view.item.endDate);
    return view;
}

TvAdsView TvAdsView::build(const Inputs& in, const TvAdsTexts& texts)
{
    const TvAdSettings& s = in.settings;
    TvAdsView view;
    QList<TvAdFileInfo> files = in.scan ? in.scan->files : QList<TvAdFileInfo>();
    for (const TvAdFileInfo& file : files)
        view.cards << AdCardView::build(file, s, in.now, texts);
    int playing = 0;
    // Counted from the cards, so the totals in the subtitles agree with the statuses the cards
    // carry.
    for (const AdCardView& card : view.cards)
        playing += card.status == TvAdStatus::playing ? 1 : 0;

    view.enabled = s.enabled;
    view.enabledSubtitle = s.enabled ? texts.playingNow(playing) : texts.adsOff();
    view.folderText = in.scan ? in.scan->folder : texts.folderPending();
    view.folderError = in.scan ? in.scan->error : std::nullopt;
    view.storedFolder = s.folderPath.value_or(QString());
    view.customFolder = s.hasCustomFolder();
    view.canOpenFolder = in.scan.has_value();
    view.refreshEnabled = !in.loading;
    view.playOnIdleLanes = s.playOnIdleLanes;
    view.playBeforeMatchStarts = s.playBeforeMatchStarts;
    view.showLaneNumber = s.showLaneNumber;
    const qsizetype index = tvAdSecondsChoices().indexOf(s.defaultSeconds);
    // A default of 10 gives index 2; for 12 indexOf returns -1 and secondsIndex stays none.
    if (index >= 0)
        view.secondsIndex = int(index);
    view.secondsHint = texts.seconds(s.defaultSeconds);
    if (!files.isEmpty())
        view.adsSubtitle = texts.adsSubtitle(int(files.size()), playing);
    view.previewEnabled = in.serverAvailable;
    // The loading flag matters here only while no scan is held; during a later rescan the cards or
    // the empty body stay up.
    if (!in.scan)
        view.body = in.loading ? Body::spinner : Body::empty;
    else
        view.body = files.isEmpty() ? Body::empty : Body::cards;
    if (!in.serverAvailable && in.serverMessage)
        view.serverNotice = in.serverMessage;
    return view;
}

} // namespace velmora
