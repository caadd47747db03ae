// A queued upload entry of the record managers: a field's JSON name and the value to upload.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/core/json_record.h"

namespace pelorim {

struct PendingChange {
    std::string field;
    // A scalar's value, copied when it was queued.
    json::Json value;
    // A map, list or nested record is taken from the record when the entry is drained, so the
    // upload carries the content it has then.
    bool byReference = false;

    void Reset() {
        field.clear();
        value = nullptr;
        byReference = false;
    }
};

using PendingChangePtr = std::shared_ptr<PendingChange>;
using PendingChangeList = std::vector<PendingChangePtr>;

}  // namespace pelorim
