#include "screens/shell/view_screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include "screens/shell/app_scope.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/load_state_stack.h"

namespace velmora {

PagedScreen::PagedScreen(const ViewContext& context, QWidget* parent, StoreUse use)
    : ScreenBase(context, parent), m_use(use)
{
    if (use == StoreUse::follow)
        AppScope::of(this);
    if (use != StoreUse::none)
        // The screen's own constructor is done by then.
        QMetaObject::invokeMethod(this, &PagedScreen::refreshFirst, Qt::QueuedConnection);
}

void PagedScreen::setVisible(bool visible)
{
    // Before the first show, so the page is laid out with its values; not
    // while Qt polishes the screen, where widgets made were left out of
    // their layouts.
    if (visible && m_use != StoreUse::none)
        refreshFirst();
    ScreenBase::setVisible(visible);
}

void PagedScreen::refreshFirst()
{
    if (!m_refreshed)
        refresh();
}

QCoro::Task<> PagedScreen::saveThenShowStored(QCoro::Task<> save)
{
    const Outcome saved = co_await guard(outcomeOf(std::move(save)));
    showStoredValues();
    if (saved.error)
        std::rethrow_exception(saved.error);
}

bool PagedScreen::showsNotFound() const
{
    return m_states && m_states->state() == LoadStateStack::State::empty;
}

void PagedScreen::holdPage(const QString& notFound, const QString& labelName)
{
    m_holder = new QWidget;
    auto* holderLayout = new QVBoxLayout(m_holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_states = new LoadStateStack(m_holder, notFound);
    if (!labelName.isEmpty())
        m_states->emptyState()->messageLabel()->setObjectName(labelName);
    // Without its record the page still has its app bar, so the user can go
    // back from it.
    m_states->frameEmptyAsPage([this](QWidget* message) {
        return new AppScaffold({.context = context(), .body = message, .showNavigation = false});
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_states);
}

void PagedScreen::setPage(QWidget* page)
{
    m_page = page;
    if (m_holder)
        m_holder->layout()->addWidget(page);
}

void PagedScreen::showLoading()
{
    if (m_states)
        m_states->showLoading();
}

void PagedScreen::showNotFound()
{
    if (m_states)
        m_states->showEmpty();
}

void PagedScreen::showPage()
{
    if (m_states)
        m_states->showContent();
}

} // namespace velmora
