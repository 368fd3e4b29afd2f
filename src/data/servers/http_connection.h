#pragma once
// One client connection of an HTTP listener, on the network thread: it
// reads requests one at a time within the listener's limits, hands each to
// the listener, and writes the answers in order, then lingers a little on
// closing. Its ties to the listener and the network thread are in
// http_listener.cpp.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "data/servers/http_head.h"
#include "data/servers/http_listener.h"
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
    enum class State { head, body, answering, closing };

    HttpConnection(HttpListener::Core* core, std::shared_ptr<SocketWatch> watch, qintptr descriptor, QHostAddress peer);
    ~HttpConnection() override;

    // Starts watching the socket; false when it cannot be (it is closed then).
    bool start()
    {
        if (m_watch->add(m_descriptor, this))
            return true;
        closeSocket();
        return false;
    }

    const QHostAddress& peer() const { return m_peer; }
    bool isConnected() const { return m_descriptor >= 0; }

    void process()
    {
        if (m_processing)
            return;
        m_processing = true;
        QPointer<HttpConnection> self(this);
        while (self && (m_state == State::head || m_state == State::body) && !writeBacklogged() && step()) {
        }
        if (self) {
            m_processing = false;
            updateInterest();
        }
    }

    void send(quint64 sequence, const HttpResponse& response)
    {
        if (sequence != m_sequence || m_state != State::answering || !isConnected())
            return;
        const bool closing = m_closeAfter || m_detached;
        write(http_wire::serialize(response, !m_headOnly, closing));
        if (!isConnected())
            return;
        m_lastActivity = http_wire::nowMs();
        if (closing) {
            closeGracefully();
            return;
        }
        m_state = State::head;
        // Requests that arrived while this one was answered; with too much
        // still unsent they wait for the client to read (writable).
        if (hasRequestBytes() && !writeBacklogged())
            QTimer::singleShot(0, this, [this] { process(); });
        else if (m_peerClosed && bytesToWrite() == 0)
            finish();
        updateInterest();
    }

    void detach();

    void abort()
    {
        m_state = State::closing;
        closeSocket();
        finish();
    }

    // Timeouts, checked by the listener's sweep.
    void check(qint64 now, const HttpLimits& limits)
    {
        const qint64 quiet = now - m_lastActivity;
        switch (m_state) {
        case State::closing:
            if (now - m_closingSince > std::min<qint64>(http_wire::kLingerMs, limits.idleTimeout.count()))
                abort();
            return;
        case State::answering:
            if (now - m_answerStarted > limits.answerTimeout.count())
                abort();
            return;
        case State::head:
        case State::body:
            // Any byte starts the request's clock, empty lines too: a client
            // that trickles them is as slow as one that trickles a header.
            if (bytesToWrite() > 0 && quiet > limits.idleTimeout.count()) {
                abort(); // a client that does not read its answers
            } else if (m_requestStarted >= 0 && now - m_requestStarted > limits.requestTimeout.count()) {
                refuse(408);
            } else if (m_requestStarted < 0 && quiet > limits.idleTimeout.count()) {
                closeGracefully();
            }
            return;
        }
    }

private:
    void readable() override
    {
        if (!isConnected())
            return;
        if (m_state == State::closing) {
            if (m_refused)
                return; // what a refused client sends is never read
            // Drained, so that closing sends no reset over the last answer,
            // but only so much: past it the connection just closes.
            drain();
            if ((m_peerClosed && bytesToWrite() == 0) || m_drained > http_wire::kLingerBytes)
                finish();
            else
                updateInterest();
            return;
        }
        const qsizetype before = m_buffer.size();
        fill();
        if (m_buffer.size() > before) {
            m_lastActivity = http_wire::nowMs();
            if (m_requestStarted < 0 && m_state == State::head)
                m_requestStarted = m_lastActivity;
        }
        QPointer<HttpConnection> self(this);
        process();
        if (!self || !isConnected() || !m_peerClosed)
            return;
        // The client closed its side: the answers already written still go
        // out, and so does one still being made (within the answer timeout);
        // then the connection closes.
        if (m_state == State::answering)
            m_closeAfter = true;
        else if (bytesToWrite() == 0)
            finish();
        else
            closeGracefully();
    }

    void writable() override
    {
        if (!isConnected())
            return;
        const qsizetype before = bytesToWrite();
        flushOut();
        if (!isConnected())
            return;
        if (bytesToWrite() < before) {
            m_lastActivity = http_wire::nowMs();
            if (m_state == State::closing && bytesToWrite() == 0) {
                if (m_peerClosed || m_refused) {
                    shutDownSending();
                    finish();
                    return;
                }
                shutDownSending();
            } else if (m_state == State::head && hasRequestBytes() && !writeBacklogged()) {
                process();
                return;
            }
        }
        updateInterest();
    }

    void broken() override { abort(); }

    qsizetype readCap() const
    {
        const HttpLimits& limits = currentLimits();
        return limits.maxHeadBytes + limits.maxBodyBytes + 4;
    }

    // Reads what the socket holds, up to the cap; past it TCP holds the client back.
    void fill()
    {
        const qsizetype cap = readCap();
        while (!m_peerClosed && m_buffer.size() < cap) {
            const qsizetype had = m_buffer.size();
            const qsizetype room = std::min<qsizetype>(cap - had, 16 * 1024);
            m_buffer.resize(had + room);
            const qint64 n = plain_socket::receiveSome(m_descriptor, m_buffer.data() + had, room);
            m_buffer.resize(had + std::max<qint64>(n, 0));
            if (n > 0 && n < room)
                return; // nothing more for now
            if (n == 0 || n == -2)
                m_peerClosed = true;
            if (n <= 0)
                return;
        }
    }

    void drain()
    {
        char sink[16 * 1024];
        while (!m_peerClosed && m_drained <= http_wire::kLingerBytes) {
            const qint64 n = plain_socket::receiveSome(m_descriptor, sink, sizeof sink);
            if (n == 0 || n == -2)
                m_peerClosed = true;
            if (n > 0)
                m_drained += n;
            if (n < qint64(sizeof sink))
                return;
        }
    }

    void write(const QByteArray& bytes)
    {
        if (m_outSent == m_out.size()) {
            m_out.clear();
            m_outSent = 0;
            // Written now rather than on a later pass of the event loop.
            const qint64 n = plain_socket::sendSome(m_descriptor, bytes.constData(), bytes.size());
            if (n < 0) {
                abort();
                return;
            }
            if (n < bytes.size())
                m_out = bytes.mid(n);
            return;
        }
        m_out += bytes;
    }

    void flushOut()
    {
        while (m_outSent < m_out.size()) {
            const qint64 n = plain_socket::sendSome(m_descriptor, m_out.constData() + m_outSent, m_out.size() - m_outSent);
            if (n < 0) {
                abort();
                return;
            }
            if (n == 0)
                return;
            m_outSent += n;
        }
        m_out.clear();
        m_outSent = 0;
    }

    qsizetype bytesToWrite() const { return m_out.size() - m_outSent; }
    bool hasRequestBytes() const { return !m_buffer.isEmpty(); }
    bool writeBacklogged() const { return bytesToWrite() > http_wire::kMaxQueuedAnswerBytes; }

    void updateInterest()
    {
        if (!isConnected())
            return;
        const bool read = !m_peerClosed && !m_refused && (m_state == State::closing || m_buffer.size() < readCap());
        m_watch->want(m_descriptor, read, bytesToWrite() > 0);
    }

    // Parses what it can; false when it needs more bytes or stopped.
    bool step()
    {
        const HttpLimits& limits = currentLimits();
        if (m_state == State::head)
            return parseHead(limits);
        return takeBody();
    }

    const HttpLimits& currentLimits() const;

    bool parseHead(const HttpLimits& limits)
    {
        // Bytes that came with the last request start the next one's clock.
        if (m_requestStarted < 0 && !m_buffer.isEmpty())
            m_requestStarted = http_wire::nowMs();
        HttpHeadScan scan = scanHttpHead(m_buffer, limits.maxHeadBytes, limits.maxBodyBytes, m_scanFrom);
        m_buffer.remove(0, scan.consumed);
        m_scanFrom = scan.resumeAt;
        if (scan.outcome == HttpHeadScan::Outcome::refused)
            refuse(scan.status);
        if (scan.outcome != HttpHeadScan::Outcome::complete)
            return false;
        HttpHead& head = scan.head;
        HttpRequest request;
        request.method = std::move(head.method);
        request.path = std::move(head.path);
        request.query = std::move(head.query);
        request.headers = std::move(head.headers);
        request.peer = m_peer;
        m_closeAfter = head.closeAfter;
        m_headOnly = request.method == "HEAD";
        m_pending = std::move(request);
        m_bodyRemaining = head.contentLength;
        m_state = State::body;
        return true;
    }

    bool takeBody()
    {
        if (m_buffer.size() < m_bodyRemaining)
            return false;
        m_pending.body = m_buffer.left(m_bodyRemaining);
        m_buffer.remove(0, m_bodyRemaining);
        m_bodyRemaining = 0;
        dispatch();
        return true;
    }

    void dispatch()
    {
        m_state = State::answering;
        m_requestStarted = -1;
        m_answerStarted = http_wire::nowMs();
        const quint64 sequence = ++m_sequence;
        const HttpRequest request = std::move(m_pending);
        m_pending = {};
        const HttpLimits& limits = currentLimits();
        if (limits.onlyGetAndHead && request.method != "GET" && request.method != "HEAD") {
            HttpResponse refused = HttpResponse::text(405, "Method not allowed");
            refused.headers.emplaceBack("Allow", "GET, HEAD");
            send(sequence, refused);
            return;
        }
        deliver(request, sequence);
    }

    // Hands the request to the listener's thread; 404 when nobody is there.
    void deliver(const HttpRequest& request, quint64 sequence);

    // Answers an error and closes at once: nothing more of this client is
    // read. Its answer is out before the end of our side (it is short, and
    // the socket's buffer takes it); the client may see a reset after it.
    void refuse(int status)
    {
        m_state = State::answering;
        m_closeAfter = true;
        m_headOnly = false;
        m_refused = true;
        send(m_sequence, HttpResponse::text(status, http_wire::reasonPhrase(status)));
    }

    // Sends what is queued, then ends our side and drains the client's until
    // it closes too, within the linger's time and bytes. Closing at once with
    // unread input would reset the connection and could lose the answer. A
    // refused client is not drained: it closes as soon as its answer is out.
    void closeGracefully()
    {
        m_state = State::closing;
        m_buffer.clear();
        m_closingSince = http_wire::nowMs();
        if (m_refused) {
            if (bytesToWrite() == 0) {
                shutDownSending();
                finish();
            } else {
                updateInterest();
            }
            return;
        }
        drain();
        if (m_drained > http_wire::kLingerBytes) {
            finish();
            return;
        }
        if (bytesToWrite() == 0) {
            if (m_peerClosed) {
                finish();
                return;
            }
            shutDownSending();
        }
        updateInterest();
    }

    void shutDownSending()
    {
        if (m_sendingShutDown || !isConnected())
            return;
        m_sendingShutDown = true;
        http_wire::shutDownSending(m_descriptor);
    }

    void closeSocket()
    {
        if (m_descriptor < 0)
            return;
        m_watch->remove(m_descriptor);
        http_wire::closeDescriptor(m_descriptor);
        m_descriptor = -1;
    }

    // The connection is over: its socket closes and it goes.
    void finish();

    friend class HttpListener;
    friend class HttpListener::Core;
    QPointer<HttpListener::Core> m_core;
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
