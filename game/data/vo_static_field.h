// Conversion of a static table's setting from its row's staticValue: the value's text form (a
// JSON text as itself, anything else as its JSON) converted by the setting's type. A number that
// does not parse becomes 0 and an array that does not parse becomes empty, each with an error
// line; a null value keeps the setting's default, with an error line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/json_record.h"

namespace pelorim {

class VOStaticField {
  public:
    // The value's text form: a JSON text as itself, null as "", anything else as its JSON.
    static std::string TextForm(const json::Json& value);

    // `table` and `key` name the setting in error lines.
    static void Convert(std::string_view table, std::string_view key, const json::Json& value,
                        int32_t& out);
    static void Convert(std::string_view table, std::string_view key, const json::Json& value,
                        float& out);
    static void Convert(std::string_view table, std::string_view key, const json::Json& value,
                        bool& out);
    static void Convert(std::string_view table, std::string_view key, const json::Json& value,
                        std::string& out);
    static void Convert(std::string_view table, std::string_view key, const json::Json& value,
                        std::vector<int32_t>& out);
    static void Convert(std::string_view table, std::string_view key, const json::Json& value,
                        std::vector<float>& out);
};

}  // namespace pelorim
