// Feeds arbitrary bytes to the preference store's file reader, as the engine reads the store at
// start: it may never throw or crash, and every entry of a readable file is either kept or named
// as skipped. Seeds: fuzz/corpus/prefs_store_fuzz/.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::PrefsStore::Parsed parsed = engine::PrefsStore::Parse(text);
    if (!parsed.readable && (!parsed.values.empty() || !parsed.skippedKeys.empty())) std::abort();
    for (const auto& key : parsed.skippedKeys)
        if (parsed.values.count(key)) std::abort();
    return 0;
}
