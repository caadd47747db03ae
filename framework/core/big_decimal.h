// BigDecimal: a signed decimal number of any size and precision, kept as its decimal text and
// computed digit by digit. Quotients (and comparisons) work to a shared scale of fraction digits.
//
// A text operand is an optional sign, digits, and optionally "." and more digits. The empty text
// counts as 0. Any other text is not a number: operations throw std::invalid_argument for it.
#pragma once

#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "framework/core/big_integer.h"

namespace pelorim {

class DivideByZeroError : public std::domain_error {
  public:
    using std::domain_error::domain_error;
};

class BigDecimal {
  public:
    // Asks the operations below to use the shared scale.
    static constexpr int32_t kSharedScale = INT32_MIN;

    BigDecimal() = default;
    BigDecimal(std::string value) : value_(std::move(value)) {}
    BigDecimal(const char* value) : value_(value ? value : "") {}
    BigDecimal(char c) : value_(1, c) {}
    BigDecimal(int32_t v) : value_(std::to_string(v)) {}
    BigDecimal(uint32_t v) : value_(std::to_string(v)) {}
    BigDecimal(int64_t v) : value_(std::to_string(v)) {}
    BigDecimal(uint64_t v) : value_(std::to_string(v)) {}
    // The shortest text that reads back as the same number, in plain decimal ("0.1", and
    // "100000000000000000000" for 1e20). Throws std::invalid_argument for NaN and infinities.
    BigDecimal(float v);
    BigDecimal(double v);
    BigDecimal(const BigInteger& v) : value_(v.ToString()) {}

    const std::string& value() const { return value_; }
    const std::string& ToString() const { return value_; }
    operator std::string() const { return value_; }

    // Fraction digits of quotients and comparisons, 100 at start; negative values store 0.
    static void setscale(int32_t scale);
    static int32_t getscale();

    // Conversions of the text; throw std::invalid_argument when it does not read as the type
    // (a fraction for the integer types) and std::out_of_range past the type's range.
    int32_t toInt() const;
    uint32_t toUInt() const;
    int64_t toLong() const;
    uint64_t toULong() const;
    double toDouble() const;
    float toFloat() const;

    // The text before "." ("0" for ".5", "-0" for "-.5"), and after the first "." ("0" when
    // there is none or nothing follows).
    std::string getIntPart() const { return getLeftOfDot(value_); }
    std::string getDecPart() const;
    static BigDecimal getIntPart(const BigDecimal& number) { return number.getIntPart(); }
    static BigDecimal getDecPart(const BigDecimal& number) { return number.getDecPart(); }
    static std::string getLeftOfDot(std::string_view text);

    // Exact sum, difference and product; quotient truncated to `scale` fraction digits;
    // remainder of the whole-number parts; power with a whole-number exponent. Results carry no
    // trailing fraction zeros. Divide and Modulus throw DivideByZeroError ("Divide By ZERO")
    // for an empty divisor, Divide also for a zero one ("Division By ZERO").
    static std::string Add(std::string_view left, std::string_view right,
                           int32_t scale = kSharedScale);
    static std::string Subtract(std::string_view left, std::string_view right,
                                int32_t scale = kSharedScale);
    static std::string Multiply(std::string_view left, std::string_view right,
                                int32_t scale = kSharedScale);
    static std::string Divide(std::string_view left, std::string_view right,
                              int32_t scale = kSharedScale);
    static std::string Modulus(std::string_view left, std::string_view right,
                               int32_t scale = kSharedScale);
    static std::string Pow(std::string_view left, std::string_view right,
                           int32_t scale = kSharedScale);
    // -1, 0 or 1, ignoring fraction digits past `scale`.
    static int32_t CompareTo(std::string_view left, std::string_view right,
                             int32_t scale = kSharedScale);

    // Rounds half up (on the magnitude) to `scale` fraction digits, padding with zeros to exactly
    // that many; a scale of 0 or less leaves the number as it is.
    void round(int32_t scale) { value_ = round(value_, scale); }
    static std::string round(std::string_view text, int32_t scale);

    // Compares the texts exactly: "1.0" and "1" are different texts but equal numbers (==).
    bool Equals(const BigDecimal& other) const { return value_ == other.value_; }

    friend BigDecimal operator+(const BigDecimal& a, const BigDecimal& b) {
        return Add(a.value_, b.value_);
    }
    friend BigDecimal operator-(const BigDecimal& a, const BigDecimal& b) {
        return Subtract(a.value_, b.value_);
    }
    friend BigDecimal operator*(const BigDecimal& a, const BigDecimal& b) {
        return Multiply(a.value_, b.value_);
    }
    friend BigDecimal operator/(const BigDecimal& a, const BigDecimal& b) {
        return Divide(a.value_, b.value_);
    }
    friend BigDecimal operator%(const BigDecimal& a, const BigDecimal& b) {
        return Modulus(a.value_, b.value_);
    }
    // Power. Mind that ^ binds more loosely than + and ==; write (a ^ b).
    friend BigDecimal operator^(const BigDecimal& a, const BigDecimal& b) {
        return Pow(a.value_, b.value_);
    }
    friend bool operator==(const BigDecimal& a, const BigDecimal& b) {
        return CompareTo(a.value_, b.value_) == 0;
    }
    friend auto operator<=>(const BigDecimal& a, const BigDecimal& b) {
        return CompareTo(a.value_, b.value_) <=> 0;
    }

  private:
    std::string value_;
    static int32_t scale_;
};

}  // namespace pelorim
