#include "widgets/notice_host.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextEdit>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <functional>

#include "widgets/navigator.h"

namespace velmora {

namespace {
constexpr int kBottomMargin = 24;
constexpr int kMaxWidth = 560;
// The room a notice moved up leaves above the control under it.
constexpr int kControlGap = 8;
// The page chrome at the foot of a page: the bottom navigation, whose tabs
// stay in sight, and the strip above it, which the notice clears as it
// clears the window's edge.
const QString kKeptClear[] = {QStringLiteral("appNavigationBar"), QStringLiteral("appPoweredByFooter")};

// What a user taps, types into or drags: buttons (chips, rows, switches
// and tiles are buttons here), fields, lists of tappable rows, and the
// painted controls that show the pointing hand.
bool isControl(const QWidget* widget)
{
    if (qobject_cast<const QScrollBar*>(widget))
        return false;
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget)
           || qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
           || qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QAbstractItemView*>(widget)
           || (widget->testAttribute(Qt::WA_SetCursor) && widget->cursor().shape() == Qt::PointingHandCursor);
}
} // namespace

NoticeHost::NoticeHost(QWidget* host, std::chrono::milliseconds duration)
    : QLabel(host), m_host(host), m_duration(duration)
{
    setObjectName(QStringLiteral("noticeHost"));
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setContentsMargins(16, 14, 16, 14);
    // The theme may restyle it; this keeps it readable without one.
    setStyleSheet(QStringLiteral("#noticeHost { background: #323232; color: white; border-radius: 4px; }"));
    // A tap meant for a control under the notice reaches it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &NoticeHost::dismissCurrent);
    host->installEventFilter(this);
}

NoticeHost* NoticeHost::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* host = w->findChild<NoticeHost*>(QString(), Qt::FindDirectChildrenOnly))
            return host;
    return nullptr;
}

void NoticeHost::showNotice(const QString& text)
{
    m_queue.append(text);
    if (!m_showing)
        showNext();
}

void NoticeHost::dismissCurrent()
{
    m_timer.stop();
    m_showing = false;
    m_coversControl = false;
    hide();
    clear();
    if (!m_queue.isEmpty())
        showNext();
}

void NoticeHost::showNext()
{
    m_showing = true;
    setText(m_queue.takeFirst());
    if (m_host) {
        // The pointer is followed through the window, as taps pass through
        // the notice; a page change brings other controls.
        QWindow* window = m_host->window()->windowHandle();
        if (window && window != m_watchedWindow) {
            window->installEventFilter(this);
            m_watchedWindow = window;
        }
        if (!m_watchingPages) {
            if (auto* navigator = m_host->findChild<Navigator*>()) {
                connect(navigator, &Navigator::currentChanged, this, &NoticeHost::placeAgainLater);
                // A strip shown above the pages (saving failed) moves them.
                navigator->installEventFilter(this);
                m_watchingPages = true;
            }
        }
    }
    show();
    // Now, and again once what was laid out with the notice's cause has
    // settled.
    placeAgainLater();
    m_timer.start(m_duration);
    emit noticeShown(text());
}

void NoticeHost::place()
{
    if (!m_host)
        return;
    const int width = std::min(kMaxWidth, m_host->width() - 2 * kBottomMargin);
    const int height = heightForWidth(width);
    const int lowest = noticeBottom(height) - height;
    const QList<QRect> controls = controlAreas();
    auto covered = [&controls](const QRect& spot) {
        return int(
            std::count_if(controls.begin(), controls.end(), [&spot](const QRect& c) { return c.intersects(spot); }));
    };

    // Centred first, then at either side; as low as it goes first, then
    // just above each control in its way.
    const int xs[] = {(m_host->width() - width) / 2, kBottomMargin, m_host->width() - kBottomMargin - width};
    QList<int> ys{lowest};
    for (const QRect& control : controls) {
        const int y = control.top() - kControlGap - height;
        if (y < lowest && y >= kBottomMargin)
            ys << y;
    }
    std::sort(ys.begin(), ys.end(), std::greater<>());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    std::optional<QRect> free;
    for (int y : ys) {
        for (int x : xs) {
            const QRect spot(x, y, width, height);
            if (covered(spot) == 0) {
                free = spot;
                break;
            }
        }
        if (free)
            break;
    }
    m_coversControl = !free;
    m_home = free.value_or(QRect(xs[0], lowest, width, height));
    m_aside.reset();
    if (m_coversControl) {
        // No room: while the pointer is over it the notice stands where it
        // covers the fewest controls, clear of its own place.
        ys << std::min(lowest, kBottomMargin);
        int fewest = INT_MAX;
        for (int y : ys) {
            for (int x : xs) {
                const QRect spot(x, y, width, height);
                if (spot.intersects(m_home))
                    continue;
                if (const int n = covered(spot); n < fewest) {
                    fewest = n;
                    m_aside = spot;
                }
            }
        }
    }
    followPointer();
}

void NoticeHost::followPointer()
{
    const bool aside = m_aside && m_pointer && m_home.contains(*m_pointer);
    const QRect spot = aside ? *m_aside : m_home;
    if (geometry() != spot)
        setGeometry(spot);
}

QList<QRect> NoticeHost::controlAreas() const
{
    QList<QRect> areas;
    for (QWidget* widget : m_host->findChildren<QWidget*>()) {
        if (widget == this || widget->isWindow() || !isControl(widget) || !widget->isVisibleTo(m_host))
            continue;
        // Only the part in sight: cut by every scroll area and frame above it.
        QRect area = widget->rect();
        for (QWidget* at = widget; at != m_host && !area.isEmpty(); at = at->parentWidget())
            area = area.translated(at->pos()) & at->parentWidget()->rect();
        if (!area.isEmpty())
            areas << area;
    }
    return areas;
}

int NoticeHost::noticeBottom(int noticeHeight) const
{
    int bottom = m_host->height();
    for (const QString& name : kKeptClear) {
        for (const QWidget* bar : m_host->findChildren<QWidget*>(name)) {
            if (!bar->isVisibleTo(m_host))
                continue;
            const QRect area(bar->mapTo(m_host.data(), QPoint(0, 0)), bar->size());
            if (area.intersects(m_host->rect()))
                bottom = std::min(bottom, area.top());
        }
    }
    // A window too low for both keeps the notice inside it.
    return std::max(bottom - kBottomMargin, std::min(m_host->height(), noticeHeight));
}

void NoticeHost::placeAgainLater()
{
    if (!m_showing)
        return;
    place();
    // Again once the pages below have been laid out.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_showing)
                place();
        },
        Qt::QueuedConnection);
}

bool NoticeHost::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && (watched == m_host || qobject_cast<Navigator*>(watched)))
        placeAgainLater();
    if (watched == m_watchedWindow && m_host) {
        if (event->type() == QEvent::MouseMove) {
            const QPoint inWindow = static_cast<QMouseEvent*>(event)->position().toPoint();
            m_pointer = m_host->isWindow() ? inWindow : m_host->mapFrom(m_host->window(), inWindow);
            if (m_showing)
                followPointer();
        } else if (event->type() == QEvent::Leave) {
            m_pointer.reset();
            if (m_showing)
                followPointer();
        }
    }
    return QLabel::eventFilter(watched, event);
}

} // namespace velmora
