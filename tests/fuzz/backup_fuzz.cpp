// A backup file picked by the user: UTF-8 text, a JSON object with a "club"
// object and a schema version we know, then the snapshot's lenient reader.
#include <QStringDecoder>

#include "data/models/app_snapshot.h"
#include "fuzz_support.h"
#include "models/record_support.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString content = decoder.decode(fuzz::bytesOf(data, size));
    if (decoder.hasError())
        return 0;
    fuzz::refusalsAllowed([&] {
        const Json json = parseJsonText(content);
        if (!json.is_object() || !field(json, "club").is_object() || readInt(field(json, "schemaVersion"), 0) > 13)
            return;
        const AppSnapshot snapshot = AppSnapshot::fromJson(json);
        fuzz::require(AppSnapshot::fromJson(snapshot.toJson()) == snapshot, "backup round trip");
    });
    return 0;
}
