// Copies a record into a new record of another type through its JSON text: fields of the same
// JSON name carry over, the target's others keep their defaults, the source's others are dropped.
// A record the JSON helper cannot write or read throws its error to the caller.
#pragma once

#include "framework/core/json_util.h"

namespace pelorim {

struct JsonCopyUtil {
    template <class Target, class Source>
    [[nodiscard]] static Target Convert(const Source& source) {
        return JsonUtil::FromJson<Target>(JsonUtil::ToJson(source));
    }
};

}  // namespace pelorim
