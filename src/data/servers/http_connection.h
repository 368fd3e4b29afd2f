#pragma once
// One client connection of an HTTP listener, on the network thread: it
// reads requests one at a time within its owner's limits, hands each to the
// owner, and writes the answers in order, then lingers a little on closing.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <memory>

#include "data/servers/http_connection_owner.h"
#include "data/servers/http_message.h"
#include "data/servers/socket_watch.h"

namespace velmora {

// What the connections and the listeners share about the wire.
namespace http_wire {

// A connection closing after its answer waits this long at most for the
// client to take the answer and close its side, and reads (and drops) at
// most this much of what the client still sends meanwhile: a client that
// keeps sending cannot keep the loop reading for it.
inline constexpr qint64 kLingerMs = 2000;
inline constexpr qint64 kLingerBytes = 64 * 1024;
// Past this many answer bytes waiting for the client, pipelined requests wait
// unread: a client that sends requests but reads no answers cannot make the
// server buffer them all.
inline constexpr qint64 kMaxQueuedAnswerBytes = 64 * 1024;

// Milliseconds on a monotonic clock.
qint64 nowMs();
const char* reasonPhrase(int status);
// The answer's status line, headers and (unless `withBody` is false) body.
QByteArray serialize(const HttpResponse& response, bool withBody, bool closing);
void closeDescriptor(qintptr descriptor);
// Ends this side's sending; the socket stays open for reading.
void shutDownSending(qintptr descriptor);

} // namespace http_wire

class HttpConnection : public QObject, private SocketWatch::Client {
public:
    // The listener's part it asks (http_connection_owner.h).
    using Owner = HttpConnectionOwner;

    HttpConnection(Owner* owner, std::shared_ptr<SocketWatch> watch, qintptr descriptor, QHostAddress peer);
    ~HttpConnection() override;

    // Starts watching the socket; false when it cannot be (it is closed then).
    bool start();

    const QHostAddress& peer() const { return m_peer; }
    bool isConnected() const { return m_descriptor >= 0; }
    // None once the connection left its owner or the owner let it go.
    Owner* owner() const { return m_owner; }

    void process();
    void send(quint64 sequence, const HttpResponse& response);
    // Leaves the owner; the connection closes after the answer being made.
    void detach();
    void abort();
    // The owner closes: the connection closes at once without telling it.
    void abandon();
    // Timeouts, checked by the owner's sweep.
    void check(qint64 now, const HttpLimits& limits);

private:
    enum class State { head, body, answering, closing };

    void readable() override;
    void writable() override;
    void broken() override;

    qsizetype readCap() const;
    // Reads what the socket holds, up to the cap; past it TCP holds the client back.
    void fill();
    void drain();
    void write(const QByteArray& bytes);
    void flushOut();

    qsizetype bytesToWrite() const { return m_out.size() - m_outSent; }
    bool hasRequestBytes() const { return !m_buffer.isEmpty(); }
    bool writeBacklogged() const { return bytesToWrite() > http_wire::kMaxQueuedAnswerBytes; }

    void updateInterest();
    // Parses what it can; false when it needs more bytes or stopped.
    bool step();
    const HttpLimits& currentLimits() const;
    bool parseHead(const HttpLimits& limits);
    bool takeBody();
    void dispatch();
    // Hands the request to the owner; 404 when nobody is there.
    void deliver(HttpRequest&& request, quint64 sequence);
    // Answers an error and closes at once: nothing more of this client is
    // read. Its answer is out before the end of our side (it is short, and
    // the socket's buffer takes it); the client may see a reset after it.
    void refuse(int status);
    // Sends what is queued, then ends our side and drains the client's until
    // it closes too, within the linger's time and bytes. Closing at once with
    // unread input would reset the connection and could lose the answer. A
    // refused client is not drained: it closes as soon as its answer is out.
    void closeGracefully();
    void shutDownSending();
    void closeSocket();
    // The connection is over: its socket closes and it goes.
    void finish();

    QPointer<Owner> m_owner;
    quint64 m_id = 0;
    std::shared_ptr<SocketWatch> m_watch;
    qintptr m_descriptor;
    QHostAddress m_peer;
    State m_state = State::head;
    QByteArray m_buffer;
    // Answer bytes the socket has not taken yet, from m_outSent on.
    QByteArray m_out;
    qsizetype m_outSent = 0;
    qsizetype m_scanFrom = 0;
    HttpRequest m_pending;
    qint64 m_bodyRemaining = 0;
    qint64 m_lastActivity;
    qint64 m_requestStarted = -1;
    qint64 m_answerStarted = 0;
    qint64 m_closingSince = 0;
    bool m_sendingShutDown = false;
    bool m_refused = false;
    qint64 m_drained = 0;
    quint64 m_sequence = 0;
    bool m_closeAfter = false;
    bool m_headOnly = false;
    bool m_detached = false;
    bool m_processing = false;
    bool m_peerClosed = false;
    bool m_finished = false;
};

} // namespace velmora
