#pragma once
// The "History" page: the club's lifetime leaders and its matches under a
// status filter. The match list paints its cards (no widget per match), so
// thousands of matches cost only the rows on screen.
#include <QRect>

#include "screens/scoring/history_view.h"
#include "screens/shell/view_screen.h"
#include "widgets/keyed_list_model.h"

class QAbstractButton;
class QLabel;

namespace velmora {

class AppChip;
class HistoryTexts;
class LoadStateStack;
class PaintedListView;
class LeaderboardCard;
class LeadersWrap;

// Where a match card and its buttons sit inside one row of the list.
struct HistoryRowGeometry {
    static constexpr int rowHeight = 108;
    QRect card, text, print, remove, chevron;
    static HistoryRowGeometry of(const QRect& row);
};

class HistoryScreen : public ViewScreen<HistoryView, HistoryTexts> {
    Q_OBJECT
public:
    explicit HistoryScreen(const ViewContext& context, QWidget* parent = nullptr);

    HistoryFilter filter() const { return m_filter; }
    void selectFilter(HistoryFilter filter);

    // The shown parts, for tests.
    QList<LeaderboardCard*> leaderboards() const;
    AppChip* filterChip(HistoryFilter filter) const;
    PaintedListView* matchList() const { return m_list; }
    LoadStateStack* matchStack() const { return m_stack; }
    // A button of a match card, in the list's viewport (empty when the
    // match is not listed).
    enum class RowAction { print, remove, open };
    QRect actionRect(const QString& matchId, RowAction action) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HistoryView build() override;
    void apply(const HistoryView* old, const HistoryView& view) override;
    void showChips();
    QCoro::Task<> printMatch(QString matchId);
    QCoro::Task<> confirmDelete(QString matchId);
    void openMatch(const QString& matchId);

    HistoryFilter m_filter = HistoryFilter::all;
    LeadersWrap* m_leaders = nullptr;
    QList<AppChip*> m_chips;
    PaintedListView* m_list = nullptr;
    LoadStateStack* m_stack = nullptr;
};

// One lifetime leaderboard: its first 3 entries, or 25 once expanded.
class LeaderboardCard : public QWidget {
    Q_OBJECT
public:
    LeaderboardCard(const HistoryTexts& texts, const QString& title, QWidget* parent = nullptr);
    void setEntries(const QList<LeagueLeaderboardEntry>& entries);
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    QString title() const;
    // The texts of the shown rows: "1.", name, value per row.
    QList<QStringList> shownRows() const;
    QAbstractButton* toggleButton() const;
    QLabel* emptyLabel() const { return m_empty; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    const HistoryTexts& m_texts;
    QLabel* m_title;
    QWidget* m_rows;
    QLabel* m_empty;
    QAbstractButton* m_toggle;
    QList<LeagueLeaderboardEntry> m_entries;
    bool m_expanded = false;
};

// The three leaderboards in a wrapping row whose card width follows the
// width it gets.
class LeadersWrap : public QWidget {
    Q_OBJECT
public:
    explicit LeadersWrap(QWidget* parent = nullptr);
    void addCard(LeaderboardCard* card);
    const QList<LeaderboardCard*>& cards() const { return m_cards; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Places the cards at `width`; the height used.
    int arrange(int width, bool move) const;
    QList<LeaderboardCard*> m_cards;
};

} // namespace velmora
