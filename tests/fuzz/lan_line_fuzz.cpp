// A line from the club LAN: framing, then the line cipher, then the envelope.
// Lines from the network never authenticate under a key the fuzzer does not
// know, so the first byte chooses: open the bytes as they are, or seal them
// first with the peer's key so that the envelope decoder sees them.
#include "data/security/lan_crypto.h"
#include "data/transport/lan_framing.h"
#include "fuzz_support.h"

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
    return 0;
}
