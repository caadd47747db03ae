// The local game server's reading of a client's request text, once per request and in time linear
// in its size. The game's JSON keeps an object's keys in the order they came, and its own parser
// looks each new key up among those before it (a wide object costs the square of its keys); this
// one indexes an object's keys as it goes. What it builds is the same value: keys in their first
// order, a repeated key keeping its first place and its last value.
#pragma once

#include <string_view>

#include "framework/core/json_record.h"

namespace pelorim::server {

struct RequestText {
    // Discarded when the text is not JSON or memory ran out; a text nested too deep keeps what
    // lies above the limit (its "type" among it).
    json::Json value;
    // Why the request cannot be handled (nullptr when it can): arrays and objects nested deeper
    // than the limit, or no memory left for the value.
    const char* refusal = nullptr;
};

inline constexpr const char* kNestedTooDeep = "nested too deep";
inline constexpr const char* kOutOfMemory = "out of memory";

// Never throws.
RequestText ParseRequest(std::string_view text, int maxNesting);

}  // namespace pelorim::server
