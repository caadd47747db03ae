/*
 * Converts a JSON value to the C++ type of a setting by way of one text form. The overload chosen
 * by `out` first lets IsNull stop on a null, then passes the text to StringConvert for scalars or
 * back through the JSON parser for arrays. The caller puts the default in `out` beforehand, since
 * a null leaves it untouched. No state is kept between calls apart from two compiled patterns.
 */
#include "game/data/vo_static_field.h"

#include <regex>

#include "framework/core/log_util.h"
#include "framework/core/string_convert.h"

namespace pelorim {

namespace {

// Texts that StringConvert turns into 0 on purpose; any other text that gives 0 did not parse.
bool IsZeroText(const std::string& text, bool allowFraction) {
    // Compiled once, at the first call. "0", "-0" and " +00 " match; "0.0" does not, so it counts
    // as a zero only for floats.
    static const std::regex intZero(R"(^\s*[+-]?0+\s*$)");
    // "0.", ".0" and "-0.00e5" match; a lone "." does not, because a digit is needed on one side
    // of the point.
    static const std::regex floatZero(R"(^\s*[+-]?(0+\.?0*|\.0+)([eE][+-]?[0-9]+)?\s*$)");
    return std::regex_match(text, allowFraction ? floatZero : intZero);
}

// True tells the caller to return at once, which is what keeps the default in `out`.
bool IsNull(std::string_view table, std::string_view key, const json::Json& value) {
    if (!value.is_null()) return false;
    LogUtil::LogErrorFormat("[VOModel]InitStaticField Error: {0} staticKey: {1} has no value",
                            table, key);
    return true;
}

void NotA(std::string_view table, std::string_view key, std::string_view type,
          const std::string& text) {
    LogUtil::LogErrorFormat("[VOModel]InitStaticField Error: {0} staticKey: {1} is not {2}: {3}",
                            table, key, type, text);
}

template <class T>
void ConvertArray(std::string_view table, std::string_view key, const json::Json& value,
                  std::vector<T>& out, std::string_view type) {
    if (IsNull(table, key, value)) return;
    const std::string text = VOStaticField::TextForm(value);
    try {
        // The round trip through text lets the JSON text "[1,2]" and the real array [1,2] give the
        // same result.
        out = json::Json::parse(text).get<std::vector<T>>();
    } catch (const std::exception&) {
        // If parse or get throws, `out` still holds the default, so it is emptied here; a failed
        // array thus differs from a null one.
        out.clear();
        NotA(table, key, type, text);
    }
}

}  // namespace

std::string VOStaticField::TextForm(const json::Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return "";
    return value.dump();
}

void VOStaticField::Convert(std::string_view table, std::string_view key, const json::Json& value,
                            int32_t& out) {
    if (IsNull(table, key, value)) return;
    const std::string text = TextForm(value);
    out = StringConvert::ToInt(text);
    // Zero alone is ambiguous: "0" passes quietly, while "abc" giving 0 is logged.
    if (out == 0 && !IsZeroText(text, false)) NotA(table, key, "an int", text);
}

void VOStaticField::Convert(std::string_view table, std::string_view key, const json::Json& value,
                            float& out) {
    if (IsNull(table, key, value)) return;
    const std::string text = TextForm(value);
    out = StringConvert::ToFloat(text);
    if (out == 0 && !IsZeroText(text, true)) NotA(table, key, "a float", text);
}

void VOStaticField::Convert(std::string_view table, std::string_view key, const json::Json& value,
                            bool& out) {
    if (IsNull(table, key, value)) return;
    // No error line is possible here: unlike a number, a false result is not checked against the
    // text.
    out = StringConvert::ToBool(TextForm(value));
}

void VOStaticField::Convert(std::string_view table, std::string_view key, const json::Json& value,
                            std::string& out) {
    if (IsNull(table, key, value)) return;
    out = TextForm(value);
}

void VOStaticField::Convert(std::string_view table, std::string_view key, const json::Json& value,
                            std::vector<int32_t>& out) {
    ConvertArray(table, key, value, out, "an int array");
}

void VOStaticField::Convert(std::string_view table, std::string_view key, const json::Json& value,
                            std::vector<float>& out) {
    ConvertArray(table, key, value, out, "a float array");
}

}  // namespace pelorim
