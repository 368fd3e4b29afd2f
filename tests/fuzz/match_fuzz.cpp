// Match records as they arrive in envelopes, rows and backups.
#include "fuzz_support.h"
#include "models/match_models.h"
#include "models/record_support.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::refusalsAllowed([&] {
        const Json json = parseJsonText(fuzz::bytesOf(data, size));
        const LeagueMatch match = LeagueMatch::fromJson(json);
        // A record read back from its own form is the same record.
        fuzz::require(LeagueMatch::fromJson(match.toJson()) == match, "match round trip");
        // Rows and lines are written without the tree: the text must not differ.
        fuzz::require(match.toJsonText() == match.toJson().dump(), "match direct text");
    });
    return 0;
}
