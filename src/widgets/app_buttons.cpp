#include "widgets/app_buttons.h"

#include <QPainter>
#include <QPainterPath>

#include "theme/theme_host.h"

namespace velmora {

ButtonStates buttonStatesOf(const QAbstractButton* button)
{
    return {.disabled = !button->isEnabled(), .pressed = button->isDown(),
            .hovered = button->underMouse() || button->testAttribute(Qt::WA_UnderMouse)};
}

namespace {

void paintButtonBody(QPainter& p, const QRectF& body, const ResolvedButtonStyle& s, bool borderless)
{
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = std::min({s.radius, body.height() / 2, body.width() / 2});
    paintShadow(p, body, radius, elevationShadow(s.shadowColor, s.elevation));
    QPainterPath shape;
    shape.addRoundedRect(body, radius, radius);
    p.fillPath(shape, s.background);
    if (s.overlay)
        p.fillPath(shape, *s.overlay);
    if (!borderless && s.borderWidth > 0 && s.borderColor.alpha() > 0) {
        const qreal half = s.borderWidth / 2;
        p.setPen(QPen(s.borderColor, s.borderWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(body.adjusted(half, half, -half, -half), radius - half, radius - half);
    }
}

} // namespace

AppButton::AppButton(const QString& text, Kind kind, QWidget* parent) : QPushButton(text, parent), m_kind(kind)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Painted here, not by the style sheet.
    setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; padding: 0px; min-width: 0px; min-height: 0px; }"));
}

void AppButton::setLeadingIcon(std::optional<MaterialIcon> icon)
{
    m_icon = icon;
    updateGeometry();
    update();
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

ResolvedButtonStyle AppButton::resolvedStyle() const
{
    const AppTheme& t = appTheme();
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
    if (m_contentSize) {
        body = *m_contentSize + QSize(s.padding.left() + s.padding.right(), s.padding.top() + s.padding.bottom());
    } else {
        const QFontMetrics metrics(labelFont());
        int width = metrics.horizontalAdvance(text()) + (m_icon ? 18 + 8 : 0);
        body = QSize(width + s.padding.left() + s.padding.right(), metrics.height() + s.padding.top() + s.padding.bottom());
    }
    body = body.expandedTo(s.minimumSize);
    return body.grownBy(kShadowRoom);
}

void AppButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const ResolvedButtonStyle s = resolvedStyle();
    const QRectF body = QRectF(rect()).marginsRemoved(QMarginsF(kShadowRoom));
    paintButtonBody(p, body, s, m_borderless);
    const QRectF content = body.marginsRemoved(QMarginsF(s.padding));
    p.setFont(labelFont());
    p.setPen(s.foreground);
    if (m_icon) {
        const QFontMetricsF metrics(p.font());
        const qreal total = 18 + 8 + metrics.horizontalAdvance(text());
        const qreal left = body.center().x() - total / 2;
        paintMaterialIcon(p, QRectF(left, body.center().y() - 9, 18, 18), *m_icon, 18, s.foreground);
        p.setPen(s.foreground);
        p.drawText(QRectF(left + 26, body.top(), total - 26, body.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    } else {
        const QString shown = QFontMetrics(p.font()).elidedText(text(), Qt::ElideRight, int(std::max(content.width(), body.width() - 16)));
        p.drawText(body, Qt::AlignCenter, shown);
    }
}

void AppButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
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
    setAccessibleName(tooltip);
}

void AppIconButton::setIcon(MaterialIcon icon, bool outlined)
{
    m_icon = icon;
    m_outlined = outlined;
    update();
}

ResolvedButtonStyle AppIconButton::resolvedStyle() const { return appTheme().iconButton.resolve(buttonStatesOf(this)); }

QSize AppIconButton::sizeHint() const { return QSize(40, 40).grownBy(AppButton::kShadowRoom); }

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
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
}

QSize AppChip::sizeHint() const
{
    const QFontMetrics metrics(appTheme().text.labelLarge.withWeight(appTheme().chip.labelWeight).font());
    return {metrics.horizontalAdvance(text()) + 32, 32};
}

void AppChip::paintEvent(QPaintEvent*)
{
    const AppTheme& t = appTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = std::min(t.chip.radius, body.height() / 2); // stadium
    p.setPen(QPen(t.chip.border, t.chip.borderWidth));
    p.setBrush(isChecked() ? t.chip.selected : t.chip.background);
    p.drawRoundedRect(body, radius, radius);
    p.setFont(t.text.labelLarge.withWeight(t.chip.labelWeight).font());
    p.setPen(isEnabled() ? t.chip.label : t.role(&MaterialScheme::outline));
    p.drawText(body, Qt::AlignCenter, text());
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
    if (!isEnabled())
        p.setOpacity(0.38);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const bool on = isChecked();
    p.setPen(Qt::NoPen);
    p.setBrush(on ? t.switches.trackOn : t.switches.trackOff);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal d = on ? track.height() - 8 : track.height() - 14;
    const QPointF centre(on ? track.right() - track.height() / 2 : track.left() + track.height() / 2, track.center().y());
    p.setBrush(on ? t.switches.thumbOn : t.switches.thumbOff);
    p.drawEllipse(centre, d / 2, d / 2);
}

} // namespace velmora
