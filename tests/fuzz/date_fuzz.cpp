// Date texts from envelopes, backups and packages.
#include "fuzz_support.h"
#include "models/record_support.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytesOf(data, size));
    fuzz::refusalsAllowed([&] {
        const DateTime parsed = parseDate(text);
        // What we write we read back as the same instant.
        const DateTime again = parseDate(encodeDate(parsed));
        fuzz::require(again.microsecondsSinceEpoch() == parsed.microsecondsSinceEpoch(), "date round trip");
    });
    (void)tryParseDate(text);
    return 0;
}
