#pragma once
// Painting helpers for the widgets that draw themselves: soft shadows and
// the Material icon glyphs.
#include <QColor>
#include <QRectF>

#include "theme/app_theme.h"

class QPainter;

namespace velmora {

// Glyphs of the Material icon font.
enum class MaterialIcon : char16_t {
    home = 0xe88a,
    homeWork = 0xea09,
    history = 0xe889,
    settings = 0xe8b8,
    dns = 0xe875,
    checkCircle = 0xe86c,
    chevronRight = 0xe5cc,
    sportsScore = 0xf06e,
    lockOpen = 0xe898,
    adminPanelSettings = 0xef3d,
    sync = 0xe627,
    wifiOff = 0xe648,
    arrowBack = 0xe5c4,
};

// A shadow of the rounded box, blurred as the design's blur radius asks
// (sigma = blur * 0.57735 + 0.5), offset and grown by the spread.
void paintShadow(QPainter& painter, const QRectF& box, qreal radius, const AppShadow& shadow);
// The shadow of a control raised by `elevation` in the given colour.
AppShadow elevationShadow(const QColor& color, qreal elevation);

// The glyph centred in `box` at `size` pixels. The font has filled glyphs
// only: an outlined icon is drawn as the glyph's stroked outline.
void paintMaterialIcon(QPainter& painter, const QRectF& box, MaterialIcon icon, qreal size, const QColor& color,
                       bool outlined = false);

} // namespace velmora
