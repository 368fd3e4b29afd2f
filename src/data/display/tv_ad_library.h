#pragma once
// The folder of TV ad images on the admin device: finding it, listing its
// images with a stable id each, serving an image's bytes by id and copying new
// images into it. Requests reach files only through the last scan's list.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "data/files/file_export_target_io.h"
#include "models/date_time.h"
#include "models/errors.h"
#include "models/tv_ad_settings.h"

namespace velmora {

// The result of listing the ad folder once.
struct TvAdFolderScan {
    QString folder;                    // as passed to the scan
    QList<TvAdFileInfo> files;         // sorted by file name without regard to case; empty on error
    std::optional<QString> error = {}; // why the folder was not listed

    bool operator==(const TvAdFolderScan&) const = default;
};

// An image to import; only the last part of `name` is used.
struct TvAdNewFile {
    QString name;
    QByteArray bytes;
};

// A failure to write into the ad folder, with what could not be done and why.
class TvAdFileError : public FileSystemError {
public:
    using FileSystemError::FileSystemError;
};

class TvAdLibrary {
public:
    static constexpr qint64 maxFileBytes = 15 * 1024 * 1024;

    // `defaultFolder` replaces the per-user application data folder (tests);
    // the reuse window is measured on `clock`.
    explicit TvAdLibrary(std::chrono::milliseconds scanReuseWindow = std::chrono::seconds(10),
                         std::optional<QString> defaultFolder = std::nullopt, WallClock clock = {});

    // The per-user application data folder + "TV Ads"; worked out once.
    QCoro::Task<QString> defaultFolder();
    // The trimmed path when not blank (neither created nor checked), else the
    // default folder, created when missing (a failure to create is ignored).
    QCoro::Task<QString> resolveFolder(std::optional<QString> folderPath);
    // Reuses the last scan of the same folder for the reuse window unless
    // forced. A missing or unreadable folder is reported in the scan's error.
    QCoro::Task<TvAdFolderScan> scan(QString folder, bool force = false);
    // The image of a playable file of the last scan; none for anything else
    // or when the file cannot be read. Never scans.
    QCoro::Task<std::optional<TvAdAsset>> assetFor(QString id);
    // Copies the images into the folder under safe, free names and answers
    // those names; files of other types are skipped. Fails with TvAdFileError.
    QCoro::Task<QStringList> addFiles(QString folder, QList<TvAdNewFile> files);
    // Shows the folder in the platform's file manager.
    QCoro::Task<> openFolder(QString folder);
    // The next scan reads the folder again.
    void invalidateScan();

    static std::optional<QString> contentTypeFor(const QString& fileName);

    // Building blocks, exposed for their own tests.
    static QString idFor(const QString& fileName, qint64 size, qint64 modifiedMs);
    static QString fileNameOf(const QString& path);
    static QString safeName(const QString& name);
    static QString freeName(const QString& folder, const QString& name);
    static TvAdFolderScan scanNow(const QString& folder);

private:
    struct State;
    std::shared_ptr<State> d; // coroutines hold it, so a late resume never dangles
};

} // namespace velmora
