#include "widgets/list_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "theme/theme_host.h"
#include "widgets/common_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

QLabel* listRowLabel()
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

ListRow::ListRow(QWidget* parent)
    : QAbstractButton(parent), m_title(listRowLabel()), m_subtitle(listRowLabel()), m_trailing(new QWidget)
{
    setObjectName(QStringLiteral("adminListRow"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    m_title->setObjectName(QStringLiteral("rowTitle"));
    m_subtitle->setObjectName(QStringLiteral("rowSubtitle"));
    m_subtitle->setWordWrap(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 12, 10);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    auto* trailing = new QHBoxLayout(m_trailing);
    trailing->setContentsMargins(0, 0, 0, 0);
    trailing->setSpacing(4);
    row->addWidget(m_trailing, 0, Qt::AlignVCenter);
    auto* chevron = new MaterialIconView(MaterialIcon::chevronRight, 24, QColor());
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    followTheme(this, [this, chevron] {
        const AppTheme& t = appTheme();
        applyTextStyle(m_title, t.text.bodyLarge);
        applyTextStyle(m_subtitle, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
        chevron->setColor(t.role(&MaterialScheme::onSurfaceVariant));
    });
}

void ListRow::setTexts(const QString& title, const QString& subtitle)
{
    m_title->setText(title);
    m_subtitle->setText(subtitle);
    setAccessibleName(title);
}

void ListRow::addTrailing(QWidget* widget) { m_trailing->layout()->addWidget(widget); }

QSize ListRow::sizeHint() const { return layout()->sizeHint().expandedTo({200, 56}); }

void ListRow::paintEvent(QPaintEvent*)
{
    if (!underMouse() && !isDown() && !hasFocus())
        return;
    QPainter p(this);
    QColor wash = appTheme().role(&MaterialScheme::onSurface);
    wash.setAlphaF(isDown() ? 0.10 : 0.06);
    p.fillRect(rect(), wash);
}

} // namespace velmora
