/*
 * Converts between decimal text and a sign with a digit string. The members are set only after
 * every character has passed, and zero has a single form, which lets equality compare them
 * directly.
 */
#include "framework/core/big_integer.h"

#include <cctype>
#include <stdexcept>

namespace pelorim {

std::string_view BigInteger::NonNull(const char* text) {
    if (text == nullptr) throw std::invalid_argument("digits");
    return text;
}

BigInteger::BigInteger(std::string_view text) {
    constexpr int kRadix = 10;
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    bool negative = text.starts_with('-');
    if (negative) text.remove_prefix(1);
    std::string digits;
    for (char c : text) {
        auto u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        int digit = u >= '0' && u <= '9'   ? u - '0'
                    : u >= 'A' && u <= 'Z' ? u - 'A' + 10
                                           : kRadix + 26;
        if (digit >= kRadix) throw std::out_of_range("digits");
        // Skips leading zeros, so "007" is stored as "7".
        if (!digits.empty() || digit != 0) digits += u;
    }
    // "-0", "000" and a lone "-" end here with the default non-negative 0.
    if (digits.empty()) return;
    magnitude_ = std::move(digits);
    negative_ = negative;
}

std::string BigInteger::ToString() const {
    return negative_ ? "-" + magnitude_ : magnitude_;
}

}  // namespace pelorim
