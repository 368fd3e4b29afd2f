/*
 * Lists the images of an advertisement folder, hands out their bytes by id and adds new files to
 * the folder. A scan gives each file an id made from its name, size and modification time;
 * assetFor() then accepts ids from the latest scan or the cache, so a scan has to come first. Disk
 * work such as listing, reading and writing runs in the background, while the scan result and the
 * cache are changed in the coroutines around it. Adding files or calling invalidateScan() makes
 * the next scan read the folder again.
 */
#include "data/display/tv_ad_library.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <qcoro/qcoroprocess.h>
#include <tsl/ordered_map.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "data/async/background.h"
#include "models/record_support.h"
#include "utils/image_types.h"

namespace velmora {

namespace fs = std::filesystem;

// Held by shared pointer. Coroutines that use it after an await take their own copy of the pointer
// first, so it outlives a library destroyed in the meantime.
struct TvAdLibrary::State {
    std::chrono::milliseconds reuseWindow;
    std::optional<QString> defaultFolder;
    // Kept when lastScanAt is reset, so ids already handed out can still be looked up until the
    // next scan replaces the list.
    std::optional<TvAdFolderScan> lastScan;
    std::optional<DateTime> lastScanAt;
    // File contents by id. A changed size or time gives a new id, so an edited file does not match
    // its old entry.
    tsl::ordered_map<QString, TvAdAsset> cache;
    WallClock clock;
};

namespace {

fs::path toPath(const QString& s)
{
    // UTF-16 is what QString holds, so names do not pass through a local 8-bit encoding.
    return fs::path(s.toStdU16String());
}
QString fromPath(const fs::path& p)
{
    return QString::fromStdU16String(p.u16string());
}

QString joinPath(const QString& folder, const QString& name)
{
    return QDir::toNativeSeparators(QDir(folder).filePath(name));
}

QString unreadable(const QString& reason)
{
    return QStringLiteral("This folder can't be read (%1).").arg(reason);
}

TvAdFolderScan failedScan(const QString& folder, const QString& error)
{
    return {folder, {}, error};
}

// The whole file, or none when it cannot be read (or has grown past the limit
// since it was listed).
std::optional<QByteArray> readImage(const QString& path)
{
    // Checked before opening, so an oversized file is turned away without loading it.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > TvAdLibrary::maxFileBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte more than allowed is requested: a result of maxFileBytes + 1 bytes shows that the
    // file grew after the check above, without reading all of it.
    QByteArray bytes = file.read(TvAdLibrary::maxFileBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > TvAdLibrary::maxFileBytes)
        return std::nullopt;
    return bytes;
}

void makeFolder(const QString& folder)
{
    if (!QDir().mkpath(folder)) {
        // Taken at once, before another call can change errno. Zero means no system reason is
        // known, and the text is then left empty.
        const int code = errno;
        throw TvAdFileError(QStringLiteral("Cannot create the folder %1").arg(folder),
                            fileSystemFailureDetails(FileSystemError::Step::makeFolder, folder, folder, code,
                                                     code ? qt_error_string(code) : QString()));
    }
}

// Returns the names as stored, which may differ from those asked for. Files of an unsupported type
// are skipped without an error; the first failed write throws, and files stored before it stay in
// the folder.
QStringList writeFiles(const QString& folder, const QList<TvAdNewFile>& files)
{
    makeFolder(folder);
    QStringList stored;
    for (const TvAdNewFile& file : files) {
        // The directory part is cut first because safeName() leaves slashes alone: "C:\ads\a?.png"
        // becomes "a?.png" and then "a_.png".
        const QString name = TvAdLibrary::safeName(TvAdLibrary::fileNameOf(file.name));
        if (!TvAdLibrary::contentTypeFor(name))
            continue;
        const QString target = TvAdLibrary::freeName(folder, name);
        QFile out(target);
        // NewOnly: never replaces a file that appeared since the name was chosen.
        const auto failed = [&] {
            const int code = errno;
            return TvAdFileError(
                QStringLiteral("Cannot write %1 (%2)").arg(target, out.errorString()),
                fileSystemFailureDetails(FileSystemError::Step::saveFile, target, folder, code, out.errorString()));
        };
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw failed();
        // A short write counts as a failure. The flush hands QFile's own buffer to the system,
        // without which the fsync below would miss those bytes.
        if (out.write(file.bytes) != file.bytes.size() || !out.flush())
            throw failed();
#ifndef _WIN32
        ::fsync(out.handle());
#endif
        out.close();
        stored.append(TvAdLibrary::fileNameOf(target));
    }
    return stored;
}

} // namespace

TvAdLibrary::TvAdLibrary(std::chrono::milliseconds scanReuseWindow, std::optional<QString> defaultFolder,
                         WallClock clock)
    : d(std::make_shared<State>(State{scanReuseWindow, std::move(defaultFolder), {}, {}, {}, std::move(clock)}))
{
}

std::optional<QString> TvAdLibrary::contentTypeFor(const QString& fileName)
{
    // The last dot decides, so "ad.old.png" is looked up as "png"; a name without a dot has no
    // type.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return std::nullopt;
    return imageContentType(fileName.mid(dot + 1), ImageUse::tvAd);
}

QString TvAdLibrary::idFor(const QString& fileName, qint64 size, qint64 modifiedMs)
{
    // For "a.png" of 2048 bytes modified at 1000 ms the hashed text is "a.png|2048|1000". The id
    // is the first 16 of the 40 hex digits, that is 64 bits.
    const QString source =
        fileName + QLatin1Char('|') + QString::number(size) + QLatin1Char('|') + QString::number(modifiedMs);
    const QByteArray digest = QCryptographicHash::hash(source.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QString::fromLatin1(digest.left(16));
}

QString TvAdLibrary::fileNameOf(const QString& path)
{
    // Both separators count on every platform, since a name may come from another system. With
    // neither present both searches give -1 and the name is returned whole.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return cut < 0 ? path : path.mid(cut + 1);
}

QString TvAdLibrary::safeName(const QString& name)
{
    static const QString reserved = QStringLiteral("<>:\"|?*");
    QString out = name;
    // Control characters are replaced before trimming, so a trailing tab becomes an underscore
    // instead of vanishing. A name of spaces ends up empty and falls back to "ad.png".
    for (QChar& c : out)
        if (c.unicode() < 0x20 || reserved.contains(c))
            c = QLatin1Char('_');
    out = trimText(out);
    return out.isEmpty() ? QStringLiteral("ad.png") : out;
}

// If "ad.png" is taken this tries "ad (2).png", then "ad (3).png", and so on. The name is merely
// free at this moment and nothing reserves it, so the writer must still open it as a new file.
QString TvAdLibrary::freeName(const QString& folder, const QString& name)
{
    const QString first = joinPath(folder, name);
    if (!QFileInfo::exists(first))
        return first;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    for (qint64 n = 2;; ++n) {
        const QString candidate = joinPath(folder, QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// Blocking; scan() runs it in the background. One entry that cannot be examined fails the whole
// scan, so a list without an error is complete. An empty folder gives no files and no error.
TvAdFolderScan TvAdLibrary::scanNow(const QString& folder)
{
    std::error_code ec;
    const fs::path dir = toPath(folder);
    const bool exists = fs::exists(dir, ec);
    // A missing folder is not an error to exists(); this branch is for a path that could not be
    // checked, for example for lack of permission.
    if (ec)
        return failedScan(folder, unreadable(QString::fromStdString(ec.message())));
    if (!exists)
        return failedScan(folder, QStringLiteral("This folder does not exist."));

    QList<TvAdFileInfo> files;
    fs::directory_iterator it(dir, ec);
    // A failed increment also ends the loop, so ec is tested again afterwards to keep a partial
    // list from passing as a full one.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        std::error_code entryError;
        const bool isFile = entry.is_regular_file(entryError);
        if (entryError)
            return failedScan(folder, unreadable(QString::fromStdString(entryError.message())));
        if (!isFile)
            continue;
        const QString path = fromPath(entry.path());
        const QString name = fileNameOf(path);
        if (name.startsWith(QLatin1Char('.')) || name.toLower() == QLatin1String("desktop.ini"))
            continue;
        const auto size = fs::file_size(entry.path(), entryError);
        if (entryError)
            return failedScan(folder, unreadable(QString::fromStdString(entryError.message())));
        const auto modified = fs::last_write_time(entry.path(), entryError);
        if (entryError)
            return failedScan(folder, unreadable(QString::fromStdString(entryError.message())));
        // Converted to system time and rounded down to whole milliseconds, so the same file gives
        // the same id on each scan: 1500.9 ms counts as 1500.
        const qint64 modifiedMs =
            std::chrono::floor<std::chrono::milliseconds>(fs::file_time_type::clock::to_sys(modified))
                .time_since_epoch()
                .count();

        TvAdFileInfo info;
        info.id = idFor(name, qint64(size), modifiedMs);
        info.fileName = name;
        info.path = QDir::toNativeSeparators(path);
        info.contentType = contentTypeFor(name);
        // Unusable files stay in the list with a problem, so they can be shown with a reason. A
        // file that is both unsupported and too large is reported as unsupported.
        if (!info.contentType)
            info.problem = TvAdFileProblem::unsupported;
        else if (qint64(size) > maxFileBytes)
            info.problem = TvAdFileProblem::tooLarge;
        files.append(std::move(info));
    }
    if (ec)
        return failedScan(folder, unreadable(QString::fromStdString(ec.message())));

    // Ignores case; names that differ only in case keep the order in which the directory gave
    // them.
    std::stable_sort(files.begin(), files.end(), [](const TvAdFileInfo& a, const TvAdFileInfo& b) {
        return a.fileName.toLower() < b.fileName.toLower();
    });
    return {folder, files, std::nullopt};
}

QCoro::Task<QString> TvAdLibrary::defaultFolder()
{
    std::shared_ptr<State> state = d;
    if (!state->defaultFolder) {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        state->defaultFolder = joinPath(base, QStringLiteral("TV Ads"));
    }
    co_return QString(*state->defaultFolder); // a copy: QCoro moves from a returned lvalue
}

QCoro::Task<QString> TvAdLibrary::resolveFolder(std::optional<QString> folderPath)
{
    const QString trimmed = folderPath ? trimText(*folderPath) : QString();
    // A folder the caller names is returned trimmed, neither created nor checked here.
    if (!trimmed.isEmpty())
        co_return trimmed;
    const QString folder = co_await defaultFolder();
    // A folder that cannot be created is still the folder in use; the scan
    // then reports it.
    auto create = [folder] { QDir().mkpath(folder); };
    co_await runInBackground(create);
    co_return folder;
}

QCoro::Task<TvAdFolderScan> TvAdLibrary::scan(QString folder, bool force)
{
    std::shared_ptr<State> state = d;
    if (!force && state->lastScan && state->lastScanAt && state->lastScan->folder == folder) {
        const qint64 elapsedUs = state->lastScanAt->microsecondsTo(state->clock.now());
        // The window is in milliseconds and the elapsed time in microseconds: with 2000 ms, a scan
        // 1,999,999 µs old is reused and one of exactly 2,000,000 µs is not.
        if (elapsedUs < qint64(state->reuseWindow.count()) * 1000)
            co_return TvAdFolderScan(*state->lastScan);
    }
    auto list = [folder] { return scanNow(folder); };
    TvAdFolderScan result = co_await runInBackground(list);
    // A failed scan is stored as well, so it is reused within the window like a good one, and its
    // empty list clears the cache below.
    state->lastScan = result;
    state->lastScanAt = state->clock.now();

    QStringList present;
    for (const TvAdFileInfo& file : result.files)
        present.append(file.id);
    // erase() returns the next entry, so the iterator advances by hand only when an entry is kept.
    for (auto it = state->cache.begin(); it != state->cache.end();) {
        if (present.contains(it->first))
            ++it;
        else
            it = state->cache.erase(it);
    }
    co_return result;
}

QCoro::Task<std::optional<TvAdAsset>> TvAdLibrary::assetFor(QString id)
{
    std::shared_ptr<State> state = d;
    if (const auto cached = state->cache.find(id); cached != state->cache.end())
        co_return std::optional<TvAdAsset>(cached->second);
    if (!state->lastScan)
        co_return std::nullopt;
    // A copy, because another scan may replace lastScan while the read below is awaited.
    std::optional<TvAdFileInfo> match;
    for (const TvAdFileInfo& file : state->lastScan->files) {
        if (file.id == id && file.problem == TvAdFileProblem::none && file.contentType) {
            match = file;
            break;
        }
    }
    if (!match)
        co_return std::nullopt;
    const QString path = match->path;
    auto read = [path] { return readImage(path); };
    const std::optional<QByteArray> bytes = co_await runInBackground(read);
    if (!bytes)
        co_return std::nullopt;
    TvAdAsset asset{*bytes, *match->contentType, QLatin1Char('"') + id + QLatin1Char('"')};
    // Two requests for the same id may both miss the cache and read the file; the later one simply
    // overwrites the entry.
    state->cache.insert_or_assign(id, asset);
    co_return asset;
}

QCoro::Task<QStringList> TvAdLibrary::addFiles(QString folder, QList<TvAdNewFile> files)
{
    std::shared_ptr<State> state = d;
    auto write = [folder, files] { return writeFiles(folder, files); };
    QStringList stored = co_await runInBackground(write);
    // Makes the next scan list the new files even inside the reuse window.
    state->lastScanAt.reset();
    co_return stored;
}

QCoro::Task<> TvAdLibrary::openFolder(QString folder)
{
    // Unlike resolveFolder(), a folder that cannot be created is an error here, since there would
    // be nothing to open.
    auto create = [folder] { makeFolder(folder); };
    co_await runInBackground(create);
#ifdef _WIN32
    const QString program = QStringLiteral("explorer");
#else
    const QString program = QStringLiteral("xdg-open");
#endif
    auto process = std::make_unique<QProcess>();
    QStringList arguments;
    // Passed as a separate argument, so a path with spaces needs no quoting.
    arguments.append(QDir::toNativeSeparators(folder));
    const bool started = co_await qCoro(process.get()).start(program, arguments);
    if (!started)
        throw TvAdFileError(QStringLiteral("Cannot open the folder %1 (%2)").arg(folder, process->errorString()));
    // Waits without a time limit, because destroying a QProcess kills a program that is still
    // running. The exit code is not looked at.
    co_await qCoro(process.get()).waitForFinished(std::chrono::milliseconds(-1));
}

void TvAdLibrary::invalidateScan()
{
    // Clearing the time alone is enough, as scan() reuses a result only when both are set.
    d->lastScanAt.reset();
}

} // namespace velmora
