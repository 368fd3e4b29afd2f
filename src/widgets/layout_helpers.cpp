/*
 * Empties layouts and builds plain columns of widgets.
 */
#include "widgets/layout_helpers.h"

#include <QVBoxLayout>
#include <QWidget>

namespace velmora {

void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() gives up ownership, so the item is freed here; deleting it leaves its widget
        // alive until the deferred deletion runs.
        delete item;
    }
}

QWidget* columnOf(const QList<QWidget*>& children, int spacing, QVBoxLayout** out)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* child : children)
        layout->addWidget(child);
    if (out)
        *out = layout;
    return box;
}

} // namespace velmora
