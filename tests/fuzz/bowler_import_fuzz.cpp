// Bowler rows pasted as CSV or tab-delimited text.
#include "fuzz_support.h"
#include "utils/bowler_import_utils.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytesOf(data, size));
    fuzz::refusalsAllowed([&] { (void)parseBowlerImportText(text); });
    return 0;
}
