/*
 * Converts between raw bytes and their text forms: Base64, blank-separated number lists, plain
 * UTF-8 text and a masked form. Base64 decoding is driven by a 256-entry table built at compile
 * time, and both list readers share one parser that differs only by number base. Malformed input
 * raises EncodingError, so no partial result is returned. No mutable state is shared; the XOR mask
 * works in the caller's buffer.
 */
#include "framework/core/encoding_util.h"

#include <array>
#include <charconv>

namespace pelorim {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Both markers are negative, so neither can collide with a symbol value, which lies in 0 .. 63.
constexpr int kSkip = -2;
constexpr int kInvalid = -1;

constexpr std::array<int, 256> MakeDecodeTable() {
    std::array<int, 256> table{};
    for (auto& v : table) v = kInvalid;
    for (size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<uint8_t>(kAlphabet[i])] = int(i);
    for (char c : {' ', '\t', '\r', '\n'}) table[static_cast<uint8_t>(c)] = kSkip;
    return table;
}
constexpr auto kDecode = MakeDecodeTable();

// Mask bytes of XorUtil; any fixed values serve, these are simply not all alike.
constexpr std::array<uint8_t, 12> kXorMask = {0x5A, 0x3C, 0x96, 0x0F, 0xE1, 0x72,
                                              0xB8, 0x4D, 0x27, 0xC3, 0x69, 0x1E};

// Reads a blank-separated list of byte values in the given base.
Bytes FromList(std::string_view text, int base, std::string_view baseName) {
    Bytes out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        // Only a space separates values; a tab or line break becomes part of the token and makes
        // it fail below.
        size_t end = text.find(' ', i);
        if (end == std::string_view::npos) end = text.size();
        std::string_view token = text.substr(i, end - i);
        unsigned value = 0;
        auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value, base);
        // The whole token must be consumed and fit a byte: in base 16, "1G" stops at G, "0x0A"
        // stops at x and "100" is 256, so all three are refused.
        if (ec != std::errc() || ptr != token.data() + token.size() || value > 0xFF)
            throw EncodingError("ByteUtil: not a " + std::string(baseName) +
                                " byte: " + std::string(token));
        out.push_back(static_cast<uint8_t>(value));
        i = end;
    }
    return out;
}

}  // namespace

std::string Base64Util::Encode(ByteSpan bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes make one 24-bit number, cut into four 6-bit indexes from the top: "Man" is
        // 0x4D616E, giving 19, 22, 5, 46 and so "TWFu".
        uint32_t n = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(n >> shift) & 0x3F];
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero and their symbols become "=": the single byte 0x41 gives the
        // indexes 16 and 16, hence "QQ==".
        uint32_t n = uint32_t(bytes[i]) << 16 | (rest == 2 ? uint32_t(bytes[i + 1]) << 8 : 0);
        out += kAlphabet[(n >> 18) & 0x3F];
        out += kAlphabet[(n >> 12) & 0x3F];
        out += rest == 2 ? kAlphabet[(n >> 6) & 0x3F] : '=';
        out += '=';
    }
    return out;
}

Bytes Base64Util::Decode(std::string_view text) {
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    uint32_t quad = 0;
    int filled = 0;   // symbols in the current group of four
    int padding = 0;  // "=" seen; only more "=" and blanks may follow
    for (char c : text) {
        int v = kDecode[static_cast<uint8_t>(c)];
        if (v == kSkip) continue;
        // "=" has the table value kInvalid, so it must be handled before the test for invalid
        // characters. It needs at least two symbols in the group, and symbols plus padding may not
        // pass four: after "QUI" one "=" fits and a second raises.
        if (c == '=') {
            if (filled < 2 || ++padding + filled > 4)
                throw EncodingError("Base64: misplaced padding");
            continue;
        }
        if (v == kInvalid) throw EncodingError("Base64: invalid character");
        if (padding > 0) throw EncodingError("Base64: data after padding");
        quad = quad << 6 | uint32_t(v);
        if (++filled == 4) {
            out.push_back(uint8_t(quad >> 16));
            out.push_back(uint8_t(quad >> 8));
            out.push_back(uint8_t(quad));
            quad = 0;
            filled = 0;
        }
    }
    if (filled == 0) return out;
    if (filled + padding != 4) throw EncodingError("Base64: length is not a multiple of four");
    // Moves the partial group to where a full one would sit, so the same shifts apply: "QQ" leaves
    // 1040, which becomes 0x410000 and yields the one byte 0x41.
    quad <<= 6 * (4 - filled);
    out.push_back(uint8_t(quad >> 16));
    if (filled == 3) out.push_back(uint8_t(quad >> 8));
    return out;
}

std::string Base64Util::EncodeText(std::string_view text) {
    return Encode(ByteUtil::ToBytes(text));
}

std::string Base64Util::DecodeText(std::string_view text) {
    return ByteUtil::ToText(Decode(text));
}

Bytes ByteUtil::Concat(ByteSpan first, ByteSpan second, size_t count) {
    // Checked first, as forming an iterator past the end of `second` would be undefined behaviour.
    if (count > second.size())
        throw std::out_of_range("ByteUtil.Concat: count exceeds the second array");
    Bytes out(first.begin(), first.end());
    out.insert(out.end(), second.begin(), second.begin() + static_cast<std::ptrdiff_t>(count));
    return out;
}

Bytes ByteUtil::Concat(ByteSpan first, ByteSpan second) {
    return Concat(first, second, second.size());
}

Bytes ByteUtil::ToBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

std::string ByteUtil::ToText(ByteSpan bytes) {
    return std::string(bytes.begin(), bytes.end());
}

std::string ByteUtil::ToHexList(ByteSpan bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (uint8_t b : bytes) {
        if (!out.empty()) out += ' ';
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
    return out;
}

Bytes ByteUtil::FromHexList(std::string_view text) {
    return FromList(text, 16, "hexadecimal");
}

std::string ByteUtil::ToDecimalList(ByteSpan bytes) {
    std::string out;
    for (uint8_t b : bytes) {
        if (!out.empty()) out += ' ';
        out += std::to_string(b);
    }
    return out;
}

Bytes ByteUtil::FromDecimalList(std::string_view text) {
    return FromList(text, 10, "decimal");
}

Bytes& XorUtil::Apply(Bytes& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= kXorMask[i % kXorMask.size()];
    return bytes;
}

std::string XorUtil::ApplyToText(Bytes& bytes) {
    // Apply works in place, so the caller's buffer stays changed after the call as well.
    return ByteUtil::ToText(Apply(bytes));
}

}  // namespace pelorim
