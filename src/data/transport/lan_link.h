#pragma once
// One TCP link of the club network: line framing and its limits, the cipher
// of each direction, the order of sent lines and of handled lines. The host
// holds one per tablet, a tablet one to its host.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "data/security/lan_crypto.h"
#include "data/transport/lan_framing.h"

namespace velmora {

class LanLink : public QObject {
    Q_OBJECT
public:
    // Handles one received line (opened when a receive cipher is set); the
    // next line waits until its task ends. An opened line's UTF-8 is left to
    // the handler's envelope decoder, which checks it as it parses.
    using LineHandler = std::function<QCoro::Task<>(QByteArray line)>;

    // Takes the connected socket as its child. `peerName` names the peer in
    // log lines.
    LanLink(QTcpSocket* socket, qint64 maxLineBytes, QString peerName, QObject* parent = nullptr);
    ~LanLink() override;

    QTcpSocket* socket() const { return m_socket; }
    // "address:port" of the peer.
    const QString& key() const { return m_key; }
    const QString& address() const { return m_address; }
    bool isOpen() const;

    // Reading starts once the handler is set; bytes that came before are read then.
    void setLineHandler(LineHandler handler);
    // Takes bytes read from the socket before the link had it, as if they
    // had just come in (budget, framing and order alike).
    void feed(const QByteArray& bytes);
    // Reads only the first line, of at most `maxLineBytes`, and leaves the
    // rest in the socket (its buffer bounded the same) until resumeReading:
    // a peer that has not proven itself gets little room.
    void holdAfterFirstLine(qint64 maxLineBytes);
    // Reads on, with lines up to `maxLineBytes`.
    void resumeReading(qint64 maxLineBytes);
    // While set, more bytes than this in all end the link (a peer that has
    // not said who it is gets little room).
    void setReadBudget(std::optional<qint64> maxBytes);
    // Sealing and opening from now on; the cipher's counter follows the
    // order of the lines on the wire.
    void setSendCipher(std::shared_ptr<LanLineCipher> cipher) { m_sendCipher = std::move(cipher); }
    void setReceiveCipher(std::shared_ptr<LanLineCipher> cipher);

    // Seals the line (synchronously, in call order) and queues it; StateError
    // when the link is not connected or the write fails.
    void send(QByteArray line);
    // The same, completing once the socket has handed the line to the
    // system; fails when the link goes first. A sealed line of
    // streamedLineBytes or more (a full sync) is sealed and handed over a
    // piece at a time, so neither this side nor the socket holds it whole;
    // lines sent meanwhile follow it.
    QCoro::Task<> sendWritten(QByteArray line);
    // Completes once everything queued is handed to the system.
    QCoro::Task<> waitUntilWritten();

    // The place of a line still being written (a full sync written on a
    // worker): lines sent after the reservation wait behind it until
    // sendReserved sends it there, or cancelReserved lets them go without it.
    struct ReservedLine {
        std::optional<QByteArray> line;
        bool cancelled = false;
        bool written = false;
    };
    std::shared_ptr<ReservedLine> reserveLine();
    // Completes once the line is handed to the system; fails when the link
    // goes first.
    QCoro::Task<> sendReserved(std::shared_ptr<ReservedLine> reserved, QByteArray line);
    void cancelReserved(const std::shared_ptr<ReservedLine>& reserved);

    static constexpr qsizetype streamedLineBytes = qsizetype(4) << 20;

    // What the link may hold unsent (the socket's buffer and the lines held
    // behind a full sync). A peer that stops reading is dropped once more
    // waits, with a log line, and catches up by a full sync when it links
    // again; a line itself may be larger.
    static constexpr qint64 defaultMaxQueuedBytes = qint64(8) << 20;
    void setMaxQueuedBytes(qint64 bytes) { m_maxQueuedBytes = bytes; }
    // Bytes waiting on this side to go out.
    qint64 queuedBytes() const;

    // Ends the link from this side: no more lines are handled and `lost` is
    // not emitted. Graceful lets queued lines go out first.
    void end(bool graceful = false);

signals:
    // The link ended on its own: the peer closed it, the socket failed, a
    // line broke the framing, the budget or the cipher. Emitted once, after
    // the turn that noticed it (a send that finds the socket failed returns
    // or throws first), and not once the owner has ended the link.
    void lost();

private:
    void read();
    void consume(const QByteArray& chunk);
    void fail();
    void close(bool graceful);
    void reportLost();
    // Ends the link when more than the bound waits unsent; true when it did.
    bool dropWhenOverQueued();
    QCoro::Task<> drain();
    // Seals and writes the line now.
    void write(QByteArray line);
    QCoro::Task<> sendSealedInPieces(QByteArray plain);
    // Sends the held lines in order, up to a reserved line not written yet.
    QCoro::Task<> sendHeld();
    void dropHeld();

    QPointer<QTcpSocket> m_socket;
    QString m_key;
    QString m_address;
    QString m_peerName;
    LanLineSplitter m_splitter;
    std::optional<qint64> m_readBudget;
    bool m_holdAfterFirstLine = false;
    bool m_firstLineRead = false;
    qint64 m_bytesRead = 0;
    std::shared_ptr<LanLineCipher> m_sendCipher;
    std::shared_ptr<LanLineCipher> m_receiveCipher;
    LineHandler m_handler;
    std::deque<QByteArray> m_lines;
    bool m_draining = false;
    bool m_ended = false;
    bool m_lossTold = false;
    // While a large line goes out in pieces, or a reserved line is written,
    // later lines wait here.
    bool m_streaming = false;
    struct Held {
        QByteArray line;
        std::shared_ptr<ReservedLine> reserved;
    };
    std::deque<Held> m_held;
    qint64 m_heldBytes = 0;
    qint64 m_maxQueuedBytes = defaultMaxQueuedBytes;
};

} // namespace velmora
