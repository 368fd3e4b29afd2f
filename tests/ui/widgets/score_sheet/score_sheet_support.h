#pragma once
// Score grids in tests: where renders are saved, small pixel questions
// asked of them, and cells found and clicked through their accessible
// children, as a screen reader would.
#include <QAccessible>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <functional>

namespace velmora::testing {

inline QString scoreSheetScreenshotPath(const QString& name)
{
    const QString folder = QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-screenshots/score_sheet");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

// A white picture of `size` with whatever `paint` draws.
inline QImage paintedImage(const QSize& size, const std::function<void(QPainter&)>& paint)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter);
    return image;
}

// The widget drawn offscreen at device pixel ratio 1, saved under `name`.
inline QImage grabAndSave(QWidget* widget, const QString& name)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget->render(&image);
    image.save(scoreSheetScreenshotPath(name));
    return image;
}

inline bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Pixels of `area` within `tolerance` of `color` per channel.
inline int countNear(const QImage& image, const QRect& area, const QColor& color, int tolerance = 12)
{
    int count = 0;
    const QRect box = area.intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            count += near(image.pixelColor(x, y), color, tolerance) ? 1 : 0;
    return count;
}

// The pixel of `area` farthest from white: the ink of whatever was drawn.
inline QColor strongestInk(const QImage& image, const QRect& area)
{
    QColor best = Qt::white;
    int bestDistance = -1;
    const QRect box = area.intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int d = (255 - c.red()) + (255 - c.green()) + (255 - c.blue());
            if (d > bestDistance) {
                bestDistance = d;
                best = c;
            }
        }
    return best;
}

// The accessible child of `grid` whose key (UserText) is `key`.
inline QAccessibleInterface* cellByKey(QWidget* grid, const QString& key)
{
    QAccessibleInterface* table = grid ? QAccessible::queryAccessibleInterface(grid) : nullptr;
    for (int i = 0; table && i < table->childCount(); ++i)
        if (QAccessibleInterface* cell = table->child(i); cell && cell->text(QAccessible::UserText) == key)
            return cell;
    return nullptr;
}

// A left click in the middle of the cell's screen rectangle.
inline bool clickCell(QWidget* grid, const QString& key)
{
    QAccessibleInterface* cell = cellByKey(grid, key);
    if (!cell)
        return false;
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->mapFromGlobal(cell->rect().center()));
    return true;
}

} // namespace velmora::testing
