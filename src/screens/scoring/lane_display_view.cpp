/*
 * Turns a lane route into the values its full-screen board shows, and works out where the scaled
 * stage sits in a page. The local and remote builders each fill one Source record and pass it to
 * the same function, which picks the content and copies the board's inputs. The stage is computed
 * apart from that, from the page size and an area to keep clear.
 */
#include "screens/scoring/lane_display_view.h"

#include <algorithm>

#include "screens/shell/app_routes.h"
#include "state/app_store.h"

namespace velmora {

LaneDisplayView LaneDisplayView::local(const AppStore& store, const QString& laneId)
{
    return from({.laneId = laneId,
                 .fallbackClubName = store.club().name.trimmed(),
                 .state = store.laneDisplayStateById(laneId),
                 .remote = false,
                 .remoteAvailable = true,
                 .branding = store.branding(),
                 .preferBanner = store.settings().preferBannerForIdleLaneDisplays});
}

LaneDisplayView LaneDisplayView::remote(const QString& laneId, const std::optional<LaneDisplayState>& delivered)
{
    return from({.laneId = laneId, .state = delivered, .remote = true, .remoteAvailable = false});
}

LaneDisplayView LaneDisplayView::from(const Source& source)
{
    LaneDisplayView view;
    std::optional<qint64> lane;
    // A present state decides the lane number; the id is parsed only without one. If neither gives
    // a number, the view goes back untouched and its content stays invalidRoute.
    if (source.state)
        lane = source.state->laneNumber;
    else
        lane = AppRoutes::laneNumberFromLaneId(source.laneId);
    if (!lane)
        return view;
    view.laneNumber = *lane;
    if (source.remote && !source.remoteAvailable) {
        view.content = Content::remoteUnavailable;
        return view;
    }
    view.content = Content::board;
    const std::optional<LaneDisplayState>& state = source.state;
    LaneDisplayBoardInputs& board = view.board;
    board.laneNumber = int(*lane);
    board.clubName = state && !state->clubName.trimmed().isEmpty() ? state->clubName : source.fallbackClubName;
    board.tvSize = true;
    if (!source.remote) {
        board.branding = source.branding;
        board.preferBanner = source.preferBanner;
    }
    // Without a state the board still shows, with the lane number, the fallback club name and, on
    // the local route, the branding.
    if (state) {
        board.team = state->team;
        board.leagueName = state->leagueName;
        board.gameNumber = state->currentGameNumber;
        board.totalGames = state->totalGames;
        board.finalResult = state->finalResult;
    }
    return view;
}

LaneDisplayStage LaneDisplayStage::fit(QSizeF page, QRectF keepClear)
{
    LaneDisplayStage stage;
    stage.horizontalMargin = page.width() >= 1500 ? 40 : page.width() >= 1100 ? 30 : 20;
    stage.verticalMargin = page.height() >= 900 ? 32 : 18;
    const qreal roomW = std::max<qreal>(0, page.width() - 2 * stage.horizontalMargin);
    std::optional<qreal> top; // below the spot kept clear, when there is one
    qreal roomH = std::max<qreal>(0, page.height() - 2 * stage.verticalMargin);
    auto place = [&] {
        stage.size = {width, height};
        stage.scale = std::min(roomW / width, roomH / height);
        // A page of 800 x 1280 leaves room for 760 x 1216, so the width binds. 1216 * 1176 / 760
        // is about 1882, which is at least 810, so the stage becomes 1176 wide and about 1882 high
        // at scale 0.646. Requiring roomW above zero keeps the divisions below valid.
        if (roomW > 0 && roomW / width < roomH / height) {
            // Bound by the width: the stage takes the room's height.
            const qreal narrow = roomH * narrowWidth / roomW >= height ? narrowWidth : width;
            stage.scale = roomW / narrow;
            stage.size = {narrow, roomH / stage.scale};
        }
        const QSizeF shown(stage.size.width() * stage.scale, stage.size.height() * stage.scale);
        const qreal y = top ? *top + (roomH - shown.height()) / 2 : (page.height() - shown.height()) / 2;
        stage.rect = QRectF(QPointF((page.width() - shown.width()) / 2, y), shown);
    };
    place();
    // place captures top and roomH by reference, so changing them here is what shifts and shrinks
    // the second placement.
    if (!keepClear.isEmpty() && stage.rect.intersects(keepClear)) {
        top = std::max(stage.verticalMargin, keepClear.bottom() + 8);
        roomH = std::max<qreal>(0, page.height() - stage.verticalMargin - *top);
        place();
    }
    return stage;
}

} // namespace velmora
