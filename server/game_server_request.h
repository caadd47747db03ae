// The local game server's reading of a client's request text, once per request and in time linear
// in its size. The game's JSON keeps an object's keys in the order they came, and its own parser
// looks each new key up among those before it (a wide object costs the square of its keys); this
// one indexes an object's keys as it goes. What it builds is the same value: keys in their first
// order, a repeated key keeping its first place and its last value.
//
// The index hashes keys with a hash keyed by a random value drawn once per process, so that a
// client cannot choose keys that land on one slot, and an object may hold at most
// `kMaxKeysPerObject` keys at any depth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/core/json_record.h"

namespace pelorim::server {

struct RequestText {
    // Discarded when the text is not JSON or memory ran out; a text nested too deep keeps what
    // lies above the limit (its "type" among it).
    json::Json value;
    // Why the request cannot be handled (nullptr when it can): arrays and objects nested deeper
    // than the limit, an object of more than kMaxKeysPerObject keys (the value keeps the first
    // ones), or no memory left for the value.
    const char* refusal = nullptr;
    // The keys placed in objects, and the occupied slots of the index and the keys looked at to
    // place them: the parse's work on objects, which stays linear in the keys whatever they are.
    size_t keys = 0;
    size_t keyProbes = 0;
};

inline constexpr const char* kNestedTooDeep = "nested too deep";
inline constexpr const char* kTooManyKeys = "too many keys in one object";
inline constexpr const char* kOutOfMemory = "out of memory";

// The most keys one object of a request (or of a value read back from the database) may hold, at
// any depth. A record's top level holds at most 1,000 fields; this leaves room for the lists a
// game keeps inside one field while keeping a text to a few dozen probes of the index per key.
inline constexpr size_t kMaxKeysPerObject = 8192;

// A text this server stored itself (a record, a ledger row), read back by the same parse with no
// bound of depth or keys: what was accepted comes back whole, also what an earlier version
// accepted under other bounds. Discarded when it is not JSON.
json::Json ParseStored(std::string_view text);

// The totals of `keys` and `keyProbes` of every parse since the process started.
struct ParseTotals {
    uint64_t keys = 0;
    uint64_t keyProbes = 0;
};
ParseTotals ParsedSoFar();

// The keyed hash of the index (SipHash-1-3 under the process's random key).
uint64_t KeyHash(std::string_view key);

// Never throws. `maxKeys` bounds the keys of each object (kMaxKeysPerObject unless said).
RequestText ParseRequest(std::string_view text, int maxNesting, size_t maxKeys = kMaxKeysPerObject);

}  // namespace pelorim::server
