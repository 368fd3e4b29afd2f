/*
 * Carries framed lines over one connected TCP socket, in order and optionally sealed in each
 * direction. Incoming bytes pass from read or feed through consume, where the budget and the
 * splitter apply, into m_lines, and drain hands them to the handler one at a time. Outgoing lines
 * are written at once unless a large line is going out in pieces or a reserved place is open; then
 * they wait in m_held until sendHeld writes them. A broken socket, budget, framing or cipher ends
 * in fail, which closes the link and queues the lost signal, while end closes it without one.
 */
#include "data/transport/lan_link.h"

#include <algorithm>

#include "data/async/signal_wait.h"
#include "data/async/start_detached.h"
#include "data/lan_logger.h"
#include "models/errors.h"

namespace velmora {

LanLink::LanLink(QTcpSocket* socket, qint64 maxLineBytes, QString peerName, QObject* parent)
    : QObject(parent), m_socket(socket), m_peerName(std::move(peerName)), m_splitter(maxLineBytes)
{
    // Kept from the start, because Qt clears the peer's address and port once the socket
    // disconnects, and the key must outlast that.
    m_address = socket->peerAddress().toString();
    m_key = m_address + QLatin1Char(':') + QString::number(socket->peerPort());
    socket->setParent(this);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // One failure can raise both signals; the m_ended check in fail turns the second into a no-op.
    connect(socket, &QTcpSocket::disconnected, this, &LanLink::fail);
    connect(socket, &QTcpSocket::errorOccurred, this, &LanLink::fail);
}

LanLink::~LanLink()
{
    m_ended = true;
    // The socket is a child, deleted only after this destructor has run, so its signals are cut
    // first and its closing cannot reach a half-destroyed link.
    if (m_socket)
        m_socket->disconnect(this);
}

bool LanLink::isOpen() const
{
    return !m_ended && m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void LanLink::setLineHandler(LineHandler handler)
{
    m_handler = std::move(handler);
    if (!m_socket)
        return;
    connect(m_socket, &QTcpSocket::readyRead, this, &LanLink::read, Qt::UniqueConnection);
    if (m_socket->bytesAvailable() > 0)
        read();
}

void LanLink::setReadBudget(std::optional<qint64> maxBytes)
{
    m_readBudget = maxBytes;
}

void LanLink::holdAfterFirstLine(qint64 maxLineBytes)
{
    m_holdAfterFirstLine = true;
    m_firstLineRead = false;
    m_splitter.setMaxLineBytes(maxLineBytes);
    // Once this buffer is full Qt stops taking bytes from the system, so TCP itself holds the peer
    // back.
    if (m_socket)
        m_socket->setReadBufferSize(maxLineBytes);
}

void LanLink::setReceiveCipher(std::shared_ptr<LanLineCipher> cipher)
{
    m_receiveCipher = std::move(cipher);
    // Sealed bytes need not be valid UTF-8, so the splitter checks it only while no cipher is set.
    m_splitter.setCheckUtf8(!m_receiveCipher);
}

void LanLink::resumeReading(qint64 maxLineBytes)
{
    m_holdAfterFirstLine = false;
    m_splitter.setMaxLineBytes(maxLineBytes);
    if (m_socket)
        m_socket->setReadBufferSize(0);
    // Bytes that waited in the socket raise no new readyRead.
    read();
}

void LanLink::read()
{
    if (m_ended || !m_socket)
        return;
    QByteArray chunk;
    if (!m_holdAfterFirstLine) {
        chunk = m_socket->readAll();
    } else {
        if (m_firstLineRead)
            return;
        // Peeking leaves whatever follows the line end in the socket. With "abc\ndef" waiting,
        // four bytes are read and "def" stays until resumeReading.
        const QByteArray available = m_socket->peek(m_socket->bytesAvailable());
        const auto end =
            std::find_if(available.cbegin(), available.cend(), [](char c) { return c == '\n' || c == '\r'; });
        if (end == available.cend()) {
            // A partial line is passed on too, so the splitter can apply its length limit before
            // any line end arrives.
            chunk = m_socket->read(available.size());
        } else {
            m_firstLineRead = true;
            chunk = m_socket->read(end - available.cbegin() + 1);
        }
    }
    consume(chunk);
}

void LanLink::feed(const QByteArray& bytes)
{
    if (m_ended || bytes.isEmpty())
        return;
    consume(bytes);
}

void LanLink::consume(const QByteArray& chunk)
{
    m_bytesRead += chunk.size();
    // The count runs over the link's whole life, including bytes read before the budget was set.
    // Reaching the budget exactly is allowed; one byte more ends the link.
    if (m_readBudget && m_bytesRead > *m_readBudget) {
        fail();
        return;
    }
    QList<QByteArray> lines;
    try {
        lines = m_splitter.feed(chunk);
    } catch (const std::exception&) {
        fail();
        return;
    }
    for (QByteArray& line : lines)
        m_lines.push_back(std::move(line));
    // A drain already running picks up the new lines itself; a second one would let two handlers
    // overlap.
    if (!m_draining && !m_lines.empty())
        drain();
}

QCoro::Task<> LanLink::drain()
{
    // The handler may delete the link while it is awaited, so no member is touched after the await
    // until this pointer has been checked.
    const QPointer<LanLink> self(this);
    m_draining = true;
    while (!m_ended && !m_lines.empty()) {
        QByteArray line = std::move(m_lines.front());
        m_lines.pop_front();
        if (m_receiveCipher) {
            try {
                line = m_receiveCipher->openInPlace(std::move(line));
            } catch (const LanCryptoException& e) {
                // A LanCryptoException ends the link, whereas any other error while opening costs
                // only this one line.
                lanLog(QStringLiteral("Dropping link: ") + e.message());
                fail();
                break;
            } catch (const std::exception& e) {
                lanLog(QStringLiteral("Failed to handle line from ") + m_peerName, errorText(e));
                continue;
            }
        }
        try {
            co_await m_handler(std::move(line));
        } catch (const std::exception& e) {
            if (!self)
                co_return;
            lanLog(QStringLiteral("Failed to handle line from ") + m_peerName, errorText(e));
        } catch (...) {
            if (!self)
                co_return;
            lanLog(QStringLiteral("Failed to handle line from ") + m_peerName, QStringLiteral("unknown error"));
        }
        if (!self)
            co_return;
    }
    m_draining = false;
}

qint64 LanLink::queuedBytes() const
{
    // A reserved line adds nothing to m_heldBytes, even once its text is filled in; it counts only
    // when the socket has it.
    return (m_socket ? m_socket->bytesToWrite() : 0) + m_heldBytes;
}

bool LanLink::dropWhenOverQueued()
{
    if (queuedBytes() <= m_maxQueuedBytes)
        return false;
    // Only what the system would not take counts.
    if (m_socket)
        m_socket->flush();
    const qint64 queued = queuedBytes();
    if (queued <= m_maxQueuedBytes)
        return false;
    lanLog(QStringLiteral("Closing the link to ") + m_peerName + QStringLiteral(" \u2014 ") + QString::number(queued)
           + QStringLiteral(" bytes wait unread, more than ") + QString::number(m_maxQueuedBytes)
           + QStringLiteral("; a full sync catches it up when it links again"));
    close(false);
    reportLost();
    return true;
}

void LanLink::send(QByteArray line)
{
    if (!isOpen())
        throw StateError(QStringLiteral("Socket is not connected"));
    // Checked before the new line is counted, so one line above the limit still passes: with the
    // default 8 MiB, a 10 MiB line is accepted on an empty queue, and only a later send can trip
    // on it.
    if (dropWhenOverQueued())
        throw StateError(QStringLiteral("The peer stopped reading"));
    // An unfilled reservation keeps m_held non-empty, which is what makes later lines queue behind
    // it.
    if (m_streaming || !m_held.empty()) {
        // Sealed later, so the cipher's counter still follows the wire.
        m_heldBytes += line.size();
        m_held.push_back(Held{std::move(line), nullptr});
        return;
    }
    write(std::move(line));
}

void LanLink::write(QByteArray line)
{
    if (m_sendCipher)
        line = m_sendCipher->sealUtf8(line);
    // One write: Qt sends each write's bytes in their own turn, so a line end
    // written apart reaches the peer a turn late. Sealed lines have room for
    // it, so even a full sync's line is not copied to grow it.
    line.append('\n');
    if (m_socket->write(line) != line.size())
        throw StateError(QStringLiteral("Write failed: ") + m_socket->errorString());
}

QCoro::Task<> LanLink::sendWritten(QByteArray line)
{
    // Streams directly only when nothing is ahead of the line. Otherwise send queues it, and
    // sendHeld streams it when its turn comes.
    if (m_sendCipher && !m_streaming && m_held.empty() && line.size() >= streamedLineBytes) {
        co_await sendSealedInPieces(std::move(line));
        co_await sendHeld();
        co_await waitUntilWritten();
        co_return;
    }
    send(std::move(line));
    co_await waitUntilWritten();
}

// Writes one sealed line as pieces of at most 1 MiB: 4.5 MiB makes four full pieces and one of
// half a MiB. The first piece opens the seal, and the last closes it and adds the line end. The
// caller must run sendHeld afterwards, since lines held meanwhile are not sent from here.
QCoro::Task<> LanLink::sendSealedInPieces(QByteArray plain)
{
    if (!isOpen())
        throw StateError(QStringLiteral("Socket is not connected"));
    constexpr qsizetype piece = qsizetype(1) << 20;
    constexpr qint64 maxQueued = qint64(4) << 20;
    const QPointer<LanLink> self(this);
    // Held locally so that a setSendCipher call during a wait cannot change the cipher in
    // mid-line.
    const std::shared_ptr<LanLineCipher> cipher = m_sendCipher;
    m_streaming = true;
    try {
        for (qsizetype offset = 0;;) {
            const qsizetype size = std::min(piece, plain.size() - offset);
            const bool last = offset + size == plain.size();
            QByteArray out(3 + cipher->sealPieceRoom(size) + 1, Qt::Uninitialized);
            char* end = offset == 0 ? cipher->beginSeal(out.data()) : out.data();
            end = cipher->sealPiece(plain.constData() + offset, size, end);
            if (last) {
                end = cipher->endSeal(end);
                *end++ = '\n';
            }
            out.resize(end - out.constData());
            if (m_socket->write(out) != out.size())
                throw StateError(QStringLiteral("Write failed: ") + m_socket->errorString());
            if (last)
                break;
            offset += size;
            // Pauses while over 4 MiB sits in the socket. The timeout makes the loop look again
            // even when no bytesWritten comes.
            while (self && isOpen() && m_socket->bytesToWrite() > maxQueued)
                co_await signalOrTimeout(m_socket.data(), &QTcpSocket::bytesWritten, std::chrono::milliseconds(1000));
            if (!self || !isOpen())
                throw StateError(QStringLiteral("Write failed: the link closed"));
        }
    } catch (...) {
        // The line may have broken off on the wire, so nothing held may follow it; dropping the
        // held lines also releases whoever waits on a reservation.
        if (self) {
            m_streaming = false;
            dropHeld();
        }
        throw;
    }
    m_streaming = false;
}

QCoro::Task<> LanLink::sendHeld()
{
    const QPointer<LanLink> self(this);
    while (self && isOpen() && !m_streaming && !m_held.empty()) {
        const std::shared_ptr<ReservedLine> reserved = m_held.front().reserved;
        // An unfilled place stops the run here; sendReserved or cancelReserved starts it again.
        if (reserved && !reserved->line && !reserved->cancelled)
            co_return;
        QByteArray line = reserved ? std::move(reserved->line).value_or(QByteArray()) : std::move(m_held.front().line);
        if (!reserved)
            m_heldBytes -= line.size();
        // Taken off before the await, so a later run cannot send it twice; m_streaming keeps new
        // lines waiting meanwhile.
        m_held.pop_front();
        if (reserved && reserved->cancelled)
            continue;
        if (m_sendCipher && line.size() >= streamedLineBytes)
            co_await sendSealedInPieces(std::move(line));
        else
            write(std::move(line));
        if (reserved)
            reserved->written = true;
    }
}

std::shared_ptr<LanLink::ReservedLine> LanLink::reserveLine()
{
    auto reserved = std::make_shared<ReservedLine>();
    if (isOpen())
        m_held.push_back(Held{QByteArray(), reserved});
    else
        reserved->cancelled = true;
    return reserved;
}

QCoro::Task<> LanLink::sendReserved(std::shared_ptr<ReservedLine> reserved, QByteArray line)
{
    if (reserved->cancelled || !isOpen())
        throw StateError(QStringLiteral("Socket is not connected"));
    reserved->line = std::move(line);
    const QPointer<LanLink> self(this);
    const QPointer<QTcpSocket> socket = m_socket;
    // This may return with the line unsent when others are ahead or a large line is streaming;
    // another run then sends it, so the loop below waits for the written flag.
    co_await sendHeld();
    while (self && socket && socket->state() == QAbstractSocket::ConnectedState && !reserved->cancelled
           && (!reserved->written || socket->bytesToWrite() > 0))
        co_await signalOrTimeout(socket.data(), &QTcpSocket::bytesWritten, std::chrono::milliseconds(1000));
    if (!reserved->written || !self || !socket || socket->bytesToWrite() > 0)
        throw StateError(QStringLiteral("Write failed: the link closed"));
}

void LanLink::dropHeld()
{
    for (const Held& held : m_held)
        if (held.reserved)
            held.reserved->cancelled = true;
    m_held.clear();
    m_heldBytes = 0;
}

void LanLink::cancelReserved(const std::shared_ptr<ReservedLine>& reserved)
{
    if (reserved->written || reserved->cancelled)
        return;
    reserved->cancelled = true;
    reserved->line.reset();
    // Only a reservation at the front blocks the queue. One further back is skipped when sendHeld
    // reaches it.
    if (!m_held.empty() && m_held.front().reserved == reserved)
        startDetached(sendHeld(), QStringLiteral("Sending the lines held for ") + m_peerName);
}

QCoro::Task<> LanLink::waitUntilWritten()
{
    // Both are guarded because link and socket can each vanish during the wait. Lines queued after
    // the call prolong it too, as the whole queue must empty.
    const QPointer<LanLink> self(this);
    const QPointer<QTcpSocket> socket = m_socket;
    // A line going out in pieces is not written until its last piece is.
    while (self && socket && socket->state() == QAbstractSocket::ConnectedState
           && (m_streaming || !m_held.empty() || socket->bytesToWrite() > 0))
        co_await signalOrTimeout(socket.data(), &QTcpSocket::bytesWritten, std::chrono::milliseconds(1000));
    if (!self || !socket || socket->bytesToWrite() > 0 || m_streaming || !m_held.empty())
        throw StateError(QStringLiteral("Write failed: the link closed"));
}

void LanLink::end(bool graceful)
{
    // Its owner knows: a loss already noticed is not told any more.
    m_lossTold = true;
    close(graceful);
}

void LanLink::close(bool graceful)
{
    if (m_ended)
        return;
    // Set before the socket is touched, so anything that runs as a result finds the link already
    // ended.
    m_ended = true;
    m_lines.clear();
    // Held lines go in either case; a graceful close sends only what the socket has already
    // buffered.
    dropHeld();
    if (QTcpSocket* socket = m_socket) {
        socket->disconnect(this);
        if (graceful)
            socket->disconnectFromHost();
        else
            socket->abort();
    }
}

void LanLink::fail()
{
    if (m_ended)
        return;
    close(false);
    reportLost();
}

void LanLink::reportLost()
{
    // Told after the caller's turn, never from inside it: a socket reports
    // its failure from within a write, and the caller may be an owner
    // walking its links, which drops this one when told.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Checked on delivery rather than when queued, so an end call made in between still
            // silences the signal.
            if (!m_lossTold) {
                m_lossTold = true;
                emit lost();
            }
        },
        Qt::QueuedConnection);
}

} // namespace velmora
