/*
 * Turns values into text and fills numbered placeholders in a format string. FormatV scans the
 * string once, splits each placeholder into index, alignment and specifier, asks the argument for
 * its text and pads the result. FormatArg::ToString applies the specifier to numbers and uses the
 * plain text for everything else. Malformed placeholders throw FormatError.
 */
#include "engine/format.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace engine {

namespace {

// Gives the fewest digits that read back as the same value. Being a template matters: 0.1f gives
// "0.1", but widened to double first it would show the float's rounding error.
template <class F>
std::string Shortest(F v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so the end pointer sets the length.
    std::string s(buf, res.ptr);
    // Write exponents the usual way ("1E+20") rather than "1e+20".
    auto e = s.find('e');
    if (e != std::string::npos) s[e] = 'E';
    return s;
}

std::string Fixed(double v, int digits) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

// Groups the absolute value and adds the sign last, so the minus is never counted as a digit:
// -1234567.891 with 2 digits becomes "1234567.89", then "1,234,567.89", then "-1,234,567.89".
std::string Grouped(double v, int digits) {
    std::string fixed = Fixed(std::fabs(v), digits);
    auto dot = fixed.find('.');
    std::string ip = fixed.substr(0, dot);
    std::string out;
    int count = 0;
    for (auto it = ip.rbegin(); it != ip.rend(); ++it) {
        if (count && count % 3 == 0) out.insert(out.begin(), ',');
        out.insert(out.begin(), *it);
        ++count;
    }
    if (dot != std::string::npos) out += fixed.substr(dot);
    // The rounded text decides the sign, so -0.001 with 2 digits gives "0.00" and not "-0.00".
    if (v < 0 && std::stod(fixed) != 0.0) out.insert(out.begin(), '-');
    return out;
}

// Reads the number after the letter: "F" gives the default, "F3" gives 3.
int SpecifierDigits(std::string_view specifier, int dflt) {
    if (specifier.size() <= 1) return dflt;
    int d = 0;
    for (char c : specifier.substr(1)) {
        if (c < '0' || c > '9') throw FormatError("Format is invalid.");
        d = d * 10 + (c - '0');
    }
    return d;
}

}  // namespace

std::string ToText(bool v) {
    return v ? "True" : "False";
}
std::string ToText(float v) {
    return Shortest(v);
}
std::string ToText(double v) {
    return Shortest(v);
}

std::string FormatArg::ToString(std::string_view specifier) const {
    char kind = specifier.empty()
                    ? '\0'
                    : static_cast<char>(std::toupper(static_cast<unsigned char>(specifier[0])));
    // Empty for bools, strings and unset arguments, whose specifier is then ignored. Large
    // integers may round here; D and X read the stored integer instead.
    auto asDouble = [&]() -> std::optional<double> {
        if (auto p = std::get_if<int64_t>(&value_)) return static_cast<double>(*p);
        if (auto p = std::get_if<uint64_t>(&value_)) return static_cast<double>(*p);
        if (auto p = std::get_if<float>(&value_)) return static_cast<double>(*p);
        if (auto p = std::get_if<double>(&value_)) return *p;
        return std::nullopt;
    };
    if (kind != '\0') {
        auto d = asDouble();
        if (d) {
            switch (kind) {
                case 'F':
                    return Fixed(*d, SpecifierDigits(specifier, 2));
                case 'N':
                    return Grouped(*d, SpecifierDigits(specifier, 2));
                case 'P':
                    // The value is a fraction: 0.256 with "P1" gives "25.6 %".
                    return Fixed(*d * 100.0, SpecifierDigits(specifier, 2)) + " %";
                case 'D':
                case 'X': {
                    bool isInt = std::holds_alternative<int64_t>(value_) ||
                                 std::holds_alternative<uint64_t>(value_);
                    if (!isInt) throw FormatError("Format is invalid.");
                    int width = SpecifierDigits(specifier, 0);
                    std::string s;
                    if (kind == 'D') {
                        int64_t iv = std::holds_alternative<int64_t>(value_)
                                         ? std::get<int64_t>(value_)
                                         : static_cast<int64_t>(std::get<uint64_t>(value_));
                        // The width counts digits without the sign, so the zeros go in before the
                        // minus: -5 with "D3" gives "-005".
                        s = std::to_string(iv < 0 ? -iv : iv);
                        while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
                        if (iv < 0) s.insert(s.begin(), '-');
                    } else {
                        // Negative values show their 64-bit two's complement, so -1 gives sixteen
                        // F digits. The case of the letter sets the case of the digits: 255 with
                        // "x4" gives "00ff".
                        uint64_t uv = std::holds_alternative<int64_t>(value_)
                                          ? static_cast<uint64_t>(std::get<int64_t>(value_))
                                          : std::get<uint64_t>(value_);
                        char buf[32];
                        std::snprintf(buf, sizeof buf,
                                      std::isupper(static_cast<unsigned char>(specifier[0]))
                                          ? "%llX"
                                          : "%llx",
                                      static_cast<unsigned long long>(uv));
                        s = buf;
                        while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
                    }
                    return s;
                }
                // These letters, like unknown ones, end up at the plain text below; digits after
                // them are not read.
                case 'G':
                case 'R':
                    break;
                default:
                    break;
            }
        }
    }
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return "";
            else if constexpr (std::is_same_v<T, bool>)
                return ToText(v);
            else if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, uint64_t>)
                return std::to_string(v);
            else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
                return ToText(v);
            else
                return v;
        },
        value_);
}

std::string FormatV(std::string_view format, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    size_t i = 0;
    const size_t n = format.size();
    while (i < n) {
        char c = format[i];
        if (c == '{') {
            // Doubled braces stand for one literal brace, so "{{0}}" comes out as "{0}" and uses
            // no argument.
            if (i + 1 < n && format[i + 1] == '{') {
                out += '{';
                i += 2;
                continue;
            }
            size_t close = format.find('}', i + 1);
            if (close == std::string_view::npos) throw FormatError("Format is invalid.");
            std::string_view body = format.substr(i + 1, close - i - 1);
            std::string_view specifier;
            // The specifier is split off before the comma is looked for, so a comma inside it is
            // not taken for an alignment. "{0,8:F2}" gives index 0, width 8 and specifier "F2".
            auto colon = body.find(':');
            if (colon != std::string_view::npos) {
                specifier = body.substr(colon + 1);
                body = body.substr(0, colon);
            }
            int align = 0;
            auto comma = body.find(',');
            if (comma != std::string_view::npos) {
                std::string_view a = body.substr(comma + 1);
                body = body.substr(0, comma);
                while (!a.empty() && a.front() == ' ') a.remove_prefix(1);
                // A minus means left-aligned: "ab" gets its four spaces behind it with "{0,-6}"
                // and in front with "{0,6}".
                int sign = 1;
                if (!a.empty() && a.front() == '-') {
                    sign = -1;
                    a.remove_prefix(1);
                }
                if (a.empty()) throw FormatError("Format is invalid.");
                for (char d : a) {
                    if (d < '0' || d > '9') throw FormatError("Format is invalid.");
                    align = align * 10 + (d - '0');
                }
                align *= sign;
            }
            while (!body.empty() && body.back() == ' ') body.remove_suffix(1);
            // Placeholders must be numbered, so "{}" is an error. Spaces after the index were
            // trimmed above; one before it fails the digit check.
            if (body.empty()) throw FormatError("Format is invalid.");
            size_t index = 0;
            for (char d : body) {
                if (d < '0' || d > '9') throw FormatError("Format is invalid.");
                index = index * 10 + static_cast<size_t>(d - '0');
                // Checked at each digit, so a long run of digits cannot overflow the index.
                if (index > 1000000) throw FormatError("Format is invalid.");
            }
            if (index >= args.size()) throw FormatError("Args is invalid.");
            std::string text = args[index].ToString(specifier);
            size_t width = static_cast<size_t>(align < 0 ? -align : align);
            // The width is a minimum: longer text is kept whole. It counts bytes, so multi-byte
            // characters get less padding.
            if (text.size() < width) {
                if (align > 0)
                    text.insert(0, width - text.size(), ' ');
                else
                    text.append(width - text.size(), ' ');
            }
            out += text;
            i = close + 1;
        } else if (c == '}') {
            if (i + 1 < n && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            throw FormatError("Format is invalid.");
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

}  // namespace engine
