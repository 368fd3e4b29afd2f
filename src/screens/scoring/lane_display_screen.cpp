/*
 * Shows one lane's board scaled to fill a big display, with a dark backdrop behind it and an exit
 * button on top. Each refresh runs build(), which picks a local or a remote view, and then
 * apply(), which pushes that view into widgets made once in the constructor. The board and the
 * remote card share one stage widget, embedded in a graphics scene so that a single view transform
 * scales them. Geometry is kept apart from content: place() runs on a resize, or from apply() when
 * the size differs from the one last placed. Both store it in m_placedSize, so an ordinary score
 * change leaves the layout alone.
 */
#include "screens/scoring/lane_display_screen.h"

#include <QAbstractButton>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QRadialGradient>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "l10n/lane_display_texts.h"
#include "screens/shell/app_routes.h"
#include "screens/shell/app_scope.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "theme/theme_painting.h"
#include "widgets/app_buttons.h"
#include "widgets/navigator.h"
#include "widgets/page_surface.h"
#include "widgets/score_sheet/score_sheet_cells.h"
#include "widgets/text_views.h"

namespace velmora {

namespace {

// Used twice: as the last stop of the backdrop gradient and as the screen's own fill, so the two
// meet in the same colour.
const QColor kPage(0x09, 0x07, 0x05);
const QColor kLightText(0xF6, 0xEF, 0xE4);
const QColor kCardFill(0xFF, 0xFB, 0xF4);
const QColor kCardBorder(0xD9, 0xC3, 0xA0);

// Decoration behind everything: a dark gradient, two pale side rails and
// two faint coloured glows reaching in from outside the page.
class TvBackdrop : public QWidget {
public:
    explicit TvBackdrop(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("tvBackdrop"));
        // It covers the whole page, so without this it would be the target of every click that
        // lands on it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // The gradients and glows cost more than a blit: painted once per size.
    void paintEvent(QPaintEvent* event) override
    {
        const qreal dpr = devicePixelRatioF();
        // Compared in device pixels, so a new size or a new screen density repaints the cache. The
        // first paint passes too, because a null image has size 0 x 0.
        if (m_cache.size() != size() * dpr) {
            m_cache = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
            // Set before the painter opens, so that paintBackdrop() can work in widget coordinates
            // whatever the density.
            m_cache.setDevicePixelRatio(dpr);
            m_cache.fill(Qt::transparent);
            QPainter p(&m_cache);
            paintBackdrop(p);
        }
        QPainter p(this);
        // The target is in widget units but the source is in image pixels. At a ratio of 2, a
        // dirty rect at (10, 20) of 100 x 50 copies from (20, 40), 200 x 100.
        p.drawImage(event->rect(), m_cache, QRectF(QRectF(event->rect()).topLeft() * dpr, event->rect().size() * dpr));
    }

private:
    QImage m_cache;

    void paintBackdrop(QPainter& p)
    {
        p.setRenderHint(QPainter::Antialiasing);
        const qreal w = width();
        const qreal h = height();
        QLinearGradient fill(0, 0, 0, h);
        fill.setColorAt(0, QColor(0x24, 0x1A, 0x11));
        fill.setColorAt(0.5, QColor(0x12, 0x0D, 0x09));
        fill.setColorAt(1, kPage);
        p.fillRect(rect(), fill);

        const QColor rail = withOpacity(QColor(0xE9, 0xD6, 0xB8), 0.16);
        const QColor clear = withOpacity(rail, 0);
        QLinearGradient left(0, 0, 28, 0);
        left.setColorAt(0, rail);
        left.setColorAt(1, clear);
        p.fillRect(QRectF(0, 0, 28, h), left);
        // Runs from the right edge inwards, mirroring the left rail: strongest at the edge, clear
        // 28 units in.
        QLinearGradient right(w, 0, w - 28, 0);
        right.setColorAt(0, rail);
        right.setColorAt(1, clear);
        p.fillRect(QRectF(w - 28, 0, 28, h), right);

        // The box ends 80 beyond the right edge and starts 120 above the top. On a page 1920 wide
        // it spans x 1580 to 2000, so the centre sits at (1790, 90) and only part of the circle
        // shows.
        glow(p, QRectF(w + 80 - 420, -120, 420, 420), withOpacity(QColor(0xC9, 0x86, 0x2F), 0.12));
        // The same at the bottom left: on a page 1080 high the box spans y 740 to 1260, centred at
        // (140, 1000).
        glow(p, QRectF(-120, h + 180 - 520, 520, 520), withOpacity(QColor(0xA4, 0x37, 0x22), 0.08));
    }

    static void glow(QPainter& p, const QRectF& box, const QColor& colour)
    {
        // The radius is half the box width, so the colour reaches zero just at the ellipse's rim
        // and leaves no visible edge. This relies on a square box.
        QRadialGradient radial(box.center(), box.width() / 2);
        radial.setColorAt(0, colour);
        radial.setColorAt(1, withOpacity(colour, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(radial);
        p.drawEllipse(box);
    }
};

// The card of the remote route: this system has no display publisher.
class RemoteSubscriberUnavailable : public QWidget {
public:
    // Hands its message label back through `message`, since the wording needs the lane number,
    // which apply() only has later.
    RemoteSubscriberUnavailable(const LaneDisplayTexts& texts, QLabel** message)
    {
        setObjectName(QStringLiteral("remoteSubscriberUnavailable"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(32, 32, 32, 32);
        column->setSpacing(16);
        column->addStretch(1);
        auto* icon = new MaterialIconView(MaterialIcon::cloudOff, 54, withOpacity(scoresheet::ink(), 0.75));
        column->addWidget(icon, 0, Qt::AlignHCenter);
        auto* title = new QLabel(texts.remoteNotConfiguredTitle());
        title->setObjectName(QStringLiteral("remoteSubscriberTitle"));
        title->setAlignment(Qt::AlignCenter);
        applyTextStyle(title, appTheme().text.headlineSmall.withSize(34).withWeight(800).withColor(scoresheet::ink()));
        column->addWidget(title);
        *message = new QLabel;
        (*message)->setObjectName(QStringLiteral("remoteSubscriberMessage"));
        (*message)->setAlignment(Qt::AlignCenter);
        (*message)->setWordWrap(true);
        applyTextStyle(*message,
                       appTheme().text.bodyLarge.withSize(22).withColor(withOpacity(scoresheet::ink(), 0.78)));
        column->addWidget(*message);
        column->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kCardBorder, 1));
        p.setBrush(kCardFill);
        // A stroke is centred on its path, so the half-unit inset keeps the 1-wide border inside
        // the widget instead of clipping it.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 28, 28);
    }
};

} // namespace

// The base class is initialised first, so clubKey is tested there before it is moved into
// remoteClubKey.
LaneDisplayScreen::LaneDisplayScreen(const ViewContext& context, QString laneId_, std::optional<QString> clubKey,
                                     QWidget* parent)
    // The remote route reads no store.
    : ViewScreen(context, parent, clubKey ? StoreUse::readOnce : StoreUse::follow), laneId(std::move(laneId_)),
      remoteClubKey(std::move(clubKey))
{
    setObjectName(QStringLiteral("laneDisplayScreen"));
    // Created before its siblings, which therefore stack above it.
    m_backdrop = new TvBackdrop(this);

    // The stage is laid out at its fixed size and drawn scaled, text and
    // all, through a graphics view.
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("laneDisplayStage"));
    m_content->setAttribute(Qt::WA_TranslucentBackground);
    m_content->setFixedSize(int(LaneDisplayStage::width), int(LaneDisplayStage::height));
    m_contentStack = new QStackedLayout(m_content);
    m_contentStack->setContentsMargins(0, 0, 0, 0);
    m_board = new LaneDisplayBoard(context.l10n());
    m_board->finalBoard()->setBounded(true);
    m_contentStack->addWidget(m_board);
    m_remote = new RemoteSubscriberUnavailable(texts(), &m_remoteMessage);
    m_contentStack->addWidget(m_remote);

    auto* scene = new QGraphicsScene(this);
    scene->setSceneRect(0, 0, LaneDisplayStage::width, LaneDisplayStage::height);
    // A scene only embeds a widget without a parent, which is why m_content was made with none.
    // The proxy owns it from here on.
    QGraphicsProxyWidget* proxy = scene->addWidget(m_content);
    proxy->setPos(0, 0);
    // No cached copy of the scaled stage: refreshing it re-rendered far more
    // than a ball changes. A change repaints only the region that asked for
    // it, drawn scaled straight from the widgets.
    proxy->setCacheMode(QGraphicsItem::NoCache);
    m_stageView = new QGraphicsView(scene, this);
    m_stageView->setObjectName(QStringLiteral("laneDisplayStageView"));
    m_stageView->setFrameShape(QFrame::NoFrame);
    m_stageView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stageView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Pins the scene to the corner. By default a scene smaller than the viewport is centred, which
    // would shift the stage whenever the view's rounded rect is a little larger.
    m_stageView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_stageView->setBackgroundBrush(Qt::NoBrush);
    m_stageView->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    m_stageView->viewport()->setAutoFillBackground(false);
    m_stageView->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The stage is for looking at only: mouse and key events don't reach the embedded widgets.
    m_stageView->setInteractive(false);
    m_stageView->setFocusPolicy(Qt::NoFocus);

    m_exit = new AppButton(texts().exit(), AppButton::Kind::tonal, this);
    m_exit->setObjectName(QStringLiteral("laneDisplayExit"));
    m_exit->setLeadingIcon(MaterialIcon::close);
    connect(m_exit, &QAbstractButton::clicked, this, &LaneDisplayScreen::exitDisplay);

    m_invalid = new QLabel(texts().invalidRoute(), this);
    m_invalid->setObjectName(QStringLiteral("laneDisplayInvalid"));
    m_invalid->setAlignment(Qt::AlignCenter);
    applyTextStyle(m_invalid, appTheme().text.bodyLarge.withSize(24).withWeight(700).withColor(kLightText));
}

// The club key alone decides the route; the remote branch must stay free of store reads, as the
// constructor asked for no following of the store.
LaneDisplayView LaneDisplayScreen::build()
{
    return remoteClubKey ? LaneDisplayView::remote(laneId, std::nullopt)
                         : LaneDisplayView::local(AppScope::read(context()), laneId);
}

// Visibility comes first because place() reads whether the exit button is hidden. With an invalid
// route the stage keeps its former content, unseen.
void LaneDisplayScreen::apply(const LaneDisplayView*, const LaneDisplayView& view)
{
    const bool invalid = view.content == LaneDisplayView::Content::invalidRoute;
    m_invalid->setVisible(invalid);
    m_backdrop->setVisible(!invalid);
    m_stageView->setVisible(!invalid);
    m_exit->setVisible(!invalid);
    if (view.content == LaneDisplayView::Content::board) {
        m_board->setInputs(view.board);
        m_contentStack->setCurrentWidget(m_board);
    } else if (view.content == LaneDisplayView::Content::remoteUnavailable) {
        m_remoteMessage->setText(texts().remoteNotConfiguredMessage(view.laneNumber));
        m_contentStack->setCurrentWidget(m_remote);
    }
    // A ball changes the board only: placing the stage again would redraw
    // all of it.
    if (m_placedSize != size())
        place();
}

void LaneDisplayScreen::place()
{
    m_placedSize = size();
    // The button is measured before the stage, because the fit takes its rectangle into account.
    // With a page 1920 wide, a 120 x 40 hint and no top inset, it lands at (1788, 12).
    const QSize exit = m_exit->sizeHint();
    const QRect exitRect(width() - 12 - exit.width(), AppSurface::safeAreaTopInset() + 12, exit.width(), exit.height());
    // isHidden() reflects what apply() asked for. isVisible() would still be false while the
    // window itself is not shown.
    m_stage = LaneDisplayStage::fit(size(), m_exit->isHidden() ? QRectF() : QRectF(exitRect));
    m_backdrop->setGeometry(rect());
    m_invalid->setGeometry(rect());
    // Rounds outwards so no edge is cut: x from 10.4 to 110.6 becomes 10 to 111.
    const QRect shown = m_stage.rect.toAlignedRect();
    m_stageView->setGeometry(shown);
    m_stageView->setTransform(QTransform::fromScale(m_stage.scale, m_stage.scale));
    // The stage's cached pixels live in the shared pixmap cache: make room
    // for them (a 4K stage is about 30 MB), or every paint starts afresh.
    const qreal dpr = devicePixelRatioF();
    const int stageKb = int(shown.width() * dpr * shown.height() * dpr * 4 / 1024) + 1;
    if (QPixmapCache::cacheLimit() < 2 * stageKb)
        QPixmapCache::setCacheLimit(2 * stageKb);
    // The stage's logical size can change with the fit, so the widget, its proxy and the scene
    // have to follow together.
    const QSize stageSize = m_stage.size.toSize();
    if (m_content->size() != stageSize) {
        m_content->setFixedSize(stageSize);
        // The proxy keeps the limits of the size it was made with.
        if (QGraphicsProxyWidget* proxy = m_content->graphicsProxyWidget()) {
            proxy->setMinimumSize(QSizeF(stageSize));
            proxy->setMaximumSize(QSizeF(stageSize));
            proxy->resize(QSizeF(stageSize));
        }
        m_stageView->scene()->setSceneRect(QRectF(QPointF(0, 0), m_stage.size));
    }
    m_stageView->setSceneRect(QRectF(QPointF(0, 0), m_stage.size));
    // Rows stretch only when the fitted stage is taller than the design height; at that height or
    // below they keep their own.
    m_board->setRowsFillHeight(m_stage.size.height() > LaneDisplayStage::height);
    m_exit->setGeometry(exitRect);
    m_exit->raise();
}

void LaneDisplayScreen::resizeEvent(QResizeEvent* event)
{
    ViewScreen::resizeEvent(event);
    place();
}

// With an invalid route the backdrop is hidden, and this fill is what lies behind the message.
void LaneDisplayScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), kPage);
}

void LaneDisplayScreen::exitDisplay()
{
    Navigator* navigator = context().navigator;
    if (!navigator)
        return;
    if (navigator->canPop()) {
        const QList<QWidget*> pages = navigator->pages();
        // The screen may be nested inside the page the navigator knows, so climb the parents until
        // one is a listed page and pop that one. If none matches, or nothing can be popped, the
        // home route replaces everything.
        for (QWidget* w = this; w; w = w->parentWidget())
            if (pages.contains(w)) {
                navigator->popPage(w);
                return;
            }
    }
    navigator->replaceAllNamed(AppRoutes::home);
}

} // namespace velmora
