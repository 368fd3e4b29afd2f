#pragma once
// The head of one HTTP/1.1 request, read from the bytes a connection holds:
// where it ends, whether it is acceptable, and what it says. Pure, so that
// every rule can be tested (and fuzzed) without a socket.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <utility>

namespace velmora {

struct HttpHead {
    QByteArray method;
    // The path as sent (still percent-encoded), without the query.
    QString path;
    // The query as sent, without the "?".
    QByteArray query;
    // Names in lower case, values trimmed, in the order received.
    QList<std::pair<QByteArray, QByteArray>> headers;
    qint64 contentLength = 0;
    // HTTP/1.0, or "Connection: close".
    bool closeAfter = false;
};

struct HttpHeadScan {
    enum class Outcome { needMore, refused, complete };
    Outcome outcome = Outcome::needMore;
    // When refused: 400 (malformed), 413 (declared body past the cap), 431
    // (head past the cap), 501 (a transfer coding) or 505 (another HTTP version).
    int status = 0;
    // Bytes used up from the start of the input: the empty lines before a
    // request, and once complete the head with its closing empty line.
    qsizetype consumed = 0;
    // When more is needed: where the next scan may resume looking for the
    // head's end, counted after `consumed`.
    qsizetype resumeAt = 0;
    // When complete.
    HttpHead head;
};

// `resumeAt` is the last scan's answer for the same bytes with more
// appended, or 0. A request whose time runs out while it is incomplete is
// the connection's to refuse (408): only it knows the time.
HttpHeadScan scanHttpHead(QByteArrayView bytes, qsizetype maxHeadBytes, qsizetype maxBodyBytes, qsizetype resumeAt = 0);

} // namespace velmora
