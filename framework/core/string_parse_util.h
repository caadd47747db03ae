// StringParseUtil: the bracketed list notation of configuration cells: "[a, b]" for a list,
// "[1,2][3,4]" for rows, "{a,1}{b,2}" for a dictionary.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace pelorim {

class StringParseUtil {
  public:
    using Rows = std::vector<std::vector<std::string>>;
    using Dictionary = nlohmann::ordered_map<std::string, std::string>;

    // Brackets are removed when the text starts (or then ends) with one; the rest is split at
    // each "," and every piece trimmed: "[a, b ,c]" gives a, b, c; "" gives one empty text.
    [[nodiscard]] static std::vector<std::string> ParseList(std::string_view text);
    // Rows in brackets one after the other; the first character is dropped. "" gives no rows.
    [[nodiscard]] static Rows ParseList2D(std::string_view text);
    // The same with "{" and "}".
    [[nodiscard]] static Rows ParseBraceRows(std::string_view text);
    // Each brace row's first item maps to its second, in row order; items past the second are
    // ignored. Throws std::invalid_argument for a row of fewer than two items or a repeated key.
    [[nodiscard]] static Dictionary ParseDictionary(std::string_view text);
};

}  // namespace pelorim
