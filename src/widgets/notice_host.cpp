#include "widgets/notice_host.h"

#include <QEvent>

namespace velmora {

namespace {
constexpr int kBottomMargin = 24;
constexpr int kMaxWidth = 560;
// The page chrome at the foot of a page: the bottom navigation, whose tabs
// stay in sight, and the strip above it, which the notice clears as it
// clears the window's edge.
const QString kKeptClear[] = {QStringLiteral("appNavigationBar"), QStringLiteral("appPoweredByFooter")};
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
    hide();
    clear();
    if (!m_queue.isEmpty())
        showNext();
}

void NoticeHost::showNext()
{
    m_showing = true;
    setText(m_queue.takeFirst());
    place();
    show();
    m_timer.start(m_duration);
    emit noticeShown(text());
}

void NoticeHost::place()
{
    if (!m_host)
        return;
    const int width = std::min(kMaxWidth, m_host->width() - 2 * kBottomMargin);
    const int height = heightForWidth(width);
    setGeometry((m_host->width() - width) / 2, noticeBottom(height) - height, width, height);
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

bool NoticeHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Resize && m_showing) {
        place();
        // Again once the pages below have been laid out for the new size.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_showing)
                    place();
            },
            Qt::QueuedConnection);
    }
    return QLabel::eventFilter(watched, event);
}

} // namespace velmora
