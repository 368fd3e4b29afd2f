/*
 * Merges refresh requests into one queued call and skips it while the view is hidden inside a
 * shown window. m_scheduled marks a call still in the queue, m_stale one that was skipped.
 * showEvent() turns a stale mark into a new request.
 */
#include "widgets/store_view.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace velmora {

StoreView::StoreView(ViewContext context, QWidget* parent) : QWidget(parent), m_context(context)
{
}

void StoreView::scheduleRefresh()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    // Dropped with the view when it is destroyed first.
    QMetaObject::invokeMethod(this, &StoreView::runRefresh, Qt::QueuedConnection);
}

void StoreView::runRefresh()
{
    // Cleared before refresh() runs, so a change made during the refresh can queue another one.
    m_scheduled = false;
    if (!isVisible() && window()->isVisible()) {
        m_stale = true;
        return;
    }
    m_stale = false;
    ++m_refreshCount;
    refresh();
}

void StoreView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_stale)
        scheduleRefresh();
}

void StoreView::syncText(QLineEdit* field, const QString& text)
{
    if (!field || field->text() == text || field->hasFocus())
        return;
    const int caret = field->cursorPosition();
    field->setText(text);
    // setText() leaves the caret at the end. The old position is put back, cut to the new length:
    // caret 8 in a new text of 5 becomes 5.
    field->setCursorPosition(std::min(caret, int(text.size())));
}

void StoreView::syncText(QPlainTextEdit* field, const QString& text)
{
    if (!field || field->hasFocus() || field->toPlainText() == text)
        return;
    field->setPlainText(text);
}

} // namespace velmora
