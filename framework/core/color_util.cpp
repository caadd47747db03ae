/*
 * Translates between color text and engine colors with float channels, where 1 stands for byte
 * 255. ParseHtmlColor accepts "#" forms and a fixed set of names and reports failure by its return
 * value and a log line. The RGBA pair uses bare eight-digit hex, and its reader throws instead.
 * Both readers share the same hex digit helpers.
 */
#include "framework/core/color_util.h"

#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/format.h"
#include "framework/core/log_util.h"

namespace pelorim {

namespace {

std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

std::optional<int> HexByte(char hi, char lo) {
    auto h = HexDigit(hi), l = HexDigit(lo);
    if (!h || !l) return std::nullopt;
    return *h * 16 + *l;
}

constexpr float kByte = 255.0f;

// Names must be lower case, because the search lowers the input before comparing.
constexpr std::array<std::pair<std::string_view, engine::Color>, 23> kNamed = {{
    {"red", {1, 0, 0, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"blue", {0, 0, 1, 1}},
    {"darkblue", {0, 0, 160 / kByte, 1}},
    {"lightblue", {173 / kByte, 216 / kByte, 230 / kByte, 1}},
    {"purple", {128 / kByte, 0, 128 / kByte, 1}},
    {"yellow", {1, 1, 0, 1}},
    {"lime", {0, 1, 0, 1}},
    {"fuchsia", {1, 0, 1, 1}},
    {"white", {1, 1, 1, 1}},
    {"silver", {192 / kByte, 192 / kByte, 192 / kByte, 1}},
    {"grey", {128 / kByte, 128 / kByte, 128 / kByte, 1}},
    {"gray", {128 / kByte, 128 / kByte, 128 / kByte, 1}},
    {"black", {0, 0, 0, 1}},
    {"orange", {1, 165 / kByte, 0, 1}},
    {"brown", {165 / kByte, 42 / kByte, 42 / kByte, 1}},
    {"maroon", {128 / kByte, 0, 0, 1}},
    {"green", {0, 128 / kByte, 0, 1}},
    {"olive", {128 / kByte, 128 / kByte, 0, 1}},
    {"navy", {0, 0, 128 / kByte, 1}},
    {"teal", {0, 128 / kByte, 128 / kByte, 1}},
    {"aqua", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},
}};

std::optional<engine::Color> ParseHtml(std::string_view text) {
    if (text.starts_with('#')) {
        std::string_view hex = text.substr(1);
        // Alpha keeps 255 when the text gives none, so three- and six-digit colors are opaque.
        std::array<int, 4> ch = {255, 255, 255, 255};
        if (hex.size() == 3 || hex.size() == 4) {
            for (size_t i = 0; i < hex.size(); ++i) {
                auto d = HexDigit(hex[i]);
                if (!d) return std::nullopt;
                // Multiplying by 17 doubles the digit: 8 becomes 136, which is 0x88, and f becomes
                // 255. So "#f80" equals "#ff8800".
                ch[i] = *d * 17;
            }
        } else if (hex.size() == 6 || hex.size() == 8) {
            for (size_t i = 0; i < hex.size() / 2; ++i) {
                auto b = HexByte(hex[2 * i], hex[2 * i + 1]);
                if (!b) return std::nullopt;
                ch[i] = *b;
            }
        } else {
            return std::nullopt;
        }
        return engine::Color{ch[0] / kByte, ch[1] / kByte, ch[2] / kByte, ch[3] / kByte};
    }
    std::string lower;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char may hold.
    for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [name, color] : kNamed)
        if (name == lower) return color;
    return std::nullopt;
}

}  // namespace

bool ColorConst::ParseHtmlColor(std::string_view text, engine::Color& color) {
    auto parsed = ParseHtml(text);
    // On failure the caller's color is left untouched, so a default set beforehand survives.
    if (!parsed) {
        LogUtil::LogErrorFormat("[ColorConst]Parse Html String Fairly: {0}", text);
        return false;
    }
    color = *parsed;
    return true;
}

std::string ColorConst::ToHexRGBA(engine::Color color) {
    // Rounds to the nearest byte, so one read by FromHexRGBA comes back unchanged despite float
    // error; cutting could lose one. With the default rounding mode 0.5 gives 127.5, then 128,
    // written 80. Channels are expected within 0 to 1.
    auto channel = [](float v) { return static_cast<int64_t>(std::nearbyint(v * kByte)); };
    return engine::Format("{0:X2}{1:X2}{2:X2}{3:X2}", channel(color.r), channel(color.g),
                          channel(color.b), channel(color.a));
}

engine::Color ColorConst::FromHexRGBA(std::string_view text) {
    // Guards the indexing below, which reads up to text[7]. Characters after the eighth are
    // ignored.
    if (text.size() < 8)
        throw std::invalid_argument("ColorConst.FromHexRGBA: needs eight hex digits: " +
                                    std::string(text));
    std::array<float, 4> ch{};
    for (size_t i = 0; i < 4; ++i) {
        // Each pair is one channel in the order r, g, b, a. A leading "#" fails here, as it is no
        // hex digit.
        auto b = HexByte(text[2 * i], text[2 * i + 1]);
        if (!b)
            throw std::invalid_argument("ColorConst.FromHexRGBA: not hexadecimal: " +
                                        std::string(text));
        ch[i] = static_cast<float>(*b) / kByte;
    }
    return {ch[0], ch[1], ch[2], ch[3]};
}

}  // namespace pelorim
