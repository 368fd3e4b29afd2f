/*
 * Builds a button whose look and response to presses follow its kind. The constructor reads
 * margins, spacing and flags from a small table, lays out the texts, trailing box and chevron, and
 * registers a theme callback that restyles them. Labels, chevron and leading widget let the mouse
 * through, so a press on them lands on the row, while trailing widgets are left as they come. The
 * row itself paints only a wash for its current state.
 */
#include "widgets/list_row.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "theme/theme_host.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

QLabel* listRowLabel(const char* name)
{
    auto* label = new QLabel;
    label->setObjectName(QLatin1String(name));
    // Titles and subtitles show characters such as < literally instead of being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// What sets the kinds apart; the shape is the same.
struct ListRowLook {
    // Null leaves the row without an object name.
    const char* objectName;
    QMargins margins;
    int spacing;
    bool tappable;
    bool chevron;
    bool wrapTitle;
};

ListRowLook listRowLook(ListRow::Kind kind)
{
    switch (kind) {
    case ListRow::Kind::setting: return {"settingTile", QMargins(8, 8, 8, 8), 0, true, true, true};
    case ListRow::Kind::action: return {nullptr, QMargins(0, 6, 0, 6), 12, false, false, true};
    case ListRow::Kind::list: break;
    }
    // The three flags are tappable, chevron and wrapTitle, in that order.
    return {"adminListRow", QMargins(16, 10, 12, 10), 12, true, true, false};
}

} // namespace

ListRow::ListRow(Kind kind, QWidget* parent)
    : QAbstractButton(parent), m_kind(kind), m_title(listRowLabel("rowTitle")), m_subtitle(listRowLabel("rowSubtitle")),
      m_row(new QHBoxLayout(this))
{
    const ListRowLook look = listRowLook(kind);
    if (look.objectName)
        setObjectName(QLatin1String(look.objectName));
    if (look.tappable) {
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the row when the pointer enters or leaves, which the underMouse()
        // checks in paintEvent() depend on.
        setAttribute(Qt::WA_Hover);
    } else {
        // A line of text beside its button, laid out as a plain widget.
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    // A list row takes focus by click and by Tab, whatever the style's default for buttons; a
    // setting row keeps that default.
    if (kind == Kind::list)
        setFocusPolicy(Qt::StrongFocus);
    m_title->setWordWrap(look.wrapTitle);
    m_row->setContentsMargins(look.margins);
    m_row->setSpacing(look.spacing);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    // The stretch gives the texts all spare width and pushes what follows to the far end.
    m_row->addLayout(texts, 1);
    if (kind == Kind::list) {
        // A list row's trailing widgets sit close together.
        m_trailing = new QWidget;
        auto* trailing = new QHBoxLayout(m_trailing);
        trailing->setContentsMargins(0, 0, 0, 0);
        trailing->setSpacing(4);
        m_row->addWidget(m_trailing, 0, Qt::AlignVCenter);
    }
    if (look.chevron) {
        // The colour is a placeholder until the theme callback below sets it.
        m_chevron = new MaterialIconView(MaterialIcon::chevronRight, 24, QColor());
        m_chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_row->addWidget(m_chevron, 0, Qt::AlignVCenter);
    }
    followTheme(this, [this] {
        const AppTheme& t = appTheme();
        const QColor muted = t.role(&MaterialScheme::onSurfaceVariant);
        switch (m_kind) {
        case Kind::list:
            applyTextStyle(m_title, t.text.bodyLarge);
            applyTextStyle(m_subtitle, t.text.bodyMedium.withColor(muted));
            break;
        case Kind::setting:
            applyTextStyle(m_title, t.text.titleMedium.withWeight(600).withColor(t.role(&MaterialScheme::onSurface)));
            applyTextStyle(m_subtitle, t.text.bodySmall.withColor(t.role(&MaterialScheme::outline)));
            break;
        case Kind::action:
            applyTextStyle(m_title, t.text.titleMedium.withWeight(700));
            applyTextStyle(m_subtitle, t.text.bodyMedium.withColor(muted));
            break;
        }
        if (m_chevron)
            m_chevron->setColor(muted);
        // The wash takes its colour from the theme while painting, so the row must be painted
        // again.
        update();
    });
}

void ListRow::setTexts(const QString& title, const QString& subtitle)
{
    m_title->setText(title);
    m_subtitle->setText(subtitle);
    setAccessibleName(title);
    // The button's own text is not drawn, since paintEvent() paints no text; the label shows the
    // title.
    if (m_kind == Kind::setting)
        setText(title);
}

void ListRow::setSubtitleShown(bool shown)
{
    m_subtitle->setVisible(shown);
}

void ListRow::setLeading(QWidget* widget)
{
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_row->insertWidget(0, widget);
    // The settings tile keeps 10 between its icon and its texts.
    if (m_kind == Kind::setting)
        m_row->insertSpacing(1, 10);
}

// A list row collects the widgets in its tighter trailing box. A setting row puts each one just
// before the chevron, which keeps them in the order they were added, and an action row has no
// chevron, so -1 appends.
void ListRow::addTrailing(QWidget* widget)
{
    if (m_trailing)
        m_trailing->layout()->addWidget(widget);
    else
        m_row->insertWidget(m_chevron ? m_row->indexOf(m_chevron) : -1, widget, 0, Qt::AlignVCenter);
}

QSize ListRow::sizeHint() const
{
    const QSize hint = layout()->sizeHint();
    // A list row has a floor: a layout hint of 180 by 40 becomes 200 by 56, while 260 by 70 stays
    // as it is.
    return m_kind == Kind::list ? hint.expandedTo({200, 56}) : hint;
}

bool ListRow::hitButton(const QPoint& pos) const
{
    // An action row leaves presses to what lies under it, as a plain line would.
    return m_kind != Kind::action && QAbstractButton::hitButton(pos);
}

void ListRow::paintEvent(QPaintEvent*)
{
    QColor wash = appTheme().role(&MaterialScheme::onSurface);
    switch (m_kind) {
    case Kind::list:
        if (!underMouse() && !isDown() && !hasFocus())
            return;
        // Being pressed outranks hover and focus, which share the fainter wash.
        wash.setAlphaF(isDown() ? 0.10 : 0.06);
        QPainter(this).fillRect(rect(), wash);
        return;
    case Kind::setting: {
        if (!isDown() && !underMouse())
            return;
        QPainter p(this);
        paintRoundedBox(p, rect(), 15, withOpacity(wash, isDown() ? 0.10 : 0.04), Qt::transparent, 0);
        return;
    }
    case Kind::action: return;
    }
}

} // namespace velmora
