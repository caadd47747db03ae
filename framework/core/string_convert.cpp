#include "framework/core/string_convert.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "framework/core/string_parse_util.h"

namespace pelorim {

namespace {

// The range '\t' to '\r' is codes 9 to 13: tab, line feed, vertical tab, form feed and carriage
// return.
bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The result is a view into the caller's text, not a copy, so it is valid only as long as that
// text.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Accepts one sign and then digits only: " +42 " gives 42, while "4 2", "1,000", "1.0" and "+-5"
// give 0. A caller cannot tell a real 0 from a rejected text.
template <class T>
T ParseInteger(std::string_view text) {
    text = Trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Covers a blank text and a lone sign, which the digit loop below would let through.
    if (text.empty()) return 0;
    for (char c : text)
        if (!IsDigit(c)) return 0;
    // Magnitude in 64 bits plus one, so that the most negative value still fits.
    uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // Digits beyond 64 bits end here, such as 18446744073709551616.
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    if (negative) {
        if (magnitude == 0) return 0;
        if constexpr (std::is_unsigned_v<T>) {
            return 0;
        } else {
            // For int8_t the limit is 127 + 1 = 128, so "-128" passes and "-129" gives 0.
            uint64_t limit = static_cast<uint64_t>(std::numeric_limits<T>::max()) + 1;
            if (magnitude > limit) return 0;
            // Taking 1 off before the cast and again after the negation keeps each step in range:
            // 128 gives -127 - 1 = -128, and a magnitude of 2^63 would not fit int64_t otherwise.
            return static_cast<T>(-static_cast<int64_t>(magnitude - 1) - 1);
        }
    }
    // "256" as uint8_t gives 0 here; the cast alone would wrap it.
    if (magnitude > static_cast<uint64_t>(std::numeric_limits<T>::max())) return 0;
    return static_cast<T>(magnitude);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts to unsigned char are needed because std::tolower is undefined for negative char
    // values other than EOF.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The text without white space, sign and thousands separators, checked against the number
// grammar; nullopt when it is not a number.
template <class T>
std::optional<T> ParseFloating(std::string_view text) {
    text = Trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    T sign = negative ? T(-1) : T(1);
    if (EqualsIgnoreCase(text, "Infinity")) return sign * std::numeric_limits<T>::infinity();
    if (EqualsIgnoreCase(text, "NaN")) return std::numeric_limits<T>::quiet_NaN();
    std::string clean;
    size_t i = 0;
    size_t mantissaDigits = 0;
    // A comma is skipped anywhere after the first character, with no check for groups of three:
    // "1,234.5" becomes "1234.5" and "1,,2" becomes "12", but ",5" is no number.
    while (i < text.size() && (IsDigit(text[i]) || (text[i] == ',' && i > 0))) {
        if (text[i] != ',') {
            clean += text[i];
            ++mantissaDigits;
        }
        ++i;
    }
    if (i < text.size() && text[i] == '.') {
        clean += text[i++];
        while (i < text.size() && IsDigit(text[i])) {
            clean += text[i++];
            ++mantissaDigits;
        }
    }
    // Digits on one side of the point are enough: "5." and ".5" pass, "." and "e5" do not.
    if (mantissaDigits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        clean += text[i++];
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) clean += text[i++];
        size_t exponentDigits = 0;
        while (i < text.size() && IsDigit(text[i])) {
            clean += text[i++];
            ++exponentDigits;
        }
        if (exponentDigits == 0) return std::nullopt;
    }
    // Leftover characters reject the whole text, as in "12px" or "1.2,3".
    if (i != text.size()) return std::nullopt;
    T value{};
    auto [end, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too large becomes infinity, too small zero, as the number's nearest value.
        long double wide = std::strtold(clean.c_str(), nullptr);
        value = static_cast<T>(wide);
    } else if (ec != std::errc() || end != clean.data() + clean.size()) {
        return std::nullopt;
    }
    // The sign was kept out of clean, as from_chars refuses a leading '+'. Multiplying also makes
    // "-0" a negative zero.
    return sign * value;
}

}  // namespace

// The 0 replaces only a text that is no number; "NaN" and "Infinity" pass through, so the result
// may be non-finite.
float StringConvert::ToFloat(std::string_view text) {
    return ParseFloating<float>(text).value_or(0.0f);
}
double StringConvert::ToDouble(std::string_view text) {
    return ParseFloating<double>(text).value_or(0.0);
}
uint8_t StringConvert::ToByte(std::string_view text) {
    return ParseInteger<uint8_t>(text);
}
int8_t StringConvert::ToSByte(std::string_view text) {
    return ParseInteger<int8_t>(text);
}
int16_t StringConvert::ToShort(std::string_view text) {
    return ParseInteger<int16_t>(text);
}
uint16_t StringConvert::ToUShort(std::string_view text) {
    return ParseInteger<uint16_t>(text);
}
int32_t StringConvert::ToInt(std::string_view text) {
    return ParseInteger<int32_t>(text);
}
uint32_t StringConvert::ToUInt(std::string_view text) {
    return ParseInteger<uint32_t>(text);
}
int64_t StringConvert::ToLong(std::string_view text) {
    return ParseInteger<int64_t>(text);
}
uint64_t StringConvert::ToULong(std::string_view text) {
    return ParseInteger<uint64_t>(text);
}

// Nothing is trimmed here, so " true" is false although " 1" is a valid integer.
bool StringConvert::ToBool(std::string_view text) {
    return text == "True" || text == "true" || text == "TRUE" || text == "1";
}

ConvertedValue StringConvert::ToValue(std::string_view text, std::string_view typeName) {
    // std::string's constructor from a string_view is explicit, so the alternative is named and
    // built in place.
    if (typeName == "string") return ConvertedValue(std::in_place_type<std::string>, text);
    if (typeName == "bool") return ToBool(text);
    if (typeName == "byte") return ToByte(text);
    if (typeName == "sbyte") return ToSByte(text);
    if (typeName == "short") return ToShort(text);
    if (typeName == "ushort") return ToUShort(text);
    if (typeName == "int") return ToInt(text);
    if (typeName == "uint") return ToUInt(text);
    if (typeName == "long") return ToLong(text);
    if (typeName == "ulong") return ToULong(text);
    if (typeName == "float") return ToFloat(text);
    if (typeName == "double") return ToDouble(text);
    return std::monostate{};
}

std::vector<std::string> StringConvert::ToStringArray(std::string_view text) {
    return StringParseUtil::ParseList(text);
}

std::vector<std::vector<std::string>> StringConvert::ToStringArray2D(std::string_view text) {
    return StringParseUtil::ParseList2D(text);
}

nlohmann::ordered_map<std::string, std::string> StringConvert::ToStringDictionary(
    std::string_view text) {
    return StringParseUtil::ParseDictionary(text);
}

bool StringConvert::IsNullOrWhiteSpace(std::string_view text) {
    return Trimmed(text).empty();
}

}  // namespace pelorim
