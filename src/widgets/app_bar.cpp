/*
 * Draws a page's top bar: the page title over a live clock, or a club's name with the title and a
 * smaller clock, in two rows or, in a low window, one. relayout() places the bar's direct children
 * by hand from the club name, the compact flag and the action row's size. Whoever changes one of
 * these stores it first, sets the fixed height where that can change, and then calls relayout().
 * The window's height arrives through an event filter. The clocks refresh themselves by timers,
 * and clock and club name are measured at natural size and shrunk by the painter's scale.
 */
#include "widgets/app_bar.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

#include "l10n/app_localizations.h"
#include "l10n/common_texts.h"
#include "models/date_time.h"
#include "widgets/app_buttons.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

// Needs a valid time, since dayOfWeek() and month() count from 1 and index the name tables less
// one. Monday is day 1, hence the order of the first table.
QString formatLiveClock(const QDateTime& time)
{
    static const char* const weekdays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                           "Friday", "Saturday", "Sunday"};
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    const QDate date = time.date();
    const QTime clock = time.time();
    const int hour = clock.hour();
    // Midnight and noon both leave 0 here and read as 12: 0:10 becomes 12:10 AM, 12:10 becomes
    // 12:10 PM and 13:10 becomes 1:10 PM.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    // Each arg() call fills the lowest markers still open, so the calls must keep the order of the
    // markers. Minutes are padded to two digits ("05"), hours are not.
    return QStringLiteral("%1,  %2 %3, %4 | %5:%6 %7")
        .arg(QLatin1String(weekdays[date.dayOfWeek() - 1]), QLatin1String(months[date.month() - 1]))
        .arg(date.day())
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(hour12)
        .arg(clock.minute(), 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

// ---- LiveClockHeader ------------------------------------------------------------

LiveClockHeader::LiveClockHeader(bool compact, WallClock clock, QWidget* parent)
    : QWidget(parent), m_compact(compact), m_source(std::move(clock)), m_timer(new QTimer(this)),
      m_minuteTimer(new QTimer(this))
{
    setObjectName(compact ? QStringLiteral("liveClockCompact") : QStringLiteral("liveClock"));
    // Read before the first tick, so sizeHint() has a full line to measure from the start.
    m_text = formatLiveClock(m_source.now().toQDateTime());
    // The minute timer's delay is fixed once it runs. If the source's time jumps in between, this
    // tick shows it within 30 seconds instead of at the next turn.
    m_timer->setInterval(30 * 1000);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (isVisible())
            tick();
    });
    m_timer->start();
    // Devices side by side turn to the new minute together.
    m_minuteTimer->setSingleShot(true);
    // Qt's default coarse timer may be off by 5 %, which is 3 seconds in a minute.
    m_minuteTimer->setTimerType(Qt::PreciseTimer);
    connect(m_minuteTimer, &QTimer::timeout, this, [this] {
        if (isVisible())
            tick();
        // Restarted even while hidden, or the chain of single shots would end. The delay is worked
        // out anew each time, so lateness does not add up.
        m_minuteTimer->start(msecsToNextMinute());
    });
    m_minuteTimer->start(msecsToNextMinute());
}

// At 42.5 s into a minute this gives 60000 - 42500 + 20 = 17520. The result stays between 21 and
// 60020, so the timer is not started with 0.
int LiveClockHeader::msecsToNextMinute() const
{
    const QTime time = m_source.now().toQDateTime().time();
    // A little past the turn, so the reading falls in the new minute.
    return 60 * 1000 - (time.second() * 1000 + time.msec()) + 20;
}

void LiveClockHeader::tick()
{
    // Most ticks find the same minute and stop at the comparison, without a repaint. A new text
    // can be wider or narrower, so the size hint is renewed along with the picture.
    const QString text = formatLiveClock(m_source.now().toQDateTime());
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(m_text);
    updateGeometry();
    update();
}

// The ticks skip a hidden clock: a page shown again reads the time at once.
void LiveClockHeader::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    tick();
    // Starting a running timer restarts it: one shot stays pending, now counted from the present
    // reading.
    m_minuteTimer->start(msecsToNextMinute());
}

QFont LiveClockHeader::clockFont() const
{
    AppTextStyle style = appTheme().text.labelLarge.withWeight(700);
    if (m_compact)
        style = style.withSize(13);
    return style.font();
}

QSize LiveClockHeader::sizeHint() const
{
    const QFontMetrics metrics(clockFont());
    // Padding on each side, across and down. It also keeps the hint above zero for an empty text,
    // and paintEvent() divides by it.
    const int h = m_compact ? 10 : 12, v = m_compact ? 6 : 7;
    return {metrics.horizontalAdvance(m_text) + 2 * h, metrics.height() + 2 * v};
}

void LiveClockHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The line is laid out at its natural size around the widget's centre and then scaled: a hint
    // of 300 px in a width of 240 gives 0.8. The 1.0 in the minimum keeps it from growing in a
    // larger area.
    const QSize natural = sizeHint();
    // Scaled down as a whole when it does not fit.
    const qreal scale = std::min({1.0, qreal(width()) / natural.width(), qreal(height()) / natural.height()});
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(scale, scale);
    p.setFont(clockFont());
    p.setPen(appTheme().primary);
    p.drawText(QRectF(-natural.width() / 2.0, -natural.height() / 2.0, natural.width(), natural.height()),
               Qt::AlignCenter, m_text);
}

// ---- ClubTitleLockup ----------------------------------------------------------------

namespace {

QFont lockupFont(qreal pixelSize)
{
    const AppTextStyle& title = appTheme().text.titleLarge;
    AppTextStyle style = title.withSize(pixelSize).withWeight(900);
    style.letterSpacing = 0.2;
    return style.font();
}

qreal lockupNaturalSize()
{
    // A title size of 20 gives 40. The fixed 40 serves when the theme has no positive size, and
    // keeps paintEvent() from dividing by zero.
    const qreal size = appTheme().text.titleLarge.size;
    return size > 0 ? size * 2 : 40;
}

} // namespace

ClubTitleLockup::ClubTitleLockup(const QString& clubName, QWidget* parent) : QWidget(parent), m_name(clubName)
{
    setObjectName(QStringLiteral("clubTitleLockup"));
    setAccessibleName(clubName);
}

void ClubTitleLockup::setClubName(const QString& clubName)
{
    m_name = clubName;
    setAccessibleName(clubName);
    updateGeometry();
    update();
}

void ClubTitleLockup::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    updateGeometry();
    update();
}

// Since the natural size is twice the title's, 0.6 of it is 1.2 times the title: 24 for a title
// size of 20.
qreal ClubTitleLockup::naturalPixelSize() const
{
    // Compact: the large title's own size, a little larger.
    return m_compact ? lockupNaturalSize() * 0.6 : lockupNaturalSize();
}

// Measures the name at its natural size and takes the smaller of the width and height ratios. A
// name 400 px wide at size 40 in a width of 300 gets 0.75 and so size 30, unless the height asks
// for less. A height of 0 sets no limit.
qreal ClubTitleLockup::fittedPixelSize() const
{
    const qreal natural = naturalPixelSize();
    const QFontMetricsF metrics(lockupFont(natural));
    const qreal textWidth = metrics.horizontalAdvance(m_name);
    qreal scale = 1.0;
    if (textWidth > width() && textWidth > 0)
        scale = width() / textWidth;
    // From the capitals' top to the descenders' foot ("g", "y") it stays
    // inside the bar too.
    const qreal textHeight = metrics.capHeight() + metrics.descent() + 2;
    if (textHeight > height() && height() > 0)
        scale = std::min(scale, height() / textHeight);
    return natural * scale;
}

QSize ClubTitleLockup::sizeHint() const
{
    // The unscaled width, which relayoutCompact() uses as the room the name would like to have.
    const qreal natural = naturalPixelSize();
    const QFontMetricsF metrics(lockupFont(natural));
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_name))), int(std::ceil(natural))); // line height 1.0
}

void ClubTitleLockup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal natural = naturalPixelSize();
    // The font stays at its natural size and the painter shrinks it, so the letter spacing shrinks
    // in step with the glyphs.
    const qreal scale = fittedPixelSize() / natural;
    const QFont font = lockupFont(natural);
    const QFontMetricsF metrics(font);
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(scale, scale);
    p.setFont(font);
    p.setPen(appTheme().primary);
    // Centred on the ink, the capitals' top to the descenders' foot, not on
    // the font's line box, whose descent the bar would cut.
    const qreal baseline = (metrics.capHeight() - metrics.descent()) / 2;
    // The rectangle is in scaled units: a width of 300 at scale 0.75 is 400 units, which cover the
    // widget again.
    const qreal w = width() / scale;
    // Top alignment puts the baseline one ascent below the rectangle's top, exactly at `baseline`.
    // With capitals 30 high and a descent of 10 that is 10 below the centre, so the ink runs from
    // -20 to 20.
    p.drawText(QRectF(-w / 2, baseline - metrics.ascent(), w, metrics.ascent() + metrics.descent()),
               Qt::AlignHCenter | Qt::AlignTop, m_name);
}

// ---- AppAppBar --------------------------------------------------------------------

AppAppBar::AppAppBar(const AppLocalizations& texts, const QString& title, const std::optional<QString>& clubName,
                     const QList<QWidget*>& actions, WallClock clock, QWidget* parent)
    : QWidget(parent), m_title(title)
{
    setObjectName(QStringLiteral("appAppBar"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_back = new AppIconButton(MaterialIcon::arrowBack, texts.table<CommonTexts>().back(), this);
    m_back->setObjectName(QStringLiteral("appBarBack"));
    m_back->hide();
    connect(m_back, &QAbstractButton::clicked, this, &AppAppBar::backRequested);

    m_actions = new QWidget(this);
    m_actions->setObjectName(QStringLiteral("appBarActions"));
    auto* actionRow = new QHBoxLayout(m_actions);
    actionRow->setContentsMargins(0, 0, 10, 0); // the gap after the last action
    actionRow->setSpacing(0);

    m_plainTitle = new QWidget(this);
    auto* column = new QVBoxLayout(m_plainTitle);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // Title and clock get their parent from the column's layout. The stretches above and below
    // keep the pair in the middle of the toolbar's height.
    m_plainTitleText = new ElidingLabel(title);
    m_plainTitleText->setObjectName(QStringLiteral("appBarTitle"));
    m_plainTitleText->setAlignment(Qt::AlignCenter);
    m_clock = new LiveClockHeader(false, clock);
    column->addStretch(1);
    column->addWidget(m_plainTitleText);
    column->addWidget(m_clock);
    column->addStretch(1);

    // The club parts are children of the bar itself, outside any layout. The name stays empty
    // until setClubName() has one to show.
    m_lockup = new ClubTitleLockup(QString(), this);
    m_subheaderTitle = new ElidingLabel(title, this);
    m_subheaderTitle->setObjectName(QStringLiteral("appBarSubheaderTitle"));
    m_subheaderTitle->setAlignment(Qt::AlignCenter);
    m_compactClock = new LiveClockHeader(true, clock, this);

    // Stands after the creation of the children because the callback and relayout() reach into
    // them. Other fonts change the natural widths, hence the new layout.
    followTheme(this, [this] {
        const AppTheme& t = appTheme();
        applyTextStyle(m_plainTitleText, t.text.titleLarge);
        applyTextStyle(m_subheaderTitle, t.text.titleSmall.withColor(t.primary).withWeight(700));
        updateGeometry();
        relayout();
        update();
    });
    setActions(actions);
    // Also gives the bar its first fixed height.
    setClubName(clubName);
}

bool AppAppBar::showsClubBrand() const
{
    // A name of blanks alone counts as no name, and the bar shows the plain title.
    return m_clubName && !m_clubName->trimmed().isEmpty();
}

bool AppAppBar::event(QEvent* event)
{
    // Either event can mean that window() is now another widget, or one whose height has not been
    // looked at yet.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        followWindowHeight();
    return QWidget::event(event);
}

bool AppAppBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        followWindowHeight();
    return QWidget::eventFilter(watched, event);
}

// A bar inside a window lower than kCompactBelowHeight is compact; a bar
// that is a window of its own never is.
void AppAppBar::followWindowHeight()
{
    QWidget* top = window();
    // The filter moves along with the bar, so that a window it has left no longer steers its
    // height.
    if (top != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = top != this ? top : nullptr;
        if (m_watchedWindow)
            m_watchedWindow->installEventFilter(this);
    }
    // A window 699 px high makes the bar compact, one of 700 px does not.
    const bool compact = m_watchedWindow && m_watchedWindow->height() < kCompactBelowHeight;
    // Resizing a window sends many events; only crossing the limit is worth a new layout.
    if (compact == m_compact)
        return;
    m_compact = compact;
    m_lockup->setCompact(compact);
    // sizeHint() reads m_compact, so the flag is set first. Without a club name the height is 56
    // either way and no resize follows, which is why relayout() is called explicitly.
    setFixedHeight(sizeHint().height());
    relayout();
    update();
}

void AppAppBar::setTitle(const QString& title)
{
    m_title = title;
    m_plainTitleText->setFullText(title);
    m_subheaderTitle->setFullText(title);
}

void AppAppBar::setClubName(const std::optional<QString>& clubName)
{
    m_clubName = clubName;
    // Without a name to show, the lockup keeps its old one; relayout() hides it.
    if (showsClubBrand())
        m_lockup->setClubName(m_clubName->trimmed());
    setFixedHeight(sizeHint().height());
    relayout();
    update();
}

void AppAppBar::setActions(const QList<QWidget*>& actions)
{
    auto* row = static_cast<QHBoxLayout*>(m_actions->layout());
    // Actions in both lists survive: they leave the row here and join it again below in the new
    // order. The others go through deleteLater(), so an action may replace the list from its own
    // click handler.
    for (QWidget* old : m_actionWidgets) {
        if (!actions.contains(old))
            old->deleteLater();
        row->removeWidget(old);
    }
    m_actionWidgets = actions;
    for (QWidget* action : actions)
        row->addWidget(action, 0, Qt::AlignVCenter);
    relayout();
}

void AppAppBar::setCanGoBack(bool canGoBack)
{
    m_back->setVisible(canGoBack);
    relayout();
}

LiveClockHeader* AppAppBar::visibleClock() const
{
    // The 600 px limit repeats the one in relayout() and relayoutCompact(); the three must change
    // together.
    if (!showsClubBrand())
        return m_clock;
    return width() >= 600 ? m_compactClock : nullptr;
}

QSize AppAppBar::sizeHint() const
{
    // With a club name the height is 56 + 42 = 98, in compact form or without a name 56.
    return {600, showsClubBrand() && !m_compact ? kToolbarHeight + kSubheaderHeight : kToolbarHeight};
}

void AppAppBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void AppAppBar::relayout()
{
    const int w = width();
    const bool brand = showsClubBrand();
    const int leading = m_back->isVisible() ? m_back->sizeHint().width() + 4 : 0;
    if (m_back->isVisible())
        m_back->setGeometry(4, (kToolbarHeight - m_back->sizeHint().height()) / 2, m_back->sizeHint().width(),
                            m_back->sizeHint().height());
    const QSize actions = m_actions->sizeHint();
    m_actions->setGeometry(w - actions.width(), 0, actions.width(), kToolbarHeight);
    m_actions->setVisible(true);
    // The title is centred in the bar, clear of the leading and trailing parts.
    const int side = std::max(leading, actions.width()) + 16;
    // The wider of the two ends is kept free on both sides, which centres the title in the bar.
    // With 52 px leading and 90 px of actions in a width of 800, the side is 106 and the title
    // gets 588.
    const QRect titleArea(side, 0, std::max(0, w - 2 * side), kToolbarHeight);

    m_plainTitle->setVisible(!brand);
    m_lockup->setVisible(brand);
    m_subheaderTitle->setVisible(brand);
    // The regular clock sits inside m_plainTitle and is shown and hidden with it; the compact one
    // needs its own call.
    if (!brand) {
        m_plainTitle->setGeometry(titleArea);
        m_compactClock->setVisible(false);
        return;
    }
    if (m_compact) {
        relayoutCompact(leading);
        return;
    }
    // The name's descenders need the bar's height below its baseline.
    m_lockup->setGeometry(titleArea.adjusted(0, 2, 0, -2));
    // The branded subheader: 12 px left and right, 8 px at the bottom.
    const QRect sub(12, kToolbarHeight, std::max(0, w - 24), kSubheaderHeight - 8);
    const bool wide = w >= 600;
    m_compactClock->setVisible(wide);
    if (wide) {
        const QSize clock = m_compactClock->sizeHint();
        m_compactClock->setGeometry(sub.left(), sub.center().y() - clock.height() / 2, clock.width(), clock.height());
        // Equal insets on both sides keep the title in the middle of the row although the clock
        // stands only at the left.
        m_subheaderTitle->setGeometry(sub.adjusted(160, 0, -160, 0));
    } else {
        m_subheaderTitle->setGeometry(sub);
    }
}

// One line: back, clock, then the club's name with the page title beside
// it, centred in what the actions leave.
void AppAppBar::relayoutCompact(int leading)
{
    const int w = width();
    const int h = kToolbarHeight;
    int left = leading + 12;
    const bool wide = w >= 600;
    m_compactClock->setVisible(wide);
    if (wide) {
        const QSize clock = m_compactClock->sizeHint();
        m_compactClock->setGeometry(left, (h - clock.height()) / 2, clock.width(), clock.height());
        left += clock.width() + 16;
    }
    // Relies on relayout() having placed the actions before it calls this.
    const int right = w - m_actions->geometry().width() - 16;
    const int room = std::max(0, right - left);
    const int gap = 16;
    // Measured on the full text, since the label may be showing a shortened one. The 4 px are
    // slack.
    const int titleNatural = m_subheaderTitle->fontMetrics().horizontalAdvance(m_subheaderTitle->fullText()) + 4;
    const int lockupNatural = m_lockup->sizeHint().width();
    // The club's name gets at most two thirds; the title what is left.
    int lockupWidth = std::min(lockupNatural, std::max(room - gap - titleNatural, room * 2 / 3));
    // The two-thirds limit holds only if the title needs the rest. In a room of 300, a name of 400
    // and a title of 200 get 200 and 84; with a title of 50 the name gets 234.
    int titleWidth = std::min(titleNatural, std::max(0, room - gap - lockupWidth));
    const int group = lockupWidth + gap + titleWidth;
    // When both fit, the spare room is halved: a group of 420 in a room of 596 starts 88 px in.
    const int start = left + std::max(0, (room - group) / 2);
    m_lockup->setGeometry(start, 2, lockupWidth, h - 4);
    m_subheaderTitle->setGeometry(start + lockupWidth + gap, 0, titleWidth, h);
}

void AppAppBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const AppTheme& t = appTheme();
    // The page colour goes down first, so that a translucent bar colour blends with it.
    p.fillRect(rect(), t.pageBackground);
    p.fillRect(rect(), t.appBar.background);
}

} // namespace velmora
