#include "widgets/page_surface.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

#include "theme/theme_host.h"
#include "theme/theme_painting.h"

namespace velmora {

namespace {

constexpr quint32 kParchmentBorder = 0xFFE7D7BC;

QColor surfaceAt(qreal opacity)
{
    return withOpacity(appTheme().role(&MaterialScheme::surface), opacity);
}

// The rounded surface; its shadow is painted by the host around it.
class SurfaceFrame : public QWidget {
public:
    SurfaceFrame(qreal opacity, QWidget* parent) : QWidget(parent), m_opacity(opacity) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paintRoundedBox(p, rect(), 24, surfaceAt(m_opacity), withOpacity(argbColor(kParchmentBorder), 0.95), 1);
    }

private:
    qreal m_opacity;
};

// The page's scroll bar, sized by the style sheet but painted here: the
// style's own scroll bar painting frames a groove as tall as the page on
// every repaint, and a search that changes the page's height repaints it.
class PageScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect handle = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
        if (handle.isEmpty() || maximum() <= minimum())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(scrollHandleColor(appTheme()));
        p.drawRoundedRect(QRectF(handle), 3, 3);
    }
};

class SurfaceHost : public QWidget {
public:
    SurfaceHost(SurfaceFrame* frame, QWidget* parent) : QWidget(parent), m_frame(frame)
    {
        frame->installEventFilter(this);
    }

    // A scroll area never makes its page lower than this. Wrapped text is
    // as tall in the minimum as at its narrowest, so with such text the
    // height for the page's real width alone decides; the minimum would
    // scroll far past the last card.
    QSize minimumSizeHint() const override
    {
        const QSize minimum = QWidget::minimumSizeHint();
        return hasHeightForWidth() ? QSize(minimum.width(), 0) : minimum;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintShadow(p, m_frame->geometry(), 24, appTheme().shadows.surface);
    }

    // The shadow reaches past the frame, where Qt repaints nothing when the
    // frame moves or changes size: without this a shrinking page left its
    // old shadow standing below the new one.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_frame && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            const QRect now = m_frame->geometry();
            const AppShadow& shadow = appTheme().shadows.surface;
            update(shadowBounds(m_shadowOf, shadow) | shadowBounds(now, shadow));
            m_shadowOf = now;
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    SurfaceFrame* m_frame;
    // The frame's geometry the shadow was last asked to follow.
    QRect m_shadowOf;
};

} // namespace

AppSurface::AppSurface(QWidget* child, Options options, QWidget* parent) : QWidget(parent), m_options(options)
{
    setObjectName(QStringLiteral("appSurface"));
    auto* frame = new SurfaceFrame(options.opacity, nullptr);
    m_surface = frame;
    frame->setObjectName(QStringLiteral("appSurfaceFrame"));
    frame->setMaximumWidth(int(options.maxWidth));
    frame->setSizePolicy(QSizePolicy::Expanding, options.scrollable ? QSizePolicy::Minimum : QSizePolicy::Expanding);
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(options.insets);
    inner->setSpacing(0);
    if (child)
        inner->addWidget(child);

    auto* host = new SurfaceHost(frame, nullptr);
    const QMargins margin = options.margin.value_or(QMargins(16, safeAreaTopInset() + 25, 16, 16));
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(margin);
    row->setSpacing(0);
    row->addStretch(0);
    row->addWidget(frame, 1);
    row->addStretch(0);
    if (options.scrollable)
        row->setAlignment(frame, Qt::AlignTop);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (options.scrollable) {
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("appSurfaceScroll"));
        m_scroll->setWidgetResizable(true);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setVerticalScrollBar(new PageScrollBar(Qt::Vertical));
        m_scroll->viewport()->setAutoFillBackground(false);
        m_scroll->setWidget(host);
        host->setAutoFillBackground(false); // setWidget turned it on
        outer->addWidget(m_scroll);
    } else {
        outer->addWidget(host);
    }
}

// ---- PageBody -------------------------------------------------------------------

PageBody::PageBody(const QList<QWidget*>& children, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageBody"));
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_surface = new AppSurface(
        content, {.insets = QMargins(16, 16, 16, 16), .scrollable = true, .maxWidth = 1400, .opacity = 0.93}, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_surface);
    for (QWidget* child : children)
        addChild(child);
}

void PageBody::addChild(QWidget* child)
{
    m_column->addWidget(child);
    m_column->addSpacing(18);
}

} // namespace velmora
