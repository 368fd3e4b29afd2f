/*
 * Clicks near the top-left corner of the top panel's parent while a panel exists.
 */
#include "ui/widgets/widget_test_support.h"

#include <QTest>

namespace velmora::testing {

void OverlayWindow::clickOutside() const
{
    if (QWidget* panel = overlay->topPanel())
        QTest::mouseClick(panel->parentWidget(), Qt::LeftButton, {}, QPoint(3, 3));
}

} // namespace velmora::testing
