/*
 * Splits configuration texts into lists, rows and dictionaries. ParseRows cuts a text into rows
 * and gives each to ParseList; ParseDictionary builds on the brace rows and is the only parser
 * here that throws its own errors.
 */
#include "framework/core/string_parse_util.h"

#include <stdexcept>

namespace pelorim {

namespace {

bool IsWhitespace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string Trim(std::string_view s) {
    while (!s.empty() && IsWhitespace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsWhitespace(s.back())) s.remove_suffix(1);
    return std::string(s);
}

std::string WithoutChar(std::string_view s, char c) {
    std::string out;
    for (char ch : s)
        if (ch != c) out += ch;
    return out;
}

// Keeps empty pieces: "a,,b" gives three, and an empty text gives one.
std::vector<std::string> Split(std::string_view s, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(separator, start);
        parts.emplace_back(
            s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// "[1,2][3,4]" loses its first character, splits at "[" into "1,2]" and "3,4]", and then drops the
// "]". Without the first cut an empty piece would lead the rows. The first character is not
// checked.
StringParseUtil::Rows ParseRows(std::string_view text, char open, char close) {
    StringParseUtil::Rows rows;
    if (text.empty()) return rows;
    for (const auto& piece : Split(text.substr(1), open))
        rows.push_back(StringParseUtil::ParseList(WithoutChar(piece, close)));
    return rows;
}

}  // namespace

std::vector<std::string> StringParseUtil::ParseList(std::string_view text) {
    std::string s(text);
    // WithoutChar takes out every such bracket, inner ones too: "[a[0],b]" gives "a0" and "b". The
    // test precedes trimming, so a leading space keeps the "[" in.
    if (s.starts_with('[')) s = WithoutChar(s, '[');
    if (s.ends_with(']')) s = WithoutChar(s, ']');
    std::vector<std::string> items = Split(s, ',');
    for (auto& item : items) item = Trim(item);
    return items;
}

StringParseUtil::Rows StringParseUtil::ParseList2D(std::string_view text) {
    return ParseRows(text, '[', ']');
}

StringParseUtil::Rows StringParseUtil::ParseBraceRows(std::string_view text) {
    return ParseRows(text, '{', '}');
}

StringParseUtil::Dictionary StringParseUtil::ParseDictionary(std::string_view text) {
    Dictionary map;
    for (const auto& row : ParseBraceRows(text)) {
        // "{}" fails here, since its row holds one empty item; an empty text has no rows and gives
        // an empty map.
        if (row.size() < 2)
            throw std::invalid_argument(
                "StringParseUtil.ParseDictionary: a row needs a key and a value: " +
                std::string(text));
        if (!map.emplace(row[0], std::string(row[1])).second)
            throw std::invalid_argument("StringParseUtil.ParseDictionary: the key " + row[0] +
                                        " occurs twice");
    }
    return map;
}

}  // namespace pelorim
