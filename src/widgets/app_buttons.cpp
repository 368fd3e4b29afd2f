/*
 * Draws the app's buttons, chips and switch with QPainter from the theme in force. A button reads
 * its enabled, pressed and hover state when it paints, resolves it to a style of colours, padding
 * and radius, and hands that to a shared routine for shadow, body and border. Size hints and
 * painting use the same style and fonts, and the buttons keep a margin around the body for the
 * shadow, so changes to one side must be matched on the other. Chips and the switch take their
 * colours straight from the theme.
 */
#include "widgets/app_buttons.h"

#include <QPainter>
#include <QPainterPath>

#include "theme/theme_host.h"
#include "widgets/busy_spinner.h"

namespace velmora {

ButtonStates buttonStatesOf(const QAbstractButton* button)
{
    // The flags are independent: a disabled button under the mouse reports both. Which one wins is
    // left to the style that resolves them.
    return {.disabled = !button->isEnabled(),
            .pressed = button->isDown(),
            .hovered = button->underMouse() || button->testAttribute(Qt::WA_UnderMouse)};
}

namespace {

void paintButtonBody(QPainter& p, const QRectF& body, const ResolvedButtonStyle& s, bool borderless)
{
    p.setRenderHint(QPainter::Antialiasing);
    // Limited to half the shorter side, so a radius of 20 on a body 30 px high becomes 15 and the
    // ends are half circles.
    const qreal radius = std::min({s.radius, body.height() / 2, body.width() / 2});
    paintShadow(p, body, radius, elevationShadow(s.shadowColor, s.elevation));
    QPainterPath shape;
    shape.addRoundedRect(body, radius, radius);
    p.fillPath(shape, s.background);
    // The hover or press tint lies over the background in the same shape, and the border is drawn
    // after it so that it is not tinted.
    if (s.overlay)
        p.fillPath(shape, *s.overlay);
    if (!borderless && s.borderWidth > 0 && s.borderColor.alpha() > 0) {
        // A pen paints half its width on either side of the line. Moving a 2 px border in by 1,
        // with the radius 1 smaller, keeps its outer edge on the body's edge.
        const qreal half = s.borderWidth / 2;
        p.setPen(QPen(s.borderColor, s.borderWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(body.adjusted(half, half, -half, -half), radius - half, radius - half);
    }
}

// The two flat kinds the theme has no style of its own for: they take the
// scheme's roles, with the overlay of the other kinds on hover and press.
ResolvedButtonStyle flatStyle(const AppTheme& t, AppButton::Kind kind, ButtonStates states)
{
    const bool tonal = kind == AppButton::Kind::tonal;
    ResolvedButtonStyle r;
    r.padding = tonal ? QMargins(24, 12, 24, 12) : QMargins(12, 10, 12, 10);
    r.minimumSize = QSize(tonal ? 64 : 48, 40);
    r.radius = tonal ? t.filledButton.radius : 20;
    r.borderWidth = 0;
    r.shadowColor = Qt::transparent;
    r.elevation = 0;
    r.background = tonal ? t.role(&MaterialScheme::secondaryContainer) : QColor(Qt::transparent);
    r.foreground = tonal ? t.role(&MaterialScheme::onSecondaryContainer) : t.role(&MaterialScheme::primary);
    // Disabled comes before pressed and pressed before hovered, so one look applies at a time. The
    // overlays take the foreground colour chosen above; a disabled button gets none.
    if (states.disabled) {
        const QColor onSurface = t.role(&MaterialScheme::onSurface);
        r.foreground = withOpacity(onSurface, 0.38);
        r.background = tonal ? withOpacity(onSurface, 0.12) : QColor(Qt::transparent);
    } else if (states.pressed) {
        r.overlay = withOpacity(r.foreground, 0.12);
    } else if (states.hovered) {
        r.overlay = withOpacity(r.foreground, 0.08);
    }
    return r;
}

// Icon and spinner share this box, and sizeHint() and paintEvent() both count 18 + 8 = 26 px for
// it ahead of the label.
constexpr int kIconSize = 18;
constexpr int kIconGap = 8;

} // namespace

AppButton::AppButton(const QString& text, Kind kind, QWidget* parent) : QPushButton(text, parent), m_kind(kind)
{
    // Makes Qt repaint the button when the mouse enters or leaves.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Painted here, not by the style sheet.
    setStyleSheet(QStringLiteral(
        "QPushButton { background: transparent; border: none; padding: 0px; min-width: 0px; min-height: 0px; }"));
}

void AppButton::setLeadingIcon(std::optional<MaterialIcon> icon)
{
    // An empty value takes the icon away, and the size hint changes with it.
    m_icon = icon;
    updateGeometry();
    update();
}

void AppButton::setBusy(bool busy)
{
    if (busy == isBusy())
        return;
    // The spinner is created the first time the button turns busy and is then kept, shown or
    // hidden. Being busy does not disable the button. It widens the hint only if there is no icon,
    // because the spinner takes the icon's place.
    if (!m_spinner) {
        m_spinner = new BusySpinner(kIconSize, 2, this);
        m_spinner->hide();
    }
    m_spinner->setVisible(busy);
    updateGeometry();
    update();
}

bool AppButton::isBusy() const
{
    // Asks isHidden() and not isVisible(), which is false as long as the button's window is not
    // shown. A button made busy before that must already count as busy.
    return m_spinner && !m_spinner->isHidden();
}

void AppButton::setLabelFont(qreal pixelSize, int weight)
{
    m_labelFont = {pixelSize, weight};
    updateGeometry();
    update();
}

QFont AppButton::labelFont() const
{
    AppTextStyle style = appTheme().text.labelLarge;
    if (m_labelFont)
        style = style.withSize(m_labelFont->first).withWeight(m_labelFont->second);
    return style.font();
}

// Worked out anew on each call, so it follows the theme and the button's state without a stored
// copy. A corner radius set on the button replaces the one of the style, whichever branch supplied
// it.
ResolvedButtonStyle AppButton::resolvedStyle() const
{
    const AppTheme& t = appTheme();
    if (m_kind == Kind::tonal || m_kind == Kind::text) {
        ResolvedButtonStyle r = flatStyle(t, m_kind, buttonStatesOf(this));
        if (m_radius)
            r.radius = *m_radius;
        return r;
    }
    const AppButtonStyle& style = m_kind == Kind::filled     ? t.filledButton
                                  : m_kind == Kind::outlined ? t.outlinedButton
                                                             : t.elevatedButton;
    ResolvedButtonStyle r = style.resolve(buttonStatesOf(this));
    if (m_radius)
        r.radius = *m_radius;
    return r;
}

QSize AppButton::sizeHint() const
{
    const ResolvedButtonStyle s = resolvedStyle();
    QSize body;
    // A fixed content size replaces the measured label; the padding is still added.
    if (m_contentSize) {
        body = *m_contentSize + QSize(s.padding.left() + s.padding.right(), s.padding.top() + s.padding.bottom());
    } else {
        const QFontMetrics metrics(labelFont());
        const bool leading = m_icon || isBusy();
        int width = metrics.horizontalAdvance(text()) + (leading ? kIconSize + kIconGap : 0);
        body = QSize(width + s.padding.left() + s.padding.right(),
                     metrics.height() + s.padding.top() + s.padding.bottom());
    }
    // The minimum applies to the visible body, so the shadow's margin is added after it.
    body = body.expandedTo(s.minimumSize);
    return body.grownBy(kShadowRoom);
}

void AppButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const ResolvedButtonStyle s = resolvedStyle();
    // Takes off the margin that sizeHint() added, which leaves the visible body.
    const QRectF body = QRectF(rect()).marginsRemoved(QMarginsF(kShadowRoom));
    paintButtonBody(p, body, s, m_borderless);
    const QRectF content = body.marginsRemoved(QMarginsF(s.padding));
    p.setFont(labelFont());
    p.setPen(s.foreground);
    if (m_icon || isBusy()) {
        const QFontMetricsF metrics(p.font());
        const qreal total = kIconSize + kIconGap + metrics.horizontalAdvance(text());
        // Icon and label are centred as one group but start no further left than half the padding.
        // In a body of 100 with padding 24, a group of 136 would start at -18; it starts at 12 and
        // the label is shortened.
        const qreal left = std::max(body.left() + s.padding.left() / 2.0, body.center().x() - total / 2);
        const QRectF iconBox(left, body.center().y() - kIconSize / 2.0, kIconSize, kIconSize);
        // The spinner is a child widget and draws itself. Painting only gives it the colour and
        // the place, both known here, and moves it just when the place has changed.
        if (isBusy()) {
            m_spinner->setColor(s.foreground);
            const QPoint at = iconBox.topLeft().toPoint();
            if (m_spinner->pos() != at)
                m_spinner->move(at);
        } else {
            paintMaterialIcon(p, iconBox, *m_icon, kIconSize, s.foreground);
        }
        // The painter has been through the icon's drawing code, so the label's pen is set again.
        p.setPen(s.foreground);
        const QRectF label(left + kIconSize + kIconGap, body.top(), body.right() - left - kIconSize - kIconGap,
                           body.height());
        p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(p.font()).elidedText(text(), Qt::ElideRight, int(label.width())));
    } else {
        // A long label may run into the padding up to 8 px from the edges. A body of 118 with 24
        // px padding has 70 px of content, but the label gets 102 before it is shortened.
        const QString shown = QFontMetrics(p.font()).elidedText(text(), Qt::ElideRight,
                                                                int(std::max(content.width(), body.width() - 16)));
        p.drawText(body, Qt::AlignCenter, shown);
    }
}

void AppButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    // The hover state is read while painting, so a change of it needs a repaint.
    update();
}

void AppButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    update();
}

AppIconButton::AppIconButton(MaterialIcon icon, const QString& tooltip, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tooltip);
    // The button shows no text, so the tooltip also serves as its name for screen readers.
    setAccessibleName(tooltip);
}

void AppIconButton::setIcon(MaterialIcon icon, bool outlined)
{
    m_icon = icon;
    m_outlined = outlined;
    // The size hint is the same for each icon, so a repaint is enough.
    update();
}

ResolvedButtonStyle AppIconButton::resolvedStyle() const
{
    return appTheme().iconButton.resolve(buttonStatesOf(this));
}

QSize AppIconButton::sizeHint() const
{
    return QSize(40, 40).grownBy(AppButton::kShadowRoom);
}

void AppIconButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const ResolvedButtonStyle s = resolvedStyle();
    const QRectF body = QRectF(rect()).marginsRemoved(QMarginsF(AppButton::kShadowRoom));
    paintButtonBody(p, body, s, false);
    paintMaterialIcon(p, body, m_icon, 24, s.foreground, m_outlined);
}

void AppIconButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    update();
}

void AppIconButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

AppChip::AppChip(const QString& label, QWidget* parent) : QAbstractButton(parent)
{
    setText(label);
    // QAbstractButton then flips the checked state on each click.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
}

QSize AppChip::sizeHint() const
{
    // Must stay the font paintChip() draws with, or the label would not match its 16 px of room on
    // each side.
    const QFontMetrics metrics(appTheme().text.labelLarge.withWeight(appTheme().chip.labelWeight).font());
    return {metrics.horizontalAdvance(text()) + 32, 32};
}

// Leaves its pen, brush, font and antialiasing set on the painter, so a caller that goes on
// drawing sets its own. `enabled` changes only the label's colour.
void paintChip(QPainter& p, const QRect& area, const QString& label, bool checked, bool enabled)
{
    const AppTheme& t = appTheme();
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel lets a 1 px outline cover whole pixels and keeps it inside the area. A chip
    // 32 px high has a body of 31, so the radius is at most 15.5.
    const QRectF body = QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = std::min(t.chip.radius, body.height() / 2); // stadium
    if (checked) {
        // The selected tint is translucent: on an opaque surface first, so the
        // dark label stays readable on dark bars as well as on light pages.
        p.setPen(Qt::NoPen);
        p.setBrush(t.role(&MaterialScheme::surface));
        p.drawRoundedRect(body, radius, radius);
    }
    p.setPen(QPen(t.chip.border, t.chip.borderWidth));
    p.setBrush(checked ? t.chip.selected : t.chip.background);
    p.drawRoundedRect(body, radius, radius);
    p.setFont(t.text.labelLarge.withWeight(t.chip.labelWeight).font());
    p.setPen(enabled ? t.chip.label : t.role(&MaterialScheme::outline));
    p.drawText(body, Qt::AlignCenter, label);
}

void AppChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintChip(p, rect(), text(), isChecked(), isEnabled());
}

AppSwitch::AppSwitch(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
}

void AppSwitch::paintEvent(QPaintEvent*)
{
    const AppTheme& t = appTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Fades track and thumb together instead of using separate disabled colours.
    if (!isEnabled())
        p.setOpacity(0.38);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const bool on = isChecked();
    p.setPen(Qt::NoPen);
    p.setBrush(on ? t.switches.trackOn : t.switches.trackOff);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // The thumb is larger when on: a track 30 px high gives 22 on and 16 off.
    const qreal d = on ? track.height() - 8 : track.height() - 14;
    // The thumb's centre is that of the track's rounded end. In a track 50 by 30 it lies 15 px
    // from the left when off and 35 px when on.
    const QPointF centre(on ? track.right() - track.height() / 2 : track.left() + track.height() / 2,
                         track.center().y());
    p.setBrush(on ? t.switches.thumbOn : t.switches.thumbOff);
    p.drawEllipse(centre, d / 2, d / 2);
}

AppButton* makeOutcomeChip(const QString& label, std::function<void()> onPressed, QWidget* parent)
{
    auto* chip = new AppButton(label, AppButton::Kind::tonal, parent);
    chip->setObjectName(QStringLiteral("outcomeChip"));
    chip->setCornerRadius(15);
    chip->setBorderless(true);
    // With the tonal padding the body comes to 118 by 79, whatever the label, so chips in a row
    // match in size.
    chip->setContentSize(QSize(70, 55));
    chip->setLabelFont(20, 700);
    // The chip is also the connection's context, so the callback is dropped when the chip is
    // destroyed. An empty function is allowed and makes a click do nothing.
    QObject::connect(chip, &QAbstractButton::clicked, chip, [onPressed = std::move(onPressed)] {
        if (onPressed)
            onPressed();
    });
    return chip;
}

} // namespace velmora
