/*
 * Shows the history page: three lifetime leaderboards above a filterable list of matches. build()
 * turns the store into a HistoryView and apply() hands its parts to the leaderboard cards and to
 * the list model, skipping leaderboards that did not change. The match rows are painted, not made
 * of widgets, so HistoryRowGeometry is shared by the painting and by the event filter that tells a
 * print or delete click from one that opens the match. LeadersWrap has no Qt layout and places its
 * cards itself, relying on layout requests to learn that a card's height changed.
 */
#include "screens/scoring/history_screen.h"

#include <QCache>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "l10n/history_texts.h"
#include "l10n/shell_texts.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/route_navigation.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "theme/theme_painting.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/dialogs.h"
#include "widgets/host_link_indicator.h"
#include "widgets/keyed_list_model.h"
#include "widgets/load_state_stack.h"
#include "widgets/notice_host.h"
#include "widgets/page_surface.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

// The gap is part of the row height: the card is this much shorter than its row, and the strip
// below it stays empty.
constexpr int kHistoryScreenCardGap = 10;

// Every card has the same rounded, outlined body: drawn once, it is a
// plain copy per row instead of an antialiased fill and stroke.
QImage cardImage(QSize size, const QColor& border, const QColor& fill, qreal ratio)
{
    // Holds up to eight images and drops the least recently used one. The key names everything
    // that affects the pixels, so a new drawing parameter has to be added to it as well.
    static QCache<QString, QImage> cards(8);
    const QString key = QStringLiteral("%1x%2 %3 %4 %5")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(border.rgba(), 0, 16)
                            .arg(fill.rgba(), 0, 16)
                            .arg(ratio);
    if (const QImage* cached = cards.object(key))
        return *cached;
    // The image is allocated in device pixels and then given the ratio, so the drawing below works
    // in logical units: a card of 600 x 100 at ratio 1.5 gets 900 x 150 pixels.
    auto* image = new QImage(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image->setDevicePixelRatio(ratio);
    image->fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished before the image is copied
        // below.
        QPainter p(image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
    // The cache owns the image once it is inserted and may delete it later. The copy shares the
    // pixels and stays valid after that.
    const QImage result = *image;
    cards.insert(key, image);
    return result;
}

// Paints one list row from the HistoryMatchRow in the model. The rectangles come from the same
// HistoryRowGeometry that eventFilter() tests clicks against, so the icons and their click areas
// stay together. The painter is shared between rows, hence the save and restore.
void paintMatchRow(QPainter& p, const QStyleOptionViewItem& option, const QVariant& value)
{
    const auto row = value.value<HistoryMatchRow>();
    const HistoryRowGeometry g = HistoryRowGeometry::of(option.rect);
    const AppTheme& t = appTheme();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const bool hovered = option.state & QStyle::State_MouseOver;
    const QColor onSurface = t.role(&MaterialScheme::onSurface);
    // Hovering changes just the border, and with it the cache key: rows of one size need two
    // images, one plain and one hovered.
    const QColor border = withOpacity(onSurface, hovered ? 0.22 : 0.12);
    p.drawImage(g.card.topLeft(), cardImage(g.card.size(), border, t.cardColor, p.device()->devicePixelRatioF()));

    const AppTextStyle title = t.text.titleMedium.withWeight(700).withColor(onSurface);
    const AppTextStyle detail = t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant));
    const QFontMetricsF titleMetrics(title.font());
    const QFontMetricsF detailMetrics(detail.font());
    // y runs down the text column: the title's height and 4 more, then one line height for each
    // detail line. Text too long for the column is elided so it cannot run under the icons.
    qreal y = g.text.top();
    p.setFont(title.font());
    p.setPen(title.color);
    const qreal titleHeight = titleMetrics.height();
    p.drawText(QRectF(g.text.left(), y, g.text.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(row.title, Qt::ElideRight, g.text.width()));
    y += titleHeight + 4;
    p.setFont(detail.font());
    p.setPen(detail.color);
    for (const QString& line : {row.leagueLine, row.seriesLine}) {
        p.drawText(QRectF(g.text.left(), y, g.text.width(), detailMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   detailMetrics.elidedText(line, Qt::ElideRight, g.text.width()));
        y += detailMetrics.height();
    }
    const QColor icon = t.role(&MaterialScheme::onSurfaceVariant);
    paintMaterialIcon(p, g.print, MaterialIcon::print, 22, icon);
    paintMaterialIcon(p, g.remove, MaterialIcon::deleteFilled, 22, t.role(&MaterialScheme::error));
    paintMaterialIcon(p, g.chevron, MaterialIcon::chevronRight, 24, icon);
    p.restore();
}

} // namespace

// Works from the right edge inwards, each box placed from its neighbour, and the text takes what
// is left. For a row at x 0 that is 600 wide, card.right() is 599, so the chevron starts at 559,
// remove at 511 and print at 467, and the text runs from 18 with a width of 467 - 12 - 18 = 437.
HistoryRowGeometry HistoryRowGeometry::of(const QRect& row)
{
    HistoryRowGeometry g;
    g.card = QRect(row.left(), row.top(), row.width(), rowHeight - kHistoryScreenCardGap);
    const int mid = g.card.center().y();
    g.chevron = QRect(g.card.right() - 16 - 24, mid - 12, 24, 24);
    g.remove = QRect(g.chevron.left() - 8 - 40, mid - 20, 40, 40);
    g.print = QRect(g.remove.left() - 4 - 40, mid - 20, 40, 40);
    // On a very narrow row the difference goes below zero; the max turns that into an empty text
    // box.
    g.text = QRect(g.card.left() + 18, g.card.top() + 14, std::max(0, g.print.left() - 12 - (g.card.left() + 18)),
                   g.card.height() - 28);
    return g;
}

// ---- LeaderboardCard -------------------------------------------------------------

LeaderboardCard::LeaderboardCard(const HistoryTexts& texts, const QString& title, QWidget* parent)
    : QWidget(parent), m_texts(texts)
{
    setObjectName(QStringLiteral("leaderboard-") + title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 10);
    column->setSpacing(10);
    m_title = new QLabel(title);
    m_title->setObjectName(QStringLiteral("leaderboardTitle"));
    column->addWidget(m_title);
    m_rows = new QWidget;
    auto* grid = new QGridLayout(m_rows);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(10);
    grid->setColumnMinimumWidth(0, 24);
    grid->setColumnStretch(1, 1);
    // Column 2 never holds a widget; it is the 12 pixel space between name and value, which is why
    // values go into column 3.
    grid->setColumnMinimumWidth(2, 12);
    column->addWidget(m_rows);
    m_empty = new QLabel;
    m_empty->setObjectName(QStringLiteral("leaderboardEmpty"));
    column->addWidget(m_empty);
    auto* toggle = new AppButton(QString(), AppButton::Kind::text);
    toggle->setObjectName(QStringLiteral("leaderboardToggle"));
    m_toggle = toggle;
    connect(toggle, &QAbstractButton::clicked, this, [this] { setExpanded(!m_expanded); });
    column->addWidget(toggle, 0, Qt::AlignLeft);
    // The row labels get their style when rebuild() creates them, so a theme change has to rebuild
    // them as well as restyle the two fixed labels.
    followTheme(this, [this] {
        applyTextStyle(m_title, appTheme().text.titleMedium.withWeight(700));
        applyTextStyle(m_empty, appTheme().text.bodyMedium);
        rebuild();
    });
}

QString LeaderboardCard::title() const
{
    return m_title->text();
}
QAbstractButton* LeaderboardCard::toggleButton() const
{
    return m_toggle;
}

void LeaderboardCard::setEntries(const QList<LeagueLeaderboardEntry>& entries)
{
    // Equal entries are skipped only when rows are already there. An empty list therefore still
    // goes through rebuild(), which sets the empty text and the visibility.
    if (entries == m_entries && m_rows->layout()->count() > 0)
        return;
    m_entries = entries;
    rebuild();
}

void LeaderboardCard::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    rebuild();
}

// Recreates the rows from m_entries and m_expanded and sets which of rows, empty text and toggle
// are visible. It is the one place that does so, and a change of entries, expansion or theme ends
// up here.
void LeaderboardCard::rebuild()
{
    const HistoryTexts& texts = m_texts;
    auto* grid = static_cast<QGridLayout*>(m_rows->layout());
    // takeAt() hands over the layout item but not its widget, so both are deleted; otherwise the
    // old labels would stay on screen as children of m_rows.
    while (QLayoutItem* item = grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<LeagueLeaderboardEntry> shown = HistoryView::shownEntries(m_entries, m_expanded);
    const AppTextStyle bold = appTheme().text.bodyMedium.withWeight(700);
    for (int i = 0; i < shown.size(); ++i) {
        auto* rank = new QLabel(texts.rank(i + 1));
        auto* name = new ElidingLabel(shown[i].name);
        auto* value = new QLabel(QString::number(shown[i].value));
        for (QLabel* label : {rank, static_cast<QLabel*>(name), value})
            applyTextStyle(label, bold);
        grid->addWidget(rank, i, 0);
        grid->addWidget(name, i, 1);
        grid->addWidget(value, i, 3, Qt::AlignRight);
    }
    m_rows->setVisible(!shown.isEmpty());
    m_empty->setText(texts.noDataYet());
    m_empty->setVisible(m_entries.isEmpty());
    m_toggle->setText(m_expanded ? texts.showTop3() : texts.showTop25());
    m_toggle->setVisible(HistoryView::hasToggle(m_entries));
    // The card's height may have changed. Its parent LeadersWrap has no Qt layout, so this reaches
    // it as a LayoutRequest event, and the second call passes the news on to whatever lays out the
    // parent.
    updateGeometry();
    if (parentWidget())
        parentWidget()->updateGeometry();
}

// Reads the rows back from the labels, as rank, name and value. Names are returned in full even
// where the label shows them elided.
QList<QStringList> LeaderboardCard::shownRows() const
{
    QList<QStringList> rows;
    auto* grid = static_cast<QGridLayout*>(m_rows->layout());
    // A QGridLayout does not lower its row count when items are removed, so after collapsing there
    // are rows without labels; they come out empty and are skipped below.
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList row;
        for (int c : {0, 1, 3}) {
            QLayoutItem* item = grid->itemAtPosition(r, c);
            if (auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr)
                row << (c == 1 ? static_cast<ElidingLabel*>(label)->fullText() : label->text());
        }
        if (!row.isEmpty())
            rows << row;
    }
    return rows;
}

void LeaderboardCard::paintEvent(QPaintEvent*)
{
    const AppTheme& t = appTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(withOpacity(t.role(&MaterialScheme::onSurface), 0.12), 1));
    p.setBrush(t.cardColor);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

// ---- LeadersWrap ----------------------------------------------------------------

LeadersWrap::LeadersWrap(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The cards wrap, so the height depends on the width; without this flag a layout would not ask
    // heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LeadersWrap::addCard(LeaderboardCard* card)
{
    card->setParent(this);
    card->installEventFilter(this);
    m_cards.append(card);
    updateGeometry();
}

// Places the cards left to right in rows and returns the total height. With move false it only
// measures, so measuring and placing follow the same rules. If cards were 290 wide in a width of
// 600, the second would start at 302 and end at 592, and the third, starting at 604, would wrap.
int LeadersWrap::arrange(int width, bool move) const
{
    const int cardWidth = std::max(1, int(HistoryView::leaderboardCardWidth(width)));
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (LeaderboardCard* card : m_cards) {
        // The x > 0 test keeps a card that is wider than the space in its row; without it the
        // first card would wrap too and leave a blank strip above.
        if (x > 0 && x + cardWidth > width) {
            x = 0;
            y += rowHeight + 12;
            rowHeight = 0;
        }
        const int h = card->sizeHint().height();
        if (move)
            card->setGeometry(x, y, cardWidth, h);
        // A row is as tall as its tallest card, so expanding one leaderboard pushes the next row
        // down but leaves its neighbours' heights alone.
        rowHeight = std::max(rowHeight, h);
        x += cardWidth + 12;
    }
    return y + rowHeight;
}

int LeadersWrap::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize LeadersWrap::sizeHint() const
{
    // Measured at a nominal width of 600; the real height follows from heightForWidth() once the
    // width is known.
    return {600, arrange(600, false)};
}

void LeadersWrap::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange(width(), true);
}

bool LeadersWrap::event(QEvent* event)
{
    // Sent after a card's rebuild() changed its size. The cards are placed anew, and
    // updateGeometry() makes the outer layout ask for the new height.
    if (event->type() == QEvent::LayoutRequest) {
        arrange(width(), true);
        updateGeometry();
    }
    return QWidget::event(event);
}

// ---- HistoryScreen ----------------------------------------------------------------

HistoryScreen::HistoryScreen(const ViewContext& context, QWidget* parent) : ViewScreen(context, parent)
{
    setObjectName(QStringLiteral("historyScreen"));

    m_leaders = new LeadersWrap;
    m_leaders->setObjectName(QStringLiteral("lifetimeLeaders"));
    // apply() addresses the cards by position, 0 pinfall, 1 ringers and 2 splits, so this order
    // has to match it.
    for (const QString& title : {texts().pinfall(), texts().ringers(), texts().splits()})
        m_leaders->addCard(new LeaderboardCard(texts(), title));
    auto* leadersCard = new SectionCard(texts().lifetimeLeaders(), m_leaders, texts().lifetimeLeadersSubtitle());

    auto* matches = new QWidget;
    auto* column = new QVBoxLayout(matches);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto* chipRow = new QHBoxLayout;
    chipRow->setSpacing(10);
    // showChips() and filterChip() use the filter's integer value as an index into m_chips, so the
    // entries have to stand in the order of those values.
    const QList<std::pair<HistoryFilter, QString>> filters = {{HistoryFilter::all, texts().filterAll()},
                                                              {HistoryFilter::inProgress, texts().filterInProgress()},
                                                              {HistoryFilter::completed, texts().filterCompleted()}};
    for (const auto& [filter, label] : filters) {
        auto* chip = new AppChip(label);
        chip->setObjectName(QStringLiteral("historyFilter-%1").arg(int(filter)));
        chip->setCheckable(true);
        // Each chip captures its own copy of the filter, because the loop variable is gone when
        // the click comes.
        connect(chip, &QAbstractButton::clicked, this, [this, f = filter] { selectFilter(f); });
        chipRow->addWidget(chip);
        m_chips.append(chip);
    }
    chipRow->addStretch(1);
    column->addLayout(chipRow);

    m_list = new PaintedListView(HistoryRowGeometry::rowHeight, paintMatchRow);
    m_list->setObjectName(QStringLiteral("historyMatchList"));
    // The page scrolls, not the list: it is as tall as its rows and Qt
    // paints only the rows inside the page's viewport.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->viewport()->setAutoFillBackground(false);
    // Mouse events of a Qt scroll area go to its viewport, so the filter is installed there and
    // not on the list.
    m_list->viewport()->installEventFilter(this);
    m_list->keyedModel()->setTextOf([](const QVariant& value) {
        const auto row = value.value<HistoryMatchRow>();
        return row.title + QStringLiteral(", ") + row.leagueLine + QStringLiteral(", ") + row.seriesLine;
    });
    connect(m_list, &PaintedListView::rowActivated, this, &HistoryScreen::openMatch);
    m_stack = new LoadStateStack(m_list, texts().noMatchesForFilter());
    column->addWidget(m_stack);
    auto* matchesCard = new SectionCard(texts().matches(), matches, texts().matchesSubtitle());

    auto* tracker = new DeviceActivityTracker(DeviceActivity::history, std::nullopt,
                                              new PageBody({leadersCard, matchesCard}), activityReporter(context));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppScaffold({.context = context,
                                       .title = l10n().table<ShellTexts>().historyTitle(),
                                       .section = AppSection::history,
                                       .body = tracker,
                                       .showNavigation = true}));
}

void HistoryScreen::selectFilter(HistoryFilter filter)
{
    // Set first, because showChips() and build() both read it.
    m_filter = filter;
    // A tap on the chosen chip unchecks it: checked again even when the
    // list stays.
    showChips();
    refresh();
}

void HistoryScreen::showChips()
{
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setChecked(i == int(m_filter));
}

HistoryView HistoryScreen::build()
{
    // Every match is read and the filter picks among them: the rows made
    // for one filter stay made for the others.
    HistoryView view = HistoryView::from(AppScope::read(context()), HistoryFilter::all, texts());
    // from() was asked for all matches, so the chosen filter is entered here; apply() compares it
    // with the old view's to notice a switch.
    view.filter = m_filter;
    view.matches.removeIf(
        [filter = m_filter](const HistoryMatchRow& row) { return !HistoryView::passes(filter, row); });
    return view;
}

// old is null on the first call, and then everything is filled in. Later a leaderboard is touched
// only if its entries differ, which spares it a rebuild of its labels.
void HistoryScreen::apply(const HistoryView* old, const HistoryView& view)
{
    const QList<LeaderboardCard*>& cards = m_leaders->cards();
    if (!old || old->pinfall != view.pinfall)
        cards[0]->setEntries(view.pinfall);
    if (!old || old->ringers != view.ringers)
        cards[1]->setEntries(view.ringers);
    if (!old || old->splits != view.splits)
        cards[2]->setEntries(view.splits);
    showChips();

    // Rows are keyed by match id, which is also what clicks and actionRect() use to find a match.
    QList<KeyedListModel::Row> rows;
    rows.reserve(view.matches.size());
    for (const HistoryMatchRow& row : view.matches)
        rows.append({row.matchId, QVariant::fromValue(row)});
    // Another filter is another list: one reset instead of a removal or an
    // insertion per run of rows.
    if (old && old->filter != view.filter)
        m_list->keyedModel()->resetRows(rows);
    else
        m_list->keyedModel()->setRows(rows);
    // As tall as all its rows, so the list has nothing to scroll itself: 20 matches give 20 row
    // heights.
    m_list->setFixedHeight(int(rows.size()) * HistoryRowGeometry::rowHeight);
    if (rows.isEmpty())
        m_stack->showEmpty();
    else
        m_stack->showContent();
}

QList<LeaderboardCard*> HistoryScreen::leaderboards() const
{
    return m_leaders->cards();
}

AppChip* HistoryScreen::filterChip(HistoryFilter filter) const
{
    // value() gives a null pointer for an index outside the list.
    return m_chips.value(int(filter));
}

// Gives the click area in the coordinates of the list's viewport, the ones eventFilter() compares
// with. A match that is not in the filtered list yields an empty rectangle, and open stands for
// the text area.
QRect HistoryScreen::actionRect(const QString& matchId, RowAction action) const
{
    const int row = m_list->keyedModel()->indexOfKey(matchId);
    if (row < 0)
        return {};
    const HistoryRowGeometry g = HistoryRowGeometry::of(m_list->visualRect(m_list->keyedModel()->index(row)));
    switch (action) {
    case RowAction::print: return g.print;
    case RowAction::remove: return g.remove;
    case RowAction::open: return g.text;
    }
    return {};
}

// Sees left clicks before the list does. A click on print or remove starts that action and is
// consumed, so it does not also open the match; a click in the gap below a card is consumed
// without effect. Everything else goes on to the base class and the list.
bool HistoryScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list->viewport()
        && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        const QModelIndex index = m_list->indexAt(pos);
        if (index.isValid() && mouse->button() == Qt::LeftButton) {
            // The action gets the match's key, not its row number, since rows may move while a
            // print or a dialog is pending.
            const QString key = index.data(KeyedListModel::KeyRole).toString();
            const HistoryRowGeometry g = HistoryRowGeometry::of(m_list->visualRect(index));
            if (g.print.contains(pos)) {
                // A double-click event on an icon is consumed as well but starts nothing; the
                // release does that.
                if (event->type() == QEvent::MouseButtonRelease)
                    run(QStringLiteral("printMatchPdf"), printMatch(key), Failure::logOnly());
                return true;
            }
            if (g.remove.contains(pos)) {
                if (event->type() == QEvent::MouseButtonRelease)
                    run(QStringLiteral("deleteMatch"), confirmDelete(key), Failure::logOnly());
                return true;
            }
            if (!g.card.contains(pos))
                return true;
        }
    }
    return ViewScreen::eventFilter(watched, event);
}

// The id is taken by value because the coroutine is suspended while it waits; a reference could
// point to a string that is gone by then.
QCoro::Task<> HistoryScreen::printMatch(QString matchId)
{
    AppStore& store = AppScope::read(context());
    QCoro::Task<QString> printing = store.printMatchPdf(matchId);
    const QString message = co_await guard(std::move(printing));
    // Printing may take a while, and the notice is dropped if this screen is no longer visible
    // when it ends.
    if (isVisible())
        notify(message);
}

// Asks first and deletes only after a yes. It does not touch the list itself: the rows come from
// build(), which reads the store.
QCoro::Task<> HistoryScreen::confirmDelete(QString matchId)
{
    QCoro::Task<bool> asking = confirm(context().overlay, {.title = texts().deleteMatchTitle(),
                                                           .message = texts().deleteMatchMessage(),
                                                           .confirmLabel = texts().deleteMatch(),
                                                           .cancelLabel = texts().cancel()});
    // The dialog is awaited before the store is fetched, so a refusal ends the task without
    // touching any match.
    const bool confirmed = co_await guard(std::move(asking));
    if (!confirmed)
        co_return;
    AppStore& store = AppScope::read(context());
    QCoro::Task<> deleting = store.deleteMatch(matchId);
    co_await guard(std::move(deleting));
}

void HistoryScreen::openMatch(const QString& matchId)
{
    // An empty key names no match, so no page is opened for it.
    if (!matchId.isEmpty())
        pushRoute(context(), AppRoutes::matchSummary, {matchId});
}

} // namespace velmora
