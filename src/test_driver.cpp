#include "test_driver.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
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
#include <QTest>
#include <QTimer>
#include <QElapsedTimer>
#include <deque>
#include <optional>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace velmora {

namespace {

// What a request points at: a widget, or a painted part of one.
struct Target {
    QPointer<QWidget> widget;
    QRect globalRect;
    QString text;
    QString accessibleName;
    bool enabled = true;
};

QList<QWidget*> shownWindows()
{
    QList<QWidget*> windows;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            windows << top;
    return windows;
}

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

Target targetOf(QWidget* widget)
{
    return {widget, QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()), widgetText(widget),
            accessibleNameOf(widget), widget->isEnabled()};
}

// A shown widget of that object name (the last one made, when several are
// shown: a page pushed over another), else a painted cell whose
// accessibility key it is.
std::optional<Target> findTarget(const QString& name)
{
    QWidget* found = nullptr;
    for (QWidget* window : shownWindows()) {
        if (window->objectName() == name)
            found = window;
        for (QWidget* child : window->findChildren<QWidget*>(name))
            if (child->isVisible())
                found = child;
    }
    if (found)
        return targetOf(found);
    for (QWidget* window : shownWindows()) {
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        widgets.prepend(window);
        for (QWidget* widget : widgets) {
            if (!widget->isVisible())
                continue;
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
            for (int i = 0; face && i < face->childCount(); ++i) {
                QAccessibleInterface* child = face->child(i);
                if (child && !child->object() && child->text(QAccessible::UserText) == name)
                    return Target{widget, child->rect(), QString(), child->text(QAccessible::Name),
                                  !child->state().disabled};
            }
        }
    }
    return std::nullopt;
}

QJsonObject describe(const Target& target)
{
    return {{QStringLiteral("found"), true},
            {QStringLiteral("text"), target.text},
            {QStringLiteral("accessibleName"), target.accessibleName},
            {QStringLiteral("enabled"), target.enabled}};
}

QStringList shownTexts()
{
    QStringList texts;
    for (QWidget* window : shownWindows())
        for (QWidget* widget : window->findChildren<QWidget*>())
            if (widget->isVisible())
                if (const QString text = widgetText(widget).trimmed(); !text.isEmpty())
                    texts << text;
    return texts;
}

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
        while (m_socket->canReadLine())
            m_queue.push_back(m_socket->readLine().trimmed());
        next();
    }

    void next()
    {
        while (!m_waiting && !m_queue.empty()) {
            const QByteArray line = m_queue.front();
            m_queue.pop_front();
            if (!line.isEmpty())
                handle(line);
        }
    }

    void reply(QJsonObject answer)
    {
        answer.insert(QStringLiteral("id"), m_id);
        m_socket->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
        m_socket->flush();
    }

    void fail(const QString& error)
    {
        reply({{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}});
    }

    void handle(const QByteArray& line)
    {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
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
            QTimer::singleShot(0, qApp, [] { QApplication::closeAllWindows(); });
        } else if (op == QLatin1String("grab")) {
            grab(request);
        } else if (op == QLatin1String("wait")) {
            m_wait = request;
            m_clock.start();
            m_waiting = true;
            m_poll.start();
            pollWait();
        } else if (op == QLatin1String("find") || op == QLatin1String("text")) {
            const std::optional<Target> target = findTarget(name);
            QJsonObject answer = target ? describe(*target) : QJsonObject{{QStringLiteral("found"), false}};
            answer.insert(QStringLiteral("ok"), true);
            reply(answer);
        } else if (op == QLatin1String("click") || op == QLatin1String("type") || op == QLatin1String("hasColour")) {
            const std::optional<Target> target = findTarget(name);
            if (!target || !target->widget) {
                fail(QStringLiteral("no shown widget or cell named ") + name);
                return;
            }
            if (op == QLatin1String("click"))
                click(*target);
            else if (op == QLatin1String("type"))
                type(*target, request);
            else
                colour(*target, request);
        } else {
            fail(QStringLiteral("unknown op ") + op);
        }
    }

    void click(const Target& target)
    {
        if (!target.enabled) {
            fail(QStringLiteral("disabled: ") + target.widget->objectName());
            return;
        }
        QWidget* widget = target.widget;
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->mapFromGlobal(target.globalRect.center()));
        reply({{QStringLiteral("ok"), true}});
    }

    void type(const Target& target, const QJsonObject& request)
    {
        QWidget* widget = target.widget;
        widget->activateWindow();
        widget->setFocus(Qt::OtherFocusReason);
        if (request.value(QStringLiteral("replace")).toBool()) {
            QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(widget, Qt::Key_Delete);
        }
        QTest::keyClicks(widget, request.value(QStringLiteral("text")).toString());
        reply({{QStringLiteral("ok"), true}, {QStringLiteral("text"), widgetText(widget)}});
    }

    void colour(const Target& target, const QJsonObject& request)
    {
        QWidget* widget = target.widget;
        const QRect local(widget->mapFromGlobal(target.globalRect.topLeft()), target.globalRect.size());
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
        if (!windows.first()->window()->grab().save(path)) {
            fail(QStringLiteral("could not write ") + path);
            return;
        }
        reply({{QStringLiteral("ok"), true}});
    }

    // A wait is met when its target is shown and, when asked, its text or
    // accessible name holds the given text; {"gone":true} waits for it to go.
    void pollWait()
    {
        const QString name = m_wait.value(QStringLiteral("name")).toString();
        const QString contains = m_wait.value(QStringLiteral("contains")).toString();
        const bool gone = m_wait.value(QStringLiteral("gone")).toBool();
        const std::optional<Target> target = findTarget(name);
        bool met = gone ? !target.has_value() : target.has_value();
        if (met && !gone && !contains.isEmpty())
            met = target->text.contains(contains) || target->accessibleName.contains(contains);
        const int timeout = m_wait.value(QStringLiteral("timeoutMs")).toInt(10000);
        if (!met && m_clock.elapsed() < timeout)
            return;
        m_poll.stop();
        m_waiting = false;
        if (met) {
            QJsonObject answer = target ? describe(*target) : QJsonObject{{QStringLiteral("found"), false}};
            answer.insert(QStringLiteral("ok"), true);
            reply(answer);
        } else {
            QJsonObject answer{{QStringLiteral("ok"), false},
                               {QStringLiteral("error"), QStringLiteral("timed out waiting for ") + name},
                               {QStringLiteral("texts"), QJsonArray::fromStringList(shownTexts())}};
            if (target)
                answer.insert(QStringLiteral("last"), describe(*target));
            reply(answer);
        }
        next();
    }

    QLocalSocket* m_socket;
    std::deque<QByteArray> m_queue;
    QJsonValue m_id;
    QJsonObject m_wait;
    bool m_waiting = false;
    QTimer m_poll;
    QElapsedTimer m_clock;
};

// Only a folder this user owns and nobody else may enter keeps other users
// of the machine away from the socket.
bool isPrivateFolder(const QString& folder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    return true;
#else
    const QFileInfo info(folder);
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    return info.isDir() && info.ownerId() == ::getuid() && !(info.permissions() & others);
#endif
}

} // namespace

TestDriver* TestDriver::startIfAsked(QObject* parent)
{
    const QString path = qEnvironmentVariable("VELMORA_TEST_DRIVER");
    if (path.isEmpty())
        return nullptr;
    if (!QDir::isAbsolutePath(path) || !isPrivateFolder(QFileInfo(path).absolutePath())) {
        qWarning("Test driver not started: its socket must lie in a folder only this user may enter");
        return nullptr;
    }
    auto* server = new QLocalServer;
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path);
    if (!server->listen(path)) {
        qWarning("Test driver not started: %s", qPrintable(server->errorString()));
        delete server;
        return nullptr;
    }
    return new TestDriver(server, parent);
}

TestDriver::TestDriver(QLocalServer* server, QObject* parent) : QObject(parent), m_server(server)
{
    server->setParent(this);
    connect(server, &QLocalServer::newConnection, this, &TestDriver::serve);
}

void TestDriver::serve()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection())
        new Session(socket);
}

} // namespace velmora
