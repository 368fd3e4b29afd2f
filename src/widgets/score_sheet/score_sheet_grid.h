#pragma once
// One team's score grid as one painted widget: the head row, then one row
// per lineup position of name, frames 1-3, the frame score, frames 4-6 and
// the running total. It hit-tests a tap into (row, frame) and exposes every
// cell to screen readers as an accessible child, named by the cell's label
// and identified by its key (UserText): "attempt-<team>-<row>-<frame>" for
// frame cells. A new model repaints; the widget is never rebuilt.
#include <QList>
#include <QWidget>
#include <optional>

#include "widgets/score_sheet/score_sheet_cells.h"

namespace velmora {

class AppLocalizations;

// The lengths of one grid.
struct ScoreGridMetrics {
    qreal nameWidth = 220;
    qreal frameWidth = 72;
    qreal summaryWidth = 88;
    qreal rowHeight = 72;
    qreal headerHeight = 40;

    qreal totalWidth() const { return nameWidth + 6 * frameWidth + 2 * summaryWidth; }
    qreal totalHeight(int rows) const { return rows * rowHeight + headerHeight; }
    ScoreGridMetrics scaled(qreal factor) const
    {
        return {nameWidth * factor, frameWidth * factor, summaryWidth * factor, rowHeight * factor,
                headerHeight * factor};
    }
    bool operator==(const ScoreGridMetrics&) const = default;
};

struct ScoreGridRow {
    ScoreSheetNameCell name;
    QList<ScoreSheetAttemptCell> attempts; // six, frames 1 to 6
    ScoreSheetSummaryCell frameScore;
    ScoreSheetSummaryCell total;
    bool operator==(const ScoreGridRow&) const = default;
};

struct ScoreGridModel {
    QString teamId;
    ScoreGridMetrics metrics;
    QList<ScoreSheetHeaderCell> headers; // nine, in column order
    QList<ScoreGridRow> rows;

    qreal totalHeight() const { return metrics.totalHeight(int(rows.size())); }
    bool operator==(const ScoreGridModel&) const = default;

    // The nine heads with the given labels of the name and summary columns.
    static QList<ScoreSheetHeaderCell> headerRow(const QString& bowler, const QString& frameScore,
                                                 const QString& totalScore, qreal fontScale, bool prominentName);
};

class ScoreSheetGrid : public QWidget {
    Q_OBJECT
public:
    // fixed: the grid's own size. scaleDownToWidth: shrunk (never grown) to
    // the width it gets, pinned top-left, its height following.
    enum class Sizing { fixed, scaleDownToWidth };

    // A cell: row -1 is the head row; column 0 the name, 1-3 frames 1-3,
    // 4 the frame score, 5-7 frames 4-6, 8 the total.
    struct Cell {
        int row = -1;
        int column = 0;
        // The frame index (0..5) of a frame column, else -1.
        int frame() const;
        bool operator==(const Cell&) const = default;
    };

    ScoreSheetGrid(const AppLocalizations& texts, Sizing sizing, QWidget* parent = nullptr);

    // Repaints only when the model differs; the selection and everything
    // else the owner keeps stay with the owner.
    void setModel(const ScoreGridModel& model);
    const ScoreGridModel& model() const { return m_model; }
    // The catalogue of the screen-reader labels (the built-in one when none).

    // The grid's key: "scorecard-grid-" and the team id.
    QString key() const;
    qreal scaleFactor() const;

    int cellCount() const;
    Cell cellAtIndex(int index) const;
    std::optional<Cell> cellAt(const QPointF& position) const;
    QRectF cellRect(const Cell& cell) const; // widget coordinates
    QString cellKey(const Cell& cell) const;
    QString cellLabel(const Cell& cell) const;
    bool isTappable(const Cell& cell) const;
    bool isSelected(const Cell& cell) const;
    // What a tap on the cell does (also the screen reader's press action).
    void activate(const Cell& cell);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    // Paints the grid at its own size, without the widget.
    static void paintModel(QPainter& painter, const ScoreGridModel& model);

signals:
    void attemptTapped(int row, int frameIndex);
    void nameTapped(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void applySize();
    // Paints the cells meeting the exposed rectangles (all when none), in
    // grid coordinates.
    static void paintRows(QPainter& painter, const ScoreGridModel& model, const QList<QRectF>& exposed);
    QRectF modelRect(const Cell& cell) const; // grid coordinates, unscaled

    Sizing m_sizing;
    ScoreGridModel m_model;
    const AppLocalizations& m_texts;
    std::optional<Cell> m_pressed;
};

} // namespace velmora
