/*
 * Keeps the open pages in m_entries, the last one being the page on show, while a QStackedLayout
 * holds and displays the widgets. Methods that change the stack edit the entries first and then
 * call showTop, which brings the layout into line and emits currentChanged. Each entry carries a
 * PendingResult for an opener that waits; taking the entry off the stack answers it, with an empty
 * value unless pop passes another. Pages left by switchToSection can wait hidden in m_kept,
 * outside the stack. The named variants build their page first and leave the stack alone when
 * there is none.
 */
#include "widgets/navigator.h"

#include <QCoreApplication>
#include <QStackedLayout>
#include <algorithm>

#include "widgets/store_view.h"

namespace velmora {

Navigator::Navigator(QWidget* parent) : QWidget(parent), m_layout(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("navigator"));
    m_layout->setContentsMargins(0, 0, 0, 0);
}

Navigator::~Navigator()
{
    // Openers awaiting a result get none rather than waiting for ever.
    for (Entry& entry : m_entries)
        entry.result.answer(QVariant());
}

void Navigator::setRouteFactory(RouteFactory factory)
{
    // Wrapping an empty factory would make m_factory look set, and calling it would throw, so it
    // is cleared instead.
    if (!factory) {
        m_factory = {};
        return;
    }
    // A route of this factory takes no arguments.
    m_factory = [factory = std::move(factory)](const QString& routeName, const QVariant& arguments) -> QWidget* {
        // An invalid QVariant means no arguments; a request that has some fails instead of
        // silently losing them.
        return arguments.isValid() ? nullptr : factory(routeName);
    };
}

void Navigator::setRouteFactory(ArgumentRouteFactory factory)
{
    m_factory = std::move(factory);
}

QWidget* Navigator::build(const QString& routeName, const QVariant& arguments) const
{
    return m_factory ? m_factory(routeName, arguments) : nullptr;
}

Navigator* Navigator::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* navigator = qobject_cast<Navigator*>(const_cast<QWidget*>(w)))
            return navigator;
    return nullptr;
}

// The returned reference is good only until m_entries next changes, since the vector may move its
// elements.
Navigator::Entry& Navigator::pushEntry(QWidget* page, const QString& routeName)
{
    m_layout->addWidget(page);
    m_entries.push_back(Entry{page, routeName, {}});
    return m_entries.back();
}

bool Navigator::pushNamed(const QString& routeName, const QVariant& arguments)
{
    QWidget* page = build(routeName, arguments);
    if (!page)
        return false;
    push(page, routeName);
    return true;
}

void Navigator::push(QWidget* page, const QString& routeName)
{
    pushEntry(page, routeName);
    showTop();
}

QCoro::Task<QVariant> Navigator::pushForResult(QWidget* page, const QString& routeName)
{
    // Held as a local copy because the entry can move when others are pushed and is gone once the
    // page is popped.
    const PendingResult<QVariant> result = pushEntry(page, routeName).result;
    showTop();
    QVariant value = co_await result;
    co_return value;
}

QCoro::Task<QVariant> Navigator::pushNamedForResult(const QString& routeName, QVariant arguments)
{
    QWidget* page = build(routeName, arguments);
    if (!page)
        co_return QVariant();
    QVariant value = co_await pushForResult(page, routeName);
    co_return value;
}

bool Navigator::pop(const QVariant& result)
{
    if (!canPop())
        return false;
    removeEntry(m_entries.size() - 1, result);
    showTop();
    return true;
}

bool Navigator::popPage(const QWidget* page, const QVariant& result)
{
    // Without the null test, a null page would match a top entry whose widget has already been
    // deleted, and pop it.
    if (!page || currentPage() != page)
        return false;
    return pop(result);
}

bool Navigator::replaceAllNamed(const QString& routeName, const QVariant& arguments)
{
    QWidget* page = build(routeName, arguments);
    if (!page)
        return false;
    replaceAll(page, routeName);
    return true;
}

void Navigator::replaceAll(QWidget* page, const QString& routeName)
{
    dropKept();
    pushEntry(page, routeName);
    // The new page is last, so removing from the front until one is left clears everything below
    // it.
    while (m_entries.size() > 1)
        removeEntry(0, QVariant());
    showTop();
}

bool Navigator::switchToSection(const QString& routeName)
{
    // Taken out of m_kept, so a page is not both kept and on the stack. If the kept widget was
    // deleted meanwhile, the pointer is null and the page is built anew.
    QPointer<QWidget> kept = m_kept.take(routeName);
    QWidget* page = kept ? kept.data() : build(routeName, QVariant());
    if (!page)
        return false;
    // Only a page alone on the stack under another route name is kept. Going from section A to B
    // keeps A; with a detail page open above A, both are removed; choosing A while on A replaces
    // its page.
    const QWidget* leaving =
        m_entries.size() == 1 && m_entries.front().routeName != routeName ? m_entries.front().page.data() : nullptr;
    pushEntry(page, routeName);
    while (m_entries.size() > 1) {
        if (leaving && m_entries.front().page == leaving)
            keepEntry(0);
        else
            removeEntry(0, QVariant());
    }
    showTop();
    if (kept) {
        // Shown again, its views that missed a change while hidden have a
        // refresh queued: run it now, so the first frame is not stale.
        QList<StoreView*> views = page->findChildren<StoreView*>();
        // findChildren leaves out the page itself, which may be a StoreView too.
        if (auto* own = qobject_cast<StoreView*>(page))
            views.prepend(own);
        // Queued calls are delivered as MetaCall events, so these run now while other posted
        // events wait their turn.
        for (StoreView* view : std::as_const(views))
            QCoreApplication::sendPostedEvents(view, QEvent::MetaCall);
    }
    return true;
}

void Navigator::keepEntry(qsizetype index)
{
    Entry entry = std::move(m_entries[size_t(index)]);
    m_entries.erase(m_entries.begin() + index);
    if (entry.page) {
        // Out of the stack but still a child here: shown again later
        // without moving, so nothing in it is polished again.
        m_layout->removeWidget(entry.page);
        entry.page->hide();
        // One page is kept per route name; an older one under the same name makes way.
        if (QPointer<QWidget> old = m_kept.take(entry.routeName); old && old != entry.page)
            old->deleteLater();
        m_kept.insert(entry.routeName, entry.page);
    }
    entry.result.answer(QVariant());
}

void Navigator::dropKept()
{
    for (const QPointer<QWidget>& page : std::as_const(m_kept))
        if (page)
            page->deleteLater();
    m_kept.clear();
}

bool Navigator::replacePage(const QWidget* page, QWidget* replacement, const QString& routeName)
{
    // The null test keeps a null argument from matching an entry whose page was deleted elsewhere.
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [page](const Entry& entry) { return page && entry.page == page; });
    if (found == m_entries.end()) {
        delete replacement;
        return false;
    }
    // Kept as a number because the insert below invalidates the iterator.
    const qsizetype index = found - m_entries.begin();
    m_layout->addWidget(replacement);
    // Inserted just above the old page, whose index stays the same: replacing B by X in A, B, C
    // gives A, B, X, C and then A, X, C.
    m_entries.insert(m_entries.begin() + index + 1, Entry{replacement, routeName, {}});
    removeEntry(index, QVariant());
    showTop();
    return true;
}

bool Navigator::replacePageNamed(const QWidget* page, const QString& routeName, const QVariant& arguments)
{
    // Checked before building, so no page is made for a place that is no longer there.
    const bool onStack = std::any_of(m_entries.begin(), m_entries.end(),
                                     [page](const Entry& entry) { return page && entry.page == page; });
    if (!onStack)
        return false;
    QWidget* replacement = build(routeName, arguments);
    if (!replacement)
        return false;
    return replacePage(page, replacement, routeName);
}

void Navigator::removeEntry(qsizetype index, const QVariant& result)
{
    Entry entry = std::move(m_entries[size_t(index)]);
    m_entries.erase(m_entries.begin() + index);
    if (entry.page) {
        m_layout->removeWidget(entry.page);
        entry.page->hide();
        // Later: the page may be the sender of the click that popped it.
        entry.page->deleteLater();
    }
    // Answered last, so an opener that resumes finds the stack already without this page.
    entry.result.answer(result);
}

void Navigator::showTop()
{
    if (QWidget* top = currentPage())
        m_layout->setCurrentWidget(top);
    // Emitted even if the top page stayed the same, as when replacePage swaps a page further down.
    emit currentChanged();
}

QWidget* Navigator::currentPage() const
{
    return m_entries.empty() ? nullptr : m_entries.back().page.data();
}

QString Navigator::currentRouteName() const
{
    return m_entries.empty() ? QString() : m_entries.back().routeName;
}

QString Navigator::routeNameOf(const QWidget* widget) const
{
    // Walks outwards from the widget and stops at this navigator. A kept page is still a child
    // here but has no entry, so widgets on it give an empty name.
    for (const QWidget* w = widget; w && w != this; w = w->parentWidget())
        for (const Entry& entry : m_entries)
            if (entry.page == w)
                return entry.routeName;
    return {};
}

QList<QWidget*> Navigator::pages() const
{
    QList<QWidget*> result;
    // Listed from the bottom up; a page deleted elsewhere shows as nullptr.
    for (const Entry& entry : m_entries)
        result << entry.page.data();
    return result;
}

} // namespace velmora
