/*
 * Pins the exact text that decimal and integer arithmetic yields; most results are compared as
 * strings, so a stray zero or sign fails a test. Operands enter as text or native numbers, pass
 * through the operators or the static string functions, and come back through ToString. Division
 * and comparison also depend on a shared static scale, which some tests change with setscale. The
 * integer tests at the end do not touch that scale and need no fixture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/core/big_decimal.h"
#include "framework/core/big_integer.h"

namespace pelorim {
namespace {

// Tests that change the shared scale put it back.
class BigDecimalTest : public ::testing::Test {
  protected:
    // The 100 must match the digit count that QuotientsFollowTheSharedScale expects before its
    // first setscale call. A leftover scale of 0 would make 1.9 equal 1.2 in later tests.
    void TearDown() override { BigDecimal::setscale(100); }
};

TEST_F(BigDecimalTest, ArithmeticTable) {
    struct Case {
        const char* left;
        char op;
        const char* right;
        const char* result;
    };
    // Results come in shortest form: 1.50 + 1.50 gives 3, 007.10 gives 7.1, and an empty operand
    // counts as zero. Remainders work on integer parts, so 10.9 % 3.7 is 10 % 3 = 1 and not 3.5,
    // and they take the sign of the left operand. A negative exponent gives 0. The row with the
    // huge exponent must finish, so a power cannot cost one multiplication per exponent step.
    const Case cases[] = {
        {"0.1", '+', "0.2", "0.3"},
        {"1.50", '+', "1.50", "3"},
        {"5", '-', "7", "-2"},
        {"-2.5", '*', "4", "-10"},
        {"", '+', "2.5", "2.5"},
        {"-0.5", '+', "0.5", "0"},
        {"999.99", '+', "0.01", "1000"},
        {"-3", '-', "-5", "2"},
        {"007.10", '+', "0", "7.1"},
        {"123456789123456789", '*', "987654321987654321", "121932631356500531347203169112635269"},
        {"-0.25", '*', "-0.4", "0.1"},
        {"6", '/', "3", "2"},
        {"-1", '/', "8", "-0.125"},
        {"1", '/', "-0.5", "-2"},
        {"10", '%', "3", "1"},
        {"-10", '%', "3", "-1"},
        {"10.9", '%', "3.7", "1"},
        {"10", '%', "0", "0"},
        {"-9", '%', "3", "0"},
        {"2", '^', "10", "1024"},
        {"2", '^', "3", "8"},
        {"1.5", '^', "2", "2.25"},
        {"2", '^', "-1", "0"},
        {"5", '^', "0", "1"},
        {"-2", '^', "3", "-8"},
        {"", '^', "3", "0"},
        {"3", '^', "", "1"},
        {"1.0", '^', "999999999999999999", "1"},
        {"+4", '-', ".5", "3.5"},
    };
    for (const Case& c : cases) {
        BigDecimal a(c.left), b(c.right), r;
        switch (c.op) {
            case '+':
                r = a + b;
                break;
            case '-':
                r = a - b;
                break;
            case '*':
                r = a * b;
                break;
            case '/':
                r = a / b;
                break;
            case '%':
                r = a % b;
                break;
            case '^':
                // C++ ranks ^ below +, * and ==, so a power inside a larger expression needs its
                // own parentheses.
                r = (a ^ b);
                break;
        }
        EXPECT_EQ(r.ToString(), c.result) << c.left << " " << c.op << " " << c.right;
    }
}

TEST_F(BigDecimalTest, QuotientsFollowTheSharedScale) {
    // Digits past the scale are cut, not rounded: -2/3 at scale 2 gives -0.66, and 1/1000 becomes
    // 0.00, printed as 0.
    EXPECT_EQ((BigDecimal(1) / BigDecimal(3)).ToString(), "0." + std::string(100, '3'));
    BigDecimal::setscale(2);
    EXPECT_EQ((BigDecimal(1) / BigDecimal(3)).ToString(), "0.33");
    EXPECT_EQ((BigDecimal(-2) / BigDecimal(3)).ToString(), "-0.66");
    EXPECT_EQ((BigDecimal(1) / BigDecimal(1000)).ToString(), "0");
    // An empty dividend yields three decimals here even though the scale is 2, while Modulus
    // yields a bare 0 for the same input.
    EXPECT_EQ(BigDecimal::Divide("", "5"), "0.000");
    // An explicit scale argument wins over the shared one, which is still 2.
    EXPECT_EQ(BigDecimal::Divide("1", "3", 4), "0.3333");
    // Negative scales are raised to 0.
    BigDecimal::setscale(-5);
    EXPECT_EQ(BigDecimal::getscale(), 0);
    EXPECT_EQ(BigDecimal::Modulus("", "5"), "0");
}

TEST_F(BigDecimalTest, DivisionByZeroAndInvalidOperandsAreErrors) {
    auto message = [](auto fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // An empty divisor and a written zero give different messages, "Divide By ZERO" and "Division
    // By ZERO". The % operator differs again: the table above expects 10 % 0 to be 0 without an
    // exception.
    EXPECT_EQ(message([] { BigDecimal::Divide("1", ""); }), "Divide By ZERO");
    EXPECT_EQ(message([] { BigDecimal::Modulus("1", ""); }), "Divide By ZERO");
    EXPECT_EQ(message([] { BigDecimal::Divide("1", "0.00"); }), "Division By ZERO");
    EXPECT_THROW(BigDecimal::Divide("1", "0"), DivideByZeroError);
    // Operands are checked when an operation uses them, not on construction: ConstructionAndParts
    // builds a BigDecimal from "7.25.1" without an error.
    for (const char* bad : {"abc", "-", "+", "1.2.3", "1e5", " 1", "."}) {
        EXPECT_THROW(BigDecimal::Add(bad, "1"), std::invalid_argument) << bad;
        EXPECT_THROW(BigDecimal::Multiply("1", bad), std::invalid_argument) << bad;
        EXPECT_THROW(BigDecimal::CompareTo(bad, "1"), std::invalid_argument) << bad;
        EXPECT_THROW((void)(BigDecimal(bad) ^ BigDecimal(2)), std::invalid_argument) << bad;
    }
    // The result would have about 30 million digits. The table accepts a far larger exponent for
    // base 1.0, so the exponent alone is not what gets refused.
    EXPECT_THROW((void)(BigDecimal(2) ^ BigDecimal(100000000)), std::length_error);
}

TEST_F(BigDecimalTest, ComparisonIsByValueAndEqualsByText) {
    BigDecimal a("1.0"), b("1");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a.Equals(b));
    EXPECT_TRUE(BigDecimal("-0") == BigDecimal(0));
    EXPECT_TRUE(BigDecimal("-2") < BigDecimal("-1.5"));
    EXPECT_TRUE(BigDecimal("10") > BigDecimal("9.999"));
    EXPECT_TRUE(BigDecimal("") >= BigDecimal(0));
    // The third argument limits the decimals compared: at 2 both sides are 1.00, at 3 the last
    // digits 4 and 1 decide.
    EXPECT_EQ(BigDecimal::CompareTo("1.004", "1.001", 2), 0);
    EXPECT_EQ(BigDecimal::CompareTo("1.004", "1.001", 3), 1);
    EXPECT_EQ(BigDecimal::CompareTo("-1.004", "-1.001", 3), -1);
    // The operators use the shared scale and cut to it. Rounding would compare 2 with 1 and fail
    // here.
    BigDecimal::setscale(0);
    EXPECT_TRUE(BigDecimal("1.9") == BigDecimal("1.2"));
}

TEST_F(BigDecimalTest, RoundingHalfUpAndPadding) {
    struct Case {
        const char* text;
        int scale;
        const char* result;
    };
    // Halves move away from zero, so -2.345 becomes -2.35. Short fractions are padded, a carry may
    // lengthen the integer part, a result of zero loses its sign, and scale 0 leaves 1.5 as it is.
    for (Case c : {Case{"2.345", 2, "2.35"}, Case{"2.3", 2, "2.30"}, Case{"-2.345", 2, "-2.35"},
                   Case{"999.96", 1, "1000.0"}, Case{"2.344", 2, "2.34"}, Case{"7", 2, "7.00"},
                   Case{"-0.001", 2, "0.00"}, Case{"0.005", 2, "0.01"}, Case{"1.5", 0, "1.5"},
                   Case{"", 1, "0.0"}}) {
        EXPECT_EQ(BigDecimal::round(c.text, c.scale), c.result) << c.text;
    }
    BigDecimal n("1.25");
    n.round(1);
    EXPECT_EQ(n.ToString(), "1.3");
}

TEST_F(BigDecimalTest, ConstructionAndParts) {
    // The float must be written with float precision; widened to double first, it would show
    // digits such as 0.10000000149.
    EXPECT_EQ(BigDecimal(0.1f).ToString(), "0.1");
    EXPECT_EQ(BigDecimal(1e20).ToString(), "100000000000000000000");
    EXPECT_EQ(BigDecimal(1.5e-7).ToString(), "0.00000015");
    EXPECT_EQ(BigDecimal(-2.5).ToString(), "-2.5");
    // Operands in exponent form such as 1e5 are refused, so a double has to be stored as plain
    // digits before it can take part in a sum.
    EXPECT_EQ((BigDecimal(1e20) + BigDecimal(1)).ToString(), "100000000000000000001");
    EXPECT_THROW(BigDecimal(std::nan("")), std::invalid_argument);
    EXPECT_EQ(BigDecimal(uint64_t{18446744073709551615u}).ToString(), "18446744073709551615");
    EXPECT_EQ(BigDecimal('7').ToString(), "7");
    EXPECT_EQ(BigDecimal(BigInteger("-42")).ToString(), "-42");
    EXPECT_EQ(std::string(BigDecimal("3.25")), "3.25");

    // The parts are split at the first dot with no check of the number: "-.5" keeps its sign as
    // "-0", and "7.25.1" leaves "25.1".
    EXPECT_EQ(BigDecimal(".5").getIntPart(), "0");
    EXPECT_EQ(BigDecimal("-.5").getIntPart(), "-0");
    EXPECT_EQ(BigDecimal("-12.5").getIntPart(), "-12");
    EXPECT_EQ(BigDecimal("7").getDecPart(), "0");
    EXPECT_EQ(BigDecimal("7.").getDecPart(), "0");
    EXPECT_EQ(BigDecimal("7.25.1").getDecPart(), "25.1");
    EXPECT_EQ(BigDecimal::getIntPart(BigDecimal("3.9")).ToString(), "3");

    EXPECT_EQ(BigDecimal("42").toInt(), 42);
    EXPECT_EQ(BigDecimal("-42").toLong(), -42);
    EXPECT_DOUBLE_EQ(BigDecimal("2.5").toDouble(), 2.5);
    EXPECT_THROW(BigDecimal("2.5").toInt(), std::invalid_argument);
    // 4294967296 is 2 to the power 32, one more than 32 unsigned bits can hold.
    EXPECT_THROW(BigDecimal("4294967296").toUInt(), std::out_of_range);
}

TEST(BigInteger, ReadsDecimalTextAndComparesByValue) {
    // Surrounding spaces are accepted here, while BigDecimal refuses " 1".
    EXPECT_EQ(BigInteger(" 123 ").ToString(), "123");
    EXPECT_EQ(BigInteger("-0042").ToString(), "-42");
    EXPECT_EQ(BigInteger("-0").ToString(), "0");
    EXPECT_EQ(BigInteger("").ToString(), "0");
    EXPECT_EQ(std::string(BigInteger("123456789012345678901234567890")),
              "123456789012345678901234567890");
    try {
        BigInteger bad("12a");
        FAIL() << "12a read as " << bad.ToString();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "digits");
    }
    // A leading plus is refused, unlike in BigDecimal, where "+4" is valid.
    EXPECT_THROW(BigInteger("+5"), std::out_of_range);
    try {
        const char* none = nullptr;
        BigInteger bad(none);
        FAIL() << "a null text read as " << bad.ToString();
    } catch (const std::invalid_argument& e) {
        // Same text as for a bad digit but another exception type. Neither type derives from the
        // other, so each catch proves which one was thrown.
        EXPECT_STREQ(e.what(), "digits");
    }
    EXPECT_TRUE(BigInteger("007") == BigInteger("7"));
    EXPECT_FALSE(BigInteger("7") == BigInteger("-7"));
    EXPECT_TRUE(BigInteger("-0") == BigInteger("0"));
    EXPECT_FALSE(BigInteger("70") == BigInteger("7"));
}

}  // namespace
}  // namespace pelorim
