#include "widgets/load_state_stack.h"

#include <QStackedLayout>
#include <QVBoxLayout>

#include "widgets/busy_spinner.h"
#include "widgets/common_views.h"

namespace velmora {

LoadStateStack::LoadStateStack(QWidget* content, const QString& emptyMessage, QWidget* emptyAction, QWidget* parent)
    : QWidget(parent), m_stack(new QStackedLayout(this)), m_loading(new QWidget), m_spinner(new BusySpinner),
      m_empty(new EmptyState(emptyMessage, emptyAction)), m_content(content)
{
    setObjectName(QStringLiteral("loadStateStack"));
    m_loading->setObjectName(QStringLiteral("loadingState"));
    auto* centre = new QVBoxLayout(m_loading);
    centre->setContentsMargins(24, 24, 24, 24);
    centre->addWidget(m_spinner, 0, Qt::AlignCenter);
    // The empty box keeps its own height at the top instead of stretching.
    auto* emptyPage = new QWidget;
    auto* emptyColumn = new QVBoxLayout(emptyPage);
    emptyColumn->setContentsMargins(0, 0, 0, 0);
    emptyColumn->addWidget(m_empty);
    emptyColumn->addStretch(1);
    m_stack->addWidget(m_loading);
    m_stack->addWidget(emptyPage);
    m_stack->addWidget(m_content);
    switchTo(State::loading);
}

void LoadStateStack::switchTo(State state)
{
    m_state = state;
    m_stack->setCurrentIndex(int(state));
}

void LoadStateStack::showLoading() { switchTo(State::loading); }

void LoadStateStack::showEmpty() { switchTo(State::empty); }

void LoadStateStack::showEmpty(const QString& message)
{
    m_empty->setMessage(message);
    switchTo(State::empty);
}

void LoadStateStack::showContent() { switchTo(State::content); }

} // namespace velmora
