/*
 * Asks the decision for a choice at construction and on each refresh, and swaps the child widget
 * only when the key changes.
 */
#include "screens/shell/route_page.h"

#include <QVBoxLayout>

namespace velmora {

RoutePage::RoutePage(const ViewContext& context, Decide decide) : ScreenBase(context), m_decide(std::move(decide))
{
    setObjectName(QStringLiteral("routePage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    refresh();
}

void RoutePage::refresh()
{
    Choice choice = m_decide();
    // The content check lets the first build happen even for an empty key, which would equal the
    // initial m_key.
    if (m_content && choice.key == m_key)
        return;
    QWidget* next = choice.build(context());
    if (m_content) {
        layout()->replaceWidget(m_content, next);
        m_content->hide();
        m_content->deleteLater();
    } else {
        layout()->addWidget(next);
    }
    // Shown now rather than on the layout's next turn, so no empty frame.
    next->show();
    m_content = next;
    m_key = choice.key;
}

} // namespace velmora
