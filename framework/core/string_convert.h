// StringConvert: texts to numbers, booleans and lists that never fail. A text that does not hold
// a value of the asked type (or one out of its range) gives 0 or false.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pelorim {

// A value converted by type name; std::monostate for an unknown name.
using ConvertedValue = std::variant<std::monostate, std::string, bool, uint8_t, int8_t, int16_t,
                                    uint16_t, int32_t, uint32_t, int64_t, uint64_t, float, double>;

class StringConvert {
  public:
    // Integers: optional white space around, an optional leading sign, decimal digits.
    // Floating point: also a decimal point, an exponent, "," thousands separators in the integer
    // part, and "Infinity" / "NaN".
    static float ToFloat(std::string_view text);
    static double ToDouble(std::string_view text);
    static uint8_t ToByte(std::string_view text);
    static int8_t ToSByte(std::string_view text);
    static int16_t ToShort(std::string_view text);
    static uint16_t ToUShort(std::string_view text);
    static int32_t ToInt(std::string_view text);
    static uint32_t ToUInt(std::string_view text);
    static int64_t ToLong(std::string_view text);
    static uint64_t ToULong(std::string_view text);
    // True exactly for "True", "true", "TRUE" and "1".
    static bool ToBool(std::string_view text);
    // "string", "bool", "byte", "sbyte", "short", "ushort", "int", "uint", "long", "ulong",
    // "float" or "double" (exact case); any other name gives std::monostate.
    static ConvertedValue ToValue(std::string_view text, std::string_view typeName);
    static std::vector<std::string> ToStringArray(std::string_view text);
    static std::vector<std::vector<std::string>> ToStringArray2D(std::string_view text);
    static nlohmann::ordered_map<std::string, std::string> ToStringDictionary(
        std::string_view text);
    static bool IsNullOrWhiteSpace(std::string_view text);
    static bool StartsWithOrdinal(std::string_view text, std::string_view prefix) {
        return text.starts_with(prefix);
    }
    static bool EndsWithOrdinal(std::string_view text, std::string_view suffix) {
        return text.ends_with(suffix);
    }
    static bool EqualsOrdinal(std::string_view text, std::string_view other) {
        return text == other;
    }
};

}  // namespace pelorim
