// The whole-state snapshot.
#include "data/models/app_snapshot.h"
#include "fuzz_support.h"
#include "models/record_support.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::refusalsAllowed([&] {
        const Json json = parseJsonText(fuzz::bytesOf(data, size));
        const AppSnapshot snapshot = AppSnapshot::fromJson(json);
        // The snapshots are compared, not the input text, so input that differs only in form still
        // passes. A mismatch aborts instead of counting as a refusal.
        fuzz::require(AppSnapshot::fromJson(snapshot.toJson()) == snapshot, "snapshot round trip");
    });
    return 0;
}
