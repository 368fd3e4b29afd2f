// The head of a request from any client on the club's network (TV pages,
// provisioning), as the HTTP listener reads it.
#include "data/servers/http_head.h"
#include "fuzz_support.h"

using namespace velmora;

namespace {

void checkScan(const HttpHeadScan& scan, qsizetype size, qsizetype maxBody)
{
    fuzz::require(scan.consumed >= 0 && scan.consumed <= size, "consumed within the input");
    switch (scan.outcome) {
    case HttpHeadScan::Outcome::needMore:
        fuzz::require(scan.status == 0 && scan.resumeAt >= 0 && scan.resumeAt <= size - scan.consumed,
                      "resume point within what is left");
        break;
    case HttpHeadScan::Outcome::refused:
        fuzz::require(scan.status == 400 || scan.status == 413 || scan.status == 431 || scan.status == 501
                          || scan.status == 505,
                      "a refusal's status");
        break;
    case HttpHeadScan::Outcome::complete:
        fuzz::require(!scan.head.method.isEmpty() && scan.head.path.startsWith(QLatin1Char('/')), "method and path");
        fuzz::require(scan.head.contentLength >= 0 && scan.head.contentLength <= maxBody, "length within the cap");
        fuzz::require(scan.consumed > 0, "a head uses bytes");
        for (const auto& [name, value] : scan.head.headers)
            fuzz::require(!name.isEmpty() && name == name.toLower(), "lower-case names");
        break;
    }
}

// A head taken whole has no CR but before a line's LF, and no NUL, in its
// header lines.
void checkHeaderLines(const QByteArray& input, const HttpHeadScan& scan)
{
    if (scan.outcome != HttpHeadScan::Outcome::complete)
        return;
    qsizetype skip = 0;
    while (skip < scan.consumed && (input[skip] == '\r' || input[skip] == '\n'))
        ++skip;
    QList<QByteArray> lines = input.sliced(skip, scan.consumed - skip).split('\n');
    lines.removeFirst(); // the request line
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        fuzz::require(!line.contains('\r') && !line.contains('\0'), "no lone CR or NUL in a header line");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = fuzz::bytesOf(data, size);
    // Tight caps reach 413 and 431; the listener's own caps read the rest.
    checkScan(scanHttpHead(input, 64, 100), input.size(), 100);
    const HttpHeadScan whole = scanHttpHead(input, 16 * 1024, 16 * 1024);
    checkScan(whole, input.size(), 16 * 1024);
    checkHeaderLines(input, whole);

    // Arriving in two pieces, cut where the first byte says, as a
    // connection sees it: the same answer as whole when the input fits.
    if (input.size() >= 2 && input.size() <= 16 * 1024) {
        const qsizetype cut = 1 + quint8(input[0]) % (input.size() - 1);
        HttpHeadScan first = scanHttpHead(input.first(cut), 16 * 1024, 16 * 1024);
        HttpHeadScan scan = first;
        qsizetype used = first.consumed;
        if (first.outcome == HttpHeadScan::Outcome::needMore) {
            scan = scanHttpHead(input.sliced(used), 16 * 1024, 16 * 1024, first.resumeAt);
            used += scan.consumed;
        }
        fuzz::require(scan.outcome == whole.outcome && scan.status == whole.status, "same outcome in pieces");
        if (whole.outcome != HttpHeadScan::Outcome::needMore)
            fuzz::require(used == whole.consumed, "same bytes used in pieces");
        fuzz::require(scan.head.path == whole.head.path && scan.head.headers == whole.head.headers
                          && scan.head.contentLength == whole.head.contentLength
                          && scan.head.closeAfter == whole.head.closeAfter,
                      "same head in pieces");
    }
    return 0;
}
