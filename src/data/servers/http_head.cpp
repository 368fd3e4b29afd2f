#include "data/servers/http_head.h"

#include <algorithm>
#include <cstring>

namespace velmora {

namespace {

bool isHeadTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return c != 0 && strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

bool isHeadToken(const QByteArray& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isHeadTokenChar);
}

bool listHasToken(const QByteArray& list, const QByteArray& token)
{
    for (const QByteArray& part : list.split(','))
        if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

HttpHeadScan refusedHead(int status, qsizetype consumed, qsizetype resumeAt = 0)
{
    HttpHeadScan scan;
    scan.outcome = HttpHeadScan::Outcome::refused;
    scan.status = status;
    scan.consumed = consumed;
    scan.resumeAt = resumeAt;
    return scan;
}

// The head's lines, each with its line end, without the closing empty
// line; 0 when it is acceptable.
int readHeadLines(const QByteArray& text, qsizetype maxBodyBytes, HttpHead& head)
{
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast();
    // Only a CR before a line's LF is part of its end.
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    const QList<QByteArray> parts = lines.first().split(' ');
    if (parts.size() != 3 || !isHeadToken(parts[0]) || parts[1].isEmpty())
        return 400;
    const QByteArray& version = parts[2];
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return version.startsWith("HTTP/") ? 505 : 400;
    head.method = parts[0];
    QByteArray target = parts[1];
    if (target.startsWith("http://") || target.startsWith("https://")) {
        const qsizetype slash = target.indexOf('/', target.indexOf("//") + 2);
        target = slash < 0 ? QByteArray("/") : target.mid(slash);
    }
    if (!target.startsWith('/') || target.contains('#'))
        return 400;
    const qsizetype question = target.indexOf('?');
    head.path = QString::fromLatin1(question < 0 ? target : target.left(question));
    if (question >= 0)
        head.query = target.mid(question + 1);

    qint64 contentLength = 0;
    bool sawLength = false;
    int hosts = 0;
    QByteArray connection;
    bool sawConnection = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || !isHeadToken(line.left(colon)))
            return 400; // no name, white space before the colon, or a folded line
        const QByteArray name = line.left(colon).toLower();
        // A NUL or a lone CR in a value reads differently to every reader
        // that passes it on; refused, as in the method. Looked for before
        // trimming, which would take a CR off either end unseen.
        const QByteArray raw = line.mid(colon + 1);
        if (raw.contains('\0') || raw.contains('\r'))
            return 400;
        const QByteArray value = raw.trimmed();
        if (name == "content-length") {
            bool ok = value.size() <= 18 && !value.isEmpty()
                      && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
            const qint64 length = ok ? value.toLongLong(&ok) : -1;
            if (!ok || (sawLength && length != contentLength))
                return 400;
            sawLength = true;
            contentLength = length;
        } else if (name == "host") {
            ++hosts;
        } else if (name == "transfer-encoding") {
            // No client of ours sends chunked requests; refusing them
            // leaves no doubt about where a request ends.
            return 501;
        } else if (name == "connection" && !sawConnection) {
            sawConnection = true;
            connection = value;
        }
        head.headers.emplaceBack(name, value);
    }
    // HTTP/1.1 requires exactly one Host; HTTP/1.0 may leave it out.
    if (hosts > 1 || (hosts == 0 && version == "HTTP/1.1"))
        return 400;
    if (contentLength > maxBodyBytes)
        return 413;
    head.contentLength = contentLength;
    head.closeAfter = version == "HTTP/1.0" || listHasToken(connection, "close");
    return 0;
}

} // namespace

HttpHeadScan scanHttpHead(QByteArrayView bytes, qsizetype maxHeadBytes, qsizetype maxBodyBytes, qsizetype resumeAt)
{
    // Empty lines before a request are allowed and skipped.
    qsizetype skip = 0;
    while (skip < bytes.size() && (bytes[skip] == '\r' || bytes[skip] == '\n'))
        ++skip;
    const QByteArrayView rest = bytes.sliced(skip);
    HttpHeadScan scan;
    scan.consumed = skip;
    if (rest.isEmpty())
        return scan;
    // The head ends at an empty line, "\n\n" or "\r\n\r\n".
    qsizetype end = -1;
    qsizetype terminator = 0;
    for (qsizetype i = std::max<qsizetype>(skip > 0 ? 0 : resumeAt, 1); i < rest.size(); ++i) {
        if (rest[i] != '\n')
            continue;
        if (rest[i - 1] == '\n') {
            end = i - 1;
            terminator = 2;
            break;
        }
        if (i >= 3 && rest[i - 1] == '\r' && rest[i - 2] == '\n' && rest[i - 3] == '\r') {
            end = i - 3;
            terminator = 4;
            break;
        }
    }
    if (end < 0) {
        // The last three bytes may be the start of the end.
        scan.resumeAt = std::max<qsizetype>(rest.size() - 3, 0);
        if (rest.size() > maxHeadBytes)
            return refusedHead(431, skip, scan.resumeAt);
        return scan;
    }
    if (end > maxHeadBytes)
        return refusedHead(431, skip);
    const qsizetype consumed = skip + end + terminator;
    // The last line keeps its own end: "\n", or "\r\n" before "\r\n".
    const int status = readHeadLines(rest.first(end + terminator / 2).toByteArray(), maxBodyBytes, scan.head);
    if (status != 0)
        return refusedHead(status, consumed);
    scan.outcome = HttpHeadScan::Outcome::complete;
    scan.consumed = consumed;
    return scan;
}

} // namespace velmora
