/*
 * Lays out labels and passed-in widgets as cards and rows and paints the card backgrounds by hand.
 * The constructors build each layout once and hand a restyling callback to followTheme; fonts and
 * label colours are set there, while surface, border and shadow colours are read from the theme at
 * paint time. That is why the callbacks of the painted cards end with update(). Widgets passed in
 * join the card's layout and so become its children. SettingTile works differently: it fills in a
 * ListRow and adds an icon and the tap handling.
 */
#include "widgets/cards.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "theme/theme_host.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

constexpr quint32 kCommonViewsAmber = 0xFFC9862F;
constexpr quint32 kCommonViewsBrick = 0xFFA43722;

// Looks the theme up on every call, so a paintEvent that uses it picks up the current surface
// colour without storing one.
QColor cardSurfaceAt(qreal opacity)
{
    return withOpacity(appTheme().role(&MaterialScheme::surface), opacity);
}
QColor muted()
{
    return appTheme().role(&MaterialScheme::onSurfaceVariant);
}

} // namespace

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
    header->addLayout(titles, 1);
    // The titles hold all the stretch, which pushes the action to the right edge; AlignTop keeps
    // it level with the first line when the title wraps.
    if (action)
        header->addWidget(action, 0, Qt::AlignTop);
    layout->addLayout(header);
    // Without a child the 16 px gap is left out too, and child() returns null.
    if (child) {
        layout->addSpacing(16);
        layout->addWidget(child);
    }
    // Has to come after the header has joined the card's layout. By then the label has a parent;
    // setVisible(true) on a label without one would open it as a window of its own.
    setSubtitle(subtitle);
    followTheme(this, [this] { restyle(); });
}

void SectionCard::setTitle(const QString& title)
{
    m_title->setText(title);
}

// No value hides the label, and the layout then closes the gap above it. An empty string is still
// a value and leaves an empty label visible.
void SectionCard::setSubtitle(const std::optional<QString>& subtitle)
{
    m_subtitle->setText(subtitle.value_or(QString()));
    m_subtitle->setVisible(subtitle.has_value());
}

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
    // The painted body stops 2 px above the widget's bottom edge, so the bottom margin of 18
    // leaves 16 px inside the card.
    const QRectF body = QRectF(rect()).adjusted(1, 0, -1, -2);
    paintShadow(p, body, 15, elevationShadow(withOpacity(argbColor(appTheme().palette.shadow), 0.35), 1));
    paintRoundedBox(p, body, 15, cardSurfaceAt(0.96), Qt::transparent, 0);
}

// ---- SummaryCard -----------------------------------------------------------------

namespace {

class SettingIconTile : public QWidget {
public:
    SettingIconTile(MaterialIcon icon, QSize size, qreal radius, const QColor& fill, qreal iconSize,
                    const QColor& iconColor)
        : m_icon(icon), m_radius(radius), m_fill(fill), m_iconSize(iconSize), m_iconColor(iconColor)
    {
        setFixedSize(size);
    }
    // When set, these win over the fixed colours and are asked again at every paint, which lets a
    // tile follow the theme.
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
    : QWidget(parent), m_label(new ElidingLabel(label)), m_value(new ElidingLabel(value)),
      m_caption(new ElidingLabel(caption))
{
    setObjectName(QStringLiteral("summaryCard"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(14);
    // Fixed amber and brick are passed here, so this icon looks the same in every theme.
    row->addWidget(new SettingIconTile(icon, QSize(48, 48), 16, withOpacity(argbColor(kCommonViewsAmber), 0.18), 24,
                                       argbColor(kCommonViewsBrick)),
                   0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(m_label);
    column->addWidget(m_value);
    column->addWidget(m_caption);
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
    // A palette shadow of 0 is replaced by black before the opacity is applied.
    const QColor shadow = appTheme().palette.shadow ? argbColor(appTheme().palette.shadow) : QColor(Qt::black);
    paintShadow(p, box, 15, AppShadow{withOpacity(shadow, 0.5), QPointF(0, 1), 6, 0});
    paintRoundedBox(p, box, 15, cardSurfaceAt(0.95), withOpacity(appTheme().primary, 0.5), 1);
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
    // The 12 px gap belongs to the action and is added only with it.
    if (action) {
        column->addSpacing(12);
        column->addWidget(action, 0, Qt::AlignLeft);
    }
    followTheme(this, [this] {
        applyTextStyle(m_message, appTheme().text.bodyLarge);
        update();
    });
}

void EmptyState::setMessage(const QString& message)
{
    m_message->setText(message);
}

void EmptyState::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintRoundedBox(p, rect(), 15, cardSurfaceAt(0.82), appTheme().role(&MaterialScheme::outlineVariant), 1);
}

LabelValueRow::LabelValueRow(const QString& label, const QString& value, QWidget* parent)
    : QWidget(parent), m_label(new QLabel(label)), m_value(new QLabel(value))
{
    setObjectName(QStringLiteral("labelValueRow"));
    // With no spacing in the row, every value starts at x = 150, so stacked rows line up; a longer
    // label wraps instead of pushing its value.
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

void LabelValueRow::setValue(const QString& value)
{
    m_value->setText(value);
}

SettingTile::SettingTile(const QString& title, MaterialIcon icon, const std::optional<QString>& subtitle,
                         std::function<void()> onTap, QWidget* parent)
    : ListRow(Kind::setting, parent)
{
    // The empty colours are never painted, because both colour functions are set right below.
    auto* tile = new SettingIconTile(icon, QSize(40, 40), 15, {}, 22, {});
    tile->fillFn = [] { return withOpacity(appTheme().role(&MaterialScheme::primaryContainer), 0.45); };
    tile->iconColorFn = [] { return appTheme().primary; };
    setLeading(tile);
    setTexts(title, subtitle.value_or(QString()));
    // Decided by whether a subtitle was given, not by its text: an empty string still asks for the
    // subtitle to be shown.
    setSubtitleShown(subtitle.has_value());
    // The handler owns the callback and lives as long as the tile; an empty callback makes a tap
    // do nothing.
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

} // namespace velmora
