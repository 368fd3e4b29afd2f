#pragma once
// Presentation mode of the live score sheet: when the full-window layout
// may show, the sheet's once-only presentation decisions, the metrics of
// its one large grid, and where the lane's TV page address goes.
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "widgets/score_sheet/score_sheet_grid.h"

namespace velmora {

struct ApplicationSettings;

// The presentation fields of one open sheet.
struct PresentationState {
    bool presentationMode = false;
    bool defaultsApplied = false;
    bool promptHandled = false;
    bool outputOptionsPrompted = false;
    std::optional<QString> externalDisplayUrl;
};

struct PresentationBoardMetrics {
    ScoreGridMetrics grid;
    qreal totalWidth = 0;
    qreal totalHeight = 0;
    int rowCount = 6;
    qreal textScale = 1;
    bool showAttemptTotals = false;
    bool operator==(const PresentationBoardMetrics&) const = default;
};

namespace presentation {

// The bar above the grid is exactly this high; the grid gets the rest less 2.
constexpr qreal kHeaderHeight = 64;
constexpr qreal kMaxWidth = 1920;

// Landscape and at least 1000 x 650.
bool layoutAvailable(QSizeF window);

// The grid's lengths for a lineup of `lineupSize` in an area of at most
// `maxWidth` x `maxHeight` (the header's height included) at the score
// sheet font scale.
PresentationBoardMetrics boardMetrics(qreal maxWidth, qreal maxHeight, int lineupSize, qreal fontScale);

// The normal grid of a team redrawn at the presentation metrics: head
// fonts by headerHeight / 40, row cells by rowHeight / 72 x the text scale,
// attempt cells without their running totals.
ScoreGridModel presentationGrid(ScoreGridModel grid, const PresentationBoardMetrics& metrics);

// The first build of a presentation-capable sheet: the settings' defaults.
// True when the "Show on TV" sheet should open once.
bool applyDefaults(PresentationState& state, const ApplicationSettings& settings, bool layoutAvailable);

// Whether this build shows the presentation layout.
inline bool showsPresentation(const PresentationState& state, bool capable, bool available)
{
    return capable && state.presentationMode && available;
}

// Whether this build schedules the mirroring question.
bool wantsMirroringQuestion(const PresentationState& state, const ApplicationSettings& settings, bool capable);

// Marks the automatic "Show on TV" sheet as used; true when it should open.
bool takeOutputOptionsPrompt(PresentationState& state, const ApplicationSettings& settings);

} // namespace presentation

// Where the sheet hands the lane's TV page address: the platform's external
// display controller, or a stand-in.
class ExternalDisplayOutput {
public:
    virtual ~ExternalDisplayOutput() = default;
    virtual QCoro::Task<> showTvDisplayUrl(QString url) = 0;
    virtual QCoro::Task<> clearTvDisplay() = 0;
    // The platform's controller.
    static std::shared_ptr<ExternalDisplayOutput> platform();
};

} // namespace velmora
