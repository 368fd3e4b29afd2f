/*
 * Lets an outside program drive the running window over a local socket, when environment variables
 * ask for it. TestDriver listens and gives each connection a Session, which reads one JSON object
 * per line, queues the lines and answers with JSON lines carrying the request's id. A request
 * names its target by object name, shown text or accessibility key. findTarget() turns that name
 * into a Target, which is then described, clicked, typed into or looked at. A target that is not
 * there yet puts the session into a waiting state: a timer polls until the target is ready or time
 * runs out, and next() then goes on with the queue.
 */
#include "test_driver.h"

#include "data/platform/build_settings.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <deque>
#include <optional>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

#include "data/platform/app_environment.h"
#include "models/date_time.h"

namespace velmora {

namespace {

// What a request points at: a widget, or a painted part of one.
struct Target {
    // Guarded, because a click can turn the event loop and destroy the widget between the lookup
    // and its use.
    QPointer<QWidget> widget;
    // In screen coordinates, and only as fresh as the lookup: scrolling moves the target but not
    // this rectangle.
    QRect globalRect;
    QString text;
    QString accessibleName;
    bool enabled = true;
    bool cell = false; // a painted cell: globalRect is its own, not the widget's
    QString key;       // the cell's accessibility key
};

QList<QWidget*> shownWindows()
{
    QList<QWidget*> windows;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            windows << top;
    return windows;
}

// Empty for a widget of another kind, which textOf() takes as the sign to look at its children.
QString widgetText(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return plain->toPlainText();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    return {};
}

QString accessibleNameOf(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// A widget's own text; for a container, the texts shown inside it.
QString textOf(QWidget* widget)
{
    const QString own = widgetText(widget);
    // An empty line edit answers with its empty text, so that nothing placed inside the field is
    // reported as its content.
    if (!own.isEmpty() || qobject_cast<QLineEdit*>(widget))
        return own;
    QStringList inside;
    // isVisibleTo() asks whether the child would show if the container did, so the container's own
    // state does not matter. A label "Lane 4" beside a button "Save" gives "Lane 4 | Save".
    for (QWidget* child : widget->findChildren<QWidget*>())
        if (child->isVisibleTo(widget))
            if (const QString text = widgetText(child).trimmed(); !text.isEmpty())
                inside << text;
    return inside.join(QStringLiteral(" | "));
}

Target targetOf(QWidget* widget)
{
    return {widget, QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()), textOf(widget), accessibleNameOf(widget),
            widget->isEnabled()};
}

// "*" in a name stands for any run of characters.
bool nameMatches(const QString& actual, const QString& wanted)
{
    // Without a star the comparison is exact, so "?" and brackets are plain characters then. With
    // one, the pattern is not anchored and may match within a longer name: "row*" also finds
    // "arrow3".
    if (!wanted.contains(QLatin1Char('*')))
        return actual == wanted;
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(
                                  wanted, QRegularExpression::UnanchoredWildcardConversion))
        .match(actual)
        .hasMatch();
}

bool shownIn(QWidget* widget)
{
    // A widget scrolled out of its area still counts as visible to Qt, but its visible region is
    // empty.
    return widget->isVisible() && !widget->visibleRegion().isEmpty();
}

// The shown widgets named `name` inside `scopes` (or in every shown window),
// in creation order. "text:Save" names a widget by its text or accessible
// name instead of its object name.
QList<QWidget*> shownNamed(const QList<QWidget*>& scopes, const QString& name)
{
    const bool byText = name.startsWith(QLatin1String("text:"));
    // Drops the five characters of "text:". The rest is compared exactly, so a star has no special
    // meaning in a text search.
    const QString wanted = byText ? name.mid(5) : name;
    QList<QWidget*> found;
    for (QWidget* scope : scopes) {
        QList<QWidget*> widgets = scope->findChildren<QWidget*>();
        // findChildren() leaves out the scope itself, so a window is added to be findable by its
        // own name. A scope inside a window is not added: "a>a" needs a second "a" within the
        // first.
        if (scope->isWindow())
            widgets.prepend(scope);
        for (QWidget* widget : widgets) {
            if (!widget->isVisible())
                continue;
            const bool matches = byText ? (widgetText(widget) == wanted || accessibleNameOf(widget) == wanted)
                                        : nameMatches(widget->objectName(), wanted);
            if (matches)
                found << widget;
        }
    }
    return found;
}

// A shown widget of that object name (the last one made when several are
// shown: a page pushed over another), else a painted cell whose
// accessibility key it is. "outer>inner" looks for inner inside outer.
std::optional<Target> findTarget(const QString& path)
{
    // For "dialog>save" the first pass makes the shown "dialog" widgets the new scopes, and the
    // second looks for "save" inside them only.
    const QStringList parts = path.split(QLatin1Char('>'));
    QList<QWidget*> scopes = shownWindows();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QList<QWidget*> found = shownNamed(scopes, parts[i]);
        if (found.isEmpty()) {
            // Only the last part may be a painted cell. A missing outer part ends the search,
            // while a missing last part leaves the loop with the scopes as narrowed so far, and
            // the cells are looked for there.
            if (i + 1 < parts.size())
                return std::nullopt;
            break;
        }
        if (i + 1 == parts.size()) {
            // Prefer one that is really on screen, not clipped away behind a page.
            for (qsizetype j = found.size() - 1; j >= 0; --j)
                if (shownIn(found[j]))
                    return targetOf(found[j]);
            // None is on screen, but one clipped by a scroll area is still a valid target: the
            // click or typing that follows scrolls it into view.
            return targetOf(found.last());
        }
        scopes = found;
    }
    const QString name = parts.last();
    for (QWidget* scope : scopes) {
        QList<QWidget*> widgets = scope->findChildren<QWidget*>();
        // The scope counts here even when it is no window, because the cells may be painted by the
        // outer widget itself, as in "table>key".
        widgets.prepend(scope);
        for (QWidget* widget : widgets) {
            if (!widget->isVisible())
                continue;
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
            for (int i = 0; face && i < face->childCount(); ++i) {
                QAccessibleInterface* child = face->child(i);
                // A child with an object behind it is a real widget or object, which the search by
                // name covers. Only children without one are painted parts, and their key is read
                // from the UserText role.
                if (child && !child->object() && nameMatches(child->text(QAccessible::UserText), name))
                    return Target{widget,
                                  child->rect(),
                                  QString(),
                                  child->text(QAccessible::Name),
                                  !child->state().disabled,
                                  true,
                                  child->text(QAccessible::UserText)};
            }
        }
    }
    return std::nullopt;
}

QJsonObject describe(const Target& target)
{
    // A cell has no object name, so it answers with its key. Its text stays empty and its label is
    // found under accessibleName.
    QJsonObject answer{{QStringLiteral("found"), true},
                       {QStringLiteral("name"), target.cell ? target.key : target.widget->objectName()},
                       {QStringLiteral("text"), target.text},
                       {QStringLiteral("accessibleName"), target.accessibleName},
                       {QStringLiteral("enabled"), target.enabled}};
    // A dropdown also names its items.
    auto* combo = target.cell ? nullptr : qobject_cast<QComboBox*>(target.widget.data());
    // A labelled field wraps its dropdown, so the first one inside is used. Any container that
    // holds a dropdown therefore lists items too.
    if (!combo && !target.cell && target.widget)
        combo = target.widget->findChild<QComboBox*>();
    if (combo) {
        QJsonArray items;
        for (int i = 0; i < combo->count(); ++i)
            items.append(combo->itemText(i));
        answer.insert(QStringLiteral("items"), items);
    }
    return answer;
}

QStringList shownTexts()
{
    // Repeats are kept: two buttons reading "Save" give two entries.
    QStringList texts;
    for (QWidget* window : shownWindows())
        for (QWidget* widget : window->findChildren<QWidget*>())
            if (widget->isVisible())
                if (const QString text = widgetText(widget).trimmed(); !text.isEmpty())
                    texts << text;
    return texts;
}

// Compares each channel on its own and ignores alpha, stopping at the first match. With a
// tolerance of 16, a wanted red of 200 accepts 184 to 216, and green and blue must fit as well.
bool hasColour(const QImage& image, QColor colour, int tolerance)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) <= tolerance
                && std::abs(pixel.green() - colour.green()) <= tolerance
                && std::abs(pixel.blue() - colour.blue()) <= tolerance)
                return true;
        }
    return false;
}

// One client: its requests are served in order, a wait holding the ones
// behind it.
class Session : public QObject {
public:
    // The socket owns the session: its deletion after a disconnect takes the session, the poll
    // timer and any open wait with it, so m_socket stays valid for the session's life.
    explicit Session(QLocalSocket* socket) : QObject(socket), m_socket(socket)
    {
        connect(socket, &QLocalSocket::readyRead, this, &Session::readLines);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        m_poll.setInterval(50);
        connect(&m_poll, &QTimer::timeout, this, &Session::pollWait);
    }

private:
    void readLines()
    {
        // One readyRead may bring half a line or several. An unfinished line stays in the socket's
        // buffer until its end arrives.
        while (m_socket->canReadLine())
            m_queue.push_back(m_socket->readLine().trimmed());
        next();
    }

    // A click may turn the event loop, and so read the next request, while
    // the one before it is still being served: that one waits its turn.
    void next()
    {
        if (m_handling)
            return;
        m_handling = true;
        // A wait started by handle() ends this loop, and the poll that finishes it calls next()
        // again. If the wait is met at once, that inner next() returns because of m_handling, and
        // this loop carries on itself.
        while (!m_waiting && !m_queue.empty()) {
            const QByteArray line = m_queue.front();
            m_queue.pop_front();
            if (!line.isEmpty())
                handle(line);
        }
        m_handling = false;
    }

    void reply(QJsonObject answer)
    {
        answer.insert(QStringLiteral("id"), m_id);
        // Compact JSON holds no line break, so the one added here marks the end of the answer for
        // the client.
        m_socket->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
        // Pushes the answer out now instead of at the next turn of the event loop, which matters
        // when the program is about to close.
        m_socket->flush();
    }

    void fail(const QString& error) { reply({{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}}); }

    void handle(const QByteArray& line)
    {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
        // Read before the check below so that an error never carries the id of an earlier request.
        // For a line that is no object the value is undefined, and inserting that leaves "id" out
        // of the answer.
        m_id = document.object().value(QStringLiteral("id"));
        if (!document.isObject()) {
            fail(QStringLiteral("not a JSON object: ") + parseError.errorString());
            return;
        }
        const QJsonObject request = document.object();
        const QString op = request.value(QStringLiteral("op")).toString();
        const QString name = request.value(QStringLiteral("name")).toString();
        if (op == QLatin1String("pid")) {
            reply({{QStringLiteral("ok"), true}, {QStringLiteral("pid"), QCoreApplication::applicationPid()}});
        } else if (op == QLatin1String("texts")) {
            reply({{QStringLiteral("ok"), true}, {QStringLiteral("texts"), QJsonArray::fromStringList(shownTexts())}});
        } else if (op == QLatin1String("close")) {
            // Answered first: the program ends once its last window closes.
            reply({{QStringLiteral("ok"), true}});
            // Runs from the event loop after this handler has returned, not in the middle of
            // serving the queue.
            QTimer::singleShot(0, qApp, [] { QApplication::closeAllWindows(); });
        } else if (op == QLatin1String("grab")) {
            grab(request);
        } else if (op == QLatin1String("wait")) {
            m_wait = request;
            m_clock.start();
            m_waiting = true;
            m_poll.start();
            // Checks at once instead of after the first 50 ms. The waiting state must be set up
            // before this call, since a met wait clears it again.
            pollWait();
        } else if (op == QLatin1String("find") || op == QLatin1String("text")) {
            const std::optional<Target> target = findTarget(name);
            // Not finding the target is an answer, not an error: "ok" is true and "found" is
            // false. Only a wait turns absence into a failure.
            QJsonObject answer = target ? describe(*target) : QJsonObject{{QStringLiteral("found"), false}};
            answer.insert(QStringLiteral("ok"), true);
            reply(answer);
        } else if (op == QLatin1String("click") || op == QLatin1String("type") || op == QLatin1String("hasColour")
                   || op == QLatin1String("select")) {
            // As a user waits for a page that is still coming in: the target
            // is waited for (and a click's target to be enabled) up to
            // "timeoutMs", 5 s unless the request says otherwise.
            const std::optional<Target> target = findTarget(name);
            if (!actionReady(target, request)) {
                m_wait = request;
                // Marks the stored request as an action, so that pollWait() hands it to
                // pollAction() instead of treating it as a plain wait.
                m_wait.insert(QStringLiteral("act"), true);
                m_clock.start();
                m_waiting = true;
                m_poll.start();
                pollWait();
                return;
            }
            act(*target, request);
        } else {
            fail(QStringLiteral("unknown op ") + op);
        }
    }

    static bool actionReady(const std::optional<Target>& target, const QJsonObject& request)
    {
        if (!target || !target->widget)
            return false;
        // Typing, selecting and colour checks need only a shown target. select() looks at the
        // enabled state itself.
        if (request.value(QStringLiteral("op")).toString() != QLatin1String("click"))
            return true;
        // covered() scrolls the target into view to find the click point, so polling a click can
        // move the page before the click is made.
        return target->enabled && !covered(*target, request);
    }

    // Something else lies on top at the point a click would go to (the
    // splash still fading out, a dialog's layer): a user would wait for it.
    static bool covered(const Target& target, const QJsonObject& request)
    {
        const QPoint point = clickPoint(clickArea(target, request), request);
        // The widget a press there reaches, as the window hands it on
        // (QApplication::widgetAt knows no windows on the offscreen platform).
        QWidget* window = target.widget->window();
        QWidget* top = window->childAt(window->mapFromGlobal(point));
        QWidget* widget = target.widget;
        // Nothing at the point counts as uncovered, and so does a relative of the target: an icon
        // label inside a button is part of that button, while a sibling layer above it is in the
        // way.
        return top && top != widget && !widget->isAncestorOf(top) && !top->isAncestorOf(widget);
    }

    static QRect clickArea(const Target& target, const QJsonObject& request)
    {
        return target.cell ? bringCellIntoView(target, request.value(QStringLiteral("name")).toString())
                           : bringIntoView(target.widget);
    }

    // "at": [x, y] as fractions of the target, for painted parts such as
    // the destinations of the navigation bar; its centre otherwise.
    static QPoint clickPoint(const QRect& area, const QJsonObject& request)
    {
        QPointF at(0.5, 0.5);
        if (const QJsonArray point = request.value(QStringLiteral("at")).toArray(); point.size() == 2)
            at = QPointF(point.at(0).toDouble(), point.at(1).toDouble());
        // An area 200 by 50 at (100, 40) with "at" [0.25, 0.5] gives (150, 65). Fractions should
        // stay below 1, as 1.0 gives the point just past the right or bottom edge. An "at" without
        // exactly two entries means the centre.
        return area.topLeft() + QPoint(int(area.width() * at.x()), int(area.height() * at.y()));
    }

    void act(const Target& target, const QJsonObject& request)
    {
        const QString op = request.value(QStringLiteral("op")).toString();
        const QString name = request.value(QStringLiteral("name")).toString();
        // The widget may have gone since it was looked up.
        if (!target.widget) {
            fail(QStringLiteral("no shown widget or cell named ") + name);
            return;
        }
        // The last branch takes whatever is left, which is hasColour. A further op let through by
        // handle() needs its own branch here.
        if (op == QLatin1String("click"))
            click(target, request);
        else if (op == QLatin1String("select"))
            select(target, request);
        else if (op == QLatin1String("type"))
            type(target, request);
        else
            colour(target, request);
    }

    void click(const Target& target, const QJsonObject& request)
    {
        if (!target.enabled) {
            fail(QStringLiteral("disabled: ") + target.widget->objectName());
            return;
        }
        clickAt(target.widget, clickPoint(clickArea(target, request), request));
        reply({{QStringLiteral("ok"), true}});
    }

    // Scrolls the scroll areas around a widget until it is on screen;
    // answers where it is then.
    static QRect bringIntoView(QWidget* widget)
    {
        // Goes from the innermost scroll area outwards, so nested ones are all scrolled. The
        // ancestor check passes over areas whose scrolled content does not hold the widget.
        for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(w))
                if (scroll->widget() && scroll->widget()->isAncestorOf(widget))
                    scroll->ensureWidgetVisible(widget, 8, 8);
        // Mapped only after the scrolling, which changes the widget's place on screen.
        return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    }

    static QRect bringCellIntoView(const Target& target, const QString& name)
    {
        QWidget* widget = target.widget;
        for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(w))
                if (scroll->widget() && scroll->widget()->isAncestorOf(widget)) {
                    // ensureVisible() takes a point in the content's coordinates and a margin
                    // around it. Half the cell's size plus 8 brings in the whole cell: one 100
                    // wide asks for 58 on either side of its centre.
                    const QPoint centre = scroll->widget()->mapFromGlobal(target.globalRect.center());
                    scroll->ensureVisible(centre.x(), centre.y(), target.globalRect.width() / 2 + 8,
                                          target.globalRect.height() / 2 + 8);
                }
        // The cell has moved with the scrolling and no widget tracks it, so it is looked up again
        // by name. If it is no longer found, the old rectangle serves.
        const std::optional<Target> again = findTarget(name);
        return again ? again->globalRect : target.globalRect;
    }

    // A press and release through the window system at that point of the
    // widget's window, so whatever lies on top there (a dialog's layer)
    // gets it, as it would a user's.
    static void clickAt(QWidget* widget, QPoint global)
    {
        QWidget* top = widget->window();
        QWindow* window = top->windowHandle();
        // Without a native window there is nothing to send the event through, so the widget gets
        // the click directly.
        if (!window) {
            QTest::mouseClick(widget, Qt::LeftButton, {}, widget->mapFromGlobal(global));
            return;
        }
        const QPoint local = top->mapFromGlobal(global);
        // Moves the pointer there first, so that hover handling sees it arrive before the press.
        QTest::mouseMove(window, local);
        QTest::mouseClick(window, Qt::LeftButton, {}, local);
    }

    // Opens a dropdown as a user would and clicks the item that reads
    // `text` (or, failing that, the first that holds it).
    void select(const Target& target, const QJsonObject& request)
    {
        auto* combo = qobject_cast<QComboBox*>(target.widget.data());
        if (!combo)
            combo = target.widget->findChild<QComboBox*>();
        // Checked here because actionReady() lets a select through as soon as its target is shown.
        if (!combo || !combo->isEnabled()) {
            fail(QStringLiteral("no enabled dropdown in ") + target.widget->objectName());
            return;
        }
        const QString text = request.value(QStringLiteral("text")).toString();
        // The exact match goes first: with "Lane 10" above "Lane 1", a search for "Lane 1" by
        // containment alone would pick "Lane 10".
        int row = combo->findText(text);
        if (row < 0)
            row = combo->findText(text, Qt::MatchContains);
        if (row < 0) {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            // Lists the items there are, so the client can see what it could have asked for.
            fail(QStringLiteral("no item ") + text + QStringLiteral(" in ") + items.join(QStringLiteral(" | ")));
            return;
        }
        clickAt(combo, bringIntoView(combo).center());
        QAbstractItemView* view = combo->view();
        if (!view->isVisible()) {
            fail(QStringLiteral("the dropdown did not open"));
            return;
        }
        // The row comes from the dropdown, so its column and the view's root are needed to reach
        // the same item in the model.
        const QModelIndex index = view->model()->index(row, combo->modelColumn(), view->rootIndex());
        // Must come before visualRect(), which gives no clickable place for a row scrolled out of
        // the list.
        view->scrollTo(index);
        const QRect item = view->visualRect(index);
        clickAt(view->viewport(), view->viewport()->mapToGlobal(item.center()));
        // A list left open would lie over the window and catch the next click.
        if (view->isVisible())
            combo->hidePopup();
        reply({{QStringLiteral("ok"), true}, {QStringLiteral("text"), combo->currentText()}});
    }

    void type(const Target& target, const QJsonObject& request)
    {
        QWidget* widget = target.widget;
        // A labelled field: its line edit takes the keys.
        if (!qobject_cast<QLineEdit*>(widget) && !qobject_cast<QPlainTextEdit*>(widget))
            if (auto* edit = widget->findChild<QLineEdit*>())
                widget = edit;
        bringIntoView(widget);
        widget->activateWindow();
        widget->setFocus(Qt::OtherFocusReason);
        // Empties the field through key presses, so it reacts as it would to a user. Without
        // "replace" the text goes in at the cursor.
        if (request.value(QStringLiteral("replace")).toBool()) {
            QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(widget, Qt::Key_Delete);
        }
        QTest::keyClicks(widget, request.value(QStringLiteral("text")).toString());
        // Answers with what the field holds now, which can differ from the text sent when the
        // field restricts its input.
        reply({{QStringLiteral("ok"), true}, {QStringLiteral("text"), widgetText(widget)}});
    }

    void colour(const Target& target, const QJsonObject& request)
    {
        QWidget* widget = target.widget;
        // For a plain widget this is its whole area from (0, 0); for a cell it is the part of the
        // widget that the cell covers.
        const QRect local(widget->mapFromGlobal(target.globalRect.topLeft()), target.globalRect.size());
        // Renders the widget and its children only, so a layer lying over it does not show in the
        // image.
        const QImage image = widget->grab(local).toImage();
        const QColor wanted = QColor::fromString(request.value(QStringLiteral("colour")).toString());
        const int tolerance = request.value(QStringLiteral("tolerance")).toInt(16);
        reply({{QStringLiteral("ok"), true}, {QStringLiteral("found"), hasColour(image, wanted, tolerance)}});
    }

    void grab(const QJsonObject& request)
    {
        const QString path = request.value(QStringLiteral("path")).toString();
        const QList<QWidget*> windows = shownWindows();
        if (windows.isEmpty() || !QDir::isAbsolutePath(path)) {
            fail(QStringLiteral("no window, or not an absolute path"));
            return;
        }
        QWidget* main = nullptr;
        // Takes the largest window by area, passing over popups and tooltips: 1280 by 800 wins
        // over a 400 by 300 dialog. If only popups or tooltips are shown, the first of them is
        // saved.
        for (QWidget* window : windows)
            if (!(window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
                && (!main || window->width() * window->height() > main->width() * main->height()))
                main = window;
        if (!(main ? main : windows.first())->grab().save(path)) {
            fail(QStringLiteral("could not write ") + path);
            return;
        }
        reply({{QStringLiteral("ok"), true}});
    }

    // A wait is met when its target is shown and, when asked, its text or
    // accessible name holds the given text; {"gone":true} waits for it to go.
    void pollWait()
    {
        if (m_wait.value(QStringLiteral("act")).toBool()) {
            pollAction();
            return;
        }
        const QString name = m_wait.value(QStringLiteral("name")).toString();
        const QString contains = m_wait.value(QStringLiteral("contains")).toString();
        const bool gone = m_wait.value(QStringLiteral("gone")).toBool();
        const std::optional<Target> target = findTarget(name);
        // With "gone" only absence counts, and "contains" and "enabled" are not looked at.
        // Otherwise each of them narrows a target already found.
        bool met = gone ? !target.has_value() : target.has_value();
        if (met && !gone && !contains.isEmpty())
            met = target->text.contains(contains) || target->accessibleName.contains(contains);
        if (met && !gone && m_wait.value(QStringLiteral("enabled")).toBool())
            met = target->enabled;
        // Ten seconds unless the request says otherwise. A timeout of 0 means a single check that
        // is answered at once.
        const int timeout = m_wait.value(QStringLiteral("timeoutMs")).toInt(10000);
        if (!met && m_clock.elapsed() < timeout)
            return;
        m_poll.stop();
        m_waiting = false;
        if (met) {
            // A wait for something to go is met without a target, so there is nothing to describe.
            QJsonObject answer = target ? describe(*target) : QJsonObject{{QStringLiteral("found"), false}};
            answer.insert(QStringLiteral("ok"), true);
            reply(answer);
        } else {
            // A timeout also reports every text on screen and, if the target was there but did not
            // fit, its last state, so the client can tell why the wait failed.
            QJsonObject answer{{QStringLiteral("ok"), false},
                               {QStringLiteral("error"), QStringLiteral("timed out waiting for ") + name},
                               {QStringLiteral("texts"), QJsonArray::fromStringList(shownTexts())}};
            if (target)
                answer.insert(QStringLiteral("last"), describe(*target));
            reply(answer);
        }
        next();
    }

    void pollAction()
    {
        const QString name = m_wait.value(QStringLiteral("name")).toString();
        const std::optional<Target> target = findTarget(name);
        const bool ready = actionReady(target, m_wait);
        if (!ready && m_clock.elapsed() < m_wait.value(QStringLiteral("timeoutMs")).toInt(5000))
            return;
        m_poll.stop();
        m_waiting = false;
        // act() gets a copy rather than m_wait itself, because a later request may store its own
        // wait there while the click turns the event loop.
        const QJsonObject request = m_wait;
        // Past the timeout, the error names the first thing that held the action back: disabled,
        // covered or not shown. The first two can only happen to a click, since the other ops are
        // ready once their widget is shown.
        if (ready)
            act(*target, request);
        else if (target && target->widget && !target->enabled)
            fail(QStringLiteral("disabled: ") + target->widget->objectName());
        else if (target && target->widget)
            fail(QStringLiteral("covered by another widget: ") + target->widget->objectName());
        else
            fail(QStringLiteral("no shown widget or cell named ") + name);
        next();
    }

    QLocalSocket* m_socket;
    std::deque<QByteArray> m_queue;
    QJsonValue m_id;
    // The request being waited for. Its "act" entry tells an action waiting for its target from a
    // plain wait.
    QJsonObject m_wait;
    // Holds across turns of the event loop until the wait ends, whereas m_handling is set only
    // while next() is running its loop.
    bool m_waiting = false;
    bool m_handling = false;
    QTimer m_poll;
    // Started with each wait and compared with the request's "timeoutMs".
    QElapsedTimer m_clock;
};

// Only a folder this user owns and nobody else may enter keeps other users
// of the machine away from the socket.
bool isPrivateFolder(const QString& folder)
{
#ifdef Q_OS_WIN
    // On Windows QLocalServer listens on a named pipe and not on a file in the folder, so there is
    // no folder to check.
    Q_UNUSED(folder);
    return true;
#else
    const QFileInfo info(folder);
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Any single right for group or others is enough to refuse: mode 0700 passes, 0750 and 0711 do
    // not. A folder that does not exist is refused too.
    return info.isDir() && info.ownerId() == ::getuid() && !(info.permissions() & others);
#endif
}

} // namespace

void TestDriver::setClockIfAsked(AppEnvironment& environment)
{
    const QByteArray text = qgetenv("VELMORA_TEST_DRIVER_CLOCK_SHIFT");
    // The shift alone changes nothing: it counts only in a run that also names a driver socket.
    if (text.isEmpty() || qEnvironmentVariable("VELMORA_TEST_DRIVER").isEmpty())
        return;
    bool ok = false;
    const qint64 seconds = text.toLongLong(&ok);
    // The whole text must be a number, so "60s" is refused and the clock stays as it was.
    if (!ok) {
        qWarning("VELMORA_TEST_DRIVER_CLOCK_SHIFT is not a number of seconds: %s", text.constData());
        return;
    }
    // Read from the system itself: the process clock becomes this one.
    environment.clock = WallClock([seconds] {
        // The shift is fixed while time goes on from the system's. With 60 seconds, a system time
        // of 1000 ms becomes 61000 ms, or 61000000 microseconds. A negative shift goes back.
        return DateTime::fromMicrosecondsSinceEpoch((QDateTime::currentMSecsSinceEpoch() + seconds * 1000) * 1000,
                                                    false);
    });
}

void TestDriver::applyTestPorts(BuildSettings& build)
{
    if (qEnvironmentVariable("VELMORA_TEST_DRIVER").isEmpty())
        return;
    // A list such as "sync=4001, tv=4002". An unset variable gives no pairs, and ports that are
    // not named keep their values.
    const QStringList pairs = qEnvironmentVariable("VELMORA_TEST_PORTS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& pair : pairs) {
        const QString name = pair.section(QLatin1Char('='), 0, 0).trimmed();
        bool ok = false;
        const int port = pair.section(QLatin1Char('='), 1).trimmed().toInt(&ok);
        // The value is everything after the first "=", so "sync=1=2" is no number. A bad pair is
        // reported and skipped, and the others still apply. Port 0 is refused as well.
        if (!ok || port < 1 || port > 65535) {
            qWarning("VELMORA_TEST_PORTS: %s is no port", qPrintable(pair));
            continue;
        }
        if (name == QLatin1String("sync"))
            build.syncPort = port;
        else if (name == QLatin1String("tv"))
            build.defaultTvDisplayPort = port;
        else if (name == QLatin1String("discovery"))
            build.discoveryPort = port;
        else if (name == QLatin1String("provisioning"))
            build.provisioningPort = port;
        else
            qWarning("VELMORA_TEST_PORTS: unknown port %s", qPrintable(name));
    }
}

TestDriver* TestDriver::startIfAsked(QObject* parent)
{
    const QString path = qEnvironmentVariable("VELMORA_TEST_DRIVER");
    if (path.isEmpty())
        return nullptr;
    // Checked before anything at that path is touched, since removeServer() below deletes what
    // lies there.
    if (!QDir::isAbsolutePath(path) || !isPrivateFolder(QFileInfo(path).absolutePath())) {
        qWarning("Test driver not started: its socket must lie in a folder only this user may enter");
        return nullptr;
    }
    auto* server = new QLocalServer;
    // Has to be set before listen(), which creates the socket with these rights.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // A run that crashed leaves its socket file behind, and on Unix listen() would then find the
    // address in use.
    QLocalServer::removeServer(path);
    if (!server->listen(path)) {
        qWarning("Test driver not started: %s", qPrintable(server->errorString()));
        // The server has no parent until the TestDriver takes it over, so it must be deleted here.
        delete server;
        return nullptr;
    }
    return new TestDriver(server, parent);
}

TestDriver::TestDriver(QLocalServer* server, QObject* parent) : QObject(parent), m_server(server)
{
    // From here on the server lives and dies with the driver, and with it the sockets it hands out
    // and their sessions.
    server->setParent(this);
    connect(server, &QLocalServer::newConnection, this, &TestDriver::serve);
}

void TestDriver::serve()
{
    // One signal may stand for several waiting connections, so all are taken. The session is not
    // kept here because its socket owns it.
    while (QLocalSocket* socket = m_server->nextPendingConnection())
        new Session(socket);
}

} // namespace velmora
