// A line from the club LAN: framing, then the line cipher, then the envelope.
// Lines from the network never authenticate under a key the fuzzer does not
// know, so the first byte chooses: open the bytes as they are, or seal them
// first with the peer's key so that the envelope decoder sees them.
#include "data/security/lan_crypto.h"
#include "data/transport/lan_framing.h"
#include "data/transport/lan_snapshot_reader.h"
#include "fuzz_support.h"
#include "models/record_support.h"

#include <limits>

using namespace velmora;

namespace {
const QByteArray kKey(32, '\x5a');
constexpr qint64 kMaxLine = 1 << 20;

void openAndDecode(const QByteArray& line, LanLineCipher& receiver)
{
    fuzz::refusalsAllowed([&] {
        try {
            const QByteArray plain = receiver.openUtf8(line);
            const std::optional<Json> envelope = decodeEnvelope(plain);
            if (envelope) {
                (void)envelopeText(*envelope, "type");
                (void)envelopeObject(*envelope, "payload");
            }
        } catch (const LanCryptoException&) {
        }
    });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool sealFirst = data[0] & 1;
    const QByteArray rest = fuzz::bytesOf(data + 1, size - 1);
    LanLineSplitter splitter(kMaxLine);
    QList<QByteArray> lines;
    fuzz::refusalsAllowed([&] { lines = splitter.feed(rest); });
    LanLineCipher sender(kKey);
    LanLineCipher receiver(kKey);
    for (const QByteArray& line : lines) {
        if (sealFirst) {
            fuzz::refusalsAllowed([&] { openAndDecode(sender.sealUtf8(line), receiver); });
        } else {
            openAndDecode(line, receiver);
        }
    }
    // The whole input as one envelope, as after a successful open: the fast
    // parser builds what the one JSON reader builds.
    const std::optional<Json> envelope = decodeEnvelope(rest);
    std::optional<Json> reference;
    try {
        if (isStrictUtf8(rest))
            reference = parseJsonText(rest);
    } catch (const FormatException&) {
    }
    if (reference && !reference->is_object())
        reference.reset();
    fuzz::require(envelope == reference, "envelope reads as the JSON reader reads it");

    // The host's hello check: any "ts" is inside or outside the window as
    // exact arithmetic says, and its skew is told exactly.
    if (envelope && envelopeText(*envelope, "type") == QLatin1String("hello")) {
        const qint64 ts = readInt64(field(*envelope, "ts"), 0);
        for (const qint64 now : {qint64(1'800'000'000), qint64(0), std::numeric_limits<qint64>::min() + 7,
                                 std::numeric_limits<qint64>::max() - 7}) {
            const __int128 difference = __int128(now) - __int128(ts);
            const __int128 distance = difference < 0 ? -difference : difference;
            const std::optional<quint64> skew = helloTimestampSkewBeyond(ts, now, 60);
            fuzz::require(skew.has_value() == (distance > 60), "the window holds for any timestamp");
            fuzz::require(!skew || __int128(*skew) == distance, "the skew is exact");
        }
    }

    // Read record by record, a snapshot line holds what its whole envelope does.
    QByteArray line = rest;
    if (std::optional<LanSnapshotReader> reader = LanSnapshotReader::fromLine(line, "snapshot")) {
        const Json* snapshot = envelope ? envelopeObject(*envelope, "snapshot") : nullptr;
        fuzz::require(snapshot && envelopeText(*envelope, "type") == QLatin1String("snapshot"),
                      "a line read record by record is a snapshot envelope");
        LanSnapshotReader tree(*snapshot);
        for (const char* key : {"session", "clubBrandingSettings", "presentationSettings"})
            fuzz::require(reader->object(key) == tree.object(key), "members read alike");
        for (const char* key : {"devices", "matches"}) {
            std::optional<qsizetype> size, treeSize;
            try {
                size = reader->listSize(key);
            } catch (const JsonTypeError&) {
            }
            try {
                treeSize = tree.listSize(key);
            } catch (const JsonTypeError&) {
            }
            fuzz::require(size == treeSize, "lists read alike");
            for (qsizetype i = 0; size && i < *size; ++i)
                fuzz::require(reader->takeElement(key, i) == tree.takeElement(key, i), "elements read alike");
        }
    }
    return 0;
}
