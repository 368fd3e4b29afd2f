#pragma once
// The one drawing of every score grid: column heads, bowler names with
// their ringer tallies, frame cells with the two ball marks, and frame and
// running totals. The cells are plain values that paint themselves into a
// box; a grid widget lays them out, hit-tests taps and exposes each cell to
// screen readers with the label given here. Nothing here holds state or
// reads the store.
#include <QColor>
#include <QRectF>
#include <QString>
#include <optional>

#include "models/match_models.h"
#include "theme/app_theme.h"

class QPainter;

namespace velmora {

class AppLocalizations;

// The colours that carry meaning on a score sheet; the same under every
// club palette.
namespace scoresheet {
inline QColor ink()
{
    return QColor(0x1E, 0x18, 0x13);
}
inline QColor highlight()
{
    return QColor(0xC9, 0x86, 0x2F);
}
inline QColor activeName()
{
    return QColor(0xA4, 0x37, 0x22);
}
inline QColor absent()
{
    return QColor(0x5F, 0x84, 0xB8);
}
inline QColor ringer()
{
    return QColor(0x4C, 0xAF, 0x50);
}
inline QColor split()
{
    return QColor(0xF4, 0x43, 0x36);
}
inline QColor border()
{
    return QColor(0xE7, 0xD7, 0xBC);
}
inline QColor tan()
{
    return QColor(0xE9, 0xD6, 0xB8);
}
inline QColor diagonal()
{
    return QColor(0x23, 0x1D, 0x17, 48);
}
} // namespace scoresheet

// How one ball's mark is drawn. The code is trimmed and compared
// case-sensitively: "r9" is not a ringer and is drawn as written.
struct ScoreSheetMarkStyle {
    QString text;
    bool circled = false;
    QColor color;
    bool heavy = false;

    static ScoreSheetMarkStyle fromValue(const QString& code);
    bool operator==(const ScoreSheetMarkStyle&) const = default;
};

// The style with its size multiplied by `factor` (exactly 1 keeps it).
AppTextStyle scaleFont(const AppTextStyle& style, qreal factor);

// What a screen reader says for one frame of one bowler.
QString describeAttemptForScreenReader(const std::optional<BowlerAttempt>& attempt, const AppLocalizations& texts);

// The size a mark takes at `scale` over the base style (empty for no text).
QSizeF scoreSheetMarkSize(const QString& code, const AppTextStyle& base, qreal scale);
// Paints the mark at its natural size with its top-left corner at `topLeft`.
void paintScoreSheetMark(QPainter& painter, const QString& code, const AppTextStyle& base, qreal scale,
                         const QPointF& topLeft);

// Ringer tallies: groups of five strokes, each group 22 x 14 (times scale)
// with 2 x scale before it.
QSizeF ringerTallySize(int count, qreal scale);
void paintRingerTally(QPainter& painter, const QPointF& topLeft, int count, qreal scale);
// One group of one to five strokes on a w x h canvas.
void paintRingerTallyGroup(QPainter& painter, const QRectF& canvas, int count, const QColor& color);

struct ScoreSheetHeaderCell {
    QString label; // may hold a line break ("Frame\nScore")
    bool prominent = false;
    qreal fontScale = 1;

    void paint(QPainter& painter, const QRectF& box) const;
    bool operator==(const ScoreSheetHeaderCell&) const = default;
};

// What a caller may merge over the name's computed style.
struct ScoreSheetNameStyle {
    std::optional<qreal> size;
    std::optional<qreal> height;
    bool operator==(const ScoreSheetNameStyle&) const = default;
};

struct ScoreSheetNameCell {
    QString name;
    bool isActive = false;
    int ringerCount = 0;
    bool isAbsent = false;
    std::optional<int> absenteeScore;
    std::optional<ScoreSheetNameStyle> nameStyle;
    bool tappable = false; // announced as a button and reacts to taps
    qreal scale = 1;

    void paint(QPainter& painter, const QRectF& box) const;
    // The name as a cell `width` wide shows it: cut with an ellipsis where
    // the room the badge or tally leaves is short.
    QString shownName(qreal width) const;
    QString accessibleLabel(const AppLocalizations& texts) const;
    bool operator==(const ScoreSheetNameCell&) const = default;
};

struct ScoreSheetAttemptCell {
    std::optional<QString> bowlerName; // for the screen reader only
    std::optional<int> frameNumber;    // 1-based, for the screen reader only
    std::optional<BowlerAttempt> attempt;
    bool isSelected = false;
    bool tappable = false;
    qreal textScale = 1;
    bool showTotal = false;

    // With row factor r = height / 72 and board scale k = textScale / r:
    // the marks grow by r (1 + 0.55 (k - 1)), the turn's total by
    // r (1 + 0.9 (k - 1)).
    struct Scales {
        qreal mark = 1;
        qreal total = 1;
    };
    static Scales scalesFor(qreal height, qreal textScale);

    void paint(QPainter& painter, const QRectF& box) const;
    QString accessibleLabel(const AppLocalizations& texts) const;
    bool operator==(const ScoreSheetAttemptCell&) const = default;
};

struct ScoreSheetSummaryCell {
    QString value;
    bool isHighlighted = false;
    qreal fontScale = 1;

    void paint(QPainter& painter, const QRectF& box) const;
    bool operator==(const ScoreSheetSummaryCell&) const = default;
};

} // namespace velmora
