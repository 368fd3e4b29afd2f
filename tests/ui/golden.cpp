/*
 * Renders a widget into an image and either checks it against a stored PNG or writes it as the new
 * one. widgetMatchesGolden() passes the result of render() to matchesGolden(), which calls
 * compare() and turns its counts into a gtest result. Goldens live in the source tree, while the
 * images of a failure go to the build tree. render() sets the palette on the shared ThemeHost and
 * processes pending events, so it needs a running QApplication.
 */
#include "ui/golden.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QWidget>

#include "theme/theme_host.h"

namespace velmora::golden {

QString goldenPath(const QString& name)
{
    return QStringLiteral(VELMORA_TEST_SOURCE_DIR "/tests/ui/golden/") + name + QStringLiteral(".png");
}

QString failureFolder()
{
    return QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-screenshots/golden");
}

QImage render(QWidget* widget, QSize size, const std::optional<QString>& paletteId)
{
    // Setting the palette on each call, even when none is given, keeps the choice of one render
    // out of the next.
    ThemeHost::instance().usePalette(paletteId);
    // Set before show(), so that the widget gets its show and layout events without a window
    // appearing.
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    widget->resize(size);
    widget->show();
    QApplication::processEvents();
    QApplication::sendPostedEvents();
    widget->resize(size); // a layout may have asked for another size on show
    QApplication::processEvents();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    // A new QImage holds uninitialised pixels, so areas the widget leaves unpainted would
    // otherwise vary between runs.
    image.fill(Qt::transparent);
    widget->render(&image);
    return image.convertToFormat(QImage::Format_ARGB32);
}

Comparison compare(const QImage& actualImage, const QImage& expectedImage, int tolerance)
{
    Comparison c;
    const QImage actual = actualImage.convertToFormat(QImage::Format_ARGB32);
    const QImage expected = expectedImage.convertToFormat(QImage::Format_ARGB32);
    // With unequal sizes the counts stay 0 and the difference image stays null, so callers must
    // test sameSize before they read differing.
    c.sameSize = actual.size() == expected.size();
    if (!c.sameSize)
        return c;
    c.difference = QImage(actual.size(), QImage::Format_ARGB32);
    for (int y = 0; y < actual.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        auto* d = reinterpret_cast<QRgb*>(c.difference.scanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            // The worst channel decides: (10, 200, 30, 255) against (20, 180, 30, 255) gives 20,
            // which is past a tolerance of 16.
            const int delta = std::max({std::abs(qRed(a[x]) - qRed(e[x])), std::abs(qGreen(a[x]) - qGreen(e[x])),
                                        std::abs(qBlue(a[x]) - qBlue(e[x])), std::abs(qAlpha(a[x]) - qAlpha(e[x]))});
            c.largestDelta = std::max(c.largestDelta, delta);
            if (delta > tolerance) {
                ++c.differing;
                d[x] = qRgba(255, 0, 0, 255);
            } else {
                // Opaque black gives 255 - 255 * 255 / 255 / 4 = 192 and a fully transparent pixel
                // gives 255, so the faded copy stays within 192..255 and the red stands out.
                const int grey = 255 - (255 - qGray(a[x])) * qAlpha(a[x]) / 255 / 4;
                d[x] = qRgba(grey, grey, grey, 255);
            }
        }
    }
    return c;
}

::testing::AssertionResult matchesGolden(const QImage& actual, const QString& name, const Options& options)
{
    const QString path = goldenPath(name);
    // Only the exact value 1 switches to writing, and then nothing is compared.
    if (qEnvironmentVariable("VELMORA_UPDATE_GOLDENS") == QLatin1String("1")) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!actual.save(path, "PNG"))
            return ::testing::AssertionFailure() << "could not write " << path.toStdString();
        return ::testing::AssertionSuccess() << "golden written: " << path.toStdString();
    }
    QDir().mkpath(failureFolder());
    const QString actualPath = failureFolder() + QLatin1Char('/') + name + QStringLiteral(".actual.png");
    // The image is null when the file is missing and also when it cannot be decoded.
    const QImage expected(path);
    if (expected.isNull()) {
        actual.save(actualPath, "PNG");
        return ::testing::AssertionFailure()
               << "no golden " << path.toStdString() << " (actual in " << actualPath.toStdString()
               << "; run with VELMORA_UPDATE_GOLDENS=1 to create it)";
    }
    const Comparison c = compare(actual, expected, options.tolerance);
    if (c.sameSize && c.differing <= options.budget)
        return ::testing::AssertionSuccess();
    actual.save(actualPath, "PNG");
    if (!c.sameSize)
        return ::testing::AssertionFailure()
               << name.toStdString() << ": size " << actual.width() << "x" << actual.height() << ", golden "
               << expected.width() << "x" << expected.height() << " (actual in " << actualPath.toStdString() << ")";
    const QString diffPath = failureFolder() + QLatin1Char('/') + name + QStringLiteral(".diff.png");
    c.difference.save(diffPath, "PNG");
    return ::testing::AssertionFailure() << name.toStdString() << ": " << c.differing << " pixels differ by more than "
                                         << options.tolerance << " (budget " << options.budget << ", largest "
                                         << c.largestDelta << "); actual " << actualPath.toStdString()
                                         << ", difference " << diffPath.toStdString();
}

::testing::AssertionResult widgetMatchesGolden(QWidget* widget, QSize size, const QString& name, const Options& options)
{
    return matchesGolden(render(widget, size, options.paletteId), name, options);
}

} // namespace velmora::golden
