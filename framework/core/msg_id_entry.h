// One entry of a generated message-id table: the declared name and its value.
#pragma once

#include <cstdint>

namespace pelorim {

struct MsgIdEntry {
    const char* name;
    uint32_t value;
};

}  // namespace pelorim
