/*
 * Shows the dialog content for one score cell and turns button clicks into the callbacks given in
 * Actions. The constructor builds everything once from the view: an absent slot gets only the
 * replacement button and its hint, any other slot gets the outcome chips in a scrolling grid plus
 * the clearing and absence tools. The grid picks its column count from the label widths and its
 * chip height from the space it is given. The pad changes no score itself, and a callback that was
 * left empty is skipped.
 */
#include "screens/scoring/score_pad.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <functional>

#include "l10n/app_localizations.h"
#include "l10n/score_entry_texts.h"
#include "l10n/tablet_texts.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/dialogs.h"
#include "widgets/flow_layout.h"
#include "widgets/modal_overlay.h"
#include "widgets/score_sheet/score_sheet_cells.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

constexpr int kPadding = 24;
// Used both between columns and between rows, so the width and height calculations must both
// subtract it.
constexpr int kChipGap = 10;
// The smallest chip a finger still hits: its body, without the shadow room.
constexpr int kMinChipBody = 48;
// An upper bound only: refit() takes fewer columns when a label would not fit or when there are
// fewer chips.
constexpr int kMaxColumns = 5;

// The outcome chips in rows of equal cells across the pad's whole width.
// The chips keep their natural height while there is room and shrink with
// a lower window down to the smallest touch target; only below that does
// the area around them scroll.
class OutcomeGrid : public QWidget {
public:
    // Takes the chips over as children. The order matters: refit() reads width() through
    // cellWidth(), so the fixed width has to be set before it runs.
    OutcomeGrid(const QList<AppButton*>& chips, int width) : m_chips(chips)
    {
        setObjectName(QStringLiteral("scorePadOutcomes"));
        for (AppButton* chip : chips)
            chip->setParent(this);
        setFixedWidth(width);
        refit();
    }

    int columns() const { return m_columns; }
    // Rounds up so that a partly filled last row counts: 12 chips in 5 columns give (12 + 4) / 5 =
    // 3 rows. An empty grid has 0 rows, which heightFor() turns into a height of 0.
    int rows() const { return m_chips.isEmpty() ? 0 : int((m_chips.size() + m_columns - 1) / m_columns); }

    int heightFor(int chipHeight) const { return rows() * chipHeight + std::max(0, rows() - 1) * kChipGap; }
    // The first chip stands for all of them, since every cell gets the same height.
    int naturalChipHeight() const { return m_chips.isEmpty() ? 0 : m_chips.first()->sizeHint().height(); }
    // The chip geometry includes the room for its shadow, so that room is added to the touch
    // target. The minimum with the natural height keeps this value from exceeding
    // naturalChipHeight(), which std::clamp in place() requires.
    int smallestChipHeight() const
    {
        const QMargins shadow = AppButton::kShadowRoom;
        return std::min(naturalChipHeight(), kMinChipBody + shadow.top() + shadow.bottom());
    }

    QSize sizeHint() const override { return {width(), heightFor(naturalChipHeight())}; }
    QSize minimumSizeHint() const override { return {width(), heightFor(smallestChipHeight())}; }

protected:
    // The width is fixed, so a resize changes only the chip height; the column count from refit()
    // stays valid.
    void resizeEvent(QResizeEvent*) override { place(); }

    bool event(QEvent* event) override
    {
        // The theme's fonts changed: the labels may need other columns.
        if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
            refit();
        return QWidget::event(event);
    }

private:
    // Integer division: at 512 px, five columns give (512 - 40) / 5 = 94 and four give (512 - 30)
    // / 4 = 120. Pixels left over stay free at the right edge.
    int cellWidth(int columns) const { return (width() - (columns - 1) * kChipGap) / columns; }

    // As many columns as leave every label whole (the chip elides what is
    // wider than its body less 16 px).
    void refit()
    {
        // The longest label decides for the whole grid, because all cells are equally wide.
        int widest = 0;
        for (const AppButton* chip : m_chips)
            widest = std::max(widest, QFontMetrics(chip->labelFont()).horizontalAdvance(chip->text()));
        const QMargins shadow = AppButton::kShadowRoom;
        // One column is the fallback when even two would cut a label, and also the value for an
        // empty grid, which keeps the division in rows() valid.
        m_columns = 1;
        // Tries the largest count first and stops at the first that fits. With a widest label
        // needing a cell of 110 px in a 512 px grid, 5 columns (94) fail and 4 columns (120) are
        // taken.
        for (int columns = std::min<int>(kMaxColumns, int(m_chips.size())); columns > 1; --columns) {
            if (cellWidth(columns) - shadow.left() - shadow.right() - 16 >= widest) {
                m_columns = columns;
                break;
            }
        }
        // These limits tell the surrounding scroll area how far the grid may be squeezed or
        // stretched. They depend on the row count, so they are renewed whenever the columns
        // change.
        setMinimumHeight(heightFor(smallestChipHeight()));
        setMaximumHeight(heightFor(naturalChipHeight()));
        updateGeometry();
        // New columns can leave the size as it was, and then no resize event would move the chips.
        place();
    }

    void place()
    {
        // Without chips the row count is 0 and the division below would fail.
        if (m_chips.isEmpty())
            return;
        const int rowCount = rows();
        // Only the height between the gaps is shared out: 3 rows in 200 px leave 180, so 60 px for
        // each chip before the clamp.
        const int free = height() - (rowCount - 1) * kChipGap;
        const int chipHeight = std::clamp(free / rowCount, smallestChipHeight(), naturalChipHeight());
        const int cell = cellWidth(m_columns);
        for (qsizetype i = 0; i < m_chips.size(); ++i) {
            // Fills row by row: with 5 columns, chip 7 lands in row 1, column 2, both counted from
            // 0.
            const int row = int(i) / m_columns, column = int(i) % m_columns;
            m_chips[i]->setGeometry(column * (cell + kChipGap), row * (chipHeight + kChipGap), cell, chipHeight);
        }
    }

    QList<AppButton*> m_chips;
    int m_columns = 1;
};

} // namespace

ScorePad::ScorePad(const ScorePadView& view, const AppLocalizations& texts, Actions actions, QWidget* parent)
    : QWidget(parent), m_view(view), m_title(new QLabel(view.title)), m_team(new QLabel(view.teamName))
{
    const auto& entry = texts.table<ScoreEntryTexts>();
    setObjectName(QStringLiteral("scorePad"));
    setMaximumWidth(kMaxWidth);
    m_title->setObjectName(QStringLiteral("scorePadTitle"));
    // Plain text, so that characters such as < in a title appear as typed instead of being read as
    // markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_team->setObjectName(QStringLiteral("scorePadTeam"));
    m_team->setTextFormat(Qt::PlainText);

    auto* close = new AppIconButton(MaterialIcon::close, texts.table<TabletTexts>().close());
    close->setObjectName(QStringLiteral("scorePadClose"));
    connect(close, &QAbstractButton::clicked, this, [this] { closePad(); });

    auto* heading = new QVBoxLayout;
    heading->setSpacing(2);
    heading->addWidget(m_title);
    heading->addWidget(m_team);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addLayout(heading, 1);
    top->addWidget(close, 0, Qt::AlignTop);

    // The outcomes' scroll bar sits in the right padding, so that their rows
    // have the pad's whole inner width; the other rows keep the padding.
    const int gutter = DialogScrollArea::gutterWidth();
    top->setContentsMargins(0, 0, gutter, 0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding - gutter, kPadding);
    column->setSpacing(16);
    column->addLayout(top);

    // Builds a small explanatory label. It carries the gutter as its own right margin, since the
    // column's right margin is reduced by that amount.
    auto hint = [gutter](const QString& text, const char* name) {
        QLabel* label = plainTextLabel(text, QString::fromLatin1(name));
        label->setContentsMargins(0, 0, gutter, 0);
        followTextStyle(label, [] {
            const AppTheme& t = appTheme();
            return t.text.bodySmall.withColor(t.role(&MaterialScheme::onSurfaceVariant));
        });
        return label;
    };

    // In this branch m_outcomes stays empty and m_outcomeArea stays null, so callers of
    // outcomeArea() must check it.
    if (view.absent) {
        auto* replace = new AppButton(entry.replaceAbsentBowler(), AppButton::Kind::filled);
        replace->setObjectName(QStringLiteral("replaceAbsentBowler"));
        // The callback is copied into the lambda because the actions parameter is gone once the
        // constructor returns.
        connect(replace, &QAbstractButton::clicked, this, [replaceAbsent = actions.replaceAbsent] {
            if (replaceAbsent)
                replaceAbsent();
        });
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, gutter, 0);
        row->addWidget(replace);
        row->addStretch(1);
        column->addLayout(row);
        column->addWidget(hint(entry.replaceAbsentHint(), "replaceAbsentHint"));
    } else {
        for (const ScoreOutcome& outcome : view.outcomes) {
            AppButton* chip = makeOutcomeChip(outcome.label, [record = actions.record, outcome] {
                if (record)
                    record(outcome);
            });
            chip->setObjectName(QStringLiteral("outcome-") + outcome.label);
            m_outcomes.append(chip);
        }
        // The grid gets the pad's inner width, 560 - 2 * 24 = 512.
        auto* chips = new OutcomeGrid(m_outcomes, kMaxWidth - 2 * kPadding);
        m_outcomeArea = new DialogScrollArea(chips, kMaxWidth - 2 * kPadding);
        m_outcomeArea->setObjectName(QStringLiteral("scorePadOutcomeArea"));
        // The chips cover nearly all of the area, so a drag will usually begin on one of them.
        for (AppButton* chip : m_outcomes)
            m_outcomeArea->dragScrollsOver(chip);
        // The only row with a stretch factor, so it takes the spare height.
        column->addWidget(m_outcomeArea, 1);

        auto* tools = new QWidget;
        auto* toolFlow = new FlowLayout(tools, 10, 10);
        toolFlow->setContentsMargins(0, 0, gutter, 0);
        // Captures the locals by reference, which holds only because it is called within this
        // constructor. The click handler stored in the connection owns its own copy of the
        // callback.
        auto tool = [&](const QString& label, const char* name, bool enabled, std::function<void()> onClick) {
            auto* button = new AppButton(label, AppButton::Kind::outlined);
            button->setObjectName(QString::fromLatin1(name));
            button->setEnabled(enabled);
            connect(button, &QAbstractButton::clicked, this, [onClick = std::move(onClick)] {
                if (onClick)
                    onClick();
            });
            toolFlow->addWidget(button);
        };
        auto clear = actions.clearBall;
        // Ball numbers are 1-based here, and each button has its own enabled flag from the view.
        tool(entry.clearBall(1), "clearBall1", view.clearBall1Enabled, [clear] {
            if (clear)
                clear(1);
        });
        tool(entry.clearBall(2), "clearBall2", view.clearBall2Enabled, [clear] {
            if (clear)
                clear(2);
        });
        tool(entry.markAbsent(), "markAbsent", true, actions.markAbsent);
        column->addWidget(tools);
        column->addWidget(hint(entry.lineupChangesHint(), "lineupChangesHint"));
    }

    followTheme(this, [this] {
        const AppTheme& t = appTheme();
        applyTextStyle(m_title, t.text.titleLarge.withWeight(800).withColor(scoresheet::ink()));
        applyTextStyle(m_team, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
    });
}

void ScorePad::closePad()
{
    // Answers with an invalid QVariant, which carries no result: outcomes are reported through the
    // callbacks instead.
    ModalOverlay::answer(this, QVariant());
}

// The wrapping title and the flowing tool row make the height depend on the width, so it is
// measured at the full width of 560 px.
QSize ScorePad::sizeHint() const
{
    const int height =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(kMaxWidth) : layout()->sizeHint().height();
    return {kMaxWidth, height};
}

void ScorePad::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(scoresheet::border(), 2));
    p.setBrush(appTheme().role(&MaterialScheme::surface));
    // The 2 px pen is centred on the outline and reaches 1 px to either side; the inset by 1 keeps
    // the frame from being clipped at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 32, 32);
}

} // namespace velmora
