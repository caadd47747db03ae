// Byte and text encodings shared by the crypto, compression and storage helpers: Base64 (standard
// alphabet, "=" padding), UTF-8 conversions, byte lists and a fixed XOR mask. Text is UTF-8
// throughout the program, so a std::string holds the UTF-8 bytes of its text.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pelorim {

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;

// Raised for text that does not decode (Base64, byte lists).
class EncodingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Base64Util {
  public:
    static std::string Encode(ByteSpan bytes);
    // Blanks and line breaks are skipped; any other character outside the alphabet, a length that
    // is not a multiple of four or misplaced padding raises EncodingError.
    [[nodiscard]] static Bytes Decode(std::string_view text);
    static std::string EncodeText(std::string_view text);
    [[nodiscard]] static std::string DecodeText(std::string_view text);
};

class ByteUtil {
  public:
    // All of `first`, then the first `count` bytes of `second` (std::out_of_range past its end).
    static Bytes Concat(ByteSpan first, ByteSpan second, size_t count);
    static Bytes Concat(ByteSpan first, ByteSpan second);
    static Bytes ToBytes(std::string_view text);
    static std::string ToText(ByteSpan bytes);

    // Blank-separated byte values: "0A FF 10" in hexadecimal (two upper-case digits each) and
    // "10 255 16" in decimal. Reading accepts any run of blanks between values and raises
    // EncodingError for a value that is not a byte.
    static std::string ToHexList(ByteSpan bytes);
    static Bytes FromHexList(std::string_view text);
    static std::string ToDecimalList(ByteSpan bytes);
    static Bytes FromDecimalList(std::string_view text);
};

// A light obfuscation (not encryption): byte i is XOR-ed with mask byte i mod 12, so applying it
// twice restores the input.
class XorUtil {
  public:
    static Bytes& Apply(Bytes& bytes);
    static std::string ApplyToText(Bytes& bytes);
};

}  // namespace pelorim
