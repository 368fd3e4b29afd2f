#pragma once
// How far a page scrolls past the end of its content.
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <optional>

#include "widgets/page_surface.h"

namespace velmora::testing {

// The scroll range of `page`'s scrolling surface less the one its content
// needs (the rounded surface and the margin under it): 0 when the page
// stops at its content's end. None without a scrolling surface.
inline std::optional<int> scrollPastContent(QWidget* page)
{
    AppSurface* surface = nullptr;
    for (AppSurface* s : page->findChildren<AppSurface*>())
        if (s->scrollArea() && s->isVisibleTo(page))
            surface = s;
    if (!surface)
        return std::nullopt;
    QScrollArea* scroll = surface->scrollArea();
    QWidget* frame = surface->surface();
    const int end = frame->geometry().bottom() + 1 + frame->parentWidget()->layout()->contentsMargins().bottom();
    return scroll->verticalScrollBar()->maximum() - std::max(0, end - scroll->viewport()->height());
}

} // namespace velmora::testing
