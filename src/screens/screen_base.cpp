/*
 * Gathers any number of refresh requests into one queued refresh() and updates text fields without
 * disturbing a user who is typing. A screen hidden inside a visible window is only marked stale,
 * and showEvent schedules the refresh it missed.
 */
#include "screens/screen_base.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace velmora {

ScreenBase::ScreenBase(ViewContext context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
{
}

void ScreenBase::scheduleRefresh()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    // Dropped with the view when it is destroyed first.
    QMetaObject::invokeMethod(this, &ScreenBase::runRefresh, Qt::QueuedConnection);
}

void ScreenBase::runRefresh()
{
    // Cleared before refresh(), so that a request made during the refresh queues another run
    // instead of being lost.
    m_scheduled = false;
    if (!isVisible() && window()->isVisible()) {
        m_stale = true;
        return;
    }
    m_stale = false;
    ++m_refreshCount;
    refresh();
}

void ScreenBase::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_stale)
        scheduleRefresh();
}

void ScreenBase::syncText(QLineEdit* field, const QString& text)
{
    if (!field || field->text() == text || field->hasFocus())
        return;
    // setText moves the caret to the end, so its position is restored, limited to the new length.
    const int caret = field->cursorPosition();
    field->setText(text);
    field->setCursorPosition(std::min(caret, int(text.size())));
}

void ScreenBase::syncText(QPlainTextEdit* field, const QString& text)
{
    if (!field || field->hasFocus() || field->toPlainText() == text)
        return;
    field->setPlainText(text);
}

} // namespace velmora
