/*
 * Builds the shared views of a page: eliding and icon labels, the scrolling surface, cards, the
 * app identity panel and small server icons. A page hands its widgets to PageBody, which stacks
 * them in a column inside an AppSurface; that one nests a frame in a host, and the host in a
 * scroll area when scrolling is asked for. Colours reach the screen by two paths: label styles are
 * set in followTheme callbacks through applyTextStyle, while backgrounds are worked out from the
 * theme at each paint. Most widgets are created without a parent and get one when a layout takes
 * them, so they have to be placed before they are made visible.
 */
#include "widgets/common_views.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"

#include "l10n/common_texts.h"
#include "l10n/shell_texts.h"
#include "models/date_time.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

constexpr quint32 kParchmentBorder = 0xFFE7D7BC;
constexpr quint32 kCommonViewsAmber = 0xFFC9862F;
constexpr quint32 kCommonViewsBrick = 0xFFA43722;

// Reads the current theme at each call; keeping the result in a member would freeze the colour
// across a theme change.
QColor surfaceAt(qreal opacity) { return withOpacity(appTheme().role(&MaterialScheme::surface), opacity); }
QColor muted() { return appTheme().role(&MaterialScheme::onSurfaceVariant); }

// Tries the paths in order from the executable's directory, not the working directory, and returns
// the first that exists. The last one steps to a sibling: from /app/tools it looks in
// /app/bin/data/assets. An empty result makes ProductLogo draw its icon instead.
QString productLogoPath()
{
    const QDir exe(QCoreApplication::applicationDirPath());
    for (const char* relative : {"data/assets/velmora.png", "assets/velmora.png", "../bin/data/assets/velmora.png"}) {
        const QString path = exe.filePath(QLatin1String(relative));
        if (QFile::exists(path))
            return path;
    }
    return {};
}

// A widget rather than layout spacing, because a widget can be hidden and then takes up no height.
QWidget* fixedGap(int height)
{
    auto* gap = new QWidget;
    gap->setFixedHeight(height);
    return gap;
}

} // namespace

// ---- ElidingLabel, MaterialIconView ------------------------------------------

ElidingLabel::ElidingLabel(const QString& text, QWidget* parent) : QLabel(parent)
{
    // Ignoring the width hint breaks a loop: the shown text depends on the width, so the width
    // must not depend on the shown text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

// Keeps the whole string apart from text(), which may hold the shortened form, and clears any
// tooltip set earlier.
void ElidingLabel::setFullText(const QString& text)
{
    m_full = text;
    setToolTip({});
    elide();
}

// A minimum width of 0 lets a layout squeeze the label as far as it needs; the height still comes
// from the font.
QSize ElidingLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidingLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidingLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // applyTextStyle changes the font after the text is set, and the same width then holds a
    // different number of letters.
    if (event->type() == QEvent::FontChange)
        elide();
}

void ElidingLabel::elide()
{
    // Always starts from the full string, so letters cut off at a narrow width come back when the
    // label widens.
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, width()));
    if (shown != text())
        setText(shown);
}

MaterialIconView::MaterialIconView(MaterialIcon icon, qreal size, const QColor& color, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_size(size), m_color(color)
{
    setFixedSize(sizeHint());
}

QSize MaterialIconView::sizeHint() const
{
    // Rounds up so that a fractional size is not cut off: 22.5 gives a 23 px square.
    const int side = int(std::ceil(m_size));
    return {side, side};
}

void MaterialIconView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintMaterialIcon(p, rect(), m_icon, m_size, m_color);
}

// Sets font and colour twice, on the label and in its style sheet, and can be called again at each
// theme change. It replaces any sheet the label had. The style's font has to be sized in pixels,
// since pixelSize() returns -1 for one sized in points and the sheet would get that value.
void applyTextStyle(QLabel* label, const AppTextStyle& style)
{
    label->setFont(style.font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, style.color);
    palette.setColor(QPalette::Text, style.color);
    label->setPalette(palette);
    // The application style sheet would otherwise win over the palette. The
    // font goes in as well: polishing a label that has a parent gives it the
    // parent's font unless its own sheet names one.
    const QFont font = style.font();
    label->setStyleSheet(QStringLiteral("color: rgba(%1, %2, %3, %4); font-family: \"%5\"; font-size: %6px; font-weight: %7;")
                             .arg(style.color.red())
                             .arg(style.color.green())
                             .arg(style.color.blue())
                             .arg(style.color.alpha())
                             .arg(font.family())
                             .arg(font.pixelSize())
                             .arg(int(font.weight())));
}

// ---- AppSurface ---------------------------------------------------------------

namespace {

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
        // Asks the style for the handle's place, so the painted handle matches the area that
        // reacts to the mouse.
        const QRect handle = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
        // With nothing to scroll the bar paints nothing at all.
        if (handle.isEmpty() || maximum() <= minimum())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(scrollHandleColor(appTheme()));
        p.drawRoundedRect(QRectF(handle), 3, 3);
    }
};

// Paints the frame's shadow because a widget cannot draw outside its own rectangle. The parent
// paints before its children, so the frame covers the middle of the shadow. The frame has to be a
// direct child, as its geometry is used in this widget's coordinates, and the radius of 24 has to
// match the one in SurfaceFrame.
class SurfaceHost : public QWidget {
public:
    SurfaceHost(SurfaceFrame* frame, QWidget* parent) : QWidget(parent), m_frame(frame) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintShadow(p, m_frame->geometry(), 24, appTheme().shadows.surface);
    }

private:
    SurfaceFrame* m_frame;
};

} // namespace

// Nests from the inside out: child, frame, host, then the optional scroll area. Frame and host
// start without a parent and are adopted by the layout or scroll area that takes them. m_scroll is
// assigned only when `scrollable` is set.
AppSurface::AppSurface(QWidget* child, Options options, QWidget* parent) : QWidget(parent), m_options(options)
{
    setObjectName(QStringLiteral("appSurface"));
    auto* frame = new SurfaceFrame(options.opacity, nullptr);
    m_surface = frame;
    frame->setObjectName(QStringLiteral("appSurfaceFrame"));
    frame->setMaximumWidth(int(options.maxWidth));
    // A scrolling surface is at least as tall as its content; a fixed one grows to fill the height
    // it is given.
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
    // The frame takes all the width until it reaches its maximum, then the two stretches share the
    // rest and centre it. With a maximum of 1400 and side margins of 16, a host 1632 px wide has
    // 1600 to give, leaving 100 on each side.
    row->addStretch(0);
    row->addWidget(frame, 1);
    row->addStretch(0);
    // Keeps a short page at its own height at the top instead of stretching it over the viewport.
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
        // The scroll area takes ownership of the new bar and deletes its default one.
        m_scroll->setVerticalScrollBar(new PageScrollBar(Qt::Vertical));
        // Viewport and host both stay unfilled, so whatever lies behind the page shows around the
        // surface.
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
    // `content` goes in while still empty; the column inside it is filled afterwards, and the
    // surface grows with it.
    m_surface = new AppSurface(content, {.insets = QMargins(16, 16, 16, 16), .scrollable = true, .maxWidth = 1400, .opacity = 0.93}, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_surface);
    for (QWidget* child : children)
        addChild(child);
}

// The gap follows each child, the last one too, so the page ends with 18 px plus the surface's
// inset of 16. Children added later go to the end of the column.
void PageBody::addChild(QWidget* child)
{
    m_column->addWidget(child);
    m_column->addSpacing(18);
}

// ---- SectionCard ----------------------------------------------------------------

SectionCard::SectionCard(const QString& title, QWidget* child, const std::optional<QString>& subtitle, QWidget* action,
                         QWidget* parent)
    : QWidget(parent), m_title(new QLabel(title)), m_subtitle(new QLabel), m_child(child)
{
    setObjectName(QStringLiteral("sectionCard"));
    m_title->setObjectName(QStringLiteral("sectionCardTitle"));
    m_title->setWordWrap(true);
    m_subtitle->setObjectName(QStringLiteral("sectionCardSubtitle"));
    m_subtitle->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    // 16 inside the card, plus room for its shadow at the bottom.
    layout->setContentsMargins(16, 16, 16, 18);
    layout->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    // The stretch gives the titles all the spare width, so the action keeps its own size at the
    // right edge.
    header->addLayout(titles, 1);
    if (action)
        header->addWidget(action, 0, Qt::AlignTop);
    layout->addLayout(header);
    if (child) {
        layout->addSpacing(16);
        layout->addWidget(child);
    }
    // Visibility is set only once the label has a parent through the header; shown without one, it
    // would appear as a separate window.
    setSubtitle(subtitle);
    followTheme(this, [this] { restyle(); });
}

void SectionCard::setTitle(const QString& title) { m_title->setText(title); }

// Tells a missing subtitle from an empty one: only the missing one hides the label and frees its
// space.
void SectionCard::setSubtitle(const std::optional<QString>& subtitle)
{
    m_subtitle->setText(subtitle.value_or(QString()));
    m_subtitle->setVisible(subtitle.has_value());
}

// Restyles the labels and then repaints, because the card's surface and shadow colours are read
// only in paintEvent.
void SectionCard::restyle()
{
    const AppTheme& t = appTheme();
    applyTextStyle(m_title, t.text.titleLarge.withWeight(700));
    applyTextStyle(m_subtitle, t.text.bodyMedium.withColor(muted()));
    update();
}


void SectionCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Leaves 1 px at each side and 2 px at the bottom unpainted by the card's body, where the
    // shadow can show.
    const QRectF body = QRectF(rect()).adjusted(1, 0, -1, -2);
    paintShadow(p, body, 15, elevationShadow(withOpacity(argbColor(appTheme().palette.shadow), 0.35), 1));
    paintRoundedBox(p, body, 15, surfaceAt(0.96), Qt::transparent, 0);
}

// ---- SummaryCard -----------------------------------------------------------------

namespace {

class SettingIconTile : public QWidget {
public:
    SettingIconTile(MaterialIcon icon, QSize size, qreal radius, const QColor& fill, qreal iconSize, const QColor& iconColor)
        : m_icon(icon), m_radius(radius), m_fill(fill), m_iconSize(iconSize), m_iconColor(iconColor)
    {
        setFixedSize(size);
    }
    // Optional colour sources, called at each paint. An unset one falls back to the colour given
    // to the constructor.
    std::function<QColor()> fillFn, iconColorFn;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paintRoundedBox(p, rect(), m_radius, fillFn ? fillFn() : m_fill, Qt::transparent, 0);
        paintMaterialIcon(p, rect(), m_icon, m_iconSize, iconColorFn ? iconColorFn() : m_iconColor);
    }

private:
    MaterialIcon m_icon;
    qreal m_radius;
    QColor m_fill;
    qreal m_iconSize;
    QColor m_iconColor;
};

} // namespace

SummaryCard::SummaryCard(const QString& label, const QString& value, MaterialIcon icon, const QString& caption,
                         QWidget* parent)
    : QWidget(parent), m_label(new ElidingLabel(label)), m_value(new ElidingLabel(value)), m_caption(new ElidingLabel(caption))
{
    setObjectName(QStringLiteral("summaryCard"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(14);
    row->addWidget(new SettingIconTile(icon, QSize(48, 48), 16, withOpacity(argbColor(kCommonViewsAmber), 0.18), 24,
                                       argbColor(kCommonViewsBrick)),
                   0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(m_label);
    column->addWidget(m_value);
    column->addWidget(m_caption);
    // The texts take all the width the icon leaves and are elided there, so the icon tile never
    // shrinks.
    row->addLayout(column, 1);
    followTheme(this, [this] {
        const AppTheme& t = appTheme();
        applyTextStyle(m_label, t.text.labelLarge.withColor(muted()));
        applyTextStyle(m_value, t.text.headlineSmall.withColor(argbColor(kInkBrown)).withWeight(700));
        applyTextStyle(m_caption, t.text.bodySmall.withColor(muted()));
        update();
    });
}

void SummaryCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF box = QRectF(rect()).adjusted(0, 0, 0, -2);
    // Here 0 stands for a palette without a shadow colour; black is used in its place.
    const QColor shadow = appTheme().palette.shadow ? argbColor(appTheme().palette.shadow) : QColor(Qt::black);
    // The shadow goes first, so the box painted over it leaves only its edge visible.
    paintShadow(p, box, 15, AppShadow{withOpacity(shadow, 0.5), QPointF(0, 1), 6, 0});
    paintRoundedBox(p, box, 15, surfaceAt(0.95), withOpacity(appTheme().primary, 0.5), 1);
}

// ---- EmptyState, LabelValueRow --------------------------------------------------

EmptyState::EmptyState(const QString& message, QWidget* action, QWidget* parent)
    : QWidget(parent), m_message(new QLabel(message))
{
    setObjectName(QStringLiteral("emptyState"));
    m_message->setObjectName(QStringLiteral("emptyStateMessage"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    column->addWidget(m_message);
    // Null leaves out both the action and the gap above it.
    if (action) {
        column->addSpacing(12);
        column->addWidget(action, 0, Qt::AlignLeft);
    }
    followTheme(this, [this] {
        applyTextStyle(m_message, appTheme().text.bodyLarge);
        update();
    });
}

void EmptyState::setMessage(const QString& message) { m_message->setText(message); }

void EmptyState::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintRoundedBox(p, rect(), 15, surfaceAt(0.82), appTheme().role(&MaterialScheme::outlineVariant), 1);
}

LabelValueRow::LabelValueRow(const QString& label, const QString& value, QWidget* parent)
    : QWidget(parent), m_label(new QLabel(label)), m_value(new QLabel(value))
{
    setObjectName(QStringLiteral("labelValueRow"));
    // The fixed label width makes the values of stacked rows begin in one column, 150 px from the
    // left.
    m_label->setFixedWidth(150);
    m_label->setWordWrap(true);
    m_value->setWordWrap(true);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(0);
    row->addWidget(m_label, 0, Qt::AlignTop);
    row->addWidget(m_value, 1, Qt::AlignTop);
    followTheme(this, [this] {
        applyTextStyle(m_label, appTheme().text.labelLarge.withColor(muted()));
        applyTextStyle(m_value, appTheme().text.bodyLarge);
    });
}

void LabelValueRow::setValue(const QString& value) { m_value->setText(value); }

// ---- AppIdentityPanel -------------------------------------------------------------

namespace {

// Shows the logo cropped to a rounded 76 px tile, or an icon when no file was found or the file
// could not be loaded; in both cases the pixmap stays null. The widget itself is 100 px wide and
// high, 76 plus 12 on every side for the shadow.
class ProductLogo : public QWidget {
public:
    ProductLogo()
    {
        setFixedSize(76 + 2 * kRoom, 76 + 2 * kRoom);
        const QString path = productLogoPath();
        if (!path.isEmpty())
            m_logo.load(path);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF tile(kRoom, kRoom, 76, 76);
        paintShadow(p, tile, 22, AppShadow{withOpacity(argbColor(kButtonShadowBrown), 0.24), QPointF(0, 10), 14, -8});
        QPainterPath clip;
        clip.addRoundedRect(tile, 22, 22);
        // Set after the shadow, which would otherwise be cut off at the tile's edge. Both the icon
        // and the logo below are rounded by it.
        p.setClipPath(clip);
        if (m_logo.isNull()) {
            p.fillRect(tile, withOpacity(argbColor(kCommonViewsAmber), 0.18));
            paintMaterialIcon(p, tile, MaterialIcon::sportsScore, 38, argbColor(kInkBrown));
            return;
        }
        // Scaled to cover the tile.
        const QSizeF scaled = QSizeF(m_logo.size()).scaled(tile.size(), Qt::KeepAspectRatioByExpanding);
        p.drawPixmap(QRectF(tile.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), m_logo,
                     QRectF(m_logo.rect()));
    }

private:
    static constexpr int kRoom = 12; // for the shadow
    QPixmap m_logo;
};

} // namespace

AppIdentityPanel::AppIdentityPanel(const AppLocalizations& texts, const std::optional<QString>& versionLabel,
                                   QWidget* updateAction, WallClock clock, QWidget* parent)
    : QWidget(parent), m_texts(texts), m_clock(std::move(clock)), m_version(new QLabel), m_notice(new QLabel)
{
    setObjectName(QStringLiteral("appIdentityPanel"));
    auto* column = new QVBoxLayout(this);
    // The logo widget already has 12 px of empty room at its top, so a margin of 4 puts the tile
    // 16 px below the panel's edge. The spacing of 2 under it gives 14 px before the name in the
    // same way.
    column->setContentsMargins(16, 16 - 12, 16, 16);
    column->setSpacing(0);
    column->addWidget(new ProductLogo, 0, Qt::AlignHCenter);
    column->addSpacing(14 - 12);
    auto* name = new QLabel(texts.table<CommonTexts>().appTitle());
    name->setObjectName(QStringLiteral("appIdentityName"));
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(name);
    column->addSpacing(6);
    // Adds to the 6 px above it: the version starts 16 px below the name, and a hidden version
    // takes these 10 px away with it.
    m_versionGap = fixedGap(10);
    column->addWidget(m_versionGap);
    m_version->setObjectName(QStringLiteral("appIdentityVersion"));
    m_version->setAlignment(Qt::AlignCenter);
    column->addWidget(m_version);
    if (updateAction) {
        column->addSpacing(6);
        column->addWidget(updateAction, 0, Qt::AlignHCenter);
    }
    column->addSpacing(8);
    m_notice->setObjectName(QStringLiteral("appIdentityNotice"));
    m_notice->setAlignment(Qt::AlignCenter);
    column->addWidget(m_notice);
    // Comes after both the label and its gap are in the layout, since it shows or hides the two
    // together.
    setVersionLabel(versionLabel);
    refreshNotice();
    followTheme(this, [this, name] {
        const AppTheme& t = appTheme();
        applyTextStyle(name, t.text.titleLarge.withWeight(800).withColor(argbColor(kInkBrown)));
        applyTextStyle(m_version, t.text.bodySmall.withWeight(600).withColor(argbColor(kInkBrown)));
        applyTextStyle(m_notice, t.text.bodySmall.withColor(argbColor(kInkBrown)));
        update();
    });
}

// Missing, empty and blank labels all hide the line; any other is shown as given, without
// trimming.
void AppIdentityPanel::setVersionLabel(const std::optional<QString>& versionLabel)
{
    const bool shown = versionLabel && !versionLabel->trimmed().isEmpty();
    m_version->setText(shown ? *versionLabel : QString());
    m_version->setVisible(shown);
    m_versionGap->setVisible(shown);
}

QString AppIdentityPanel::noticeFor(int year) const
{
    return m_texts.table<ShellTexts>().makerNotice(year);
}

// Takes the year from the clock passed to the constructor, so the notice can be driven by a clock
// other than the system's.
void AppIdentityPanel::refreshNotice() { m_notice->setText(noticeFor(m_clock.now().year())); }

void AppIdentityPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A panel kept over the turn of the year gets the new year the next time it is shown; nothing
    // updates it while it stays on screen.
    refreshNotice();
}

void AppIdentityPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintRoundedBox(p, rect(), 15, surfaceAt(0.88), argbColor(kParchmentBorder), 1);
}

// ---- OutcomeChip, SettingTile ------------------------------------------------------

AppButton* makeOutcomeChip(const QString& label, std::function<void()> onPressed, QWidget* parent)
{
    auto* chip = new AppButton(label, AppButton::Kind::tonal, parent);
    chip->setObjectName(QStringLiteral("outcomeChip"));
    chip->setCornerRadius(15);
    chip->setBorderless(true);
    chip->setContentSize(QSize(70, 55));
    chip->setLabelFont(20, 700);
    QObject::connect(chip, &QAbstractButton::clicked, chip, [onPressed = std::move(onPressed)] {
        if (onPressed)
            onPressed();
    });
    return chip;
}

SettingTile::SettingTile(const QString& title, MaterialIcon icon, const std::optional<QString>& subtitle,
                         std::function<void()> onTap, QWidget* parent)
    : ListRow(Kind::setting, parent)
{
    // Size and radius are fixed, but the colours are left empty, as the two functions below supply
    // them at every paint.
    auto* tile = new SettingIconTile(icon, QSize(40, 40), 15, {}, 22, {});
    tile->fillFn = [] { return withOpacity(appTheme().role(&MaterialScheme::primaryContainer), 0.45); };
    tile->iconColorFn = [] { return appTheme().primary; };
    setLeading(tile);
    setTexts(title, subtitle.value_or(QString()));
    // Keyed on the presence of a subtitle, so an empty string still counts as one.
    setSubtitleShown(subtitle.has_value());
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

// ---- Server icons ------------------------------------------------------------------

BadgedServer::BadgedServer(const QColor& color, MaterialIcon badgeIcon, QWidget* parent)
    : QWidget(parent), m_color(color), m_badge(badgeIcon)
{
    setFixedSize(28, 28);
}

void BadgedServer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintMaterialIcon(p, QRectF(0, 0, 22, 22), MaterialIcon::dns, 22, m_color);
    // The badge covers 13 to 28 in both directions and overlaps the 22 px server icon by 9 px. The
    // white disc hides the icon there, so it has to be painted between the two icons; the 13 px
    // badge icon leaves a 1 px white rim.
    const QRectF badge(28 - 15, 28 - 15, 15, 15);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(badge);
    paintMaterialIcon(p, badge, m_badge, 13, m_color);
}

StruckServer::StruckServer(const QColor& color, QWidget* parent) : QWidget(parent), m_color(color)
{
    setFixedSize(24, 24);
}

void StruckServer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintMaterialIcon(p, rect(), MaterialIcon::dns, 24, m_color);
    // Drawn after the icon so that the line crosses over it, in the same colour.
    paintSlash(p, size(), m_color);
}

SlashGeometry slashGeometry(const QSizeF& size)
{
    const qreal w = size.width(), h = size.height();
    const qreal inset = 0.08 * w;
    return {QLineF(inset, inset, w - inset, h - inset), std::max<qreal>(2.0, w / 12.0)};
}

// Draws from the painter's origin, so a caller that wants the slash elsewhere has to translate
// first. Saving and restoring keeps the pen and the render hint from leaking into later drawing.
void paintSlash(QPainter& painter, const QSizeF& size, const QColor& color)
{
    const SlashGeometry g = slashGeometry(size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, g.width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(g.line);
    painter.restore();
}

} // namespace velmora
