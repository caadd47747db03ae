/*
 * Does decimal arithmetic on text of any length. A public operation usually turns its operands
 * into Number values through Operand, combines their digit strings with the magnitude helpers,
 * which know nothing of signs or points, and formats the answer with TrimmedText or Text. The
 * helpers depend on digit strings without leading zeros, so results pass through StripLeadingZeros
 * before they are compared or returned. Signs are settled in the layer above them, where zero is
 * kept non-negative. The one piece of shared state is the scale that Divide and CompareTo use when
 * the caller names none.
 */
#include "framework/core/big_decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace pelorim {

// Constant-initialized, so other static initializers can already divide or compare. Since == and
// <=> go through CompareTo, changing it also changes which numbers count as equal.
int32_t BigDecimal::scale_ = 100;

namespace {

// A number as an unscaled magnitude and a count of fraction digits: 12.340 is ("12340", 3).
struct Number {
    // Kept false for zero by parsing and arithmetic, so a difference in sign alone can decide a
    // comparison.
    bool negative = false;
    std::string digits = "0";  // no leading zeros
    // May exceed the digit count: 0.05 is ("5", 2).
    int scale = 0;
    bool IsZero() const { return digits == "0"; }
};

// Beyond this many digits a power is refused rather than filling memory.
constexpr size_t kMaxPowerDigits = 1'000'000;

std::string StripLeadingZeros(std::string s) {
    size_t nz = s.find_first_not_of('0');
    if (nz == std::string::npos) return "0";
    s.erase(0, nz);
    return s;
}

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<Number> Parse(std::string_view text) {
    Number n;
    size_t i = 0;
    // The sign is consumed only once and only here, so a second sign or one after a digit is
    // rejected below.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) n.negative = text[i++] == '-';
    std::string digits;
    size_t intStart = i;
    while (i < text.size() && IsDecimalDigit(text[i])) digits += text[i++];
    bool anyDigit = i > intStart;
    if (i < text.size()) {
        if (text[i] != '.') return std::nullopt;
        ++i;
        for (; i < text.size(); ++i) {
            if (!IsDecimalDigit(text[i])) return std::nullopt;
            digits += text[i];
            ++n.scale;
            anyDigit = true;
        }
    }
    // Digits on one side of the point are enough: "5." and ".5" pass, while ".", "-" and the empty
    // text do not.
    if (!anyDigit) return std::nullopt;
    n.digits = StripLeadingZeros(std::move(digits));
    if (n.IsZero()) n.negative = false;
    return n;
}

// The empty text is 0; anything else must be a number.
Number Operand(std::string_view text) {
    if (text.empty()) return {};
    auto n = Parse(text);
    if (!n)
        throw std::invalid_argument("BigDecimal: not a decimal number: \"" + std::string(text) +
                                    "\"");
    return *n;
}

int CompareMagnitude(const std::string& a, const std::string& b) {
    // Without leading zeros the longer string is the larger number, and at equal length character
    // order is numeric order. "09" against "8" would come out wrong.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

std::string AddMagnitude(const std::string& a, const std::string& b) {
    std::string out;
    int carry = 0;
    // Runs on while a carry is left, which writes the extra top digit: 95 + 7 gives 2, then 0
    // carry 1, then 1, so 102.
    for (size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        int d = carry;
        if (i < a.size()) d += a[a.size() - 1 - i] - '0';
        if (i < b.size()) d += b[b.size() - 1 - i] - '0';
        out += static_cast<char>('0' + d % 10);
        carry = d / 10;
    }
    std::reverse(out.begin(), out.end());
    return StripLeadingZeros(std::move(out));
}

// a - b for a >= b.
std::string SubtractMagnitude(const std::string& a, const std::string& b) {
    std::string out;
    int borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int d = a[a.size() - 1 - i] - '0' - borrow;
        if (i < b.size()) d -= b[b.size() - 1 - i] - '0';
        // d lies between -10 and 9; a negative one takes ten from the next column. For 102 - 7 the
        // columns yield 5, 9 and 0, and the leading zero is stripped to leave 95. With a < b the
        // last borrow would be lost.
        borrow = d < 0;
        out += static_cast<char>('0' + (d + 10) % 10);
    }
    std::reverse(out.begin(), out.end());
    return StripLeadingZeros(std::move(out));
}

std::string MultiplyMagnitude(const std::string& a, const std::string& b) {
    // Column sums are collected first and carried afterwards. A product never has more digits than
    // both factors together, so cell 0 ends as a single digit. 12 * 34 collects 0, 3, 10, 8, which
    // carries to 0, 4, 0, 8 and becomes 408.
    std::vector<int> acc(a.size() + b.size(), 0);
    for (size_t i = a.size(); i-- > 0;)
        for (size_t j = b.size(); j-- > 0;) acc[i + j + 1] += (a[i] - '0') * (b[j] - '0');
    for (size_t k = acc.size(); k-- > 1;) {
        acc[k - 1] += acc[k] / 10;
        acc[k] %= 10;
    }
    std::string out;
    for (int d : acc) out += static_cast<char>('0' + d);
    return StripLeadingZeros(std::move(out));
}

// floor(n / d) by long division, d > 0.
std::string DivideMagnitude(const std::string& n, const std::string& d) {
    std::string quotient, rest = "0";
    for (char c : n) {
        // Stripping matters because CompareMagnitude goes by length, and rest starts as "0".
        rest = StripLeadingZeros(rest + c);
        char q = '0';
        // Before each new digit rest is below d, so at most nine subtractions follow and q stays a
        // digit. 100 / 7 yields 0, 1, 4, hence 14. A zero d would never leave this loop.
        while (CompareMagnitude(rest, d) >= 0) {
            rest = SubtractMagnitude(rest, d);
            ++q;
        }
        quotient += q;
    }
    return StripLeadingZeros(std::move(quotient));
}

// Pads the number with fraction zeros up to `scale` digits.
Number Rescaled(Number n, int scale) {
    // Zero stays "0" at any scale, as appended zeros would break the rule on leading zeros. 2.5 at
    // scale 3 turns from ("25", 1) into ("2500", 3).
    if (scale > n.scale && !n.IsZero()) n.digits.append(static_cast<size_t>(scale - n.scale), '0');
    n.scale = std::max(n.scale, scale);
    return n;
}

// Cuts fraction digits past `scale`.
Number Truncated(Number n, int scale) {
    if (n.scale <= scale) return n;
    size_t drop = static_cast<size_t>(n.scale - scale);
    // Cuts toward zero: 12.349 at scale 1 drops two digits and leaves 12.3. When every digit goes,
    // the value is zero and its sign must go too, as with -0.004 at scale 2.
    n.digits = drop >= n.digits.size() ? "0" : n.digits.substr(0, n.digits.size() - drop);
    n.scale = scale;
    if (n.IsZero()) n.negative = false;
    return n;
}

// The text with exactly n.scale fraction digits.
std::string Text(const Number& n) {
    std::string digits = n.digits;
    size_t scale = static_cast<size_t>(n.scale);
    // Guarantees one digit before the point: ("5", 2) is padded to "005" and printed as 0.05.
    if (digits.size() < scale + 1) digits.insert(0, scale + 1 - digits.size(), '0');
    std::string out = n.negative && !n.IsZero() ? "-" : "";
    out += digits.substr(0, digits.size() - scale);
    if (scale > 0) out += "." + digits.substr(digits.size() - scale);
    return out;
}

// The text without trailing fraction zeros (2.500 -> 2.5, 3.000 -> 3).
std::string TrimmedText(Number n) {
    // The scale test protects the zeros of whole numbers, so 100 is left alone.
    while (n.scale > 0 && n.digits.size() > 1 && n.digits.back() == '0') {
        n.digits.pop_back();
        --n.scale;
    }
    if (n.IsZero()) n.scale = 0;
    return Text(n);
}

Number Sum(const Number& left, const Number& right) {
    int scale = std::max(left.scale, right.scale);
    // Equal scales line the digits up so they can be handled as whole numbers. 1.5 + -0.25 becomes
    // 150 - 25 = 125 at scale 2, which is 1.25.
    Number a = Rescaled(left, scale), b = Rescaled(right, scale);
    Number out;
    out.scale = scale;
    if (a.negative == b.negative) {
        out.digits = AddMagnitude(a.digits, b.digits);
        out.negative = a.negative;
    } else if (CompareMagnitude(a.digits, b.digits) >= 0) {
        out.digits = SubtractMagnitude(a.digits, b.digits);
        out.negative = a.negative;
    } else {
        out.digits = SubtractMagnitude(b.digits, a.digits);
        out.negative = b.negative;
    }
    if (out.IsZero()) out.negative = false;
    return out;
}

Number Product(const Number& a, const Number& b) {
    Number out;
    out.digits = MultiplyMagnitude(a.digits, b.digits);
    // Scales add up: 1.5 * 0.25 is 15 * 25 = 375 at scale 3, or 0.375.
    out.scale = a.scale + b.scale;
    out.negative = a.negative != b.negative && !out.IsZero();
    return out;
}

// The integer digits of a number (its whole part's magnitude).
std::string WholeDigits(const Number& n) {
    size_t scale = static_cast<size_t>(n.scale);
    return n.digits.size() <= scale ? "0" : n.digits.substr(0, n.digits.size() - scale);
}

int ResolvedScale(int32_t scale) {
    // Only the exact sentinel selects the shared scale; other negative values mean 0.
    return scale == BigDecimal::kSharedScale ? BigDecimal::getscale() : std::max(scale, 0);
}

std::string ZeroText(int scale) {
    return scale == 0 ? "0" : "0." + std::string(static_cast<size_t>(scale) + 1, '0');
}

template <class T>
T Converted(const std::string& text, const char* type) {
    T v{};
    std::string_view s = text;
    // from_chars accepts a minus but no plus, so a leading plus is removed first.
    if (s.starts_with('+')) s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc::result_out_of_range)
        throw std::out_of_range("BigDecimal: " + text + " is out of the range of " + type);
    // The whole text must be consumed. "5.00", as round can produce, therefore fails for the
    // integer types, and so does the empty text that arithmetic would take as 0.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty())
        throw std::invalid_argument("BigDecimal: " + text + " is not a " + type);
    return v;
}

template <class F>
std::string PlainText(F v) {
    if (!std::isfinite(v))
        throw std::invalid_argument("BigDecimal: NaN and infinities are not numbers");
    // The longest plain forms of a double, near its smallest and largest magnitudes, take fewer
    // than 350 characters, so the conversion cannot run out of room.
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

}  // namespace

BigDecimal::BigDecimal(float v) : value_(PlainText(v)) {}
BigDecimal::BigDecimal(double v) : value_(PlainText(v)) {}

void BigDecimal::setscale(int32_t scale) {
    scale_ = std::max(scale, 0);
}
int32_t BigDecimal::getscale() {
    return scale_;
}

int32_t BigDecimal::toInt() const {
    return Converted<int32_t>(value_, "32-bit integer");
}
uint32_t BigDecimal::toUInt() const {
    return Converted<uint32_t>(value_, "unsigned 32-bit integer");
}
int64_t BigDecimal::toLong() const {
    return Converted<int64_t>(value_, "64-bit integer");
}
uint64_t BigDecimal::toULong() const {
    return Converted<uint64_t>(value_, "unsigned 64-bit integer");
}
double BigDecimal::toDouble() const {
    return Converted<double>(value_, "double");
}
float BigDecimal::toFloat() const {
    return Converted<float>(value_, "float");
}

std::string BigDecimal::getLeftOfDot(std::string_view text) {
    size_t dot = text.find('.');
    if (dot == std::string_view::npos) return std::string(text);
    if (dot == 0) return "0";
    if (text.starts_with("-.")) return "-0";
    return std::string(text.substr(0, dot));
}

std::string BigDecimal::getDecPart() const {
    size_t dot = value_.find('.');
    if (dot == std::string::npos || dot + 1 == value_.size()) return "0";
    return value_.substr(dot + 1);
}

std::string BigDecimal::Add(std::string_view left, std::string_view right, int32_t) {
    return TrimmedText(Sum(Operand(left), Operand(right)));
}

std::string BigDecimal::Subtract(std::string_view left, std::string_view right, int32_t) {
    Number b = Operand(right);
    // Subtraction is addition of the negated right operand; a zero keeps its plus sign.
    b.negative = !b.negative && !b.IsZero();
    return TrimmedText(Sum(Operand(left), b));
}

std::string BigDecimal::Multiply(std::string_view left, std::string_view right, int32_t) {
    return TrimmedText(Product(Operand(left), Operand(right)));
}

std::string BigDecimal::Divide(std::string_view left, std::string_view right, int32_t scale) {
    if (right.empty()) throw DivideByZeroError("Divide By ZERO");
    if (left.empty()) return ZeroText(getscale());
    Number a = Operand(left), b = Operand(right);
    // Must come before DivideMagnitude, whose loop does not end for a zero divisor.
    if (b.IsZero()) throw DivideByZeroError("Division By ZERO");
    int digits = ResolvedScale(scale);
    // a / b = (A / 10^sa) / (B / 10^sb); the quotient to `digits` places is
    // floor(A * 10^(sb + digits) / (B * 10^sa)).
    std::string n = a.digits + std::string(static_cast<size_t>(b.scale + digits), '0');
    // 1.25 / 0.5 at two places: 125 gets 1 + 2 zeros, 5 gets 2, and 125000 / 500 = 250 at scale 2,
    // trimmed to 2.5.
    std::string d = b.digits + std::string(static_cast<size_t>(a.scale), '0');
    Number q;
    q.digits = DivideMagnitude(n, d);
    q.scale = digits;
    q.negative = a.negative != b.negative && !q.IsZero();
    return TrimmedText(q);
}

std::string BigDecimal::Modulus(std::string_view left, std::string_view right, int32_t) {
    if (right.empty()) throw DivideByZeroError("Divide By ZERO");
    if (left.empty()) return ZeroText(getscale());
    Number a = Operand(left), b = Operand(right);
    std::string divisorDigits = WholeDigits(b);
    if (divisorDigits.size() >= 19) return "0";
    uint64_t divisor = std::stoull(divisorDigits);
    // Fractions were already cut, so a divisor such as 0.5 ends here with "0" and not with
    // DivideByZeroError.
    if (divisor == 0) return "0";
    uint64_t rest = 0;
    // Takes the remainder digit by digit, so the dividend may have any length. rest stays below a
    // divisor of at most 18 digits, so rest * 10 + 9 fits in 64 bits.
    for (char c : WholeDigits(a)) rest = (rest * 10 + static_cast<uint64_t>(c - '0')) % divisor;
    std::string out = std::to_string(rest);
    // The sign follows the dividend: -7 and 3 give -1.
    return a.negative && rest != 0 ? "-" + out : out;
}

std::string BigDecimal::Pow(std::string_view left, std::string_view right, int32_t) {
    if (left.empty()) return "0";
    if (right.empty()) return "1";
    Number base = Operand(left), power = Operand(right);
    std::string exponentDigits = WholeDigits(power);
    if (exponentDigits.size() > 18) return "0";
    uint64_t exponent = std::stoull(exponentDigits);
    if (power.negative && exponent != 0) return "0";
    if (exponent == 0) return "1";
    // Trailing fraction zeros only lengthen the products.
    base = Operand(TrimmedText(base));
    // Looks at the magnitude alone, so -1 counts too. Powers of 1, -1 and 0 do not grow and are
    // exempt from the limit.
    bool unit = base.digits == "1" && base.scale == 0;
    // The result holds about exponent times the base's digits (fraction places included).
    size_t perFactor = base.digits.size() + static_cast<size_t>(base.scale);
    // Dividing the limit avoids overflow in exponent * perFactor. For 1.5 perFactor is 2 + 1 = 3,
    // which allows exponents up to 333333.
    if (!base.IsZero() && !unit && exponent > kMaxPowerDigits / perFactor)
        throw std::length_error("BigDecimal.Pow: the result would pass a million digits");
    Number result;
    result.digits = "1";
    // Square and multiply: for 3 to the 5th, result becomes 3, base goes to 9 and 81, and result
    // ends at 243. Leaving before the next squaring saves the largest, unused product.
    for (;;) {
        if (exponent & 1) result = Product(result, base);
        exponent >>= 1;
        if (exponent == 0) break;
        base = Product(base, base);
    }
    return TrimmedText(result);
}

int32_t BigDecimal::CompareTo(std::string_view left, std::string_view right, int32_t scale) {
    int digits = ResolvedScale(scale);
    Number a = Truncated(Operand(left), digits), b = Truncated(Operand(right), digits);
    if (a.negative != b.negative) return a.negative ? -1 : 1;
    int common = std::max(a.scale, b.scale);
    int c = CompareMagnitude(Rescaled(a, common).digits, Rescaled(b, common).digits);
    // Among negative numbers the larger magnitude is the smaller number, hence the flipped sign.
    return a.negative ? -c : c;
}

std::string BigDecimal::round(std::string_view text, int32_t scale) {
    // Returns before parsing, so here even a text that is not a number comes back unchanged.
    if (scale <= 0) return std::string(text);
    Number n = Operand(text);
    if (n.scale > scale) {
        size_t scaleDigits = static_cast<size_t>(n.scale);
        // Without this padding, keep could wrap below zero when more digits are dropped than
        // exist, as for 0.004 at scale 1.
        if (n.digits.size() < scaleDigits + 1)
            n.digits.insert(0, scaleDigits + 1 - n.digits.size(), '0');
        size_t keep = n.digits.size() - static_cast<size_t>(n.scale - scale);
        // 0.996 at scale 2 is padded to "0996"; the 6 rounds up, and 99 + 1 = 100 prints as 1.00.
        bool up = n.digits[keep] >= '5';
        n.digits = StripLeadingZeros(n.digits.substr(0, keep));
        if (up) n.digits = AddMagnitude(n.digits, "1");
        n.scale = scale;
    }
    return Text(Rescaled(n, scale));
}

}  // namespace pelorim
