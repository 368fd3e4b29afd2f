#pragma once
// A remote hand for end-to-end tests, compiled into test builds only: it
// listens on the local socket named by VELMORA_TEST_DRIVER and takes one
// JSON object per line, each answered by one line:
//   {"id":1,"op":"click","name":"connectButton"}
//   {"id":1,"ok":true}  or  {"id":1,"ok":false,"error":"..."}
// A target is a widget's object name, "text:<its text or accessible name>",
// or a painted cell's accessibility key ("attempt-<team>-<row>-<frame>");
// "outer>inner" looks for inner inside outer. Ops: find, text, click (its
// centre, or "at":[x,y] as fractions of it), type, select (a dropdown's
// item by its text), wait (shown, "contains", "enabled", or "gone", within
// "timeoutMs"), texts, grab, hasColour, pid, close. click, type, select and
// hasColour first wait for their target to show (a click's to be enabled)
// up to "timeoutMs", 5 s by default, as a user waits for a page coming in.
// Clicks go through the window system to the point on screen, so whatever
// lies on top gets them; typing goes to the target as key events.
#include <QObject>

class QLocalServer;

namespace velmora {

struct AppEnvironment;
struct BuildSettings;

class TestDriver : public QObject {
public:
    // A driven program listens where its test says, so that tests never
    // meet another program on the default ports: VELMORA_TEST_PORTS holds
    // "sync=N,tv=N,discovery=N,provisioning=N" (any of them), read only
    // together with VELMORA_TEST_DRIVER. The sync and TV ports are those of
    // a device that has no saved settings yet.
    static void applyTestPorts(BuildSettings& build);

    // Starts the driver when VELMORA_TEST_DRIVER names a socket in a folder
    // only this user may enter; none otherwise.
    static TestDriver* startIfAsked(QObject* parent);
    // With VELMORA_TEST_DRIVER_CLOCK_SHIFT (whole seconds) the program's
    // clock runs that far ahead of the system's (behind when negative), so a
    // road test can play a league night at any hour; two programs given the
    // same shift agree on the time.
    static void setClockIfAsked(AppEnvironment& environment);

    explicit TestDriver(QLocalServer* server, QObject* parent);

private:
    void serve();

    QLocalServer* m_server;
};

} // namespace velmora
