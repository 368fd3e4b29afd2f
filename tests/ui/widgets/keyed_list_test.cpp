/*
 * Checks that lists refreshed with new data change only what differs, matching old and new rows by
 * key. KeyedRowList is tested with real widgets per row, which must survive a refresh together
 * with their focus, caret, scroll position and open menu. KeyedListModel with PaintedListView is
 * tested with thousands of painted rows, where the current row must stay and only the visible part
 * may be drawn. In both, a test passes a complete new list to setRows and then compares order,
 * identity and signals. Layout settles through the event loop, so many checks wait for it.
 */
#include <gtest/gtest.h>

#include "ui/eventually.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "widgets/keyed_list_model.h"
#include "widgets/keyed_row_list.h"

using namespace velmora;

namespace {

// The id serves as the row's key and must stay the same across refreshes; the name is content and
// may change.
struct Bowler {
    QString id;
    QString name;
};

// A roster row: a name label and a field for the bowler's nickname.
class RosterRow : public QWidget {
public:
    RosterRow() : name(new QLabel), field(new QLineEdit)
    {
        auto* row = new QHBoxLayout(this);
        row->addWidget(name);
        row->addWidget(field);
        setFixedHeight(48);
    }
    QLabel* name;
    QLineEdit* field;
};

// Puts a KeyedRowList into a scroll area and feeds it bowlers. It counts the rows built, which
// tells a reused row from a rebuilt one.
struct Roster {
    Roster()
    {
        scroll.setWidgetResizable(true);
        scroll.setWidget(list);
        scroll.resize(300, 200);
        scroll.show();
    }
    void show(const QList<Bowler>& bowlers)
    {
        // The three callbacks have separate jobs: the first gives the key, the second builds a
        // widget for a key not yet shown, and the third writes the data into a new or kept widget.
        // The cast in the third relies on the second making nothing but RosterRow.
        list->setRows(
            bowlers, [](const Bowler& b) { return b.id; },
            [this](const Bowler&) {
                ++built;
                return new RosterRow;
            },
            [](QWidget* row, const Bowler& b) { static_cast<RosterRow*>(row)->name->setText(b.name); });
        QApplication::processEvents();
    }
    RosterRow* row(const QString& id) const { return static_cast<RosterRow*>(list->row(id)); }
    QStringList shownNames() const
    {
        // Reads the names from the layout rather than from keys(), so it proves the order on
        // screen. Layout items that hold no RosterRow are skipped by the failed cast.
        QStringList names;
        for (int i = 0; i < list->column()->count(); ++i)
            if (auto* row = dynamic_cast<RosterRow*>(list->column()->itemAt(i)->widget()))
                names << row->name->text();
        return names;
    }

    QScrollArea scroll;
    KeyedRowList* list = new KeyedRowList;
    int built = 0;
};

QList<Bowler> bowlers(const QStringList& ids)
{
    // The name is the id in upper case, so a check on shown text can't pass by reading the key.
    QList<Bowler> out;
    for (const QString& id : ids)
        out << Bowler{id, id.toUpper()};
    return out;
}

} // namespace

TEST(KeyedRowList, BuildsOnceUpdatesInPlaceReordersAndRemovesByKey)
{
    Roster roster;
    roster.show(bowlers({"a", "b", "c", "d"}));
    EXPECT_EQ(roster.built, 4);
    EXPECT_EQ(roster.shownNames(), (QStringList{"A", "B", "C", "D"}));
    // Kept to compare by address after the refresh: the same pointer means the row was moved, not
    // rebuilt.
    RosterRow* b = roster.row(QStringLiteral("b"));

    QList<Bowler> next = bowlers({"d", "b", "e", "a"});
    next[1].name = QStringLiteral("Bea");
    // A repeated key is shown once.
    next << Bowler{QStringLiteral("a"), QStringLiteral("again")};
    roster.show(next);
    EXPECT_EQ(roster.built, 5); // only "e" is new
    EXPECT_EQ(roster.row(QStringLiteral("b")), b);
    EXPECT_EQ(roster.shownNames(), (QStringList{"D", "Bea", "E", "A"}));
    EXPECT_EQ(roster.list->keys(), (QStringList{"d", "b", "e", "a"}));
    EXPECT_EQ(roster.row(QStringLiteral("c")), nullptr);

    roster.show({});
    EXPECT_EQ(roster.list->count(), 0);
    EXPECT_TRUE(roster.shownNames().isEmpty());
}

TEST(KeyedRowList, FocusCaretScrollAndAnOpenMenuSurviveARefresh)
{
    Roster roster;
    QStringList ids;
    for (int i = 0; i < 20; ++i)
        ids << QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0'));
    roster.show(bowlers(ids));
    // 20 rows of 48 make 960 in a 200 high area, so the range passes 300 once the layout has run.
    // Setting the value earlier would clamp it.
    ASSERT_EVENTUALLY(roster.scroll.verticalScrollBar()->maximum() >= 300);
    roster.scroll.verticalScrollBar()->setValue(300);
    // A widget gets keyboard focus only in the active window, so the window is activated before
    // the field is focused.
    roster.scroll.activateWindow();
    RosterRow* row = roster.row(QStringLiteral("p08"));
    row->field->setFocus();
    ASSERT_EVENTUALLY(row->field->hasFocus());
    QTest::keyClicks(row->field, QStringLiteral("Lefty"));
    // Puts the caret inside the text, since a field that was refilled would move it to the end.
    row->field->setCursorPosition(2);

    // The store changed: p08 renamed, p03 and p04 swapped, p19 gone.
    QList<Bowler> next = bowlers(ids);
    next[8].name = QStringLiteral("Renamed");
    // The swapped rows lie above p08 and are equally high, and the removed one lies below the
    // view, so an offset of 300 still shows the same content.
    next.swapItemsAt(3, 4);
    next.removeLast();
    roster.show(next);
    EXPECT_EQ(roster.row(QStringLiteral("p08")), row);
    EXPECT_EQ(row->name->text(), QStringLiteral("Renamed"));
    EXPECT_EQ(row->field->text(), QStringLiteral("Lefty"));
    EXPECT_EQ(row->field->cursorPosition(), 2);
    EXPECT_TRUE(row->field->hasFocus());
    EXPECT_EQ(roster.scroll.verticalScrollBar()->value(), 300);

    // A menu opened from a row stays open through the next refresh.
    QMenu menu(row);
    menu.addAction(QStringLiteral("Remove from team"));
    menu.popup(row->mapToGlobal(QPoint(10, 10)));
    ASSERT_EVENTUALLY(menu.isVisible());
    // Swaps the two rows back, so this refresh has to reorder widgets too while the menu, a child
    // of the p08 row, is open.
    next.swapItemsAt(3, 4);
    next[8].name = QStringLiteral("Renamed again");
    roster.show(next);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(row->name->text(), QStringLiteral("Renamed again"));
    EXPECT_EQ(roster.scroll.verticalScrollBar()->value(), 300);
    menu.close();
}

TEST(KeyedRowList, ManyNewRowsShowInOrderKeepingTheFocus)
{
    Roster roster;
    roster.show(bowlers({"b"}));
    RosterRow* b = roster.row(QStringLiteral("b"));
    roster.scroll.activateWindow();
    b->field->setFocus();
    ASSERT_EVENTUALLY(b->field->hasFocus());

    // Many rows at once (shown while the list is hidden).
    QStringList ids{"b"};
    for (int i = 0; i < 30; ++i)
        ids << QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0'));
    roster.show(bowlers(ids));
    EXPECT_EQ(roster.row(QStringLiteral("b")), b);
    EXPECT_TRUE(b->field->hasFocus());
    EXPECT_EQ(roster.list->keys(), ids);
    QStringList upper;
    for (const QString& id : ids)
        upper << id.toUpper();
    EXPECT_EQ(roster.shownNames(), upper);
    // isVisible() is also true for a row scrolled out of view; it would be false had the row
    // stayed hidden after the bulk insert.
    EXPECT_TRUE(roster.row(QStringLiteral("n29"))->isVisible());
}

namespace {

// The equality operator lets QVariant compare two values by content. In Qt 6 a type without one
// never compares equal, so unchanged rows couldn't be told from changed ones.
struct MatchRow {
    QString title;
    int score = 0;
    bool operator==(const MatchRow&) const = default;
};

// Key, title and score all come from the same number: matches(2, 9000) gives m9000 and m9001,
// which can't collide with m0 to m3999.
QList<KeyedListModel::Row> matches(int count, int from = 0)
{
    QList<KeyedListModel::Row> rows;
    for (int i = from; i < from + count; ++i)
        rows << KeyedListModel::Row{QStringLiteral("m%1").arg(i),
                                    QVariant::fromValue(MatchRow{QStringLiteral("Match %1").arg(i), i})};
    return rows;
}

} // namespace

TEST(KeyedListModel, ChangesRowsByKeySoTheCurrentRowAndScrollStay)
{
    int painted = 0;
    PaintedListView view(40, [&](QPainter& p, const QStyleOptionViewItem& option, const QVariant& value) {
        ++painted;
        p.drawText(option.rect, value.value<MatchRow>().title);
    });
    // Watches each signal the model sends and aborts on an inconsistent insert, move or removal,
    // so the refresh below is checked at every step too.
    new QAbstractItemModelTester(view.keyedModel(), QAbstractItemModelTester::FailureReportingMode::Fatal, &view);
    KeyedListModel* model = view.keyedModel();
    model->setTextOf([](const QVariant& v) { return v.value<MatchRow>().title; });
    view.resize(300, 400);
    view.show();
    model->setRows(matches(4000));
    ASSERT_EQ(model->rowCount(), 4000);
    // 4000 rows of 40 are 160000 high, far past the 80000 scrolled to next.
    ASSERT_EVENTUALLY(view.verticalScrollBar()->maximum() > 40 * 2000);
    view.verticalScrollBar()->setValue(40 * 2000);
    view.setCurrentIndex(model->index(2010));
    QApplication::processEvents();
    painted = 0;
    view.viewport()->repaint();
    // Only the rows on screen are painted.
    EXPECT_GT(painted, 0);
    // A height of 400 holds ten rows of 40; the two spare allow for rows cut at the top and
    // bottom.
    EXPECT_LE(painted, 12);

    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
    // Two new matches on top, one gone, one rescored, one moved.
    QList<KeyedListModel::Row> next = matches(2, 9000) + matches(4000);
    next.removeAt(2 + 10);
    next[2 + 2005].value = QVariant::fromValue(MatchRow{QStringLiteral("Match 2005"), 999});
    next.move(2 + 3000, 2 + 5);
    model->setRows(next);

    // A reset would make the view drop its current row and scroll position, so the new list must
    // arrive as inserts, moves and removals. Only the one changed value may send dataChanged.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(changes.count(), 1);
    ASSERT_EQ(model->rowCount(), 4001);
    for (int i = 0; i < model->rowCount(); ++i)
        ASSERT_EQ(model->keyAt(i), next.at(i).key) << i;
    EXPECT_EQ(view.currentIndex().data(KeyedListModel::KeyRole).toString(), QStringLiteral("m2010"));
    EXPECT_EQ(model->data(model->index(model->indexOfKey(QStringLiteral("m2005"))), Qt::AccessibleTextRole).toString(),
              QStringLiteral("Match 2005"));

    // Enter and a click report the row's key.
    QSignalSpy activated(&view, &PaintedListView::rowActivated);
    QTest::keyClick(&view, Qt::Key_Return);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toString(), QStringLiteral("m2010"));
}

TEST(PaintedListView, RowsOfSeveralHeightsSizeTheViewInsideAPage)
{
    // Headings (negative scores) are 20 high and not rows to act on; a row
    // is 40, or 80 once narrower than 200 (as wrapped text would), or 60
    // with a score from 1000.
    auto heightOf = [](const QVariant& value, int width) {
        const int score = value.value<MatchRow>().score;
        if (score < 0)
            return 20;
        if (score >= 1000)
            return 60;
        return width < 200 ? 80 : 40;
    };
    QStringList painted;
    auto* view = new PaintedListView(heightOf, [&](QPainter&, const QStyleOptionViewItem&, const QVariant& value) {
        painted << value.value<MatchRow>().title;
    });
    KeyedListModel* model = view->keyedModel();
    // A heading without flags can be neither selected nor made current, which is what lets the
    // arrow keys pass over it.
    model->setFlagsOf([](const QVariant& value) {
        return value.value<MatchRow>().score < 0 ? Qt::ItemFlags() : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    });
    // The view grows to the height of all its rows and the page around it does the scrolling.
    view->setSizedToRows(true);
    EXPECT_EQ(view->rowHeight(), 0);
    QScrollArea page;
    page.setWidgetResizable(true);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(view);
    column->addStretch(1);
    page.setWidget(body);
    page.resize(300, 300);
    page.show();

    auto heading = [](const QString& key) { return KeyedListModel::Row{key, QVariant::fromValue(MatchRow{key, -1})}; };
    QList<KeyedListModel::Row> rows =
        QList{heading(QStringLiteral("h0"))} + matches(50) + QList{heading(QStringLiteral("h1"))} + matches(50, 50);
    model->setRows(rows);
    auto rectOf = [&](const QString& key) { return view->visualRect(model->index(model->indexOfKey(key))); };
    // Two headings of 20 and 100 rows of 40 make 4040.
    ASSERT_EVENTUALLY_EQ(view->height(), 2 * 20 + 100 * 40);
    EXPECT_EQ(rectOf(QStringLiteral("m0")), QRect(0, 20, view->viewport()->width(), 40));
    EXPECT_EQ(rectOf(QStringLiteral("h1")).top(), 20 + 50 * 40);
    EXPECT_EQ(rectOf(QStringLiteral("h1")).height(), 20);

    // Only the rows inside the page's viewport are painted.
    page.verticalScrollBar()->setValue(2000);
    QApplication::processEvents();
    painted.clear();
    view->viewport()->repaint();
    EXPECT_TRUE(painted.contains(QStringLiteral("h1")));
    EXPECT_LE(painted.size(), 10);

    // A changed value is measured again, and so is every row at another width.
    rows[2].value = QVariant::fromValue(MatchRow{QStringLiteral("Match 1"), 1000});
    model->setRows(rows);
    ASSERT_EVENTUALLY_EQ(rectOf(QStringLiteral("m1")).height(), 60);
    ASSERT_EVENTUALLY_EQ(view->height(), 2 * 20 + 60 + 99 * 40);
    // Below a width of 200 the 99 ordinary rows double to 80, while the headings and the row of 60
    // keep their height: 40 + 60 + 7920 = 8020.
    page.resize(180, 300);
    ASSERT_EVENTUALLY_EQ(view->height(), 2 * 20 + 60 + 99 * 80);
    EXPECT_EQ(rectOf(QStringLiteral("m0")).height(), 80);
    EXPECT_EQ(rectOf(QStringLiteral("h1")).top(), 20 + 60 + 49 * 80);

    // The arrows step over a heading; Enter reports a row, a click on a
    // heading nothing.
    QSignalSpy activated(view, &PaintedListView::rowActivated);
    view->setCurrentIndex(model->index(model->indexOfKey(QStringLiteral("m49"))));
    // The row after m49 is h1, so a single press has to land on m50.
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->currentIndex().data(KeyedListModel::KeyRole).toString(), QStringLiteral("m50"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rectOf(QStringLiteral("h1")).center());
    EXPECT_EQ(activated.count(), 0);
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toString(), QStringLiteral("m50"));
}
