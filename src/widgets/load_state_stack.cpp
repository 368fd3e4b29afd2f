/*
 * Switches one widget between a spinner page, an empty page and the caller's content, all three
 * built in the constructor and held in a QStackedLayout. The layout index is the number of the
 * State value, so pages must sit in enum order. The show methods go through switchTo, which sets
 * the recorded state and the visible page together; frameEmptyAsPage swaps the middle page and
 * leaves the state alone.
 */
#include "widgets/load_state_stack.h"

#include <QStackedLayout>
#include <QVBoxLayout>
#include <functional>

#include "widgets/busy_spinner.h"
#include "widgets/cards.h"

namespace velmora {

namespace {

// The empty box, drawn bare when it is a whole page's message.
class LoadStateEmptyBox : public EmptyState {
public:
    using EmptyState::EmptyState;
    void setBare(bool bare)
    {
        m_bare = bare;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (!m_bare)
            EmptyState::paintEvent(event);
    }

private:
    bool m_bare = false;
};

} // namespace

LoadStateStack::LoadStateStack(QWidget* content, const QString& emptyMessage, QWidget* emptyAction, QWidget* parent)
    : QWidget(parent), m_stack(new QStackedLayout(this)), m_loading(new QWidget), m_spinner(new BusySpinner),
      m_empty(new LoadStateEmptyBox(emptyMessage, emptyAction)), m_emptyPage(new QWidget), m_content(content)
{
    setObjectName(QStringLiteral("loadStateStack"));
    m_loading->setObjectName(QStringLiteral("loadingState"));
    auto* centre = new QVBoxLayout(m_loading);
    centre->setContentsMargins(24, 24, 24, 24);
    centre->addWidget(m_spinner, 0, Qt::AlignCenter);
    // The empty box keeps its own height at the top instead of stretching.
    auto* emptyColumn = new QVBoxLayout(m_emptyPage);
    emptyColumn->setContentsMargins(0, 0, 0, 0);
    emptyColumn->addWidget(m_empty);
    emptyColumn->addStretch(1);
    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_emptyPage);
    m_stack->addWidget(m_content);
    switchTo(State::loading);
}

void LoadStateStack::frameEmptyAsPage(const std::function<QWidget*(QWidget* message)>& frame)
{
    // The cast holds because the constructor creates m_empty as this type; the header knows it
    // only as an EmptyState.
    static_cast<LoadStateEmptyBox*>(m_empty)->setBare(true);
    m_empty->messageLabel()->setAlignment(Qt::AlignCenter);
    auto* centre = new QWidget;
    centre->setObjectName(QStringLiteral("emptyPageCentre"));
    auto* column = new QVBoxLayout(centre);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);
    // This moves the box out of the old empty page, so deleting that page below does not delete
    // the box.
    column->addWidget(m_empty);
    column->addStretch(1);
    QWidget* page = frame ? frame(centre) : centre;
    // The new page goes in at 1, giving loading, new, old, content; removing the old one puts
    // content back at 2, its State value.
    m_stack->insertWidget(int(State::empty), page);
    m_stack->removeWidget(m_emptyPage);
    delete m_emptyPage;
    m_emptyPage = page;
    // Inserting and removing can shift the current index, so it is set again from the state.
    m_stack->setCurrentIndex(int(m_state));
}

void LoadStateStack::switchTo(State state)
{
    m_state = state;
    m_stack->setCurrentIndex(int(state));
}

void LoadStateStack::showLoading()
{
    switchTo(State::loading);
}

void LoadStateStack::showEmpty()
{
    switchTo(State::empty);
}

void LoadStateStack::showEmpty(const QString& message)
{
    m_empty->setMessage(message);
    switchTo(State::empty);
}

void LoadStateStack::showContent()
{
    switchTo(State::content);
}

} // namespace velmora
