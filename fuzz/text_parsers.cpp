// Feeds arbitrary text to the parsers of configuration cells and user texts: the converters, the
// bracket lists, big numbers, colour texts, the byte buffer and the word filters. None may crash,
// hang or read out of bounds; failures must come back as 0, false or the documented errors.
// Seeds: fuzz/corpus/text_parsers/.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/big_decimal.h"
#include "framework/core/big_integer.h"
#include "framework/core/byte_buffer.h"
#include "framework/core/color_util.h"
#include "framework/core/number_format_util.h"
#include "framework/core/string_convert.h"
#include "framework/core/string_parse_util.h"
#include "framework/core/word_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pelorim;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    StringConvert::ToDouble(text);
    StringConvert::ToFloat(text);
    StringConvert::ToLong(text);
    StringConvert::ToULong(text);
    StringConvert::ToByte(text);
    StringConvert::ToValue(text, "sbyte");
    (void)StringParseUtil::ParseList(text);
    (void)StringParseUtil::ParseList2D(text);
    try {
        (void)StringParseUtil::ParseDictionary(text);
    } catch (const std::invalid_argument&) {
    }
    BigNumberFormatUtil::ToGroupedUnitString(text);
    try {
        BigInteger n(text);
        (void)n.ToString();
    } catch (const std::out_of_range&) {
    }
    try {
        ColorConst::FromHexRGBA(text);
    } catch (const std::invalid_argument&) {
    }

    // Two operands: the text split at its first line break. Digit-by-digit arithmetic is
    // quadratic in the operands' lengths, so the operands are kept short enough for fuzzing.
    size_t cut = text.find('\n');
    std::string_view left = text.substr(0, cut).substr(0, 256);
    std::string_view right =
        cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
    std::string_view rightOperand = right.substr(0, 256);
    try {
        BigDecimal::Add(left, rightOperand);
        BigDecimal::Subtract(left, rightOperand);
        BigDecimal::Multiply(left, rightOperand);
        BigDecimal::CompareTo(left, rightOperand);
        BigDecimal::round(left, 3);
        BigDecimal::Modulus(left, rightOperand);
        BigDecimal::Divide(left, rightOperand);
    } catch (const std::invalid_argument&) {
    } catch (const DivideByZeroError&) {
    }
    try {
        // Short bases and exponents only: a long power is slow by nature, not by fault.
        BigDecimal::Pow(left.substr(0, 16), right.substr(0, 2));
    } catch (const std::invalid_argument&) {
    } catch (const std::length_error&) {
    }

    ByteBuffer buffer({data, size});
    buffer.ReadString();
    buffer.ReadDouble();
    buffer.ReadLong();

    std::vector<std::string> words = {std::string(left), "bad", "\xE5\x9D\x8F"};
    WordFilter(words).Replace(right);
    WordFilterByFirstChar byFirst(words);
    byFirst.Replace(right);
    byFirst.IsClean(right);
    return 0;
}
