/*
 * Builds the cards, rows and notices of the settings screens and restyles them through
 * followTheme. The rows are buttons themselves: their labels let mouse events through, so a click
 * on the text counts as a click on the row, and it ends in the onTap or onChanged callback. A
 * switch row only asks for a change, and its owner answers with setValue. SettingsGroup stacks the
 * rows it is given in a clipped column inside a painted card. Long values go through TwoLineLabel,
 * which keeps the full text and cuts it again when its width or font changes.
 */
#include "widgets/settings_rows.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QTextLayout>
#include <QVBoxLayout>
#include <functional>

#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/divider.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

// The left margin of a SettingsRow (14), its icon tile (38) and the gap after it (14) add up to
// 66; change them together.
constexpr int kDividerIndent = 66;
constexpr qreal kCardRadius = 15;

QColor role(quint32 MaterialScheme::*member)
{
    // Looked up on each call, so a repaint is enough to pick up the colours of a new theme.
    return appTheme().role(member);
}

// Keeps child widgets inside the card's rounded corners.
class ClippedColumn : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        QPainterPath shape;
        // The column lies one pixel inside the card, so a radius of 15 - 1 = 14 keeps its corners
        // parallel to the card's.
        shape.addRoundedRect(QRectF(rect()), kCardRadius - 1, kCardRadius - 1);
        // Without the mask the hover tint of the first and last row would fill the square corners.
        // It depends on the size, so it is built anew on each resize.
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
};

class GroupCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(withOpacity(role(&MaterialScheme::outlineVariant), 0.70), 1));
        p.setBrush(role(&MaterialScheme::surfaceContainerLowest));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius, kCardRadius);
    }
};

// Right-aligned text of at most two lines, the second cut with an ellipsis.
class TwoLineLabel : public QLabel {
public:
    explicit TwoLineLabel(const QString& text) : m_full(text)
    {
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The text's own width must not steer the layout: fit() derives the shown text from the
        // width, so the width has to come from outside.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setToolTip(text);
        fit();
    }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    void setFullText(const QString& text)
    {
        if (text == m_full)
            return;
        m_full = text;
        setToolTip(text);
        fit();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }
    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
        // The line breaks were measured with the old font.
        if (event->type() == QEvent::FontChange)
            fit();
    }

private:
    void fit()
    {
        // The width can be 0, for which the text layout still gets a line width of 1.
        const int width = std::max(1, this->width());
        QTextLayout layout(m_full, font());
        layout.beginLayout();
        QStringList lines;
        int secondStart = -1;
        for (int n = 0;; ++n) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            if (n == 1) {
                // The second line is created only to learn where it starts; its own length is not
                // used. If "Oak Street Lanes North" breaks after "Oak Street ", secondStart is 11.
                secondStart = line.textStart();
                break;
            }
            lines << m_full.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        QString shown = lines.value(0);
        // Elides everything from the second line's start, not just what fitted on it, so the
        // ellipsis stands for all the text that is left out. A text that fits on one line keeps
        // secondStart at -1 and gets no line break.
        if (secondStart >= 0)
            shown += QLatin1Char('\n') + fontMetrics().elidedText(m_full.mid(secondStart), Qt::ElideRight, width);
        // Setting a text asks for a new layout, which may resize the label and lead back here;
        // skipping an equal text ends that.
        if (shown != text())
            setText(shown);
    }

    QString m_full;
};

// Tints a row while it is hovered or, more strongly, pressed. It opens a painter on the button, so
// call it only from that button's paintEvent; the child widgets are painted over the tint.
void paintInk(QAbstractButton* button)
{
    if (!button->isEnabled() || (!button->isDown() && !button->underMouse()))
        return;
    QPainter p(button);
    p.fillRect(button->rect(), withOpacity(role(&MaterialScheme::onSurface), button->isDown() ? 0.10 : 0.04));
}

} // namespace

// ---- SettingsIconTile ----------------------------------------------------------

SettingsIconTile::SettingsIconTile(MaterialIcon icon, QWidget* parent) : QWidget(parent), m_icon(icon)
{
    setFixedSize(38, 38);
    followTheme(this, [this] { update(); });
}

void SettingsIconTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(role(&MaterialScheme::primaryContainer), 0.45));
    p.drawRoundedRect(QRectF(rect()), 11, 11);
    paintMaterialIcon(p, rect(), m_icon, 21, role(&MaterialScheme::primary));
}

// ---- SettingsGroup ---------------------------------------------------------------

SettingsGroup::SettingsGroup(const QString& title, const QList<QWidget*>& children, QWidget* parent)
    : QWidget(parent), m_title(new QLabel(title.toUpper())), m_card(new GroupCard)
{
    setObjectName(QStringLiteral("settingsGroup"));
    m_title->setObjectName(QStringLiteral("settingsGroupTitle"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 18);
    layout->setSpacing(0);
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(6, 0, 6, 0);
    titleRow->addWidget(m_title);
    layout->addLayout(titleRow);
    layout->addSpacing(8);
    layout->addWidget(m_card);

    auto* cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(1, 1, 1, 1); // inside the border
    auto* column = new ClippedColumn;
    cardLayout->addWidget(column);
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Dividers go before every row but the first, so three rows get two and a single row gets
    // none. The layout makes the column the parent of the rows, which are then deleted with the
    // group.
    for (qsizetype i = 0; i < children.size(); ++i) {
        if (i > 0) {
            auto* divider = new Divider(kDividerIndent);
            m_dividers << divider;
            rows->addWidget(divider);
        }
        rows->addWidget(children[i]);
    }
    followTheme(this, [this] {
        const AppTheme& t = appTheme();
        AppTextStyle style = t.text.labelMedium.withWeight(700).withColor(role(&MaterialScheme::onSurfaceVariant));
        style.letterSpacing = 1.0;
        applyTextStyle(m_title, style);
        // The card reads its colours while painting and does not follow the theme itself, so the
        // group has to trigger the repaint.
        m_card->update();
    });
}

// ---- SettingsRow -----------------------------------------------------------------

SettingsRow::SettingsRow(Options options, QWidget* parent)
    : QAbstractButton(parent), m_options(std::move(options)), m_title(new QLabel(m_options.title)),
      m_subtitle(new QLabel(m_options.subtitle)),
      m_chevron(new MaterialIconView(MaterialIcon::chevronRight, 24, QColor()))
{
    setObjectName(QStringLiteral("settingsRow"));
    // paintEvent does not draw this text; the visible title is m_title. It gives the button a name
    // for screen readers.
    setText(m_options.title);
    setAttribute(Qt::WA_Hover);
    // Without an action the row is disabled, which also disables its child widgets, a trailing one
    // included.
    setEnabled(bool(m_options.onTap));
    if (isEnabled())
        setCursor(Qt::PointingHandCursor);
    m_title->setObjectName(QStringLiteral("settingsRowTitle"));
    m_subtitle->setObjectName(QStringLiteral("settingsRowSubtitle"));
    m_title->setWordWrap(true);
    m_subtitle->setWordWrap(true);
    m_subtitle->setVisible(!m_options.subtitle.isEmpty());

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(0);
    row->addWidget(new SettingsIconTile(m_options.icon), 0, Qt::AlignVCenter);
    row->addSpacing(14);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);

    QWidget* trailing = m_options.trailing;
    // With a trailing widget no value label is built and m_value stays null, even if a value was
    // given.
    if (!trailing && m_options.value) {
        m_value = new TwoLineLabel(*m_options.value);
        m_value->setObjectName(QStringLiteral("settingsRowValue"));
        trailing = m_value;
    }
    if (trailing) {
        row->addSpacing(12);
        auto* area = new QHBoxLayout;
        area->setContentsMargins(0, 0, 0, 0);
        // m_value is null when the caller gave the trailing widget, so this is true only for the
        // label built above.
        if (trailing == m_value) {
            area->addWidget(m_value, 1); // right-aligned text over the whole area
        } else {
            // The stretch pushes the widget to the right end at its own width.
            area->addStretch(1);
            area->addWidget(trailing, 0, Qt::AlignVCenter);
        }
        // Has the same stretch factor as the texts, so a long value shares the spare width with
        // the title instead of pushing it aside.
        row->addLayout(area, 1);
    }
    row->addSpacing(4);
    row->addWidget(m_chevron, 0, Qt::AlignVCenter);

    // Has to run after the layout is filled, because the widgets become children of the row only
    // then. The caller's trailing widget is left out so that it can take clicks of its own.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != m_options.trailing)
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_options.onTap)
            m_options.onTap();
    });
    followTheme(this, [this] { restyle(); });
}

void SettingsRow::restyle()
{
    const AppTheme& t = appTheme();
    const QColor onSurface = role(&MaterialScheme::onSurface);
    const QColor variant = role(&MaterialScheme::onSurfaceVariant);
    applyTextStyle(m_title,
                   t.text.titleMedium.withWeight(600).withColor(isEnabled() ? onSurface : withOpacity(onSurface, 0.5)));
    applyTextStyle(m_subtitle, t.text.bodySmall.withColor(variant));
    // A value with its own colour is also set heavier, 600 instead of 400.
    if (m_value) {
        applyTextStyle(m_value, m_options.valueColor
                                    ? t.text.bodyMedium.withWeight(600).withColor(*m_options.valueColor)
                                    : t.text.bodyMedium.withWeight(400).withColor(variant));
    }
    m_chevron->setColor(isEnabled() ? variant : role(&MaterialScheme::outlineVariant));
    update();
}

void SettingsRow::setValue(const QString& value)
{
    m_options.value = value;
    // The cast holds because m_value is only ever assigned a TwoLineLabel. Going through
    // setFullText matters: a plain setText would be lost at the next fit().
    if (m_value)
        static_cast<TwoLineLabel*>(m_value)->setFullText(value);
}

void SettingsRow::setSubtitle(const QString& subtitle)
{
    m_options.subtitle = subtitle;
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

QSize SettingsRow::sizeHint() const
{
    // The constructor has set a layout, so layout() is not null.
    return layout()->sizeHint();
}

void SettingsRow::paintEvent(QPaintEvent*)
{
    paintInk(this);
}

// ---- SettingsSwitchRow -------------------------------------------------------------

SettingsSwitchRow::SettingsSwitchRow(const QString& title, const QString& subtitle, bool value,
                                     std::function<void(bool)> onChanged, QWidget* parent)
    : QAbstractButton(parent), m_value(value), m_onChanged(std::move(onChanged)), m_title(new QLabel(title)),
      m_subtitle(new QLabel(subtitle)), m_switch(new AppSwitch)
{
    setObjectName(QStringLiteral("settingsSwitchRow"));
    setText(title);
    setAttribute(Qt::WA_Hover);
    m_title->setWordWrap(true);
    m_subtitle->setWordWrap(true);
    m_subtitle->setVisible(!subtitle.isEmpty());
    m_switch->setObjectName(QStringLiteral("settingsSwitch"));
    m_switch->setChecked(value);
    // Without a callback only the switch is disabled. The row itself stays enabled, which is why
    // changeRequested and paintEvent test m_onChanged too.
    m_switch->setEnabled(bool(m_onChanged));
    if (m_onChanged)
        setCursor(Qt::PointingHandCursor);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    row->addSpacing(12);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    // The switch is not made transparent: it handles its own clicks, and each click asks for one
    // change, through the row or through the switch.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(this, &QAbstractButton::clicked, this, &SettingsSwitchRow::changeRequested);
    // The switch toggles itself on a click: put it back, the owner decides.
    connect(m_switch, &QAbstractButton::clicked, this, [this] {
        // With m_value false, a click turns the switch on, this line turns it off again, and
        // onChanged(true) follows; the switch comes on for good when the owner calls
        // setValue(true). setChecked emits no clicked, so this does not call itself.
        m_switch->setChecked(m_value);
        changeRequested();
    });
    followTheme(this, [this] {
        const AppTheme& t = appTheme();
        applyTextStyle(m_title, t.text.titleMedium.withWeight(600).withColor(role(&MaterialScheme::onSurface)));
        applyTextStyle(m_subtitle, t.text.bodySmall.withColor(role(&MaterialScheme::onSurfaceVariant)));
    });
}

// Does not call onChanged, so the owner can call it from inside that callback without a loop.
void SettingsSwitchRow::setValue(bool value)
{
    m_value = value;
    m_switch->setChecked(value);
}

void SettingsSwitchRow::setSubtitle(const QString& subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

void SettingsSwitchRow::changeRequested()
{
    if (m_onChanged)
        m_onChanged(!m_value);
}

QSize SettingsSwitchRow::sizeHint() const
{
    return layout()->sizeHint();
}

void SettingsSwitchRow::paintEvent(QPaintEvent*)
{
    if (m_onChanged)
        paintInk(this);
}

// ---- SettingsNotice ----------------------------------------------------------------

SettingsNotice::SettingsNotice(const QString& message, QWidget* action, QWidget* parent)
    : QWidget(parent), m_message(new QLabel(message))
{
    setObjectName(QStringLiteral("settingsNotice"));
    m_message->setObjectName(QStringLiteral("settingsNoticeMessage"));
    m_message->setWordWrap(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(0);
    row->addWidget(new MaterialIconView(MaterialIcon::warningAmber, 20, argbColor(kIcon)), 0, Qt::AlignVCenter);
    row->addSpacing(10);
    row->addWidget(m_message, 1);
    // The layout makes the notice the parent of the action widget, which is then deleted with it.
    if (action)
        row->addWidget(action, 0, Qt::AlignVCenter);
    // Only the font comes from the theme. The text, icon, border and background colours are
    // constants, so the amber look is the same in every theme.
    followTheme(this, [this] { applyTextStyle(m_message, appTheme().text.bodyMedium.withColor(argbColor(kText))); });
}

void SettingsNotice::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(argbColor(kBorder), 1));
    p.setBrush(argbColor(kBackground));
    // The half pixel inset keeps the one pixel border fully inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

} // namespace velmora
