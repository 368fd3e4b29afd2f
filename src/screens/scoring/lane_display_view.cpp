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
    const qreal roomH = std::max<qreal>(0, page.height() - 2 * stage.verticalMargin);
    stage.scale = std::min(roomW / width, roomH / height);
    const QSizeF shown(width * stage.scale, height * stage.scale);
    stage.rect = QRectF(QPointF((page.width() - shown.width()) / 2, (page.height() - shown.height()) / 2), shown);
    if (keepClear.isEmpty() || !stage.rect.intersects(keepClear))
        return stage;
    const qreal top = std::max(stage.verticalMargin, keepClear.bottom() + 8);
    const qreal below = std::max<qreal>(0, page.height() - stage.verticalMargin - top);
    stage.scale = std::min(roomW / width, below / height);
    const QSizeF smaller(width * stage.scale, height * stage.scale);
    stage.rect = QRectF(QPointF((page.width() - smaller.width()) / 2, top + (below - smaller.height()) / 2), smaller);
    return stage;
}

} // namespace velmora
