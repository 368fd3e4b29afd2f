/*
 * Works out when the large layout fits, how long its grid's parts are and which one-time prompts
 * are due, and forwards TV page addresses to the external display controller. The prompt rules
 * hold no state of their own: they read and mark the PresentationState passed in. boardMetrics
 * produces the lengths that presentationGrid then writes into a team's ordinary grid.
 */
#include "screens/scoring/presentation_view.h"

#include <algorithm>

#include "data/discovery/external_display_controller.h"
#include "models/settings_models.h"

namespace velmora {

namespace presentation {

bool layoutAvailable(QSizeF window)
{
    // A square window is refused because width must exceed height: 1000 x 650 passes, 1000 x 1000
    // does not.
    return window.width() > window.height() && window.width() >= 1000 && window.height() >= 650;
}

PresentationBoardMetrics boardMetrics(qreal maxWidth, qreal maxHeight, int lineupSize, qreal fontScale)
{
    PresentationBoardMetrics m;
    // A lineup of four is still measured as six rows, so short lineups do not get oversized rows.
    m.rowCount = std::max(6, lineupSize);
    const ScoreGridMetrics base{220, 72, 88, 72, 40};
    const qreal w = maxWidth > 0 ? maxWidth : 0;
    const qreal h = std::max<qreal>(0, maxHeight - kHeaderHeight - 2);
    const qreal fw = w > 0 ? w / base.totalWidth() : 1;
    const qreal fh = h > 0 ? h / base.totalHeight(m.rowCount) : 1;
    m.grid.headerHeight = std::max<qreal>(32, base.headerHeight * fh);
    // The minimum can push the grid past its area: maxHeight 366 leaves h at 300, yet six rows of
    // 52 plus a header of at least 32 need 344.
    m.grid.rowHeight = std::max<qreal>(52, (h - m.grid.headerHeight) / m.rowCount);
    m.grid.nameWidth = base.nameWidth * fw;
    m.grid.frameWidth = base.frameWidth * fw;
    m.grid.summaryWidth = base.summaryWidth * fw;
    m.totalWidth = w;
    m.totalHeight = m.rowCount * m.grid.rowHeight + m.grid.headerHeight;
    m.textScale = fontScale;
    m.showAttemptTotals = false;
    return m;
}

ScoreGridModel presentationGrid(ScoreGridModel grid, const PresentationBoardMetrics& metrics)
{
    grid.metrics = metrics.grid;
    const qreal headerScale = metrics.grid.headerHeight / 40;
    for (ScoreSheetHeaderCell& header : grid.headers)
        header.fontScale = headerScale;
    // A row height of 108 with a text scale of 1 gives 1.5.
    const qreal s = metrics.grid.rowHeight / 72 * metrics.textScale;
    for (ScoreGridRow& row : grid.rows) {
        row.name.scale = s;
        for (ScoreSheetAttemptCell& cell : row.attempts) {
            cell.textScale = s;
            cell.showTotal = metrics.showAttemptTotals;
        }
        row.frameScore.fontScale = s;
        row.total.fontScale = s;
    }
    return grid;
}

bool applyDefaults(PresentationState& state, const ApplicationSettings& settings, bool available)
{
    state.defaultsApplied = true;
    state.presentationMode = settings.defaultPresentationModeEnabled;
    // Marks the question as handled for this sheet, so turning the setting on later does not raise
    // it.
    if (!settings.promptForPresentationModeOnIos)
        state.promptHandled = true;
    return settings.presentationTvOutputAssistEnabled && settings.defaultPresentationModeEnabled && available;
}

bool wantsMirroringQuestion(const PresentationState& state, const ApplicationSettings& settings, bool capable)
{
    return capable && settings.promptForPresentationModeOnIos && !state.promptHandled && !state.presentationMode;
}

bool takeOutputOptionsPrompt(PresentationState& state, const ApplicationSettings& settings)
{
    // With the assist setting off the prompt is not used up, so a later call can still take it.
    if (state.outputOptionsPrompted || !settings.presentationTvOutputAssistEnabled)
        return false;
    state.outputOptionsPrompted = true;
    return true;
}

} // namespace presentation

namespace {

class PlatformExternalDisplay final : public ExternalDisplayOutput {
public:
    // Taking the address by value keeps it alive in the coroutine frame, whatever happens to the
    // caller's string.
    QCoro::Task<> showTvDisplayUrl(QString url) override
    {
        co_await ExternalDisplayController::instance().showTvDisplayUrl(std::move(url));
    }
    QCoro::Task<> clearTvDisplay() override { co_await ExternalDisplayController::instance().clear(); }
};

} // namespace

std::shared_ptr<ExternalDisplayOutput> ExternalDisplayOutput::platform()
{
    return std::make_shared<PlatformExternalDisplay>();
}

} // namespace velmora
