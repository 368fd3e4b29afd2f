#pragma once
// What the full-screen lane display shows for a route: the TV-size board of
// one lane, the card of the remote route (which this system does not feed)
// or the invalid-route page; and where the fixed 1440 x 810 stage sits in a
// page of a given size.
#include <QRectF>
#include <QSize>
#include <optional>

#include "widgets/score_sheet/lane_display_board.h"

namespace velmora {

class AppStore;

struct LaneDisplayView {
    enum class Content { invalidRoute, board, remoteUnavailable };

    Content content = Content::invalidRoute;
    qint64 laneNumber = 0;
    // The board's inputs, filled for Content::board.
    LaneDisplayBoardInputs board;

    // "/display/<laneId>": the lane's state from this device's store.
    static LaneDisplayView local(const AppStore& store, const QString& laneId);
    // "/display-remote/<club>/<laneId>": remote displays are not admitted
    // here, so a delivered state never reaches the board.
    static LaneDisplayView remote(const QString& laneId, const std::optional<LaneDisplayState>& delivered);

    // The shared rule behind both routes.
    struct Source {
        QString laneId;
        QString fallbackClubName;
        std::optional<LaneDisplayState> state;
        bool remote = false;
        bool remoteAvailable = true;
        ClubBrandingSettings branding;
        bool preferBanner = false;
    };
    static LaneDisplayView from(const Source& source);

    bool operator==(const LaneDisplayView&) const = default;
};

// The stage's place in the page: margins by page size, then the 1440 x 810
// stage scaled uniformly (up or down) to fit inside them and centred.
struct LaneDisplayStage {
    static constexpr qreal width = 1440;
    static constexpr qreal height = 810;

    // A page taller than 16:9 (an upright tablet) gets a stage as tall as
    // its room, and one narrowed to the TV sheet's own width where that
    // leaves it at least 810 high, so the board is not a small band.
    static constexpr qreal narrowWidth = 1176; // the TV sheet, 1140, and its inset

    qreal horizontalMargin = 0;
    qreal verticalMargin = 0;
    qreal scale = 1;
    QSizeF size{width, height}; // the stage's own size, before scaling
    QRectF rect;                // in page coordinates

    // `keepClear` (the Exit button) stays off the stage: a stage that would
    // reach it fits below it instead.
    static LaneDisplayStage fit(QSizeF page, QRectF keepClear = {});
};

} // namespace velmora
