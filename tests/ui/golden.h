#pragma once
// Golden images for widget tests. A widget is rendered offscreen at device
// pixel ratio 1 under a given palette with the bundled fonts, and compared
// with tests/ui/golden/<name>.png: a pixel differs when any channel is off
// by more than `tolerance`, and the image matches while no more than
// `budget` pixels differ. On a mismatch the actual image and a difference
// image (differing pixels red over a faded copy) are written to
// build-test/test-screenshots/golden/.
//
// To create or refresh goldens, run the tests with VELMORA_UPDATE_GOLDENS=1:
//   VELMORA_UPDATE_GOLDENS=1 build-test/tests/velmora_ui_tests --gtest_filter='Golden*'
// which writes the rendered images over the goldens (look at them, then
// commit them).
#include <QImage>
#include <QSize>
#include <QString>
#include <gtest/gtest.h>
#include <optional>

class QWidget;

namespace velmora::golden {

struct Options {
    int tolerance = 16;               // per channel, 0..255
    int budget = 0;                   // pixels allowed past the tolerance
    std::optional<QString> paletteId; // the default palette when none
};

struct Comparison {
    bool sameSize = false;
    int differing = 0; // pixels past the tolerance
    int largestDelta = 0;
    QImage difference;
};

// The widget at `size`, shown offscreen and laid out, drawn into an image.
QImage render(QWidget* widget, QSize size, const std::optional<QString>& paletteId = std::nullopt);
Comparison compare(const QImage& actual, const QImage& expected, int tolerance);

// Compares `actual` with the golden `name`; see above for what it writes.
::testing::AssertionResult matchesGolden(const QImage& actual, const QString& name, const Options& options = {});
::testing::AssertionResult widgetMatchesGolden(QWidget* widget, QSize size, const QString& name,
                                               const Options& options = {});

QString goldenPath(const QString& name);
QString failureFolder();

} // namespace velmora::golden
