/*
 * Shows one match as a white recap sheet: a painted header with both teams, a detail line and one
 * painted table per game. The screen's build() reads a MatchSummaryView from the store, and
 * apply() creates the widgets on its first call and afterwards passes new values down through
 * MatchRecapSheet::setView to the header and the tables. Clicks travel the other way: a table's
 * click becomes the sheet's gameTapped signal, which the screen turns into a route to the scoring
 * page. The sheet paints with fixed colours and takes its fonts from the theme.
 */
#include "screens/scoring/history_match_detail_screen.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QScrollArea>
#include <QScrollBar>

#include "l10n/score_entry_texts.h"
#include "l10n/score_sheet_texts.h"
#include "screens/scoring/game_scoring_screen.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/route_navigation.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/host_link_indicator.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"
#include "widgets/page_surface.h"
#include "widgets/scroll_areas.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

constexpr MaterialIcon kPrintIcon = MaterialIcon::print;
const QColor kHeaderFill(0xF3, 0xF0, 0xEA);
const QColor kWinRow(0xE6, 0xF2, 0xDA);
const QColor kLine(0, 0, 0, 166); // black at 65 %
constexpr qreal kNameColumn = 150;
constexpr qreal kTotalsColumn = 90;
constexpr qreal kVersusWidth = 72;
constexpr int kHistoryMatchDetailScreenRowHeight = 36;

// A tie leaves the switch and shares the grey at the end, which also covers a value outside the
// three cases.
QColor marbleColor(SeriesResult result)
{
    switch (result) {
    case SeriesResult::win: return QColor(0x43, 0xA0, 0x47);
    case SeriesResult::loss: return QColor(0xF4, 0x43, 0x36);
    case SeriesResult::tie: break;
    }
    return QColor(0xBD, 0xBD, 0xBD);
}

// The text colour is fixed instead of coming from the theme, because the sheet behind it is
// painted white whatever the theme is.
QColor ink()
{
    return QColor(0x1E, 0x18, 0x13);
}

// The family comes from the theme's body font. Pixel sizes are whole numbers in Qt, so a fraction
// in size is cut off.
QFont fontOf(qreal size, int weight)
{
    QFont font = appTheme().text.bodyMedium.font();
    font.setPixelSize(int(size));
    font.setWeight(QFont::Weight(weight));
    return font;
}

// Team 1, "VS", team 2: three cells of one height on the light header fill.
class MatchHeaderRow : public QWidget {
public:
    MatchHeaderRow(QString versus) : m_versus(std::move(versus))
    {
        setObjectName(QStringLiteral("recapHeaderRow"));
        setFixedHeight(104);
    }
    void setTeams(const RecapTeamView& a, const RecapTeamView& b)
    {
        // Equal teams return before update(), so a refresh that changes nothing here causes no
        // repaint.
        if (a == m_a && b == m_b)
            return;
        m_a = a;
        m_b = b;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The two team cells share what the fixed middle cell leaves: at a width of 756 each gets
        // (756 - 72) / 2 = 342.
        const qreal cell = (width() - kVersusWidth) / 2;
        const QRectF left(0, 0, cell, height());
        const QRectF versus(cell, 0, kVersusWidth, height());
        const QRectF right(cell + kVersusWidth, 0, cell, height());
        p.setPen(QPen(kLine, 1));
        p.setBrush(kHeaderFill);
        // The half-pixel inset keeps the one-pixel outline inside its box; drawn on the box's own
        // edge, half of it would fall outside the widget.
        for (const QRectF& box : {left, versus, right})
            p.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        p.setPen(ink());
        p.setFont(fontOf(20, 900));
        p.drawText(versus, Qt::AlignCenter, m_versus);
        paintTeam(p, left, m_a);
        paintTeam(p, right, m_b);
    }

private:
    // Lays out one team by fixed offsets from the top of the box: name at 12 to 36, marbles at 44
    // to 54, total at 58 to 94. They have to fit the fixed height of 104 set in the constructor,
    // so change them together.
    static void paintTeam(QPainter& p, const QRectF& box, const RecapTeamView& team)
    {
        p.setPen(ink());
        const QFont nameFont = fontOf(17, 700);
        p.setFont(nameFont);
        const QRectF nameBox(box.left() + 10, box.top() + 12, box.width() - 20, 24);
        p.drawText(nameBox, Qt::AlignCenter,
                   QFontMetrics(nameFont).elidedText(team.name, Qt::ElideRight, int(nameBox.width())));
        const qreal d = 10;
        // Width of the marble row: each marble is 10 wide with a gap of 4 between neighbours.
        // Three marbles take 30 + 8 = 38, so the row starts 19 left of the centre. The max keeps
        // the number of gaps at 0 when there are no marbles.
        const qreal span = team.marbles.size() * d + std::max<qsizetype>(0, team.marbles.size() - 1) * 4;
        qreal x = box.center().x() - span / 2;
        const qreal y = box.top() + 44;
        p.setPen(Qt::NoPen);
        for (SeriesResult result : team.marbles) {
            const QRectF marble(x, y, d, d);
            // Lit from the upper left.
            QRadialGradient gradient(marble.center() + QPointF(-0.35 * d / 2, -0.35 * d / 2), d / 2);
            gradient.setColorAt(0, QColor(255, 255, 255, 242));
            gradient.setColorAt(1, marbleColor(result));
            p.setBrush(gradient);
            p.drawEllipse(marble);
            x += d + 4;
        }
        p.setPen(ink());
        p.setFont(fontOf(28, 900));
        p.drawText(QRectF(box.left(), box.top() + 58, box.width(), 36), Qt::AlignCenter,
                   QString::number(team.seriesTotal));
    }

    QString m_versus;
    RecapTeamView m_a;
    RecapTeamView m_b;
};

} // namespace

// ---- GameRecapTable ------------------------------------------------------------

GameRecapTable::GameRecapTable(const RecapGameView& game, const QString& frameLabel, const QString& totalsLabel,
                               QWidget* parent)
    : QAbstractButton(parent), m_game(game), m_frameLabel(frameLabel), m_totalsLabel(totalsLabel)
{
    // The name carries the game index, so setGame() has to set it again when the table is reused
    // for another game.
    setObjectName(QStringLiteral("recapGame-") + QString::number(game.gameIndex));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(game.title);
    // With a fixed vertical policy the layout gives the table exactly the height from sizeHint().
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Lets the sheet reuse a table for new data. The object name and accessible name come from the
// game and are renewed with it; the frame and totals labels stay as constructed.
void GameRecapTable::setGame(const RecapGameView& game)
{
    if (game == m_game)
        return;
    m_game = game;
    setObjectName(QStringLiteral("recapGame-") + QString::number(game.gameIndex));
    setAccessibleName(game.title);
    update();
}

// Inset 12 at the sides and top, 14 at the bottom: title 24, label 20, the
// table of a head row and two team rows.
QSize GameRecapTable::sizeHint() const
{
    // Adds up to 12 + 24 + 20 + 4 + 108 + 14 = 182. The offsets in cellRect() and paintEvent()
    // repeat these numbers, so a change to one has to be made in all three.
    return {MatchSummaryView::kSheetWidth, 12 + 24 + 20 + 4 + 3 * kHistoryMatchDetailScreenRowHeight + 14};
}

// Name and totals columns are fixed and the six frames share the rest. At a width of 756 the table
// is 732 wide and a frame (732 - 150 - 90) / 6 = 82, so column 1 starts at 162 and column 6 ends
// at 654, where the totals begin. The row + 1 skips the head row: row 0 starts at 60 + 36 = 96.
QRectF GameRecapTable::cellRect(int row, int column) const
{
    const qreal left = 12;
    const qreal tableWidth = width() - 24;
    const qreal frameWidth = (tableWidth - kNameColumn - kTotalsColumn) / 6;
    const qreal top = 12 + 24 + 20 + 4 + kHistoryMatchDetailScreenRowHeight * (row + 1);
    if (column == 0)
        return {left, top, kNameColumn, qreal(kHistoryMatchDetailScreenRowHeight)};
    if (column == 7)
        return {left + tableWidth - kTotalsColumn, top, kTotalsColumn, qreal(kHistoryMatchDetailScreenRowHeight)};
    return {left + kNameColumn + (column - 1) * frameWidth, top, frameWidth, qreal(kHistoryMatchDetailScreenRowHeight)};
}

void GameRecapTable::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse())
        p.fillRect(rect(), QColor(0, 0, 0, isDown() ? 20 : 10));
    p.setPen(ink());
    p.setFont(fontOf(16, 800));
    p.drawText(QRectF(12, 12, width() - 24, 24), Qt::AlignLeft | Qt::AlignVCenter, m_game.title);
    p.setFont(fontOf(12, 600));
    p.setPen(withOpacity(ink(), 0.7));
    p.drawText(QRectF(12, 36, width() - 24, 20), Qt::AlignLeft | Qt::AlignVCenter, m_frameLabel);

    // Draws one bordered cell with its text inset by 8 on each side. The font is set before the
    // text is elided, because the metrics are taken from the painter's current font.
    auto cell = [&](const QRectF& box, const QString& text, bool bold, bool centered, const QColor& fill) {
        p.setPen(QPen(kLine, 1));
        p.setBrush(fill);
        p.drawRect(box);
        p.setPen(ink());
        p.setFont(fontOf(14, bold ? 700 : 400));
        p.drawText(box.adjusted(8, 8, -8, -8), (centered ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter,
                   QFontMetrics(p.font()).elidedText(text, Qt::ElideRight, int(box.width() - 16)));
    };
    // Head row.
    for (int c = 0; c < 8; ++c) {
        // cellRect() counts body rows only, so the head row is body row 0 moved up by one row
        // height, to a top of 60. Column 0 has no heading, 1 to 6 show their number and 7 the
        // totals label.
        QRectF box = cellRect(0, c).translated(0, -kHistoryMatchDetailScreenRowHeight);
        const QString text = c == 0 ? QString() : c == 7 ? m_totalsLabel : QString::number(c);
        cell(box, text, true, true, kHeaderFill);
    }
    // The height has room for two rows; a third would start at 168, below the table, so further
    // rows are not drawn. With fewer rows their place stays blank.
    for (int r = 0; r < m_game.rows.size() && r < 2; ++r) {
        const RecapTableRow& row = m_game.rows[r];
        const QColor fill = row.won ? kWinRow : QColor(Qt::white);
        cell(cellRect(r, 0), row.teamName, true, false, fill);
        // value() returns an empty entry past the end, so a row with fewer than six frames gets
        // blank cells instead of an out-of-range access.
        for (int f = 0; f < 6; ++f)
            cell(cellRect(r, f + 1), row.frames.value(f), false, true, fill);
        cell(cellRect(r, 7), QString::number(row.total), true, true, fill);
    }
    // The block's divider.
    p.setPen(QPen(kLine, 1.2));
    // A 1.2 wide pen centred 0.6 above the bottom edge fills exactly the last 1.2 pixels and is
    // not clipped.
    p.drawLine(QPointF(0, height() - 0.6), QPointF(width(), height() - 0.6));
}

// ---- MatchRecapSheet ------------------------------------------------------------

MatchRecapSheet::MatchRecapSheet(const AppLocalizations& texts, QWidget* parent)
    : QWidget(parent), m_texts(texts), m_header(new MatchHeaderRow(texts.table<ScoreSheetTexts>().versusLabel())),
      m_detail(new QLabel)
{
    // The sheet keeps a reference to the localizations and reads it again in setView(), so they
    // have to outlive the sheet.
    setObjectName(QStringLiteral("matchRecapSheet"));
    setMinimumWidth(MatchSummaryView::kMinSheetWidth);
    setMaximumWidth(MatchSummaryView::kSheetWidth);
    m_detail->setObjectName(QStringLiteral("recapDetailLine"));
    // A long league name is cut at the sheet's edge as before; it does not
    // widen the sheet.
    m_detail->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_detail->setAlignment(Qt::AlignCenter);
    m_detail->setTextFormat(Qt::PlainText);
    auto* hint = new QLabel(texts.table<ScoreEntryTexts>().matchRecapHint());
    hint->setObjectName(QStringLiteral("recapHint"));
    hint->setAlignment(Qt::AlignCenter);
    // The hint is captured by pointer because no member holds it; as a child of the sheet it lives
    // as long as the sheet does.
    followTheme(this, [this, hint] {
        const AppTheme& t = appTheme();
        applyTextStyle(m_detail, t.text.bodyLarge.withWeight(600).withColor(ink()));
        applyTextStyle(hint, t.text.bodySmall.withColor(withOpacity(ink(), 0.7)));
    });
    auto* column = new QVBoxLayout(this);
    // The margin of 2 keeps the children off the 1.4 wide border that paintEvent() draws; without
    // it they would cover the border.
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addSpacing(12);
    column->addWidget(m_detail);
    column->addSpacing(2);
    column->addWidget(hint);
    column->addSpacing(6);
    // The tables get a layout of their own, so setView() can append to it without regard to the
    // header, labels and spacers above.
    m_tableColumn = new QVBoxLayout;
    m_tableColumn->setSpacing(0);
    column->addLayout(m_tableColumn);
}

// Matches tables to games by position and reuses what is there. Going from three games to two
// deletes the last table and updates the other two; going from two to three updates two and
// appends one. Afterwards table i shows game i, and unchanged tables are not repainted.
void MatchRecapSheet::setView(const MatchSummaryView& view)
{
    // The cast holds because the constructor creates a MatchHeaderRow here; the member is a plain
    // QWidget pointer since that class is local to the .cpp.
    static_cast<MatchHeaderRow*>(m_header)->setTeams(view.team1, view.team2);
    m_detail->setText(view.detailLine);
    // Deleting a widget also takes it out of the layout and drops its connections, so no further
    // cleanup is needed.
    while (m_tables.size() > view.games.size())
        delete m_tables.takeLast();
    for (qsizetype i = 0; i < view.games.size(); ++i) {
        if (i < m_tables.size()) {
            m_tables[i]->setGame(view.games[i]);
            continue;
        }
        auto* table = new GameRecapTable(view.games[i], m_texts.table<ScoreEntryTexts>().frameLabel(),
                                         m_texts.table<ScoreSheetTexts>().finalTotalsHeader());
        // The index is read from the table at the click, not captured now, because setGame() may
        // have given the table another game by then.
        connect(table, &QAbstractButton::clicked, this, [this, table] { emit gameTapped(table->game().gameIndex); });
        m_tableColumn->addWidget(table);
        m_tables.append(table);
    }
}

void MatchRecapSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kLine, 1.4));
    p.setBrush(Qt::white);
    // Inset by half the pen width, so the whole border falls inside the sheet.
    p.drawRect(QRectF(rect()).adjusted(0.7, 0.7, -0.7, -0.7));
}

// ---- HistoryMatchDetailScreen ---------------------------------------------------

HistoryMatchDetailScreen::HistoryMatchDetailScreen(const ViewContext& context, QString matchId, QWidget* parent)
    : ViewScreen(context, parent), m_matchId(std::move(matchId))
{
    setObjectName(QStringLiteral("historyMatchDetailScreen"));
    // Just the not-found text and its object name are given here; the summary's widgets are not
    // created until apply() first runs.
    holdPage(l10n().table<ScoreSheetTexts>().matchNotFound(), QStringLiteral("matchNotFound"));
}

// Creates the summary page and sets m_sheet, m_scroll and m_print, which are null until then. It
// fills in no match data; apply() does that right after.
QWidget* HistoryMatchDetailScreen::buildSummary()
{
    m_sheet = new MatchRecapSheet(l10n());
    connect(m_sheet, &MatchRecapSheet::gameTapped, this, [this](int gameIndex) {
        pushRoute(context(), AppRoutes::gameScoring, {m_matchId, gameIndex});
    });

    auto* holder = new QWidget;
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(0, 0, 0, 0);
    // Equal stretches on both sides keep the sheet in the middle once the page is wider than the
    // sheet's maximum width.
    centre->addStretch(1);
    centre->addWidget(m_sheet);
    centre->addStretch(1);
    // The sheet has a minimum width, so a page narrower than that has to scroll it sideways.
    auto* scroll = new PlainScrollArea(PlainScrollArea::Kind::sideways, holder);
    scroll->setObjectName(QStringLiteral("recapSheetScroll"));
    m_scroll = scroll;

    auto* card = new SectionCard(texts().matchRecapTitle(), scroll, texts().matchRecapSubtitle());
    card->setObjectName(QStringLiteral("matchRecapCard"));
    m_print = new AppIconButton(kPrintIcon, texts().printScorecard());
    m_print->setObjectName(QStringLiteral("printScorecard"));
    connect(m_print, &QAbstractButton::clicked, this,
            [this] { run(QStringLiteral("printMatchPdf"), print(), Failure::logOnly()); });
    auto* tracker = new DeviceActivityTracker(DeviceActivity::history, std::nullopt, new PageBody({card}),
                                              activityReporter(context()));
    return new AppScaffold({.context = context(),
                            .title = texts().matchSummaryTitle(),
                            .section = AppSection::history,
                            .body = tracker,
                            .actions = {m_print},
                            .showNavigation = true});
}

MatchSummaryView HistoryMatchDetailScreen::build()
{
    return MatchSummaryView::from(AppScope::read(context()), m_matchId, l10n());
}

// The page is created once and then kept, so later views update the same widgets instead of
// replacing them.
void HistoryMatchDetailScreen::apply(const MatchSummaryView*, const MatchSummaryView& view)
{
    if (!hasPage())
        setPage(buildSummary());
    m_sheet->setView(view);
    // Comes after setView(), because the number of tables decides how tall the sheet is.
    // buildSummary() stores a PlainScrollArea in m_scroll, which is what the cast relies on.
    static_cast<PlainScrollArea*>(m_scroll)->fitHeight();
}

QList<GameRecapTable*> HistoryMatchDetailScreen::gameTables() const
{
    // Before the first apply() there is no sheet, and the list is empty.
    return m_sheet ? m_sheet->tables() : QList<GameRecapTable*>{};
}

// Waits for the store's print task and shows the text it returns as a notice.
QCoro::Task<> HistoryMatchDetailScreen::print()
{
    AppStore& store = AppScope::read(context());
    QCoro::Task<QString> printing = store.printMatchPdf(m_matchId);
    const QString message = co_await guard(std::move(printing));
    notify(message);
}

} // namespace velmora
