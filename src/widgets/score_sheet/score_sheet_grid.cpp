/*
 * Lays out one team's model as nine columns under a header row, paints it, and turns taps and
 * screen reader presses into signals. Geometry is kept in model units and one scale factor takes
 * it to widget pixels, so painting, hit-testing and reported rectangles agree. A new model is
 * compared with the old before replacing it, to find the band to repaint; name and size follow
 * afterwards. Tall device rows are painted through an image on a pool thread. Screen reader cells
 * keep just a grid pointer and an index and ask the grid for the rest.
 */
#include "widgets/score_sheet/score_sheet_grid.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSemaphore>
#include <QThreadPool>
#include <cmath>

#include "l10n/app_localizations.h"

namespace velmora {

namespace {

// Cell indexes are built on this number: cellCount(), cellAtIndex() and the accessible childAt()
// must use the same one.
constexpr int kColumns = 9;

// Column 0 name, 1-3 frames 1-3, 4 frame score, 5-7 frames 4-6, 8 total.
qreal columnLeft(const ScoreGridMetrics& m, int column)
{
    // Adds up the columns to the left. With widths of 200 for the name, 80 for a frame and 90 for
    // a summary, column 5 starts at 200 + 3 x 80 + 90 = 530.
    qreal x = 0;
    for (int c = 0; c < column; ++c)
        x += c == 0 ? m.nameWidth : (c == 4 || c == 8 ? m.summaryWidth : m.frameWidth);
    return x;
}

qreal columnWidth(const ScoreGridMetrics& m, int column)
{
    // Must follow the same rule as columnLeft(), or neighbouring cells would overlap or leave
    // gaps.
    return column == 0 ? m.nameWidth : (column == 4 || column == 8 ? m.summaryWidth : m.frameWidth);
}

// One cell of the grid for screen readers; it reads the grid live, so a new
// model never leaves a stale label behind.
class ScoreSheetCellAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ScoreSheetCellAccessible(ScoreSheetGrid* grid, int index) : m_grid(grid), m_index(index) {}

    // The grid may be gone, or a newer model may have fewer rows than this index needs. The
    // methods that look up a cell ask here first.
    bool isValid() const override { return m_grid && m_index < m_grid->cellCount(); }
    // A cell is a value in the model with no QObject of its own; screen readers reach it through
    // the grid's interface.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_grid ? QAccessible::queryAccessibleInterface(m_grid.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const ScoreSheetGrid::Cell cell = m_grid->cellAtIndex(m_index);
        if (t == QAccessible::Name)
            return m_grid->cellLabel(cell);
        // The key gives the cell an identifier that doesn't depend on the language of the label.
        if (t == QAccessible::UserText)
            return m_grid->cellKey(cell);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // cellRect() is already scaled to widget pixels; it is rounded outwards and then moved to
        // screen coordinates.
        const QRect local = m_grid->cellRect(m_grid->cellAtIndex(m_index)).toAlignedRect();
        return QRect(m_grid->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override
    {
        if (!isValid())
            return QAccessible::NoRole;
        const ScoreSheetGrid::Cell cell = m_grid->cellAtIndex(m_index);
        // Asked first, so a name or frame that reacts to taps is announced as a button and not as
        // a plain cell. Header cells are never tappable and keep their own role.
        if (m_grid->isTappable(cell))
            return QAccessible::Button;
        return cell.row < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const ScoreSheetGrid::Cell cell = m_grid->cellAtIndex(m_index);
        s.selectable = m_grid->isTappable(cell);
        s.selected = m_grid->isSelected(cell);
        s.invisible = !m_grid->isVisible();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The action interface is offered only while the cell can be tapped. The cast is needed
        // because the class has two bases: a void pointer to the whole object would not point at
        // the action part.
        if (type == QAccessible::ActionInterface && isValid() && m_grid->isTappable(m_grid->cellAtIndex(m_index)))
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override
    {
        if (isValid() && m_grid->isTappable(m_grid->cellAtIndex(m_index)))
            return {pressAction()};
        return {};
    }
    void doAction(const QString& name) override
    {
        // Takes the same way as a mouse tap. activate() checks again that the cell is tappable, so
        // a press that arrives after a model change does nothing.
        if (name == pressAction() && isValid())
            m_grid->activate(m_grid->cellAtIndex(m_index));
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Becomes null when the grid is destroyed, since a cell interface may still be asked after
    // that.
    QPointer<ScoreSheetGrid> m_grid;
    int m_index;
};

// The grid's own interface. Cell interfaces are made when first asked for and kept by index, so a
// screen reader meets the same object for the same position across model changes.
class ScoreSheetGridAccessible final : public QAccessibleWidget {
public:
    explicit ScoreSheetGridAccessible(ScoreSheetGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    ~ScoreSheetGridAccessible() override
    {
        // Qt's accessibility cache owns the registered cells; they are removed here by id, or they
        // would outlive the grid's interface.
        for (QAccessible::Id id : std::as_const(m_children))
            QAccessible::deleteAccessibleInterface(id);
    }

    // The cast holds because gridAccessibleFactory() creates this interface for ScoreSheetGrid
    // objects alone.
    ScoreSheetGrid* grid() const { return static_cast<ScoreSheetGrid*>(widget()); }

    int childCount() const override { return grid()->cellCount(); }
    QAccessibleInterface* child(int index) const override
    {
        // Also turns away indexes whose row has gone, even if an interface for them is still in
        // the hash.
        if (index < 0 || index >= childCount())
            return nullptr;
        if (auto it = m_children.constFind(index); it != m_children.constEnd())
            return QAccessible::accessibleInterface(*it);
        auto* cell = new ScoreSheetCellAccessible(grid(), index);
        // Registering hands ownership to Qt's cache, so just the id is stored. The hash is mutable
        // because Qt asks for children through a const method.
        m_children.insert(index, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Finds only cells that child() has already made, which covers the interfaces a caller can
        // have got from this grid.
        for (auto it = m_children.constBegin(); it != m_children.constEnd(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPointF local = grid()->mapFromGlobal(QPoint(x, y));
        const std::optional<ScoreSheetGrid::Cell> cell = grid()->cellAt(local);
        if (!cell)
            return nullptr;
        // The inverse of cellAtIndex(): the header is row -1 and takes indexes 0 to 8, so row 2,
        // column 4 is 3 x 9 + 4 = 31.
        const int index = (cell->row + 1) * kColumns + cell->column;
        return child(index);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::UserText)
            return grid()->key();
        return QAccessibleWidget::text(t);
    }

private:
    mutable QHash<int, QAccessible::Id> m_children;
};

QAccessibleInterface* gridAccessibleFactory(const QString& className, QObject* object)
{
    // The name check is what makes the cast valid. For other classes a null result lets Qt go on
    // to its other factories.
    if (className == QLatin1String("velmora::ScoreSheetGrid") && object && object->isWidgetType())
        return new ScoreSheetGridAccessible(static_cast<ScoreSheetGrid*>(object));
    return nullptr;
}

} // namespace

int ScoreSheetGrid::Cell::frame() const
{
    // Frames count from 0 and skip the frame score in column 4: columns 1 to 3 give 0 to 2 and
    // columns 5 to 7 give 3 to 5. The name and both summary columns give -1, which callers use to
    // tell them apart.
    if (column >= 1 && column <= 3)
        return column - 1;
    if (column >= 5 && column <= 7)
        return column - 2;
    return -1;
}

QList<ScoreSheetHeaderCell> ScoreGridModel::headerRow(const QString& bowler, const QString& frameScore,
                                                      const QString& totalScore, qreal fontScale, bool prominentName)
{
    // The nine heads must come in the column order that columnLeft() assumes, since each is
    // painted and labelled by its position.
    QList<ScoreSheetHeaderCell> heads;
    heads << ScoreSheetHeaderCell{bowler, prominentName, fontScale};
    for (const char* n : {"1", "2", "3"})
        heads << ScoreSheetHeaderCell{QString::fromLatin1(n), false, fontScale};
    heads << ScoreSheetHeaderCell{frameScore, false, fontScale};
    for (const char* n : {"4", "5", "6"})
        heads << ScoreSheetHeaderCell{QString::fromLatin1(n), false, fontScale};
    heads << ScoreSheetHeaderCell{totalScore, false, fontScale};
    return heads;
}

ScoreSheetGrid::ScoreSheetGrid(const AppLocalizations& texts, Sizing sizing, QWidget* parent)
    : QWidget(parent), m_sizing(sizing), m_texts(texts)
{
    // The static's initializer runs once, so the factory is installed with the first grid and not
    // again for later ones.
    static const bool factoryInstalled = (QAccessible::installFactory(gridAccessibleFactory), true);
    Q_UNUSED(factoryInstalled);
    // The cells' fills are translucent, so Qt has to draw what lies behind the grid before each
    // repaint.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (sizing == Sizing::scaleDownToWidth)
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    applySize();
}

void ScoreSheetGrid::setModel(const ScoreGridModel& model)
{
    // An equal model costs no repaint and leaves size and name alone.
    if (model == m_model)
        return;
    // New metrics or another number of rows move cells about, so a comparison cell by cell makes
    // no sense. Equal row counts are also what allows the loop below to index the old rows.
    const bool resized = model.metrics != m_model.metrics || model.rows.size() != m_model.rows.size();
    const bool renamed = model.teamId != m_model.teamId;
    // A ball changes a few cells of a row or two: repaint only those (drawn
    // scaled on the lane display, every repainted pixel counts), as one
    // rectangle: a repaint clipped to several costs every widget under the
    // grid more than the cells in between.
    QRect changed;
    if (!resized && model.headers == m_model.headers) {
        // Still computed from the old model, which is right here because the metrics are equal in
        // this branch.
        const qreal f = scaleFactor();
        const ScoreGridMetrics& m = model.metrics;
        for (int r = 0; r < model.rows.size(); ++r) {
            const ScoreGridRow& now = model.rows[r];
            const ScoreGridRow& was = m_model.rows[r];
            if (now == was)
                continue;
            // Start values that mean nothing found yet: `last` stays -1 until a column differs. If
            // a ball changes columns 2, 4 and 8, the band runs from 2 to 8 and includes the
            // unchanged cells between.
            int first = kColumns, last = -1;
            for (int column = 0; column < kColumns; ++column) {
                bool same = true;
                if (column == 0) {
                    same = now.name == was.name;
                } else if (column == 4) {
                    same = now.frameScore == was.frameScore;
                } else if (column == 8) {
                    same = now.total == was.total;
                } else {
                    const int frame = column <= 3 ? column - 1 : column - 2;
                    // value() gives a default cell for a missing frame, which matches paintRows(),
                    // where a missing attempt is painted as a blank cell.
                    same = now.attempts.value(frame) == was.attempts.value(frame);
                }
                if (!same) {
                    first = std::min(first, column);
                    last = column;
                }
            }
            if (last < 0) { // a difference in no column (more attempts than frames): the whole row
                first = 0;
                last = kColumns - 1;
            }
            const qreal left = columnLeft(m, first);
            const qreal right = columnLeft(m, last) + columnWidth(m, last);
            const QRectF band(left * f, (m.headerHeight + r * m.rowHeight) * f, (right - left) * f, m.rowHeight * f);
            // Rounded outwards and widened by a pixel for the lines on the cells' edges. Uniting
            // the rows gives one rectangle around them all.
            changed |= band.toAlignedRect().adjusted(-1, -1, 1, 1);
        }
    } else {
        changed = rect();
    }
    // The comparison needed the old model; key(), applySize() and the repaint below need the new
    // one.
    m_model = model;
    if (renamed)
        setObjectName(key());
    if (resized)
        applySize();
    // rect() is read after applySize(), so a grid that has just grown is repainted over its new
    // size.
    update(resized ? rect() : changed);
}

QString ScoreSheetGrid::key() const
{
    return QStringLiteral("scorecard-grid-") + m_model.teamId;
}

void ScoreSheetGrid::applySize()
{
    const QSize natural = sizeHint();
    if (m_sizing == Sizing::fixed) {
        setFixedSize(natural);
    } else {
        // The height follows the width the layout gives; height-for-width
        // is not passed on reliably through scroll areas and rearranged
        // parents, a fixed height is.
        setFixedHeight(heightForWidth(width()));
        updateGeometry();
    }
}

qreal ScoreSheetGrid::scaleFactor() const
{
    if (m_sizing == Sizing::fixed)
        return 1;
    const qreal total = m_model.metrics.totalWidth();
    // Before the first layout, or with no columns to show, there is nothing to divide by, and the
    // grid counts as unscaled.
    if (width() <= 0 || total <= 0)
        return 1;
    // Never above 1: a model 1140 wide is drawn at 0.75 in 855 pixels and at its natural size in
    // 1404.
    return std::min<qreal>(1, width() / total);
}

QSize ScoreSheetGrid::sizeHint() const
{
    // Scaled lengths carry rounding noise: 1140 x (1404 / 1140) is not quite 1404.
    return QSize(int(std::ceil(m_model.metrics.totalWidth() - 1e-6)), int(std::ceil(m_model.totalHeight() - 1e-6)));
}

QSize ScoreSheetGrid::minimumSizeHint() const
{
    // In scaling mode the minimum width is zero, so a layout can make the grid as narrow as it
    // likes and the cells shrink with it.
    return m_sizing == Sizing::fixed ? sizeHint() : QSize(0, heightForWidth(width()));
}

bool ScoreSheetGrid::hasHeightForWidth() const
{
    // Layouts are not to ask for the height; applySize() and resizeEvent() call heightForWidth()
    // themselves and fix the result.
    return false;
}

int ScoreSheetGrid::heightForWidth(int width) const
{
    const qreal total = m_model.metrics.totalWidth();
    // The same factor as scaleFactor() gives in scaling mode, but for a width that need not be the
    // present one. A model of 1000 x 400 in a width of 750 gets a height of 300.
    const qreal factor = width > 0 && total > 0 ? std::min<qreal>(1, width / total) : 1;
    return int(std::ceil(m_model.totalHeight() * factor));
}

int ScoreSheetGrid::cellCount() const
{
    return int(m_model.rows.size() + 1) * kColumns;
}

ScoreSheetGrid::Cell ScoreSheetGrid::cellAtIndex(int index) const
{
    // Index 31 gives row 31 / 9 - 1 = 2 and column 31 % 9 = 4; indexes 0 to 8 give row -1, the
    // header.
    return {index / kColumns - 1, index % kColumns};
}

QRectF ScoreSheetGrid::modelRect(const Cell& cell) const
{
    // Model units, before scaling; cellRect() turns the result into widget pixels.
    const ScoreGridMetrics& m = m_model.metrics;
    const qreal top = cell.row < 0 ? 0 : m.headerHeight + cell.row * m.rowHeight;
    const qreal height = cell.row < 0 ? m.headerHeight : m.rowHeight;
    return QRectF(columnLeft(m, cell.column), top, columnWidth(m, cell.column), height);
}

QRectF ScoreSheetGrid::cellRect(const Cell& cell) const
{
    const qreal f = scaleFactor();
    const QRectF r = modelRect(cell);
    return QRectF(r.topLeft() * f, r.size() * f);
}

std::optional<ScoreSheetGrid::Cell> ScoreSheetGrid::cellAt(const QPointF& position) const
{
    const qreal f = scaleFactor();
    if (f <= 0)
        return std::nullopt;
    // The point is taken back to model units, so the tests below need no scaled lengths.
    const QPointF p = position / f;
    const ScoreGridMetrics& m = m_model.metrics;
    // Left and top edges belong to the grid, right and bottom edges do not, so a point on a border
    // falls into one cell only.
    if (p.x() < 0 || p.y() < 0 || p.x() >= m.totalWidth() || p.y() >= m_model.totalHeight())
        return std::nullopt;
    // With a header of 40 and rows of 72, y = 200 gives 160 / 72 = 2.2, cut to row 2. The
    // rows.size() check below refuses a row past the last.
    const int row = p.y() < m.headerHeight ? -1 : int((p.y() - m.headerHeight) / m.rowHeight);
    if (row >= m_model.rows.size())
        return std::nullopt;
    for (int column = 0; column < kColumns; ++column) {
        // Columns are tried from the left, so the first one whose right edge lies beyond the point
        // holds it.
        if (p.x() < columnLeft(m, column) + columnWidth(m, column))
            return Cell{row, column};
    }
    return std::nullopt;
}

QString ScoreSheetGrid::cellKey(const Cell& cell) const
{
    const QString team = m_model.teamId;
    if (cell.row < 0)
        return QStringLiteral("header-%1-%2").arg(team).arg(cell.column);
    // Holds the frame and not the column: for the first row, column 5 ends in "-0-3". The row is a
    // position, so the key stays with the place when the bowler there changes.
    if (cell.frame() >= 0)
        return QStringLiteral("attempt-%1-%2-%3").arg(team).arg(cell.row).arg(cell.frame());
    if (cell.column == 0)
        return QStringLiteral("name-%1-%2").arg(team).arg(cell.row);
    return QStringLiteral("%1-%2-%3")
        .arg(cell.column == 4 ? QStringLiteral("frame-score") : QStringLiteral("total"), team)
        .arg(cell.row);
}

QString ScoreSheetGrid::cellLabel(const Cell& cell) const
{
    const AppLocalizations& texts = m_texts;
    // A line break in a head is there for the drawing; spoken, it becomes a space. A model with
    // fewer heads than columns gives an empty label.
    if (cell.row < 0)
        return cell.column < m_model.headers.size()
                   ? QString(m_model.headers[cell.column].label).replace(QLatin1Char('\n'), QLatin1Char(' '))
                   : QString();
    // From here on the row must exist in the model; the accessible cell makes sure of it through
    // isValid().
    const ScoreGridRow& row = m_model.rows[cell.row];
    if (cell.column == 0)
        return row.name.accessibleLabel(texts);
    if (cell.frame() >= 0)
        return cell.frame() < row.attempts.size() ? row.attempts[cell.frame()].accessibleLabel(texts) : QString();
    return cell.column == 4 ? row.frameScore.value : row.total.value;
}

bool ScoreSheetGrid::isTappable(const Cell& cell) const
{
    if (cell.row < 0 || cell.row >= m_model.rows.size())
        return false;
    const ScoreGridRow& row = m_model.rows[cell.row];
    if (cell.column == 0)
        return row.name.tappable;
    const int frame = cell.frame();
    // The frame is -1 in the summary columns, so these are never tappable. The size check covers
    // rows with fewer attempts than frames.
    return frame >= 0 && frame < row.attempts.size() && row.attempts[frame].tappable;
}

bool ScoreSheetGrid::isSelected(const Cell& cell) const
{
    if (cell.row < 0 || cell.row >= m_model.rows.size())
        return false;
    const ScoreGridRow& row = m_model.rows[cell.row];
    // For the name column the active bowler counts as selected.
    if (cell.column == 0)
        return row.name.isActive;
    const int frame = cell.frame();
    return frame >= 0 && frame < row.attempts.size() && row.attempts[frame].isSelected;
}

void ScoreSheetGrid::activate(const Cell& cell)
{
    // Mouse and screen reader both end here, so this one check keeps cells that are not tappable
    // from sending a signal. The frame sent is counted from 0.
    if (!isTappable(cell))
        return;
    if (cell.column == 0)
        emit nameTapped(cell.row);
    else
        emit attemptTapped(cell.row, cell.frame());
}

void ScoreSheetGrid::paintModel(QPainter& p, const ScoreGridModel& model)
{
    // An empty list of exposed rectangles means the whole model. The painter's own transform
    // decides place and scale.
    paintRows(p, model, {});
}

namespace {

// A cell is painted when it meets one of the exposed rectangles (all when
// none): a ball repaints a few cells of a row or two.
bool meetsExposed(const QRectF& cell, const QList<QRectF>& exposed)
{
    if (exposed.isEmpty())
        return true;
    // The comparisons are strict, so a cell that merely touches an exposed rectangle along an edge
    // is not painted.
    for (const QRectF& r : exposed)
        if (cell.left() < r.right() && cell.right() > r.left() && cell.top() < r.bottom() && cell.bottom() > r.top())
            return true;
    return false;
}

// The box of the cells that meet the exposed rectangles.
QRectF paintedCells(const ScoreGridModel& model, const QList<QRectF>& exposed)
{
    const ScoreGridMetrics& m = model.metrics;
    QRectF box;
    // Row -1 is the header. The boxes must be worked out as in paintRows(), since the layer in
    // paintEvent() is sized by this result to hold the cells whole.
    for (int row = -1; row < model.rows.size(); ++row) {
        const qreal top = row < 0 ? 0 : m.headerHeight + row * m.rowHeight;
        const qreal height = row < 0 ? m.headerHeight : m.rowHeight;
        for (int column = 0; column < kColumns; ++column) {
            const QRectF cell(columnLeft(m, column), top, columnWidth(m, column), height);
            if (meetsExposed(cell, exposed))
                box |= cell;
        }
    }
    return box;
}

} // namespace

void ScoreSheetGrid::paintRows(QPainter& p, const ScoreGridModel& model, const QList<QRectF>& exposed)
{
    const ScoreGridMetrics& m = model.metrics;
    auto shown = [&](const QRectF& cell) { return meetsExposed(cell, exposed); };
    for (int column = 0; column < kColumns && column < model.headers.size(); ++column) {
        const QRectF head(columnLeft(m, column), 0, columnWidth(m, column), m.headerHeight);
        if (shown(head))
            model.headers[column].paint(p, head);
    }
    for (int r = 0; r < model.rows.size(); ++r) {
        const ScoreGridRow& row = model.rows[r];
        const qreal top = m.headerHeight + r * m.rowHeight;
        // One test for the whole row saves testing its nine cells when a repaint touches only
        // other rows.
        if (!shown(QRectF(0, top, m.totalWidth(), m.rowHeight)))
            continue;
        auto box = [&](int column) { return QRectF(columnLeft(m, column), top, columnWidth(m, column), m.rowHeight); };
        if (shown(box(0)))
            row.name.paint(p, box(0));
        for (int column = 1; column < kColumns; ++column) {
            if (!shown(box(column)))
                continue;
            if (column == 4) {
                row.frameScore.paint(p, box(column));
            } else if (column == 8) {
                row.total.paint(p, box(column));
            } else {
                const int frame = column <= 3 ? column - 1 : column - 2;
                // A row with fewer attempts than frames still gets its full set of cells, drawn
                // blank with their box and diagonal.
                if (frame < row.attempts.size())
                    row.attempts[frame].paint(p, box(column));
                else
                    ScoreSheetAttemptCell{}.paint(p, box(column));
            }
        }
    }
}

void ScoreSheetGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Setting the height brings another resize event; the comparison ends that chain, because the
    // second time the height already fits.
    if (m_sizing == Sizing::scaleDownToWidth && height() != heightForWidth(width()))
        setFixedHeight(heightForWidth(width()));
}

void ScoreSheetGrid::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const qreal f = scaleFactor();
    p.scale(f, f);
    // Cells outside the exposed region are skipped, with a pixel of slack
    // for the lines a cell draws on its edges.
    QList<QRectF> exposed;
    // The cells are compared in model units, so the exposed pixels are divided by the scale. The
    // slack is added before that and therefore stays one widget pixel at any scale.
    for (const QRect& r : event->region()) {
        const QRectF slack = QRectF(r).adjusted(-1, -1, 1, 1);
        exposed << QRectF(slack.topLeft() / f, slack.bottomRight() / f);
    }
    // Qt's raster engine hands a fill of more than about 96 spans (device
    // lines, three per line when antialiased) to its global thread pool and
    // waits for it, unless it paints on a thread of that pool. Drawn
    // scaled up (the lane display), every cell's translucent fill, border
    // and diagonal would wait so, a dozen times per cell: the cells are
    // painted on one thread of the pool into a layer instead, and the
    // layer is laid on in device pixels.
    const QTransform toDevice = p.deviceTransform();
    // The height of a row in device pixels. Rows of 72 on a device scale of 2 give 144 and take
    // the layer; at scale 1 they give 72 and are painted directly, unless antialiasing triples the
    // count to 216. A rotated or sheared painter is always painted directly.
    const qreal deviceRow = m_model.metrics.rowHeight * std::abs(toDevice.m22());
    const bool antialiased = p.testRenderHint(QPainter::Antialiasing);
    if (toDevice.type() > QTransform::TxScale || deviceRow * (antialiased ? 3 : 1) < 96) {
        paintRows(p, m_model, exposed);
        return;
    }
    // The device pixels the layer has to cover, starting with the exposed ones.
    QRect reach;
    for (const QRect& r : event->region())
        reach |= toDevice.mapRect(QRectF(r).adjusted(-1, -1, 1, 1)).toAlignedRect();
    if (reach.isEmpty())
        return;
    // The layer holds every cell it paints whole: Qt's rasterizer places a
    // shape cut by the image's edge a fraction of a pixel unlike the whole
    // shape, so the lines at a repaint's edge would not join the rest of
    // the picture (on an upright stage, whose rows fall between device
    // pixels). Only the exposed part is laid on.
    reach |= toDevice.mapRect(paintedCells(m_model, exposed)).toAlignedRect().adjusted(-2, -2, 2, 2);
    QImage layer(reach.size(), QImage::Format_ARGB32_Premultiplied);
    // Texts given in points come out as they would on the widget.
    layer.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    layer.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    // A new QImage holds undefined pixels, and the translucent cells would mix with them.
    layer.fill(Qt::transparent);
    const QPainter::RenderHints hints = p.renderHints();
    // First to device pixels as the widget's painter would, then shifted so that the corner of
    // `reach` becomes the layer's origin.
    const QTransform toLayer = toDevice * QTransform::fromTranslate(-reach.x(), -reach.y());
    // The task uses local variables by reference, so this method may not return before it has
    // finished. acquire() waits for the release at the end of the task. When the task runs
    // directly below, nobody waits and the release has no effect.
    QSemaphore painted;
    auto paintLayer = [&] {
        QPainter lp(&layer);
        lp.setRenderHints(hints);
        lp.setTransform(toLayer);
        paintRows(lp, m_model, exposed);
        // The painter must be finished with the image before the waiting thread is let go to draw
        // it.
        lp.end();
        painted.release();
    };
    // Run here when the pool has no thread free at once.
    if (QThreadPool::globalInstance()->tryStart(paintLayer))
        painted.acquire();
    else
        paintLayer();
    // Device coordinates: the painter's own redirection (the view's scale
    // and offset) undone.
    p.setWorldTransform(toDevice.inverted() * p.worldTransform());
    // The new world transform cancels the rest of the painter's mapping, so one layer pixel lands
    // on one device pixel without resampling.
    p.drawImage(reach.topLeft(), layer);
}

void ScoreSheetGrid::mousePressEvent(QMouseEvent* event)
{
    // A press with another button, or outside the cells, forgets any earlier press.
    m_pressed = event->button() == Qt::LeftButton ? cellAt(event->position()) : std::nullopt;
    event->accept();
}

void ScoreSheetGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared whatever comes next, so one press can lead to one tap at most.
    const std::optional<Cell> pressed = std::exchange(m_pressed, std::nullopt);
    if (event->button() != Qt::LeftButton || !pressed)
        return;
    // Only a release over the pressed cell counts. Dragging off it cancels the tap, as a position
    // outside the grid gives no cell and so can't be equal.
    if (cellAt(event->position()) == pressed)
        activate(*pressed);
}

} // namespace velmora
