// BigInteger: a signed whole number of any size, read from and written as decimal text. The save
// record keeps coin balances this way.
#pragma once

#include <string>
#include <string_view>

namespace pelorim {

class BigInteger {
  public:
    BigInteger() = default;
    // Reads a decimal text: white space around it is ignored, a leading "-" makes it negative,
    // and every further character must be a decimal digit. Throws std::out_of_range naming
    // "digits" for any other character (letters count as digits of higher radices, 12a fails).
    // A text without digits reads as 0.
    BigInteger(std::string_view text);
    // Throws std::invalid_argument naming "digits" for a null pointer.
    BigInteger(const char* text) : BigInteger(NonNull(text)) {}
    BigInteger(const std::string& text) : BigInteger(std::string_view(text)) {}

    // "-" before a negative number, "0" for zero.
    std::string ToString() const;
    operator std::string() const { return ToString(); }

    bool IsNegative() const { return negative_; }
    friend bool operator==(const BigInteger& a, const BigInteger& b) {
        return a.negative_ == b.negative_ && a.magnitude_ == b.magnitude_;
    }

  private:
    static std::string_view NonNull(const char* text);

    bool negative_ = false;
    std::string magnitude_ = "0";  // decimal digits without leading zeros
};

}  // namespace pelorim
