/*
 * Runs the server side of one HTTP/1.1 connection on a non-blocking socket. Readable events fill
 * m_buffer, process() takes a head and then a body from it, and dispatch() hands the request to
 * the owner with a responder that carries the connection's id and a sequence number. The answer
 * returns through send(), which writes it and either goes back to waiting for a head or starts
 * closing. Requests are answered one at a time, in order. Unsent output, the peer's closing and
 * the time-outs in check() all end in finish(), which gives up the socket and schedules deletion.
 */
#include "data/servers/http_connection.h"

#include "data/servers/http_head.h"
#include "data/servers/http_network_private.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

namespace velmora::http_wire {

const char* reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 410: return "Gone";
    case 413: return "Content Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Unknown";
    }
}

// Milliseconds since the first call, so a value means something only as a difference. It is not
// negative, which lets m_requestStarted use -1 for "no request yet".
qint64 nowMs()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// Without the body, as for HEAD, Content-Length still gives the size the body would have had.
QByteArray serialize(const HttpResponse& response, bool withBody, bool closing)
{
    QByteArray out;
    out.reserve(160 + (withBody ? response.body.size() : 0));
    out += "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    if (!response.contentType.isEmpty())
        out += "Content-Type: " + response.contentType + "\r\n";
    for (const auto& [name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    // 204 and 304 answers end at the blank line, so they carry neither a length nor a body.
    if (response.status != 304 && response.status != 204)
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    if (closing)
        out += "Connection: close\r\n";
    out += "\r\n";
    if (withBody && response.status != 304 && response.status != 204)
        out += response.body;
    return out;
}

void closeDescriptor(qintptr descriptor)
{
    plain_socket::close(descriptor);
}

void shutDownSending(qintptr descriptor)
{
#ifdef Q_OS_WIN
    ::shutdown(SOCKET(descriptor), SD_SEND);
#else
    ::shutdown(int(descriptor), SHUT_WR);
#endif
}

} // namespace velmora::http_wire

namespace velmora {

namespace {

// The handler's thread gets an address of its own: a copy would share the
// connection's, whose last reference may then go on either thread.
QHostAddress unsharedCopy(const QHostAddress& address)
{
    // Rebuilding from the numeric form gives fresh data. An IPv6 scope id is not part of those 16
    // bytes and is copied separately.
    switch (address.protocol()) {
    case QAbstractSocket::IPv4Protocol: return QHostAddress(address.toIPv4Address());
    case QAbstractSocket::IPv6Protocol: {
        QHostAddress copy(address.toIPv6Address());
        copy.setScopeId(address.scopeId());
        return copy;
    }
    default: return QHostAddress(address.toString());
    }
}

} // namespace

// --- One connection ------------------------------------------------------------

HttpConnection::HttpConnection(Owner* owner, std::shared_ptr<SocketWatch> watch, qintptr descriptor, QHostAddress peer)
    : QObject(owner), m_owner(owner), m_watch(std::move(watch)), m_descriptor(descriptor), m_peer(std::move(peer)),
      m_lastActivity(http_wire::nowMs())
{
    // The id stands in for this object in each HttpResponder, so a late answer need not hold a
    // pointer to a connection that may be gone.
    m_id = HttpNetwork::instance()->enroll(this);
}

HttpConnection::~HttpConnection()
{
    closeSocket();
    if (HttpNetwork* network = HttpNetwork::existing())
        network->unenroll(m_id);
}

// On false the socket is already closed, but the object is not deleted and the owner is not told.
bool HttpConnection::start()
{
    if (m_watch->add(m_descriptor, this))
        return true;
    closeSocket();
    return false;
}

void HttpConnection::process()
{
    // A nested call leaves the work to the loop already running. The loop goes on through requests
    // that arrived together as long as each is answered at once, and stops while one awaits its
    // answer or too much output is unsent. self notices a deletion during step(), after which no
    // member may be touched.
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

void HttpConnection::send(quint64 sequence, const HttpResponse& response)
{
    // Drops answers that no longer fit: with m_sequence at 5, an answer for 4 fails the first
    // test, and a second answer for 5 fails the state test because the first one moved the state
    // on.
    if (sequence != m_sequence || m_state != State::answering || !isConnected())
        return;
    const bool closing = m_closeAfter || m_detached;
    write(http_wire::serialize(response, !m_headOnly, closing));
    // write() aborts on a socket error, and the state must then stay closing.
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

// Separates the connection from its owner while an answer may still be on its way. send() closes
// after that answer because m_detached is set, and the default limits apply from here on.
void HttpConnection::detach()
{
    if (m_detached)
        return;
    m_detached = true;
    if (m_owner)
        m_owner->forget(this);
    m_owner = nullptr;
    // Kept by the network thread, which outlives every listener.
    setParent(HttpNetwork::instance());
    // Delivered or not, it goes within the answer timeout.
    QTimer::singleShot(std::chrono::seconds(30), this, [this] { abort(); });
}

// Closes at once: output still waiting in m_out is lost and nothing more is read.
void HttpConnection::abort()
{
    m_state = State::closing;
    closeSocket();
    finish();
}

void HttpConnection::abandon()
{
    // Cleared first, so that finish() does not call back into the owner.
    m_owner = nullptr;
    abort();
    deleteLater();
}

void HttpConnection::check(qint64 now, const HttpLimits& limits)
{
    // Each state has its own clock: closing counts from m_closingSince, answering from the
    // dispatch, and the reading states from the request's first byte or, between requests, from
    // the last activity.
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

void HttpConnection::readable()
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
    // Only a grown buffer counts as activity; an event that merely reports the peer's closing does
    // not renew the clock.
    const qsizetype before = m_buffer.size();
    fill();
    if (m_buffer.size() > before) {
        m_lastActivity = http_wire::nowMs();
        if (m_requestStarted < 0 && m_state == State::head)
            m_requestStarted = m_lastActivity;
    }
    QPointer<HttpConnection> self(this);
    process();
    // process() may have deleted or closed the connection, so self is tested before any member is
    // read.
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

void HttpConnection::writable()
{
    if (!isConnected())
        return;
    // Progress is judged by the bytes that left, so a writable event that sends nothing does not
    // count as the client reading.
    const qsizetype before = bytesToWrite();
    flushOut();
    if (!isConnected())
        return;
    if (bytesToWrite() < before) {
        m_lastActivity = http_wire::nowMs();
        if (m_state == State::closing && bytesToWrite() == 0) {
            // Nothing more is awaited from a client that has closed or been refused, so the
            // connection ends here. Otherwise only the sending side is shut, and readable() waits
            // for the client to close.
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

void HttpConnection::broken()
{
    abort();
}

qsizetype HttpConnection::readCap() const
{
    // Bounds how much one client can make the server hold unread, while leaving room for a head
    // and a body of the greatest sizes together.
    const HttpLimits& limits = currentLimits();
    return limits.maxHeadBytes + limits.maxBodyBytes + 4;
}

void HttpConnection::fill()
{
    const qsizetype cap = readCap();
    while (!m_peerClosed && m_buffer.size() < cap) {
        const qsizetype had = m_buffer.size();
        const qsizetype room = std::min<qsizetype>(cap - had, 16 * 1024);
        m_buffer.resize(had + room);
        const qint64 n = plain_socket::receiveSome(m_descriptor, m_buffer.data() + had, room);
        // Cuts the buffer back to what really arrived: with 100 bytes held and 40 received it ends
        // at 140, and a negative result leaves it at 100.
        m_buffer.resize(had + std::max<qint64>(n, 0));
        if (n > 0 && n < room)
            return; // nothing more for now
        // 0 and -2 both count as the end of the peer's sending; other negative results only end
        // this round.
        if (n == 0 || n == -2)
            m_peerClosed = true;
        if (n <= 0)
            return;
    }
}

void HttpConnection::drain()
{
    char sink[16 * 1024];
    // m_drained adds up over all calls, so the bound holds for the connection and not for one
    // event. The last read may pass it, which is what callers test for.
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

void HttpConnection::write(const QByteArray& bytes)
{
    // With nothing queued the bytes go straight to the socket, and only the rest is kept: if 600
    // of 1000 are taken, 400 go to m_out. With older output queued they must line up behind it, or
    // answers would mix.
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

void HttpConnection::flushOut()
{
    while (m_outSent < m_out.size()) {
        const qint64 n = plain_socket::sendSome(m_descriptor, m_out.constData() + m_outSent, m_out.size() - m_outSent);
        if (n < 0) {
            abort();
            return;
        }
        // The socket takes no more for now; m_outSent remembers the place for the next writable
        // event.
        if (n == 0)
            return;
        m_outSent += n;
    }
    m_out.clear();
    m_outSent = 0;
}

void HttpConnection::updateInterest()
{
    if (!isConnected())
        return;
    // Reading pauses at the cap, which leaves further data in the system's buffers and slows the
    // sender. Writing is watched only while output waits, since an idle socket is nearly always
    // writable.
    const bool read = !m_peerClosed && !m_refused && (m_state == State::closing || m_buffer.size() < readCap());
    m_watch->want(m_descriptor, read, bytesToWrite() > 0);
}

// True means a stage was completed and another step may follow; false means more bytes are needed
// or the request was refused.
bool HttpConnection::step()
{
    const HttpLimits& limits = currentLimits();
    if (m_state == State::head)
        return parseHead(limits);
    return takeBody();
}

const HttpLimits& HttpConnection::currentLimits() const
{
    static const HttpLimits detachedLimits;
    return m_owner ? m_owner->limits() : detachedLimits;
}

bool HttpConnection::parseHead(const HttpLimits& limits)
{
    // Bytes that came with the last request start the next one's clock.
    if (m_requestStarted < 0 && !m_buffer.isEmpty())
        m_requestStarted = http_wire::nowMs();
    HttpHeadScan scan = scanHttpHead(m_buffer, limits.maxHeadBytes, limits.maxBodyBytes, m_scanFrom);
    // The consumed bytes go before the next scan, which starts at m_scanFrom in the shortened
    // buffer.
    m_buffer.remove(0, scan.consumed);
    m_scanFrom = scan.resumeAt;
    // After a refusal the code falls through to return false, since the outcome is not complete
    // either.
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
    request.peer = unsharedCopy(m_peer);
    m_closeAfter = head.closeAfter;
    m_headOnly = request.method == "HEAD";
    m_pending = std::move(request);
    m_bodyRemaining = head.contentLength;
    m_state = State::body;
    return true;
}

bool HttpConnection::takeBody()
{
    // The body is taken only when whole. A length of 0 passes at once, so a request without a body
    // is dispatched in the same process() run.
    if (m_buffer.size() < m_bodyRemaining)
        return false;
    // A copy of its own: left() of the whole buffer (an empty body once the
    // head is taken) would share the read block with the next requests.
    m_pending.body = m_bodyRemaining > 0 ? QByteArray(m_buffer.constData(), m_bodyRemaining) : QByteArray();
    m_buffer.remove(0, m_bodyRemaining);
    m_bodyRemaining = 0;
    dispatch();
    return true;
}

void HttpConnection::dispatch()
{
    m_state = State::answering;
    // Stops the request clock; the time now counts against the answer. Leftover bytes start it
    // again in parseHead().
    m_requestStarted = -1;
    m_answerStarted = http_wire::nowMs();
    // Raised before delivery, because an answer made during deliver() is already compared with it
    // in send().
    const quint64 sequence = ++m_sequence;
    HttpRequest request = std::exchange(m_pending, {});
    const HttpLimits& limits = currentLimits();
    if (limits.onlyGetAndHead && request.method != "GET" && request.method != "HEAD") {
        HttpResponse refused = HttpResponse::text(405, "Method not allowed");
        refused.headers.emplaceBack("Allow", "GET, HEAD");
        send(sequence, refused);
        return;
    }
    deliver(std::move(request), sequence);
}

void HttpConnection::deliver(HttpRequest&& request, quint64 sequence)
{
    // Without an owner, or when the owner does not take the request, the client gets a 404 and the
    // connection carries on as after any other answer.
    if (!m_owner
        || !m_owner->deliver(std::move(request), HttpResponder(HttpNetwork::instance()->route(), m_id, sequence)))
        send(sequence, HttpResponse::text(404, "Not found"));
}

void HttpConnection::refuse(int status)
{
    // send() accepts an answer only in this state and with the current sequence, so both are
    // supplied even though no request was dispatched. m_refused has to be set before the call, as
    // the closing it triggers depends on it. refuse(408) sends "Request Timeout" as both the
    // reason and the body.
    m_state = State::answering;
    m_closeAfter = true;
    m_headOnly = false;
    m_refused = true;
    send(m_sequence, HttpResponse::text(status, http_wire::reasonPhrase(status)));
}

// Ends the connection without cutting off its last answer: the output is sent, the sending side is
// shut, and input is discarded until the client closes, too much has arrived or check() runs out
// of patience.
void HttpConnection::closeGracefully()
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
    // With output still queued the shutdown waits for writable(), since shutting down now would
    // stop the rest from being sent.
    if (bytesToWrite() == 0) {
        if (m_peerClosed) {
            finish();
            return;
        }
        shutDownSending();
    }
    updateInterest();
}

void HttpConnection::shutDownSending()
{
    if (m_sendingShutDown || !isConnected())
        return;
    m_sendingShutDown = true;
    http_wire::shutDownSending(m_descriptor);
}

void HttpConnection::closeSocket()
{
    if (m_descriptor < 0)
        return;
    // Taken off the watch before closing, because the system may give the same number to a new
    // socket at once. The -1 makes later calls do nothing.
    m_watch->remove(m_descriptor);
    http_wire::closeDescriptor(m_descriptor);
    m_descriptor = -1;
}

void HttpConnection::finish()
{
    m_state = State::closing;
    closeSocket();
    // Several paths lead here, some more than once; the flag lets the owner be told and deletion
    // be scheduled a single time. deleteLater keeps the object alive for the callers still running
    // on it.
    if (m_finished)
        return;
    m_finished = true;
    if (m_owner)
        m_owner->forget(this);
    m_owner = nullptr;
    deleteLater();
}

} // namespace velmora
