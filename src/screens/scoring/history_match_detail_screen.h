#pragma once
// The "Match Summary" page of one match: a recap sheet of both teams with
// their series totals and result marbles, the league, date and lanes, and
// one frame table per game; tapping a table opens the live score sheet on
// that game. The app bar prints the scorecard.
#include <QAbstractButton>

#include "screens/scoring/match_summary_view.h"
#include "screens/shell/view_screen.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace velmora {

class ScoreEntryTexts;

class AppIconButton;
class AppLocalizations;

// One game's block of the recap: title, "Frame", the table; one tap target.
class GameRecapTable : public QAbstractButton {
    Q_OBJECT
public:
    GameRecapTable(const RecapGameView& game, const QString& frameLabel, const QString& totalsLabel,
                   QWidget* parent = nullptr);
    void setGame(const RecapGameView& game);
    const RecapGameView& game() const { return m_game; }
    QSize sizeHint() const override;
    // The table's body cell of a row (0, 1) and column (0 name, 1-6 frames,
    // 7 total), in widget coordinates.
    QRectF cellRect(int row, int column) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RecapGameView m_game;
    QString m_frameLabel;
    QString m_totalsLabel;
};

// The white recap sheet, 760 wide where it has room and narrower on a
// narrow page: the header row of both teams, the detail line with its hint
// and one table per game.
class MatchRecapSheet : public QWidget {
    Q_OBJECT
public:
    explicit MatchRecapSheet(const AppLocalizations& texts, QWidget* parent = nullptr);
    void setView(const MatchSummaryView& view);
    QList<GameRecapTable*> tables() const { return m_tables; }

signals:
    void gameTapped(int gameIndex);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const AppLocalizations& m_texts;
    QWidget* m_header;
    QLabel* m_detail;
    QVBoxLayout* m_tableColumn;
    QList<GameRecapTable*> m_tables;
};

class HistoryMatchDetailScreen : public ViewScreen<MatchSummaryView, ScoreEntryTexts> {
    Q_OBJECT
public:
    HistoryMatchDetailScreen(const ViewContext& context, QString matchId, QWidget* parent = nullptr);

    MatchRecapSheet* recapSheet() const { return m_sheet; }
    QScrollArea* recapScroll() const { return m_scroll; }
    QList<GameRecapTable*> gameTables() const;
    AppIconButton* printButton() const { return m_print; }

private:
    MatchSummaryView build() override;
    void apply(const MatchSummaryView* old, const MatchSummaryView& view) override;
    QWidget* buildSummary();
    QCoro::Task<> print();

    QString m_matchId;
    MatchRecapSheet* m_sheet = nullptr;
    QScrollArea* m_scroll = nullptr;
    AppIconButton* m_print = nullptr;
};

} // namespace velmora
