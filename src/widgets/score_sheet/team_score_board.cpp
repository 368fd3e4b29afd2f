/*
 * Shows one team's board: a dark band with titles, end-frame button and total, directly above that
 * team's score grid. setModel() fans the model's fields out to the band's widgets and the grid,
 * and a click on the button goes out through endFrameRequested. Independently of the model,
 * resizeEvent() turns the band between a single row and two stacked blocks; bandIsOneRow() reads
 * the result back from the layout itself.
 */
#include "widgets/score_sheet/team_score_board.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

// The dark band: rounded at the top, square where the grid meets it.
class BoardBand : public QWidget {
public:
    BoardBand() { setAttribute(Qt::WA_StyledBackground, false); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF r = rect();
        const qreal radius = 14;
        // Runs clockwise from the bottom left, with the corner points as control points of the
        // curves. On a band 400 wide the right curve goes from (386, 0) to (400, 14): r is a
        // QRectF, whose right() is 400, where QRect::right() would give 399.
        path.moveTo(r.bottomLeft());
        path.lineTo(r.left(), r.top() + radius);
        path.quadTo(r.topLeft(), QPointF(r.left() + radius, r.top()));
        path.lineTo(r.right() - radius, r.top());
        path.quadTo(r.topRight(), QPointF(r.right(), r.top() + radius));
        path.lineTo(r.bottomRight());
        path.closeSubpath();
        p.fillPath(path, withOpacity(scoresheet::ink(), 0.96));
    }
};

} // namespace

TeamScoreBoard::TeamScoreBoard(const AppLocalizations& texts, QWidget* parent) : QWidget(parent)
{
    m_band = new BoardBand;
    m_band->setObjectName(QStringLiteral("teamBoardBand"));
    m_title = new ElidingLabel;
    m_title->setObjectName(QStringLiteral("teamBoardTitle"));
    m_activeFrame = new QLabel;
    m_activeFrame->setObjectName(QStringLiteral("teamBoardActiveFrame"));
    auto* titles = new QWidget;
    auto* titleColumn = new QVBoxLayout(titles);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(2);
    titleColumn->addWidget(m_title);
    titleColumn->addWidget(m_activeFrame);

    m_endFrame = new AppButton(QString(), AppButton::Kind::filled);
    m_endFrame->setObjectName(QStringLiteral("endFrameButton"));
    m_total = new QLabel;
    m_total->setObjectName(QStringLiteral("teamBoardTotal"));
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Reserves 56 pixels, so the button beside the total stays put while the number grows up to
    // that width.
    m_total->setMinimumWidth(56);
    auto* right = new QWidget;
    auto* rightRow = new QHBoxLayout(right);
    rightRow->setContentsMargins(0, 0, 0, 0);
    rightRow->setSpacing(16);
    rightRow->addWidget(m_endFrame);
    rightRow->addWidget(m_total);

    m_bandLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_band);
    m_bandLayout->setContentsMargins(18, 12, 18, 12);
    m_bandLayout->setSpacing(12);
    // The order matters: resizeEvent() finds the right-hand block as item 1 of this layout. The
    // stretch of 1 gives the titles the spare width.
    m_bandLayout->addWidget(titles, 1);
    m_bandLayout->addWidget(right, 0, Qt::AlignRight | Qt::AlignVCenter);

    m_grid = new ScoreSheetGrid(texts, ScoreSheetGrid::Sizing::scaleDownToWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_band);
    column->addWidget(m_grid, 0, Qt::AlignLeft | Qt::AlignTop);

    connect(m_endFrame, &QPushButton::clicked, this, &TeamScoreBoard::endFrameRequested);
    followTheme(this, [this] {
        applyTextStyle(m_title, appTheme().text.titleMedium.withWeight(800).withColor(Qt::white));
        applyTextStyle(m_activeFrame, appTheme().text.bodyMedium.withColor(withOpacity(Qt::white, 0.78)));
        applyTextStyle(m_total, appTheme().scoreText.medium.withColor(Qt::white));
    });
}

void TeamScoreBoard::setModel(const TeamScoreBoardModel& model)
{
    // An equal model leaves the widgets untouched, so callers can pass the same state repeatedly
    // at the cost of one comparison.
    if (model == m_model)
        return;
    m_model = model;
    static_cast<ElidingLabel*>(m_title)->setFullText(model.bandTitle);
    m_activeFrame->setText(model.activeFrameText);
    m_endFrame->setText(model.endFrameLabel);
    m_endFrame->setEnabled(model.endFrameEnabled);
    m_total->setText(model.totalText);
    m_grid->setModel(model.grid);
}

// Stays true from construction until a resize below kOneRowBandWidth, as the layout starts
// LeftToRight.
bool TeamScoreBoard::bandIsOneRow() const
{
    return m_bandLayout->direction() == QBoxLayout::LeftToRight;
}

void TeamScoreBoard::resizeEvent(QResizeEvent* event)
{
    const QBoxLayout::Direction direction =
        width() >= kOneRowBandWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Acts only when the threshold is crossed; a width equal to kOneRowBandWidth still counts as
    // one row. The alignment has to change along with the direction: right-aligned and centred
    // beside the titles, but left-aligned under them when stacked.
    if (m_bandLayout->direction() != direction) {
        m_bandLayout->setDirection(direction);
        m_bandLayout->setAlignment(m_bandLayout->itemAt(1)->widget(), direction == QBoxLayout::LeftToRight
                                                                          ? Qt::AlignRight | Qt::AlignVCenter
                                                                          : Qt::AlignLeft | Qt::AlignTop);
    }
    QWidget::resizeEvent(event);
}

} // namespace velmora
