/*
 * Reads, edits and writes the settings for TV advertisements, and decides from them which files
 * play on a given day. Per-file items are kept sparsely: a file without an entry behaves as a
 * default item, and storing a default item removes its entry. Dates are handled as zero-padded
 * year-month-day texts, so plain text comparison gives calendar order. The status and the playlist
 * both combine a file's own problem, its item and today's key, and both count the start and end
 * days as playing days.
 */
#include "models/tv_ad_settings.h"

#include <algorithm>
#include <cmath>

#include "models/record_support.h"

namespace velmora {
namespace {

bool isBlankOrUnset(const std::optional<QString>& text)
{
    return !text || trimText(*text).isEmpty();
}

// Durations come from JSON numbers only: rounded half away from zero, clamped.
std::optional<int> readSeconds(const Json& value)
{
    if (!value.is_number())
        return std::nullopt;
    const double d = value.get<double>();
    // NaN would slip through the clamp, and converting it to int is undefined. Infinity needs no
    // such test because the clamp turns it into a bound.
    if (std::isnan(d))
        return std::nullopt;
    const double rounded =
        std::clamp(std::round(d), double(TvAdSettings::minSeconds), double(TvAdSettings::maxSeconds));
    return int(rounded);
}

// Accepts ASCII digits only. QChar::isDigit would also let through digits of other scripts, which
// would break the text comparison of date keys.
bool isDateDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Keeps only text of the exact shape dddd-dd-dd (after trimming).
std::optional<QString> readDateKey(const Json& value)
{
    const QString text = trimText(jsonValueText(value));
    if (text.size() != 10)
        return std::nullopt;
    for (int i = 0; i < 10; ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? text[i] != QLatin1Char('-') : !isDateDigit(text[i]))
            return std::nullopt;
    }
    return text;
}

// Both ends are inclusive and a missing end is open, so equal start and end dates give exactly one
// day.
bool isWithinDates(const TvAdItem& item, const QString& key)
{
    if (item.startDate && key < *item.startDate)
        return false;
    if (item.endDate && key > *item.endDate)
        return false;
    return true;
}

} // namespace

// --- TvAdItem ------------------------------------------------------------------

bool TvAdItem::isDefault() const
{
    return isBlankOrUnset(advertiser) && !seconds && !startDate && !endDate && enabled;
}

Json TvAdItem::toJson() const
{
    Json j = Json::object();
    if (!isBlankOrUnset(advertiser))
        j["advertiser"] = *advertiser;
    if (seconds)
        j["seconds"] = *seconds;
    if (startDate)
        j["startDate"] = *startDate;
    if (endDate)
        j["endDate"] = *endDate;
    j["enabled"] = enabled;
    return j;
}

// Unusable seconds and dates become unset, but an "enabled" of the wrong kind throws. The
// advertiser text is kept untrimmed unless it is blank.
TvAdItem TvAdItem::fromJson(const Json& json)
{
    requireObject(json, "TvAdItem");
    TvAdItem item;
    item.advertiser = readOptionalText(field(json, "advertiser"));
    if (isBlankOrUnset(item.advertiser))
        item.advertiser.reset();
    item.seconds = readSeconds(field(json, "seconds"));
    item.startDate = readDateKey(field(json, "startDate"));
    item.endDate = readDateKey(field(json, "endDate"));
    item.enabled = readTypedBool(field(json, "enabled"), true, "enabled");
    return item;
}

TvAdItem TvAdItem::copyWith(const Changes& c) const
{
    TvAdItem out = *this;
    if (c.advertiser)
        out.advertiser = c.advertiser;
    // An empty optional already means "keep", so removing a value needs its own flag, and that
    // flag wins when a new value is also given.
    if (c.clearSeconds)
        out.seconds.reset();
    else if (c.seconds)
        out.seconds = c.seconds;
    if (c.clearStartDate)
        out.startDate.reset();
    else if (c.startDate)
        out.startDate = c.startDate;
    if (c.clearEndDate)
        out.endDate.reset();
    else if (c.endDate)
        out.endDate = c.endDate;
    if (c.enabled)
        out.enabled = *c.enabled;
    return out;
}

// --- TvAdSettings --------------------------------------------------------------

Json TvAdSettings::toJson() const
{
    Json itemsJson = Json::object();
    for (const auto& [name, item] : items)
        itemsJson[name.toStdString()] = item.toJson();
    Json j = Json::object();
    j["enabled"] = enabled;
    j["folderPath"] = optionalTextJson(folderPath);
    j["defaultSeconds"] = defaultSeconds;
    j["playOnIdleLanes"] = playOnIdleLanes;
    j["playBeforeMatchStarts"] = playBeforeMatchStarts;
    j["showLaneNumber"] = showLaneNumber;
    j["items"] = std::move(itemsJson);
    return j;
}

TvAdSettings TvAdSettings::fromJson(const Json& json)
{
    TvAdSettings s;
    // Null means nothing is stored and gives the default settings, while another non-object kind
    // fails the read.
    if (json.is_null())
        return s;
    requireObject(json, "TvAdSettings");

    const Json& itemsJson = field(json, "items");
    if (itemsJson.is_object()) {
        for (auto it = itemsJson.begin(); it != itemsJson.end(); ++it) {
            const QString key = QString::fromStdString(it.key());
            // Entries with a blank name or a non-object value are skipped one by one, but an
            // exception from TvAdItem::fromJson still ends the whole read. The name is stored
            // untrimmed, as itemFor looks it up exactly as passed.
            if (trimText(key).isEmpty() || !it.value().is_object())
                continue;
            s.items.insert_or_assign(key, TvAdItem::fromJson(it.value()));
        }
    }
    s.defaultSeconds = readSeconds(field(json, "defaultSeconds")).value_or(defaultSecondsValue);
    s.folderPath = readTrimmedOptionalText(field(json, "folderPath"));
    s.enabled = readTypedBool(field(json, "enabled"), false, "enabled");
    s.playOnIdleLanes = readTypedBool(field(json, "playOnIdleLanes"), true, "playOnIdleLanes");
    s.playBeforeMatchStarts = readTypedBool(field(json, "playBeforeMatchStarts"), true, "playBeforeMatchStarts");
    s.showLaneNumber = readTypedBool(field(json, "showLaneNumber"), true, "showLaneNumber");
    return s;
}

bool TvAdSettings::hasCustomFolder() const
{
    return !isBlankOrUnset(folderPath);
}

TvAdItem TvAdSettings::itemFor(const QString& fileName) const
{
    const auto it = items.find(fileName);
    return it == items.end() ? TvAdItem::defaults() : it->second;
}

// Dropping the entry loses nothing, because itemFor returns the defaults for a name it does not
// find.
TvAdSettings TvAdSettings::withItem(const QString& fileName, const TvAdItem& item) const
{
    TvAdSettings out = *this;
    if (item.isDefault())
        out.items.erase(fileName); // ordered_map::erase keeps the others' order
    else
        out.items.insert_or_assign(fileName, item);
    return out;
}

TvAdSettings TvAdSettings::copyWith(const Changes& c) const
{
    TvAdSettings out = *this;
    if (c.enabled)
        out.enabled = *c.enabled;
    if (c.clearFolderPath)
        out.folderPath.reset();
    else if (c.folderPath)
        out.folderPath = c.folderPath;
    if (c.defaultSeconds)
        out.defaultSeconds = *c.defaultSeconds;
    // Clamped even when the duration is not being changed, so any copy made here has a default
    // within minSeconds to maxSeconds.
    out.defaultSeconds = std::clamp(out.defaultSeconds, minSeconds, maxSeconds);
    if (c.playOnIdleLanes)
        out.playOnIdleLanes = *c.playOnIdleLanes;
    if (c.playBeforeMatchStarts)
        out.playBeforeMatchStarts = *c.playBeforeMatchStarts;
    if (c.showLaneNumber)
        out.showLaneNumber = *c.showLaneNumber;
    // Replaces the whole map and does not merge; use withItem to change a single file.
    if (c.items)
        out.items = *c.items;
    return out;
}

// --- Rules -----------------------------------------------------------------------

QString tvAdDateKey(const DateTime& time)
{
    const QDate d = time.toLocal().date();
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

// The order of the tests sets the priority: a file problem hides the item's state, and "off" hides
// the dates. With start 2024-06-10 and end 2024-06-20, the 9th is scheduled, the 20th is playing
// and the 21st is ended.
TvAdStatus tvAdStatusFor(const TvAdFileInfo& file, const TvAdSettings& settings, const DateTime& now)
{
    if (file.problem == TvAdFileProblem::unsupported)
        return TvAdStatus::unsupported;
    if (file.problem == TvAdFileProblem::tooLarge)
        return TvAdStatus::tooLarge;
    const TvAdItem item = settings.itemFor(file.fileName);
    if (!item.enabled)
        return TvAdStatus::off;
    const QString key = tvAdDateKey(now);
    if (item.startDate && key < *item.startDate)
        return TvAdStatus::scheduled;
    if (!item.endDate || key <= *item.endDate)
        return TvAdStatus::playing;
    return TvAdStatus::ended;
}

Json buildTvAdPlaylist(const TvAdSettings& settings, const QList<TvAdFileInfo>& files, const DateTime& now)
{
    QList<TvAdFileInfo> sorted = files;
    // The stable sort keeps the incoming order for names that differ only in case. It works on a
    // copy, so the caller's list is unchanged.
    std::stable_sort(sorted.begin(), sorted.end(), [](const TvAdFileInfo& a, const TvAdFileInfo& b) {
        return a.fileName.toLower() < b.fileName.toLower();
    });
    // Taken once, so the whole playlist is judged against the same day.
    const QString key = tvAdDateKey(now);
    Json playlist = Json::array();
    for (const TvAdFileInfo& file : sorted) {
        // A file needs both no problem and a known content type to be listed. Neither this
        // function nor tvAdStatusFor looks at settings.enabled.
        if (file.problem != TvAdFileProblem::none || !file.contentType)
            continue;
        const TvAdItem item = settings.itemFor(file.fileName);
        if (!item.enabled || !isWithinDates(item, key))
            continue;
        Json entry = Json::object();
        entry["id"] = file.id;
        entry["url"] = QStringLiteral("/ads/") + file.id;
        // The item's own duration wins; without one, a later change of the default duration takes
        // effect the next time the list is built.
        entry["seconds"] = item.seconds.value_or(settings.defaultSeconds);
        playlist.push_back(std::move(entry));
    }
    return playlist;
}

} // namespace velmora
