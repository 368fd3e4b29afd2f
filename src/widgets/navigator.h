#pragma once
// The stack of pages in the main window. Pages are widgets, named by the
// route they were opened with; the page on top is the one shown. Pages can
// be pushed for a result that the opener awaits.
#include <QHash>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

#include "widgets/pending_result.h"

class QStackedLayout;

namespace velmora {

class Navigator : public QWidget {
    Q_OBJECT
public:
    // Builds the page of a route name; nullptr when there is no such route.
    using RouteFactory = std::function<QWidget*(const QString& routeName)>;
    // The same for routes whose page takes arguments; nullptr also when the
    // arguments are not the route's.
    using ArgumentRouteFactory = std::function<QWidget*(const QString& routeName, const QVariant& arguments)>;

    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    void setRouteFactory(RouteFactory factory);
    void setRouteFactory(ArgumentRouteFactory factory);

    // The nearest navigator that holds `widget` (or nullptr).
    static Navigator* of(const QWidget* widget);

    // Pushes the route's page on top; false when the name has no route (or
    // the arguments are not the route's).
    bool pushNamed(const QString& routeName, const QVariant& arguments = {});
    // Pushes a page built by the caller; the navigator owns it from now on.
    void push(QWidget* page, const QString& routeName = {});
    // Awaits the value the page is popped with (an empty QVariant when it is
    // popped without one or removed from the stack in another way).
    QCoro::Task<QVariant> pushForResult(QWidget* page, const QString& routeName = {});
    QCoro::Task<QVariant> pushNamedForResult(const QString& routeName, QVariant arguments = {});

    // Pops the top page unless it is the only one; false when nothing was popped.
    bool pop(const QVariant& result = {});
    // Pops `page` when it is the top page (for a page that closes itself).
    bool popPage(const QWidget* page, const QVariant& result = {});
    // Pushes the route's page and removes every other page. When the name
    // has no route the stack is left as it is and false is returned.
    bool replaceAllNamed(const QString& routeName, const QVariant& arguments = {});
    void replaceAll(QWidget* page, const QString& routeName = {});
    // The same for the window's sections (a route without arguments), as
    // the bottom navigation switches them: the page it leaves, when it was
    // alone on the stack, is kept hidden, and a later switch back shows that
    // page again instead of building it anew (its views refresh before it
    // is painted). Any other change of the whole stack lets kept pages go.
    bool switchToSection(const QString& routeName);
    // Puts `replacement` in the place of `page` (which is deleted), so going
    // back from it returns to the page below; false when `page` is not on
    // the stack (the replacement is then deleted).
    bool replacePage(const QWidget* page, QWidget* replacement, const QString& routeName = {});
    bool replacePageNamed(const QWidget* page, const QString& routeName, const QVariant& arguments = {});

    bool canPop() const { return m_entries.size() > 1; }
    int depth() const { return int(m_entries.size()); }
    QWidget* currentPage() const;
    QString currentRouteName() const;
    // The route name of the page that holds `widget` ("" for a page pushed
    // without one, or a widget on no page of this navigator).
    QString routeNameOf(const QWidget* widget) const;
    QList<QWidget*> pages() const;

signals:
    // The page on top changed.
    void currentChanged();

private:
    struct Entry {
        QPointer<QWidget> page;
        QString routeName;
        PendingResult<QVariant> result;
    };

    Entry& pushEntry(QWidget* page, const QString& routeName);
    void removeEntry(qsizetype index, const QVariant& result);
    void keepEntry(qsizetype index);
    void dropKept();
    void showTop();
    QWidget* build(const QString& routeName, const QVariant& arguments) const;

    QStackedLayout* m_layout;
    ArgumentRouteFactory m_factory;
    std::vector<Entry> m_entries;
    // Section pages left by switchToSection, hidden, by route name.
    QHash<QString, QPointer<QWidget>> m_kept;
};

} // namespace velmora
