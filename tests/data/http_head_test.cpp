// The request head parser on its own: where a head ends, what it says, and
// every refusal, as a table; fed whole or a byte at a time it reads the same.
#include <gtest/gtest.h>

#include "data/servers/http_head.h"

using namespace velmora;

namespace {

using Outcome = HttpHeadScan::Outcome;

// Small enough for short table rows to pass it. The bytes that end the head do not count: the row
// with repeated lengths uses up 67 bytes, of which 67 - 4 = 63 are measured against the cap.
constexpr qsizetype headCap = 64;
// The rows with a Content-Length of 100 and 101 sit on either side of this limit.
constexpr qsizetype bodyCap = 100;

// Fields of a complete head in one comparable line.
QByteArray describeHead(const HttpHead& head)
{
    // The question mark is written even for an empty query, so a plain "GET /" shows as "GET / ?".
    QByteArray out = head.method + ' ' + head.path.toLatin1() + " ?" + head.query
                     + " len=" + QByteArray::number(head.contentLength) + (head.closeAfter ? " close" : " keep");
    // Keeps the parser's order and its repeated headers, so a lost, merged or reordered header
    // changes the line.
    for (const auto& [name, value] : head.headers)
        out += " [" + name + '=' + value + ']';
    return out;
}

// What a connection does as bytes trickle in: scan, drop what is used up,
// resume where the last scan stopped.
HttpHeadScan scanByteByByte(const QByteArray& input, qsizetype maxHead, qsizetype maxBody)
{
    QByteArray buffer;
    qsizetype used = 0;
    qsizetype resumeAt = 0;
    // Returned unchanged for an empty input, so a fresh scan has to mean needMore with status 0,
    // as the "nothing yet" row requires.
    HttpHeadScan scan;
    for (const char c : input) {
        buffer += c;
        scan = scanHttpHead(buffer, maxHead, maxBody, resumeAt);
        // The used bytes must go before the next scan, because the resume position is then applied
        // to the shortened buffer.
        buffer.remove(0, scan.consumed);
        used += scan.consumed;
        resumeAt = scan.resumeAt;
        // Stops at the first final result, so the bytes after a head, such as a body, are not fed
        // in.
        if (scan.outcome != Outcome::needMore)
            break;
    }
    // The last scan reports only its own call, so the total replaces it. In the row with leading
    // empty lines, their 5 bytes and the 27 of the request must add up to 32, as when read whole.
    scan.consumed = used;
    return scan;
}

struct HeadCase {
    const char* name;
    QByteArray input;
    Outcome outcome;
    // The HTTP status to answer a refusal with; 0 when the head is complete or still unfinished.
    int status;
    // For a complete head: describeHead's line and the bytes used up.
    QByteArray described;
    // Set for the other outcomes too: skipped empty lines count while more is needed, a malformed
    // head counts to its end, and a head past the cap uses up nothing.
    qsizetype consumed;
};

// At 80 bytes, longer by itself than the head cap of 64.
const QByteArray longValue(80, 'v');
// A string literal holding a NUL would be cut off there when turned into a QByteArray, so the rows
// join this single byte in between.
const QByteArray nul(1, '\0');

// The byte counts cover the head and its blank line but no body: the row with bare LF lines has
// 46, leaving "hello" unread. Lengths are compared as numbers, so 7 and 007 agree, while 19 digits
// are refused even though they spell 1. Refusals after a recognised form differ by status: 505 for
// the version, 501 for a transfer coding, 413 for the body and 431 for the head.
const HeadCase headCases[] = {
    {"plain GET", "GET /lane/3?x=1&y HTTP/1.1\r\nHost: a\r\n\r\n", Outcome::complete, 0,
     "GET /lane/3 ?x=1&y len=0 keep [host=a]", 39},
    {"bare LF lines, a body follows", "POST /p HTTP/1.1\nHOST:  a \nContent-Length: 5\n\nhello", Outcome::complete, 0,
     "POST /p ? len=5 keep [host=a] [content-length=5]", 46},
    {"empty lines before are skipped", "\r\n\n\r\nGET / HTTP/1.1\r\nHost: a\r\n\r\n", Outcome::complete, 0,
     "GET / ? len=0 keep [host=a]", 5 + 27},
    {"absolute form keeps the path", "GET http://tv.local:8080/lane?n=2 HTTP/1.1\r\nHost: x\r\n\r\n", Outcome::complete,
     0, "GET /lane ?n=2 len=0 keep [host=x]", 55},
    {"absolute form without a path", "GET https://tv.local HTTP/1.1\r\nHost: x\r\n\r\n", Outcome::complete, 0,
     "GET / ? len=0 keep [host=x]", 42},
    {"HTTP/1.0 needs no Host and closes", "HEAD /x HTTP/1.0\r\n\r\n", Outcome::complete, 0, "HEAD /x ? len=0 close",
     20},
    {"Connection close among tokens", "GET / HTTP/1.1\r\nHost: a\r\nConnection: keep-alive, CLOSE\r\n\r\n",
     Outcome::complete, 0, "GET / ? len=0 close [host=a] [connection=keep-alive, CLOSE]", 58},
    {"only the first Connection counts", "GET / HTTP/1.1\r\nHost: a\r\nConnection: x\r\nConnection: close\r\n\r\n",
     Outcome::complete, 0, "GET / ? len=0 keep [host=a] [connection=x] [connection=close]", 61},
    {"equal repeated lengths", "PUT / HTTP/1.1\r\nHost: a\r\nContent-Length: 7\r\ncontent-length: 007\r\n\r\n",
     Outcome::complete, 0, "PUT / ? len=7 keep [host=a] [content-length=7] [content-length=007]", 67},
    {"body at the cap", "PUT / HTTP/1.1\r\nHost: a\r\nContent-Length: 100\r\n\r\n", Outcome::complete, 0,
     "PUT / ? len=100 keep [host=a] [content-length=100]", 48},

    {"nothing yet", "", Outcome::needMore, 0, {}, 0},
    {"only empty lines", "\r\n\r\n\n", Outcome::needMore, 0, {}, 5},
    {"head not ended", "GET / HTTP/1.1\r\nHost: a\r\n", Outcome::needMore, 0, {}, 0},
    {"ends at CR LF CR", "GET / HTTP/1.1\r\nHost: a\r\n\r", Outcome::needMore, 0, {}, 0},

    {"two words", "GET /\r\n\r\n", Outcome::refused, 400, {}, 9},
    {"four words", "GET / x HTTP/1.1\r\nHost: a\r\n\r\n", Outcome::refused, 400, {}, 29},
    {"method not a token", "G(T / HTTP/1.1\r\nHost: a\r\n\r\n", Outcome::refused, 400, {}, 27},
    {"empty target", "GET  HTTP/1.1\r\nHost: a\r\n\r\n", Outcome::refused, 400, {}, 26},
    {"target not a path", "GET lane HTTP/1.1\r\nHost: a\r\n\r\n", Outcome::refused, 400, {}, 30},
    {"target with a fragment", "GET /a#b HTTP/1.1\r\nHost: a\r\n\r\n", Outcome::refused, 400, {}, 30},
    {"not HTTP", "GET / FTP/1.1\r\n\r\n", Outcome::refused, 400, {}, 17},
    {"other HTTP version", "GET / HTTP/2.0\r\nHost: a\r\n\r\n", Outcome::refused, 505, {}, 27},
    {"header without a colon", "GET / HTTP/1.1\r\nHost a\r\n\r\n", Outcome::refused, 400, {}, 26},
    {"space before the colon", "GET / HTTP/1.1\r\nHost : a\r\n\r\n", Outcome::refused, 400, {}, 28},
    {"folded line", "GET / HTTP/1.1\r\nHost: a\r\n  b\r\n\r\n", Outcome::refused, 400, {}, 32},
    {"empty header name", "GET / HTTP/1.1\r\n: a\r\nHost: a\r\n\r\n", Outcome::refused, 400, {}, 32},
    {"NUL in a value", "GET / HTTP/1.1\r\nHost: a\r\nX: a" + nul + "b\r\n\r\n", Outcome::refused, 400, {}, 35},
    {"NUL ending the Host", "GET / HTTP/1.1\r\nHost: a" + nul + "\r\n\r\n", Outcome::refused, 400, {}, 28},
    {"lone CR in a value", "GET / HTTP/1.1\r\nHost: a\r\nX: a\rb\r\n\r\n", Outcome::refused, 400, {}, 35},
    {"lone CR ending a value", "GET / HTTP/1.1\r\nHost: a\r\nX: v\r\r\n\r\n", Outcome::refused, 400, {}, 34},
    {"lone CR starting a value", "GET / HTTP/1.1\r\nHost: a\r\nX:\rv\r\n\r\n", Outcome::refused, 400, {}, 33},
    {"lone CR ending the Host", "GET / HTTP/1.1\r\nHost: a\r\r\n\r\n", Outcome::refused, 400, {}, 28},
    {"length not digits", "PUT / HTTP/1.1\r\nHost: a\r\nContent-Length: -1\r\n\r\n", Outcome::refused, 400, {}, 47},
    {"length empty", "PUT / HTTP/1.1\r\nHost: a\r\nContent-Length:\r\n\r\n", Outcome::refused, 400, {}, 44},
    {"length of 19 digits",
     "PUT / HTTP/1.1\r\nHost: a\r\nContent-Length: 0000000000000000001\r\n\r\n",
     Outcome::refused,
     400,
     {},
     64},
    {"lengths that differ",
     "PUT / HTTP/1.1\r\nHost: a\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n",
     Outcome::refused,
     400,
     {},
     65},
    {"no Host in HTTP/1.1", "GET / HTTP/1.1\r\n\r\n", Outcome::refused, 400, {}, 18},
    {"two Hosts", "GET / HTTP/1.1\r\nHost: a\r\nhost: b\r\n\r\n", Outcome::refused, 400, {}, 36},
    {"transfer coding",
     "PUT / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n",
     Outcome::refused,
     501,
     {},
     55},
    {"body past the cap", "PUT / HTTP/1.1\r\nHost: a\r\nContent-Length: 101\r\n\r\n", Outcome::refused, 413, {}, 48},
    {"head past the cap, not ended", "GET / HTTP/1.1\r\nHost: a\r\nX: " + longValue, Outcome::refused, 431, {}, 0},
    {"head past the cap, ended",
     "GET / HTTP/1.1\r\nHost: a\r\nX: " + longValue + "\r\n\r\n",
     Outcome::refused,
     431,
     {},
     0},
};

} // namespace

TEST(HttpHead, ReadsOrRefusesEachCaseAsATable)
{
    for (const HeadCase& c : headCases) {
        // Names the row in any failure message, as all rows share these checks.
        SCOPED_TRACE(c.name);
        const HttpHeadScan scan = scanHttpHead(c.input, headCap, bodyCap);
        EXPECT_EQ(int(scan.outcome), int(c.outcome));
        EXPECT_EQ(scan.status, c.status);
        EXPECT_EQ(scan.consumed, c.consumed);
        // Only complete heads have an expected line; the other rows leave it empty.
        if (c.outcome == Outcome::complete) {
            EXPECT_EQ(describeHead(scan.head), c.described);
        }
    }
}

TEST(HttpHead, ByteByByteReadsTheSameAsWhole)
{
    // With room for the whole input the head's end is found at the same
    // place however the bytes arrive (a head reaching past the cap may be
    // refused a little earlier when it trickles).
    for (const HeadCase& c : headCases) {
        SCOPED_TRACE(c.name);
        // Under this larger cap the two rows with the long value are no longer refused, the
        // unended one needing more and the ended one being complete. So the two scans are compared
        // with each other and not with the table.
        const HttpHeadScan whole = scanHttpHead(c.input, 1024, bodyCap);
        const HttpHeadScan trickled = scanByteByByte(c.input, 1024, bodyCap);
        EXPECT_EQ(int(trickled.outcome), int(whole.outcome));
        EXPECT_EQ(trickled.status, whole.status);
        // While more is needed the count is left out of the comparison; it has to agree once there
        // is a final result.
        if (whole.outcome != Outcome::needMore) {
            EXPECT_EQ(trickled.consumed, whole.consumed);
        }
        // Compared for refused heads too, so both ways must leave the same fields filled in when
        // the parser gives up.
        EXPECT_EQ(describeHead(trickled.head), describeHead(whole.head));
    }
}

TEST(HttpHead, HeadExactlyAtTheCapIsRead)
{
    QByteArray head = "GET / HTTP/1.1\r\nHost: a\r\nX: ";
    // The text so far has 16 + 9 + 3 = 28 bytes, so 36 more fill the head to 64.
    head += QByteArray(headCap - head.size(), 'v');
    ASSERT_EQ(head.size(), headCap);
    const HttpHeadScan atCap = scanHttpHead(head + "\r\n\r\n", headCap, bodyCap);
    EXPECT_EQ(int(atCap.outcome), int(Outcome::complete));
    // The cap covers 64 bytes, and the line end plus the blank line add 4, which makes 68 used up.
    EXPECT_EQ(atCap.consumed, headCap + 4);
    // One byte more, 65 in all, is already too long, so the limit itself is the last size
    // accepted.
    const HttpHeadScan past = scanHttpHead(head + "v\r\n\r\n", headCap, bodyCap);
    EXPECT_EQ(past.status, 431);
}
