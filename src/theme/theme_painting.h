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
    // Welcome pages, setup hub and settings rows.
    arrowForward = 0xe5c8,
    restore = 0xe8b3,
    qrCodeScanner = 0xf206,
    addBusiness = 0xe729,
    business = 0xe0af,
    group = 0xe7ef,
    scoreboard = 0xebd0,
    print = 0xe8ad,
    touchApp = 0xe913,
    cast = 0xe307,
    devices = 0xe1b1,
    settingsSuggest = 0xf05e,
    lockPerson = 0xf8f3,
    lockReset = 0xeade,
    eventNote = 0xe616,
    sports = 0xea30,
    house = 0xea44,
    emojiEvents = 0xea23,
    person = 0xe7fd,
    signpost = 0xeb91,
    contentCopy = 0xe14d,
    warningAmber = 0xf083,
    link = 0xe157,
    // Match setup, dashboard and league-night start.
    playArrow = 0xe037,
    playlistPlay = 0xe05f,
    tvOff = 0xe647,
    radioChecked = 0xe837,
    radioUnchecked = 0xe836,
    // Scorer tablet device page.
    tabletAndroid = 0xe32f,
    settingsBackupRestore = 0xe8ba,
    menuBook = 0xea19,
    infoOutline = 0xe88e,
    // Lane display fallbacks.
    image = 0xe3f4,
    locationCity = 0xe7f1,
    // Settings pages.
    computer = 0xe30a,
    lock = 0xe897,
    palette = 0xe40a,
    tv = 0xe333,
    slideshow = 0xe41b,
    backup = 0xe864,
    info = 0xe88e,
    tune = 0xe429,
    timer = 0xe425,
    campaign = 0xef49,
    check = 0xe5ca,
    error = 0xe000,
    // Device setup.
    refresh = 0xe5d5,
    add = 0xe145,
    edit = 0xe3c9,
    deleteOutline = 0xe92e,
    qrCode2 = 0xe00a,
    openInNew = 0xe89e,
    star = 0xe838,
    starBorder = 0xe83a,
    expandMore = 0xe5cf,
    // Administration pages.
    personOff = 0xe510,
    personAdd = 0xe7fe,
    groupAdd = 0xe7f0,
    personRemove = 0xef66,
    save = 0xe161,
    fileUpload = 0xe2c6,
    search = 0xe8b6,
    skipNext = 0xe044,
    // Scoring, lane display and history.
    screenShare = 0xe0e2,
    cloudOff = 0xe2c1,
    close = 0xe5cd,
    deleteFilled = 0xe872, // the font's "delete"
    reorder = 0xe8fe,
    linkOff = 0xe16f,
    swapHoriz = 0xe8d4,
    // Branding views and shared widgets.
    upload = 0xf09b,
    shield = 0xe9e0,
    dragIndicator = 0xe945,
};

// A shadow of the rounded box, blurred as the design's blur radius asks
// (sigma = blur * 0.57735 + 0.5), offset and grown by the spread.
void paintShadow(QPainter& painter, const QRectF& box, qreal radius, const AppShadow& shadow);
// Where paintShadow's shadow of `box` can paint (none for a shadow that
// casts nothing): what to repaint when the box moves.
QRect shadowBounds(const QRectF& box, const AppShadow& shadow);
// The same shadow blurred as one image of the whole box, as paintShadow
// draws boxes no larger than their corners (and tests compare against).
void paintWholeShadow(QPainter& painter, const QRectF& box, qreal radius, const AppShadow& shadow);
// The part of the painter's logical space a paint can change (its system
// clip, a widget's paint region, and its own clip), or a null rect when
// nothing bounds it.
QRect reachableRect(const QPainter& painter);
// `shape` cut to the reachable part widened by `keep` on every side, so a
// box hundreds of thousands of pixels tall is filled and stroked only where
// it shows. For a rounded box `keep` is more than its diameter and pen: the
// cut ends and their corners then lie out of reach, and the kept corners
// keep their radius. An empty rect when none of it shows.
QRectF trimmedToReach(const QPainter& painter, const QRectF& shape, qreal keep);
// The handle of the application's scroll bars.
QColor scrollHandleColor(const AppTheme& theme);
// The shadow of a control raised by `elevation` in the given colour.
AppShadow elevationShadow(const QColor& color, qreal elevation);
// A filled rounded box with an optional border lying just inside its edge,
// as drawRoundedRect with antialiasing draws it. A large box is drawn from a
// small cached one (corners, one-pixel edges stretched, the middle filled),
// and only where the paint reaches: stroking a page-sized outline
// rasterises every line it spans.
void paintRoundedBox(QPainter& painter, const QRectF& box, qreal radius, const QColor& fill, const QColor& border,
                     qreal borderWidth);

// The glyph centred in `box` at `size` pixels. The font has filled glyphs
// only: an outlined icon is drawn as the glyph's stroked outline.
void paintMaterialIcon(QPainter& painter, const QRectF& box, MaterialIcon icon, qreal size, const QColor& color,
                       bool outlined = false);

} // namespace velmora
