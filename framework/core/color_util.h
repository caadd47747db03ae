// ColorConst: colours from and to HTML and hexadecimal texts.
#pragma once

#include <string>
#include <string_view>

#include "engine/math.h"

namespace pelorim {

class ColorConst {
  public:
    // "#" with 3, 4, 6 or 8 hexadecimal digits, or a colour name (red, cyan, blue, darkblue,
    // lightblue, purple, yellow, lime, fuchsia, white, silver, grey, gray, black, orange, brown,
    // maroon, green, olive, navy, teal, aqua, magenta). On refusal the colour is left as it was
    // and the error "[ColorConst]Parse Html String Fairly: <text>" is logged.
    [[nodiscard]] static bool ParseHtmlColor(std::string_view text, engine::Color& color);
    // "RRGGBBAA" in upper case, each channel times 255 rounded to the nearest (halves to even).
    static std::string ToHexRGBA(engine::Color color);
    // Reads "RRGGBBAA" (no "#"); throws std::invalid_argument for a shorter or non-hex text.
    static engine::Color FromHexRGBA(std::string_view text);
};

}  // namespace pelorim
