#pragma once
// What one lane's display shows, from the fields of one LaneDisplayState:
// a waiting sheet before a match, the active team's grid under a dark
// header band during one, and the final result board while the result is
// held. Drawn at TV size (the full-screen stage) or compact size (the
// device setup preview). It reads nothing from the store: its owner hands
// it new inputs, and it updates in place.
#include <QWidget>
#include <optional>

#include "models/branding_models.h"
#include "models/lane_display_models.h"
#include "widgets/score_sheet/score_sheet_grid.h"

class QLabel;
class QScrollArea;
class QStackedLayout;

namespace velmora {

class AppLocalizations;
class LaneDisplayFinalBoard;

struct LaneDisplayBoardInputs {
    int laneNumber = 1;
    std::optional<LaneDisplayTeamState> team;
    QString clubName;
    QString leagueName;
    int gameNumber = 1;
    int totalGames = 1;
    ClubBrandingSettings branding;
    bool preferBanner = false;
    bool tvSize = false;
    std::optional<LaneDisplayFinalResult> finalResult;
    // Compact only: a room narrower than the sheet scales it down instead of
    // scrolling it sideways (the device preview on an upright tablet).
    bool fitWidth = false;
    bool operator==(const LaneDisplayBoardInputs&) const = default;
};

class LaneDisplayBoard : public QWidget {
    Q_OBJECT
public:
    enum class Shown { waiting, live, finalResult };
    enum class WaitingImage { none, banner, clubIcon, productLogo };

    explicit LaneDisplayBoard(const AppLocalizations& texts, const LaneDisplayBoardInputs& inputs = {},
                              QWidget* parent = nullptr);
    void setInputs(const LaneDisplayBoardInputs& inputs);
    const LaneDisplayBoardInputs& inputs() const { return m_inputs; }
    // The live sheet's rows grow to take the board's height: on a stage
    // taller than a TV's (an upright tablet) the sheet would otherwise be a
    // band at its top. Their names, marks and scores grow with them, up to
    // kMaxTextGrowth times, as far as the columns' widths leave room.
    void setRowsFillHeight(bool fill);
    static constexpr qreal kMaxTextGrowth = 1.6;
    // The catalogue of the board's texts (the built-in one when none).

    // The sheet's lengths for the width inside the card's inset: TV size
    // grows with the width from 1140 up to 1.35 times; compact never scales.
    static ScoreGridMetrics resolveLayout(qreal availableWidth, bool tvSize, bool fitWidth = false);
    // `textGrowth` enlarges the rows' names and scores (1 on a TV's stage).
    static ScoreGridModel gridModel(const LaneDisplayTeamState& team, const ScoreGridMetrics& metrics, bool tvSize,
                                    const AppLocalizations& texts, qreal textGrowth = 1);
    // The inset around the sheet inside the card.
    static qreal sheetInset(bool tvSize) { return tvSize ? 18 : 12; }
    static qreal cornerRadius(bool tvSize) { return tvSize ? 28 : 18; }

    Shown shown() const;
    WaitingImage waitingImage() const { return m_waitingImage; }
    ScoreSheetGrid* grid() const { return m_grid; }
    QWidget* waitingSheet() const { return m_waiting; }
    QScrollArea* sheetScroll() const { return m_scroll; }
    LaneDisplayFinalBoard* finalBoard() const { return m_final; }
    QLabel* laneLabel() const { return m_laneLabel; }
    QLabel* teamLabel() const { return m_teamLabel; }
    QLabel* metaLabel() const { return m_metaLabel; }
    QLabel* gameLabel() const { return m_gameLabel; }
    // The sheet's width and where it sits inside the scrolling area.
    QRect sheetGeometry() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply();
    void layoutSheet();
    // Places the header band's texts; the band's height.
    int layoutBand();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void rebuildWaiting(qreal sheetWidth);
    const AppLocalizations& texts() const { return m_texts; }

    LaneDisplayBoardInputs m_inputs;
    const AppLocalizations& m_texts;
    QStackedLayout* m_stack;
    QWidget* m_card;
    QWidget* m_band;
    QLabel* m_laneLabel;
    QLabel* m_teamLabel;
    QLabel* m_metaLabel;
    QLabel* m_gameLabel;
    QScrollArea* m_scroll;
    QWidget* m_sheetHost;
    ScoreSheetGrid* m_grid;
    QWidget* m_waiting = nullptr;
    WaitingImage m_waitingImage = WaitingImage::none;
    // What the waiting sheet was built from, so it is rebuilt only on change.
    std::optional<std::tuple<qreal, int, QString, ClubBrandingSettings, bool, bool>> m_waitingKey;
    LaneDisplayFinalBoard* m_final;
    int m_naturalHeight = 0;
    bool m_rowsFillHeight = false;
    bool m_inLayout = false;
    std::optional<bool> m_styledTv;
    QRect m_paintedBand;
    QSize m_paintedCard;
};

// How the final board fills a height larger than it needs.
struct LaneDisplayFinalFill {
    qreal growth = 1;   // the texts and lengths
    qreal extraRow = 0; // added to each table row
};

// The final result of a finished match: the two teams' series totals with
// one result dot per game, then one table per game.
class LaneDisplayFinalBoard : public QWidget {
    Q_OBJECT
public:
    enum class GameResult { win, loss, tie };

    explicit LaneDisplayFinalBoard(const AppLocalizations& texts, QWidget* parent = nullptr);
    void setResult(const LaneDisplayFinalResult& result, const QString& leagueName, bool tvSize);
    // Bounded: laid out at the full width and shrunk (never grown) to the
    // height it is given, anchored top centre. Otherwise its natural size.
    void setBounded(bool bounded);
    // Bounded and given more height than it needs (a stage taller than a
    // TV's), the board takes all of it: its texts and lengths grow, up to
    // LaneDisplayBoard::kMaxTextGrowth times, and the tables' rows share
    // what is left.
    void setFillHeight(bool fill);

    const LaneDisplayFinalResult& result() const { return m_result; }
    // max(6, the longest frame list of any game and team).
    static int frameColumnCount(const LaneDisplayFinalResult& result);
    static GameResult resultFor(const LaneDisplayFinalGame& game, bool team1);
    static QColor dotColor(GameResult result);
    // The content's height at a width, and the factor it is drawn at.
    int naturalHeight(int width) const;
    qreal drawScale() const;
    // How much the texts and lengths grow to fill the height (1 unless
    // filling).
    qreal growth() const { return layout().growth; }
    // One text as the board draws it at its size: the whole text, what of
    // it is shown (cut with an ellipsis when it does not fit) and its pixel
    // size before the board's own scaling.
    struct DrawnText {
        QString text;
        QString shown;
        qreal size = 0;
    };
    // Every single-line text of the board, in drawing order.
    QList<DrawnText> drawnTexts() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return !m_bounded; }
    int heightForWidth(int width) const override { return naturalHeight(width); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    using Fill = LaneDisplayFinalFill;
    // How the content fills the board's own size.
    Fill layout() const;
    // Lays out (and with a painter draws) the content; the height used.
    qreal paintContent(QPainter* painter, qreal width, QRectF* bandBox = nullptr, Fill fill = {}) const;

    LaneDisplayFinalResult m_result;
    QString m_league;
    bool m_tv = false;
    bool m_bounded = false;
    bool m_fill = false;
    const AppLocalizations& m_texts;
    // Where paintContent notes the texts it draws, while drawnTexts asks.
    mutable QList<DrawnText>* m_drawn = nullptr;
};

} // namespace velmora
