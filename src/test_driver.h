#pragma once
// A remote hand for end-to-end tests, compiled into test builds only: it
// listens on the local socket named by VELMORA_TEST_DRIVER and takes one
// JSON object per line, each answered by one line:
//   {"id":1,"op":"click","name":"connectButton"}
//   {"id":1,"ok":true}  or  {"id":1,"ok":false,"error":"..."}
// A target is a widget's object name or a painted cell's accessibility key
// ("attempt-<team>-<row>-<frame>"). Ops: find, click, type, text, wait,
// texts, grab, hasColour, pid, close. Clicks and typing are real mouse and key events at the
// target, delivered through the event loop.
#include <QObject>

class QLocalServer;

namespace velmora {

class TestDriver : public QObject {
public:
    // Starts the driver when VELMORA_TEST_DRIVER names a socket in a folder
    // only this user may enter; none otherwise.
    static TestDriver* startIfAsked(QObject* parent);

    explicit TestDriver(QLocalServer* server, QObject* parent);

private:
    void serve();

    QLocalServer* m_server;
};

} // namespace velmora
