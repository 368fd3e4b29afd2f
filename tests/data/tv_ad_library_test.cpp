/*
 * Checks how a folder of TV ad images is scanned, cached, filled by import and served by id. The
 * rules tests call static helpers directly; the others share a fixture that gives the library a
 * temporary folder and a hand-moved clock. Library calls are coroutines, so the tests block on
 * them with QCoro::waitFor. A scan comes first in the asset test, because ids are looked up in the
 * last scan, and several tests change the disk between scans to tell a reused result from a fresh
 * read.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

#include "data/display/tv_ad_library.h"

using namespace velmora;

namespace {

// Time stands still until a test assigns a new value to the field. The WallClock captures this
// object's address, so the object must outlive whatever uses the clock and must not be moved.
struct FixedClock {
    DateTime at = DateTime::local(2026, 5, 1, 19, 0);
    WallClock clock()
    {
        return WallClock([this] { return at; });
    }
};

// A failed ASSERT in a void helper returns from the helper only, and the calling test goes on. The
// data is flushed and the file closed when the QFile goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Setting the length without writing data gives a file of the wanted size cheaply, which is enough
// for the size limit checks.
void sparseFile(const QString& path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(size));
}

QStringList namesOf(const TvAdFolderScan& scan)
{
    QStringList out;
    for (const TvAdFileInfo& f : scan.files)
        out.append(f.fileName);
    return out;
}

// Returns a pointer into the scan's own list, so the scan must stay alive while the pointer is
// used; do not pass a temporary and keep the result. An absent name gives null, which most callers
// dereference unchecked.
const TvAdFileInfo* find(const TvAdFolderScan& scan, const QString& name)
{
    for (const TvAdFileInfo& f : scan.files)
        if (f.fileName == name)
            return &f;
    return nullptr;
}

class TvAdLibraryTest : public ::testing::Test {
protected:
    // Declaration order matters: the folder and the library are initialised from the temporary
    // directory and the clock, so both must be declared before their users.
    QTemporaryDir tmp;
    QString folder = tmp.filePath(QStringLiteral("ads"));
    FixedClock clock;
    // A ten second reuse window, and a default folder that does not exist yet, so creating it can
    // be observed.
    TvAdLibrary library{std::chrono::seconds(10), tmp.filePath(QStringLiteral("appdata/TV Ads")), clock.clock()};

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(folder)); }
    QString at(const QString& name) const { return QDir(folder).filePath(name); }
    TvAdFolderScan scan(const QString& dir, bool force = false) { return QCoro::waitFor(library.scan(dir, force)); }
    TvAdFolderScan scan() { return scan(folder); }
};

} // namespace

TEST(TvAdLibraryRules, ContentTypesAndNames)
{
    // The last suffix decides, ignoring case: "a.png.exe" is refused and "png" without a dot has
    // no suffix at all.
    const std::pair<const char*, const char*> types[] = {
        {"Logo.PNG", "image/png"}, {"a.jpg", "image/jpeg"}, {"a.JPEG", "image/jpeg"},
        {"a.webp", "image/webp"},  {"a.gif", "image/gif"},  {"notes.txt", nullptr},
        {"banner", nullptr},       {"png", nullptr},        {"a.png.exe", nullptr},
    };
    for (const auto& [name, type] : types) {
        const auto got = TvAdLibrary::contentTypeFor(QString::fromUtf8(name));
        if (type)
            EXPECT_EQ(got, QString::fromUtf8(type)) << name;
        else
            EXPECT_EQ(got, std::nullopt) << name;
    }
    // Forbidden characters become one underscore each after the ends are trimmed. In the third
    // case the tab and "<" give two underscores, then y, then four for the characters > | " and *.
    EXPECT_EQ(TvAdLibrary::safeName(QStringLiteral("a:b?.png")), QStringLiteral("a_b_.png"));
    EXPECT_EQ(TvAdLibrary::safeName(QStringLiteral("   ")), QStringLiteral("ad.png"));
    EXPECT_EQ(TvAdLibrary::safeName(QStringLiteral(" x\t<y>|\"*.gif ")), QStringLiteral("x__y____.gif"));
    // Both slash styles count as separators, so a Windows path is cut down properly on other
    // systems too.
    EXPECT_EQ(TvAdLibrary::fileNameOf(QStringLiteral("C:\\Users\\me/pics\\promo.png")), QStringLiteral("promo.png"));

    // SHA-1 of "promo.png|1234|1700000000123", first 16 hex digits.
    const QString id = TvAdLibrary::idFor(QStringLiteral("promo.png"), 1234, 1700000000123);
    EXPECT_EQ(id,
              QString::fromLatin1(
                  QCryptographicHash::hash("promo.png|1234|1700000000123", QCryptographicHash::Sha1).toHex().left(16)));
    // One millisecond of difference in the modification time is enough for a new id, so a
    // rewritten file does not keep its old one.
    EXPECT_NE(id, TvAdLibrary::idFor(QStringLiteral("promo.png"), 1234, 1700000000124));
}

TEST_F(TvAdLibraryTest, ScanListsImagesWithProblemsInNameOrder)
{
    writeFile(at(QStringLiteral("b.png")), "png");
    writeFile(at(QStringLiteral("Logo.PNG")), "logo");
    writeFile(at(QStringLiteral("notes.txt")), "x");
    writeFile(at(QStringLiteral("banner")), "x");
    // The limit is inclusive: exactly maxFileBytes is accepted and one byte more is too large. For
    // huge.txt both problems apply, and the unsupported type wins.
    sparseFile(at(QStringLiteral("big.jpg")), TvAdLibrary::maxFileBytes + 1);
    sparseFile(at(QStringLiteral("edge.jpg")), TvAdLibrary::maxFileBytes);
    sparseFile(at(QStringLiteral("huge.txt")), TvAdLibrary::maxFileBytes + 1);
    // These entries must not be listed at all, not even with a problem: the desktop.ini name in
    // any case, a dot file, and a directory whose name looks like an image, along with its
    // contents.
    writeFile(at(QStringLiteral("DeskTop.INI")), "x");
    writeFile(at(QStringLiteral(".hidden.png")), "x");
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("sub.png")));
    writeFile(at(QStringLiteral("sub.png/inner.png")), "x");

    const QDateTime stamp = QDateTime::fromMSecsSinceEpoch(1700000000123);
    {
        QFile f(at(QStringLiteral("b.png")));
        // ReadWrite keeps the three bytes already there; WriteOnly would truncate the file and
        // change the size that goes into the id.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }

    const TvAdFolderScan result = scan();
    EXPECT_EQ(result.folder, folder);
    EXPECT_EQ(result.error, std::nullopt);
    // Order ignores case, which puts Logo.PNG between huge.txt and notes.txt. A dot sorts before
    // letters, so b.png precedes banner.
    EXPECT_EQ(namesOf(result),
              (QStringList{"b.png", "banner", "big.jpg", "edge.jpg", "huge.txt", "Logo.PNG", "notes.txt"}));
    const std::pair<const char*, TvAdFileProblem> problems[] = {
        {"b.png", TvAdFileProblem::none},           {"Logo.PNG", TvAdFileProblem::none},
        {"edge.jpg", TvAdFileProblem::none},        {"big.jpg", TvAdFileProblem::tooLarge},
        {"huge.txt", TvAdFileProblem::unsupported}, {"notes.txt", TvAdFileProblem::unsupported},
        {"banner", TvAdFileProblem::unsupported},
    };
    for (const auto& [name, problem] : problems)
        EXPECT_EQ(find(result, QString::fromUtf8(name))->problem, problem) << name;
    EXPECT_EQ(find(result, QStringLiteral("Logo.PNG"))->contentType, QStringLiteral("image/png"));
    EXPECT_EQ(find(result, QStringLiteral("notes.txt"))->contentType, std::nullopt);

    const TvAdFileInfo* b = find(result, QStringLiteral("b.png"));
    // The id is built from the name, the three bytes of "png" and the time stamp set above, down
    // to the millisecond.
    EXPECT_EQ(b->id, TvAdLibrary::idFor(QStringLiteral("b.png"), 3, 1700000000123));
    // Canonical paths are compared because the temporary directory may be reached through a
    // symbolic link.
    EXPECT_EQ(QFileInfo(b->path).canonicalFilePath(), QFileInfo(at(QStringLiteral("b.png"))).canonicalFilePath());
}

TEST_F(TvAdLibraryTest, MissingAndUnreadableFolders)
{
    const QString missing = tmp.filePath(QStringLiteral("nope"));
    const TvAdFolderScan gone = scan(missing);
    EXPECT_EQ(gone.error, QStringLiteral("This folder does not exist."));
    EXPECT_TRUE(gone.files.isEmpty());
    // A custom folder is trimmed but not created, as the next check confirms.
    EXPECT_EQ(QCoro::waitFor(library.resolveFolder(QStringLiteral("  ") + missing + QStringLiteral(" "))), missing);
    EXPECT_FALSE(QFileInfo::exists(missing));

    writeFile(at(QStringLiteral("plain.png")), "x");
    // An existing path that is not a directory gives a different message, with the reason in
    // parentheses.
    const TvAdFolderScan notDir = scan(at(QStringLiteral("plain.png")));
    ASSERT_TRUE(notDir.error);
    EXPECT_TRUE(notDir.error->startsWith(QStringLiteral("This folder can't be read ("))) << notDir.error->toStdString();
    EXPECT_TRUE(notDir.error->endsWith(QStringLiteral(").")));

    // No custom folder: the default one, created on the way.
    const QString def = QCoro::waitFor(library.resolveFolder(std::nullopt));
    EXPECT_EQ(QDir::cleanPath(def), QDir::cleanPath(tmp.filePath(QStringLiteral("appdata/TV Ads"))));
    EXPECT_TRUE(QFileInfo(def).isDir());
    // Blank text counts as no custom folder and leads to the default one.
    EXPECT_EQ(QCoro::waitFor(library.resolveFolder(QStringLiteral(" \t"))), def);
}

TEST_F(TvAdLibraryTest, ScansAreReusedForTenSecondsPerFolder)
{
    writeFile(at(QStringLiteral("a.png")), "a");
    EXPECT_EQ(scan().files.size(), 1);
    writeFile(at(QStringLiteral("b.png")), "b");

    // The first scan was at 19:00:00, so 19:00:05 is inside the window and b.png stays unseen. The
    // forced scan then restarts the window from 19:00:05.
    clock.at = clock.at.addSeconds(5);
    EXPECT_EQ(scan().files.size(), 1) << "reused within the window";
    EXPECT_EQ(scan().files.size(), 1) << "a reused scan stays intact";
    EXPECT_EQ(scan(folder, true).files.size(), 2) << "a forced scan reads";

    writeFile(at(QStringLiteral("c.png")), "c");
    // This is 9.999 seconds after the forced scan, still a reuse. One more millisecond makes
    // exactly ten seconds, which already counts as expired.
    clock.at = clock.at.addMilliseconds(9999);
    EXPECT_EQ(scan().files.size(), 2);
    clock.at = clock.at.addMilliseconds(1);
    EXPECT_EQ(scan().files.size(), 3) << "ten seconds later the folder is read again";

    const QString other = tmp.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    // Scanning another folder replaces the remembered scan, so the next one for the first folder
    // reads the disk although the clock has not moved.
    EXPECT_TRUE(scan(other).files.isEmpty());
    writeFile(at(QStringLiteral("d.png")), "d");
    EXPECT_EQ(scan().files.size(), 4) << "another folder in between is not a reuse";

    // Importing forgets the scan time; so does invalidateScan.
    QCoro::waitFor(library.addFiles(folder, {{QStringLiteral("e.png"), "e"}}));
    EXPECT_EQ(scan().files.size(), 5);
    writeFile(at(QStringLiteral("f.png")), "f");
    library.invalidateScan();
    EXPECT_EQ(scan().files.size(), 6);
}

TEST_F(TvAdLibraryTest, ImportUsesSafeFreeNamesAndSkipsOtherTypes)
{
    const QString target = tmp.filePath(QStringLiteral("new/nested"));
    // Stored names come back in input order, with terms.pdf left out. The blank name becomes
    // ad.png, and the Windows path reduces to promo.png, which is taken by then and so gets a
    // number.
    const QStringList stored =
        QCoro::waitFor(library.addFiles(target, {{QStringLiteral("a:b?.png"), "1"},
                                                 {QStringLiteral("   "), "2"},
                                                 {QStringLiteral("terms.pdf"), "3"},
                                                 {QStringLiteral("promo.png"), "4"},
                                                 {QStringLiteral("C:\\Users\\me\\promo.png"), "5"},
                                                 {QStringLiteral("../../escape.png"), "6"},
                                                 {QStringLiteral(".secret.png"), "7"}}));
    EXPECT_EQ(stored, (QStringList{"a_b_.png", "ad.png", "promo.png", "promo (2).png", "escape.png", ".secret.png"}));
    QFile second(QDir(target).filePath(QStringLiteral("promo (2).png")));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    // Content "5" shows that the later upload went to the numbered file and did not overwrite the
    // earlier promo.png.
    EXPECT_EQ(second.readAll(), QByteArray("5"));
    EXPECT_FALSE(QFileInfo::exists(QDir(target).filePath(QStringLiteral("terms.pdf"))));
    // From new/nested, two steps up is the temporary root, where the file would land if the path
    // were followed.
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("escape.png"))));

    // The dot file was stored but is not listed. A space sorts before a dot, so "promo (2).png"
    // comes ahead of "promo.png".
    EXPECT_EQ(namesOf(scan(target)), (QStringList{"a_b_.png", "ad.png", "escape.png", "promo (2).png", "promo.png"}));
    EXPECT_EQ(QCoro::waitFor(library.addFiles(target, {{QStringLiteral("promo.png"), "8"}})),
              QStringList{QStringLiteral("promo (3).png")});
}

TEST_F(TvAdLibraryTest, ImportFailureReachesTheCallerAndKeepsTheScan)
{
    writeFile(at(QStringLiteral("a.png")), "a");
    ASSERT_EQ(scan().files.size(), 1);
    // Added after the scan so that an unwanted fresh read would show up as two files.
    writeFile(at(QStringLiteral("b.png")), "b");
    // A plain file in the place of a parent folder makes creating blocker/sub impossible.
    writeFile(tmp.filePath(QStringLiteral("blocker")), "x");

    // g++ 12 cannot hold a braced list across a co_await: build it first.
    const QList<TvAdNewFile> files{{QStringLiteral("x.png"), "x"}};
    // The exception is caught inside a coroutine and returned as a value. The lambda captures
    // nothing and takes the folder and list by value, so they live in the coroutine frame across
    // the await.
    auto attempt = [](TvAdLibrary* lib, QString dir,
                      QList<TvAdNewFile> files) -> QCoro::Task<std::optional<TvAdFileError>> {
        try {
            co_await lib->addFiles(dir, files);
            co_return std::nullopt;
        } catch (const TvAdFileError& e) {
            co_return e;
        }
    };
    const std::optional<TvAdFileError> error =
        QCoro::waitFor(attempt(&library, tmp.filePath(QStringLiteral("blocker/sub")), files));
    ASSERT_TRUE(error.has_value());
    // What could not be done and why, for the words the user reads.
    EXPECT_EQ(error->details().step, FileSystemError::Step::makeFolder);
    EXPECT_EQ(error->details().cause, FileSystemError::Cause::notAFolder);
    EXPECT_EQ(error->details().where, QDir::toNativeSeparators(tmp.filePath(QStringLiteral("blocker"))));
    EXPECT_EQ(scan().files.size(), 1) << "a failed import does not forget the scan time";
}

TEST_F(TvAdLibraryTest, AssetsComeFromTheLastScanAndItsCache)
{
    writeFile(at(QStringLiteral("a.png")), "alpha");
    writeFile(at(QStringLiteral("b.gif")), "beta");
    sparseFile(at(QStringLiteral("big.jpg")), TvAdLibrary::maxFileBytes + 1);
    writeFile(at(QStringLiteral("notes.txt")), "text");

    EXPECT_EQ(QCoro::waitFor(library.assetFor(QStringLiteral("0123456789abcdef"))), std::nullopt) << "no scan yet";
    const TvAdFolderScan first = scan();
    const QString a = find(first, QStringLiteral("a.png"))->id;
    const QString b = find(first, QStringLiteral("b.gif"))->id;

    const auto asset = QCoro::waitFor(library.assetFor(a));
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->bytes, QByteArray("alpha"));
    EXPECT_EQ(asset->contentType, QStringLiteral("image/png"));
    EXPECT_EQ(asset->entityTag, QLatin1Char('"') + a + QLatin1Char('"'));
    // Files with a problem have an id in the scan but are never served as assets.
    EXPECT_EQ(QCoro::waitFor(library.assetFor(find(first, QStringLiteral("big.jpg"))->id)), std::nullopt);
    EXPECT_EQ(QCoro::waitFor(library.assetFor(find(first, QStringLiteral("notes.txt"))->id)), std::nullopt);

    // Removed while serving: the cached image is still served, the other is gone.
    ASSERT_TRUE(QFile::remove(at(QStringLiteral("a.png"))));
    ASSERT_TRUE(QFile::remove(at(QStringLiteral("b.gif"))));
    // Asking for this image earlier put its bytes in the cache. The gif was never asked for, so it
    // has to be read from the disk and is gone.
    EXPECT_EQ(QCoro::waitFor(library.assetFor(a)), asset);
    EXPECT_EQ(QCoro::waitFor(library.assetFor(a)), asset) << "served from the cache again";
    EXPECT_EQ(QCoro::waitFor(library.assetFor(b)), std::nullopt);

    // The next scan that reads the folder drops the cached entry.
    scan(folder, true);
    EXPECT_EQ(QCoro::waitFor(library.assetFor(a)), std::nullopt);
}
