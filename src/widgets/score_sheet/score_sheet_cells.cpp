/*
 * Draws the cells of a score sheet from plain values into boxes the caller gives. A ball's code
 * becomes a mark style and then a measured layout, and both the size query and the painting read
 * that layout, so they agree. Names work alike: one layout step reserves room for a badge or tally
 * before the name is cut, so the text reported for a width is the text painted. Each cell's paint
 * method lays the filled box first and the contents over it. Spoken labels come from the same
 * values but follow their own rules.
 */
#include "widgets/score_sheet/score_sheet_cells.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "l10n/app_localizations.h"
#include "l10n/score_sheet_texts.h"
#include "theme/theme_host.h"
#include "utils/scoring_utils.h"

namespace velmora {

namespace {

const QString kEnDash = QString(QChar(0x2013));
const QString kSmallS = QString(QChar(0x02E2));

qreal lineBox(const AppTextStyle& style)
{
    // A style's height is a multiple of its font size; without one, 1.2 is assumed, so size 20
    // gives a line box of 24.
    return style.height > 0 ? style.height * style.size : style.size * 1.2;
}

// Fill and a border drawn inside the box, as every cell has.
void paintCellBox(QPainter& p, const QRectF& box, const QColor& fill, const QColor& border, qreal borderWidth)
{
    p.fillRect(box, fill);
    if (borderWidth <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(border, borderWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    // A pen is centred on the line it draws, so the rectangle moves in by half the border width: a
    // 1.5 wide border is inset 0.75 and stays within the box.
    const qreal half = borderWidth / 2;
    p.drawRect(box.adjusted(half, half, -half, -half));
    p.restore();
}

// The lines of `text` centred in `box`, each line box `style` high, shrunk
// as a whole (never enlarged) until they fit.
void paintFittedText(QPainter& p, const QRectF& box, const QString& text, const AppTextStyle& style,
                     const QColor& color)
{
    // A box without area would give a zero or negative scale below.
    if (text.isEmpty() || box.width() <= 0 || box.height() <= 0)
        return;
    const QFont font = style.font();
    const QFontMetricsF metrics(font);
    const QStringList lines = text.split(QLatin1Char('\n'));
    qreal width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    const qreal lineHeight = lineBox(style);
    const qreal height = lineHeight * lines.size();
    // The tightest of the three limits wins. Text 120 wide in two lines of 20, put in a box of 100
    // x 30, gets min(1, 0.83, 0.75) = 0.75.
    const qreal factor = std::min({1.0, width > 0 ? box.width() / width : 1.0, box.height() / height});
    p.save();
    p.setFont(font);
    p.setPen(color);
    // With the origin at the centre of the box, scaling shrinks the text towards that centre, and
    // the first line starts half the total height above it.
    p.translate(box.center());
    p.scale(factor, factor);
    qreal y = -height / 2;
    for (const QString& line : lines) {
        // Wide enough that a line never wraps or clips inside its own box.
        p.drawText(QRectF(-width / 2 - 4, y, width + 8, lineHeight), Qt::AlignCenter | Qt::TextDontClip, line);
        y += lineHeight;
    }
    p.restore();
}

AppTextStyle bodyStyle(qreal size)
{
    return appTheme().text.bodyMedium.withSize(size);
}

} // namespace

// Several spellings lead to one style, and a bare "Ringer" or "Split" counts as the 9. Code that
// matches none is drawn as written in ink. Blank code ends up with empty text, which layoutMark()
// takes as nothing to draw.
ScoreSheetMarkStyle ScoreSheetMarkStyle::fromValue(const QString& code)
{
    const QString value = code.trimmed();
    if (value == QLatin1String("R9") || value == QLatin1String("Ringer") || value == QLatin1String("Ringer 9"))
        return {QStringLiteral("9"), true, scoresheet::ringer(), false};
    if (value == QLatin1String("R12") || value == QLatin1String("Ringer 12"))
        return {QStringLiteral("12"), true, scoresheet::ringer(), false};
    if (value == QLatin1String("S12") || value == QLatin1String("Split 12"))
        return {QStringLiteral("12") + kSmallS, false, scoresheet::split(), false};
    if (value == QLatin1String("S9") || value == QLatin1String("Split") || value == QLatin1String("Split 9"))
        return {QStringLiteral("9") + kSmallS, false, scoresheet::split(), false};
    if (value == QLatin1String("ABS"))
        return {value, false, scoresheet::absent(), false};
    // Both spellings are drawn as an en dash and marked heavy, which makes layoutMark() enlarge
    // it.
    if (value == QLatin1String("M") || value == QLatin1String("-"))
        return {kEnDash, false, scoresheet::ink(), true};
    return {value, false, scoresheet::ink(), false};
}

AppTextStyle scaleFont(const AppTextStyle& style, qreal factor)
{
    if (factor == 1.0)
        return style;
    // A style without a size counts as 14 before scaling.
    return style.withSize((style.size > 0 ? style.size : 14) * factor);
}

// The checks go from the general to the particular: no attempt, then an absence, then the two
// balls. Only the last case puts the marks into words.
QString describeAttemptForScreenReader(const std::optional<BowlerAttempt>& attempt, const AppLocalizations& texts)
{
    const auto& t = texts.table<ScoreSheetTexts>();
    if (!attempt || isEmptyAttempt(*attempt))
        return t.a11yNotBowledYet();
    // Case is ignored here, while ScoreSheetMarkStyle::fromValue() compares it exactly.
    if (attempt->ball1Result.trimmed().toUpper() == QLatin1String("ABS"))
        return t.a11yAbsentPoints(attempt->totalScored);
    // A blank mark is spoken as not bowled and a mark without a known outcome is read out as
    // written. A miss takes its word from the localized texts, other outcomes use their own label.
    auto word = [&t](const QString& mark) {
        if (mark.trimmed().isEmpty())
            return t.a11yNotBowled();
        const std::optional<ScoreOutcome> outcome = outcomeForMark(mark);
        if (!outcome)
            return mark;
        return outcome->type == ScoreOutcomeType::miss ? t.a11yMiss() : outcome->label;
    };
    return t.a11yBalls(word(attempt->ball1Result), word(attempt->ball2Result), attempt->totalScored);
}

// ---- Marks ------------------------------------------------------------------

namespace {

// A mark measured and ready to paint; `size` includes the ring and its padding.
struct MarkLayout {
    ScoreSheetMarkStyle style;
    AppTextStyle text;
    QSizeF size;
    qreal hPad = 0;
    qreal vPad = 0;
};

// `scale` affects only the ring's padding and minimum size. The text size comes from `base` alone,
// so a caller that wants the whole mark scaled passes a base style already scaled by the same
// factor, as ScoreSheetAttemptCell::paint() does.
MarkLayout layoutMark(const QString& code, const AppTextStyle& base, qreal scale)
{
    MarkLayout m;
    m.style = ScoreSheetMarkStyle::fromValue(code);
    // The size is left at its default, which counts as empty; paintScoreSheetMark() and the
    // attempt cell both stop on that.
    if (m.style.text.isEmpty())
        return m;
    m.text = base.withColor(m.style.color);
    m.text.height = 1.0;
    if (m.style.heavy) {
        // The enlarged size also feeds the measuring below: a base of 20 gives a dash set at 34.
        m.text.size = (base.size > 0 ? base.size : 14) * 1.7;
        m.text.weight = 900;
    }
    const qreal advance = QFontMetricsF(m.text.font()).horizontalAdvance(m.style.text);
    if (m.style.circled) {
        // One character sits in a ring at least 22 wide without side padding, two in one at least
        // 26 wide with 5 on either side. At scale 1 and text size 20, a two-character mark that is
        // 18 wide becomes 28 x 22.
        const bool single = m.style.text.size() == 1;
        m.hPad = single ? 0 : 5 * scale;
        m.vPad = 1 * scale;
        const qreal minWidth = (single ? 22 : 26) * scale;
        m.size = QSizeF(std::max(minWidth, advance + 2 * m.hPad), std::max(22 * scale, m.text.size + 2 * m.vPad));
    } else {
        m.size = QSizeF(advance, m.text.size);
    }
    return m;
}

} // namespace

QSizeF scoreSheetMarkSize(const QString& code, const AppTextStyle& base, qreal scale)
{
    return layoutMark(code, base, scale).size;
}

void paintScoreSheetMark(QPainter& p, const QString& code, const AppTextStyle& base, qreal scale,
                         const QPointF& topLeft)
{
    const MarkLayout m = layoutMark(code, base, scale);
    if (m.size.isEmpty())
        return;
    const QRectF box(topLeft, m.size);
    p.save();
    if (m.style.circled) {
        p.setRenderHint(QPainter::Antialiasing);
        const qreal stroke = 1.35 * scale;
        p.setPen(QPen(m.style.color, stroke));
        p.setBrush(Qt::NoBrush);
        // Moved in by half the stroke so that the ring's outer edge stays inside the measured
        // size.
        const QRectF ring = box.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
        // Half the shorter side as radius makes a square ring a circle and a wider one a pill.
        const qreal radius = std::min(ring.width(), ring.height()) / 2;
        p.drawRoundedRect(ring, radius, radius);
    }
    p.setFont(m.text.font());
    p.setPen(m.style.color);
    // The rectangle grows equally on opposite sides, so the text keeps its centre while tall or
    // wide glyphs get room beyond the tight box.
    p.drawText(box.adjusted(-4, -m.text.size, 4, m.text.size), Qt::AlignCenter | Qt::TextDontClip, m.style.text);
    p.restore();
}

// ---- Ringer tally -----------------------------------------------------------

QSizeF ringerTallySize(int count, qreal scale)
{
    if (count <= 0)
        return {};
    // Rounds up to whole groups: 5 ringers make one group, 6 make two, which at scale 1 take 48 x
    // 14.
    const int groups = (count + 4) / 5;
    return QSizeF(groups * 24 * scale, 14 * scale);
}

void paintRingerTallyGroup(QPainter& p, const QRectF& canvas, int count, const QColor& color)
{
    if (count <= 0)
        return;
    const qreal w = canvas.width();
    const qreal h = canvas.height();
    const QPointF o = canvas.topLeft();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The stroke width is fixed at 1.8, while the positions below are fractions of the canvas and
    // grow with it.
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap));
    const qreal xs[] = {0.18, 0.38, 0.58, 0.78};
    for (int i = 0; i < std::min(count, 4); ++i)
        p.drawLine(o + QPointF(xs[i] * w, 0.18 * h), o + QPointF(xs[i] * w, 0.86 * h));
    // The fifth ringer is a slanted stroke across the first four. A count above five draws the
    // same as five, so paintRingerTally() splits larger counts first.
    if (count >= 5)
        p.drawLine(o + QPointF(0.12 * w, 0.8 * h), o + QPointF(0.86 * w, 0.22 * h));
    p.restore();
}

void paintRingerTally(QPainter& p, const QPointF& topLeft, int count, qreal scale)
{
    qreal x = topLeft.x();
    // Seven ringers at scale 1 give a group of five starting at x + 2 and a group of two at x +
    // 26. A count of zero or less draws nothing.
    for (int left = count; left > 0; left -= 5) {
        x += 2 * scale;
        paintRingerTallyGroup(p, QRectF(x, topLeft.y(), 22 * scale, 14 * scale), std::min(left, 5),
                              scoresheet::absent());
        x += 22 * scale;
    }
}

// ---- Cells ------------------------------------------------------------------

void ScoreSheetHeaderCell::paint(QPainter& p, const QRectF& box) const
{
    const QColor fill = prominent ? withOpacity(scoresheet::ink(), 0.96) : withOpacity(scoresheet::tan(), 0.58);
    paintCellBox(p, box, fill, withOpacity(scoresheet::border(), 0.95), 1);
    // The label may hold two lines; paintFittedText() shrinks them together when the head is too
    // small for them.
    AppTextStyle style = scaleFont(appTheme().text.labelLarge.withWeight(800), fontScale);
    style.height = 1.1;
    paintFittedText(p, box.adjusted(2, 1, -2, -1), label, style, prominent ? QColor(Qt::white) : scoresheet::ink());
}

namespace {

struct NameBadge {
    QString text;
    AppTextStyle style;
    QSizeF size;
};

// The pill leaves 8 x scale on either side of the text and 4 x scale above and below. Its text is
// later centred in this size, so the padding needs no offsets of its own.
NameBadge absentBadge(int score, qreal scale)
{
    NameBadge b;
    b.text = QStringLiteral("ABS ") + QString::number(score);
    b.style = scaleFont(appTheme().text.bodySmall.withWeight(800).withColor(scoresheet::absent()), scale);
    const qreal advance = QFontMetricsF(b.style.font()).horizontalAdvance(b.text);
    b.size = QSizeF(advance + 16 * scale, lineBox(b.style) + 8 * scale);
    return b;
}

} // namespace

namespace {

// Where the name ends and what follows it, worked out once for both shownName() and paint().
struct NameLayout {
    std::optional<NameBadge> badge;
    QSizeF trailing;
    qreal gap = 0;
    qreal nameWidth = 0;
    AppTextStyle style;
};

// `innerWidth` is the cell's width less the side padding, which both callers take off before the
// call.
NameLayout layoutName(const ScoreSheetNameCell& cell, qreal innerWidth)
{
    NameLayout l;
    // Only one item can trail the name. The badge comes before the tally, but an absent bowler
    // without a score falls through to the tally.
    if (cell.isAbsent && cell.absenteeScore) {
        l.badge = absentBadge(*cell.absenteeScore, cell.scale);
        l.trailing = l.badge->size;
    } else if (cell.ringerCount > 0) {
        l.trailing = ringerTallySize(cell.ringerCount, cell.scale);
    }
    l.gap = l.trailing.isEmpty() ? 0 : 10 * cell.scale;
    // The trailing item is served first and the name gets the rest. In a cell 300 wide at scale 1
    // the inner width is 276; seven ringers take 48 and the gap 10, which leaves 218. In a very
    // narrow cell the name's room stops at zero.
    l.nameWidth = std::max<qreal>(0, innerWidth - l.trailing.width() - l.gap);
    l.style = bodyStyle(30 * cell.scale).withWeight(cell.isActive ? 900 : 700);
    l.style.color =
        cell.isAbsent ? scoresheet::absent() : (cell.isActive ? scoresheet::activeName() : scoresheet::ink());
    // Applied last, so a caller's size replaces the scaled one as it stands and is not multiplied
    // by `scale`. It must come before any measuring, since the callers build their font from this
    // style.
    if (cell.nameStyle) {
        if (cell.nameStyle->size)
            l.style.size = *cell.nameStyle->size;
        if (cell.nameStyle->height)
            l.style.height = *cell.nameStyle->height;
    }
    return l;
}

} // namespace

QString ScoreSheetNameCell::shownName(qreal width) const
{
    // The padding here must match `pad` in paint(), or the reported text would be cut at another
    // place than the painted one.
    const NameLayout l = layoutName(*this, width - 2 * 12 * scale);
    return QFontMetricsF(l.style.font()).elidedText(name, Qt::ElideRight, l.nameWidth);
}

void ScoreSheetNameCell::paint(QPainter& p, const QRectF& box) const
{
    paintCellBox(p, box, isActive ? withOpacity(scoresheet::highlight(), 0.18) : withOpacity(Qt::white, 0.92),
                 withOpacity(scoresheet::border(), 0.95), 1);
    const qreal pad = 12 * scale;
    const QRectF inner = box.adjusted(pad, 0, -pad, 0);
    const NameLayout l = layoutName(*this, inner.width());
    const QFont font = l.style.font();
    const QFontMetricsF metrics(font);
    const QString shown = metrics.elidedText(name, Qt::ElideRight, l.nameWidth);
    const qreal shownWidth = metrics.horizontalAdvance(shown);
    p.save();
    // Badge and tally are placed without regard to the right edge; the clip keeps them from
    // running into the next cell.
    p.setClipRect(box);
    p.setFont(font);
    p.setPen(l.style.color);
    // The rectangle is 2 wider than the width used for cutting, so a name that just fits does not
    // lose its last edge.
    p.drawText(QRectF(inner.left(), inner.top(), l.nameWidth + 2, inner.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    // The badge or tally follows the shown text directly and does not stick to the right edge.
    // With no name shown it starts at the left padding.
    const qreal x = inner.left() + (shown.isEmpty() ? 0 : shownWidth + l.gap);
    const qreal y = inner.center().y() - l.trailing.height() / 2;
    if (const std::optional<NameBadge>& badge = l.badge) {
        const QRectF pill(QPointF(x, y), badge->size);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(withOpacity(scoresheet::absent(), 0.34), 1));
        p.setBrush(withOpacity(scoresheet::absent(), 0.12));
        // Half a unit in from the edge keeps the 1 wide outline inside the measured pill.
        p.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), pill.height() / 2, pill.height() / 2);
        p.setFont(badge->style.font());
        p.setPen(badge->style.color);
        p.drawText(pill, Qt::AlignCenter, badge->text);
    } else if (ringerCount > 0) {
        // The first group's leading space is part of the tally's width.
        paintRingerTally(p, QPointF(x - 2 * scale, y), ringerCount, scale);
    }
    p.restore();
}

QString ScoreSheetNameCell::accessibleLabel(const AppLocalizations& texts) const
{
    const auto& t = texts.table<ScoreSheetTexts>();
    QStringList parts{t.a11yBowlerRow(name)};
    // The absence and the ringers are both spoken when present, although the picture has room for
    // just one of them.
    if (isAbsent && absenteeScore)
        parts << t.a11yAbsentScores(*absenteeScore);
    if (ringerCount > 0)
        parts << t.a11yRingers(ringerCount);
    return parts.join(QStringLiteral(", "));
}

ScoreSheetAttemptCell::Scales ScoreSheetAttemptCell::scalesFor(qreal height, qreal textScale)
{
    // A row 108 high on a board scaled by 2 gives r = 1.5 and k = 1.33, so the marks scale by
    // about 1.78 and the total by 1.95. At 72 high and scale 1 both are 1. A height of zero skips
    // the division and gives zero for both.
    const qreal r = height / 72;
    const qreal k = r > 0 ? textScale / r : textScale;
    return {r * (1 + 0.55 * (k - 1)), r * (1 + 0.9 * (k - 1))};
}

void ScoreSheetAttemptCell::paint(QPainter& p, const QRectF& box) const
{
    if (isSelected)
        paintCellBox(p, box, withOpacity(scoresheet::highlight(), 0.16), scoresheet::highlight(), 1.5);
    else
        paintCellBox(p, box, withOpacity(Qt::white, 0.94), withOpacity(scoresheet::border(), 0.98), 1);

    const qreal w = box.width();
    const qreal h = box.height();
    p.save();
    p.setClipRect(box);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(scoresheet::diagonal(), 1.1));
    // Runs from the lower left to the upper right, also in a cell not bowled yet, and is drawn
    // before the marks so that they lie over it.
    p.drawLine(box.topLeft() + QPointF(6, h - 6), box.topLeft() + QPointF(w - 6, 6));

    if (attempt && !isEmptyAttempt(*attempt)) {
        // The corners' margins follow the cell's smaller side: in a cell
        // taller than wide (rows stretched on an upright stage) margins
        // that grew with the height would squeeze the marks.
        const qreal r = std::min(h, w) / 72;
        // The marks grow with the height of the row alone; in a narrow cell `corner` then shrinks
        // them to the room they have.
        const Scales scales = scalesFor(h, textScale);
        const AppTextStyle base = scaleFont(appTheme().scoreText.medium, scales.mark);
        // Fits one mark into its quarter of the cell, shrinking but never enlarging it. In a 72 x
        // 72 cell the quarter is 36 x 36 and the insets leave 26 x 26, so a ring of 28 x 22 is
        // drawn at 26 / 28, about 0.93.
        auto corner = [&](const QString& code, const QRectF& quarter, const QMarginsF& insets, bool topLeft) {
            const QSizeF natural = scoreSheetMarkSize(code, base, scales.mark);
            if (natural.isEmpty())
                return;
            const QRectF room = quarter.marginsRemoved(insets);
            const qreal fit = std::min({1.0, room.width() / natural.width(), room.height() / natural.height()});
            const QSizeF drawn = natural * std::max<qreal>(0, fit);
            // The second mark hangs from the lower right corner, so its drawn size, not its
            // natural one, is taken off to find the top left.
            const QPointF at = topLeft ? room.topLeft() : room.bottomRight() - QPointF(drawn.width(), drawn.height());
            p.save();
            // Translating before scaling keeps `at` in cell units; the mark is then painted at the
            // origin.
            p.translate(at);
            p.scale(fit, fit);
            paintScoreSheetMark(p, code, base, scales.mark, QPointF(0, 0));
            p.restore();
        };
        corner(attempt->ball1Result, QRectF(box.topLeft(), QSizeF(w / 2, h / 2)), QMarginsF(6 * r, 6 * r, 4 * r, 4 * r),
               true);
        corner(attempt->ball2Result, QRectF(box.topLeft() + QPointF(w / 2, h / 2), QSizeF(w / 2, h / 2)),
               QMarginsF(4 * r, 4 * r, 6 * r, 6 * r), false);
        if (showTotal) {
            const AppTextStyle style = scaleFont(appTheme().scoreText.small.withWeight(700), scales.total);
            p.setFont(style.font());
            p.setPen(withOpacity(scoresheet::ink(), 0.58));
            // The total's line ends 24 x textScale above the cell's lower edge. This distance
            // follows the board scale, while the text itself follows the total's own scale.
            const qreal bottom = box.bottom() - 24 * textScale;
            p.drawText(QRectF(box.left(), bottom - lineBox(style), w, lineBox(style)),
                       Qt::AlignHCenter | Qt::AlignBottom | Qt::TextDontClip, QString::number(attempt->totalScored));
        }
    }
    p.restore();
}

QString ScoreSheetAttemptCell::accessibleLabel(const AppLocalizations& texts) const
{
    const QString description = describeAttemptForScreenReader(attempt, texts);
    // Name and frame number are needed together; with either missing only the turn is described.
    if (bowlerName && frameNumber)
        return texts.table<ScoreSheetTexts>().a11yScoreCell(*bowlerName, *frameNumber, description);
    return description;
}

void ScoreSheetSummaryCell::paint(QPainter& p, const QRectF& box) const
{
    paintCellBox(p, box,
                 isHighlighted ? withOpacity(scoresheet::highlight(), 0.14) : withOpacity(scoresheet::tan(), 0.18),
                 withOpacity(scoresheet::border(), 0.95), 1);
    AppTextStyle style = scaleFont(appTheme().scoreText.large.withWeight(isHighlighted ? 900 : 800), fontScale);
    // Fitted like the headers, so a long value shrinks and is not cut.
    paintFittedText(p, box.adjusted(2, 2, -2, -2), value, style, scoresheet::ink());
}

} // namespace velmora
