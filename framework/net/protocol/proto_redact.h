// Copies of protocol JSON that are safe to write to a debug log: the values of members that carry
// tokens, device ids or contact details are replaced, at any depth.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "framework/core/json_record.h"

namespace pelorim::proto {

// The member names whose values never reach a log nor a record kept on the device (log copies
// also mask "phone_number" and "code").
std::span<const std::string_view> SensitiveKeys();

// The value written in place of a sensitive member's value (null values stay null).
inline constexpr std::string_view kRedactedValue = "***";

json::Json RedactSensitive(const json::Json& value);

// The same for raw text; text that is not JSON is not logged at all and gives a placeholder.
std::string RedactSensitiveText(std::string_view rawJson);

}  // namespace pelorim::proto
