/*
 * Builds a bar 56 px high, with a back button and a title that takes the remaining width, and
 * paints its own background. The title's style is set again through followTheme(), while the
 * painted colours are read from the theme at each paint and need only an update().
 */
#include "widgets/info_page_bar.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/navigator.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

InfoPageBar::InfoPageBar(const QString& title, const QString& backTooltip, QWidget* parent)
    : QWidget(parent), m_back(new AppIconButton(MaterialIcon::arrowBack, backTooltip)), m_title(new QLabel(title))
{
    setObjectName(QStringLiteral("infoPageBar"));
    setFixedHeight(56);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 16, 0);
    row->setSpacing(8);
    m_back->setObjectName(QStringLiteral("infoPageBack"));
    row->addWidget(m_back);
    m_title->setObjectName(QStringLiteral("infoPageTitle"));
    row->addWidget(m_title, 1);
    // The navigator is looked up at the click, not in the constructor, where the bar may not yet
    // sit inside one. Without a navigator the click does nothing.
    connect(m_back, &QAbstractButton::clicked, this, [this] {
        if (Navigator* navigator = Navigator::of(this))
            navigator->pop();
    });
    followTheme(this, [this] {
        applyTextStyle(m_title, appTheme().text.titleLarge.withColor(appTheme().role(&MaterialScheme::onSurface)));
        update();
    });
}

void InfoPageBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), appTheme().role(&MaterialScheme::surface));
    // Drawn after the background, which would cover it otherwise; it takes the last pixel row, y
    // 55.
    p.fillRect(QRect(0, height() - 1, width(), 1), appTheme().role(&MaterialScheme::outlineVariant));
}

} // namespace velmora
