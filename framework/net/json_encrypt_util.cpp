#include "framework/net/json_encrypt_util.h"

#include <lz4.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>

#include "framework/core/crypto_util.h"
#include "framework/core/log_util.h"
#include "framework/core/random_source.h"
#include "framework/net/channel.h"

namespace pelorim {
namespace {

constexpr size_t kAesBlock = AesUtil::kBlockSize;
constexpr size_t kAlphabetSize = JsonEncryptUtil::PaddingAlphabet.size();
// Random bytes below this map onto the alphabet by their remainder, each character reached by the
// same number of byte values; the few bytes at or above it are drawn again.
constexpr unsigned kUnbiasedLimit = 256 / kAlphabetSize * kAlphabetSize;

static_assert(JsonEncryptUtil::PaddingAlphabet == "0123456789abcdefghijklmnopqrstuvwxyz",
              "PaddingIsInAlphabet checks the ranges 0-9 and a-z");

// Whether every byte is a digit or a lower-case letter, eight bytes a step: with the high bits
// clear, adding (0x80 - lo) to each byte sets its high bit exactly when it is >= lo, and adding
// (0x7F - hi) exactly when it is > hi, without a carry into the next byte.
bool PaddingIsInAlphabet(const uint8_t* bytes, size_t count) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = kOnes * 0x80;
    auto valid = [](uint64_t word) {
        auto inRange = [word](uint8_t lo, uint8_t hi) {
            return (word + kOnes * (0x80u - lo)) & ~(word + kOnes * (0x7Fu - hi)) & kHigh;
        };
        return (word & kHigh) == 0 && (inRange('0', '9') | inRange('a', 'z')) == kHigh;
    };
    auto load = [bytes](size_t at) {
        uint64_t word;
        std::memcpy(&word, bytes + at, sizeof word);
        return word;
    };
    if (count < 8) {
        uint64_t word = kOnes * '0';  // filled up with valid bytes
        for (size_t i = 0; i < count; ++i) word = (word << 8) | bytes[i];
        return valid(word);
    }
    for (size_t at = 0; at + 8 <= count; at += 8)
        if (!valid(load(at))) return false;
    // A short last step reads the frame's last eight padding bytes again, overlapping.
    return count % 8 == 0 || valid(load(count - 8));
}

std::string ToText(ByteSpan bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// How many bytes of `marks` have their top bit set (no other bit is): the multiplication adds the
// eight bits up in the top byte.
size_t TopBitCount(uint64_t marks) {
    return size_t(((marks >> 7) * 0x0101010101010101ull) >> 56);
}

// Writes `count` alphabet characters to `out`, from bulk draws of the shared random source.
void WritePadding(uint8_t* out, size_t count) {
    RandomSource& source = RandomSource::Shared();
    std::array<uint8_t, 256> raw;
    size_t filled = 0;
    while (filled < count) {
        // Whole 64-bit words, as the generator makes them: the rest of the last word gives the
        // few spare bytes that make a second draw rare, and no word is made and thrown away.
        const size_t want = std::min(raw.size(), (count - filled + 7) / 8 * 8);
        source.Fill(std::span<uint8_t>(raw.data(), want));
        // Without a branch: every byte writes its character at the next place, and only the
        // bytes below the limit move the place on (it stays below `count`, so the write is in the
        // padding).
        for (size_t i = 0; i < want && filled < count; ++i) {
            const uint8_t byte = raw[i];
            out[filled] = uint8_t(JsonEncryptUtil::PaddingAlphabet[byte % kAlphabetSize]);
            filled += byte < kUnbiasedLimit ? 1 : 0;
        }
    }
}

}  // namespace

std::string JsonEncryptUtil::EncodeText(const proto::BaseC2SJsonProto& message,
                                        const proto::C2SProtoClass& cls) {
    if (!cls.IsClassOf(message))
        throw std::invalid_argument("message " + message.type + " is not a " +
                                    std::string(cls.name));
    return message.ToJson().dump();
}

Bytes JsonEncryptUtil::EncodeBinary(const proto::BaseC2SJsonProto& message,
                                    const proto::C2SProtoClass& cls,
                                    const FrameCodecSettings& settings) {
    return BuildBinaryFrame(EncodeText(message, cls), Utf16Length(message.type), settings);
}

Bytes JsonEncryptUtil::BuildBinaryFrame(std::string_view jsonText, size_t typeNameLength,
                                        const FrameCodecSettings& settings) {
    // The count wraps at 256: a type name and package id of 260 units give 4 padding bytes.
    auto n = uint8_t((typeNameLength + Utf16Length(settings.packageId)) & 0xFF);
    // The frame is sized once; padding and cipher are written straight into it.
    Bytes frame(1 + size_t(n) + AesUtil::CipherSize(jsonText.size()));
    AesUtil::EncryptInto(jsonText, settings.aesKey, settings.aesIv, frame.data() + 1 + n);
    frame[0] = n;
    WritePadding(frame.data() + 1, n);
    return frame;
}

std::string JsonEncryptUtil::RandomPadding(int count) {
    if (count <= 0) return std::string();
    std::string out(size_t(count), '\0');
    WritePadding(reinterpret_cast<uint8_t*>(out.data()), out.size());
    return out;
}

std::optional<std::string> JsonEncryptUtil::DecodeEmptyFrame() {
    LogUtil::LogError("[JsonEncryptUtil]DecodeBinaryFrame Fail: empty frame");
    return std::nullopt;
}

std::string JsonEncryptUtil::DecodePlainFrame(ByteSpan frame) {
    return frame.size() <= 1 ? std::string() : ToText(frame.subspan(1));
}

std::optional<std::string> JsonEncryptUtil::DecompressLZ4JsonProto(ByteSpan frame) {
    int32_t plainLength = -1;
    if (frame.size() >= kLZ4HeaderLength) {
        uint32_t raw = 0;
        for (size_t i = 0; i < 4; ++i) raw |= uint32_t(frame[1 + i]) << (8 * i);
        std::memcpy(&plainLength, &raw, sizeof raw);
    }
    // A frame shorter than its header, a negative or oversized length and a block that does not
    // give exactly that length all fail here; the block is decoded straight into the text, never
    // past the frame or the declared length.
    std::optional<std::string> text;
    // The library is called directly: for a small frame a wrapper's call is a tenth of the cost.
    if (plainLength > 0 && plainLength <= kMaxLZ4PlainLength &&
        frame.size() - kLZ4HeaderLength <= size_t(INT_MAX)) {
        text.emplace(size_t(plainLength), '\0');
        if (LZ4_decompress_safe(reinterpret_cast<const char*>(frame.data()) + kLZ4HeaderLength,
                                text->data(), int(frame.size() - kLZ4HeaderLength),
                                plainLength) != plainLength)
            text.reset();
    }
    if (!text) LogUtil::LogError("[JsonEncryptUtil]DecompressLZ4JsonProto Fail!");
    return text;
}

std::optional<std::string> JsonEncryptUtil::DecodeOtherFrame(ByteSpan frame,
                                                             const FrameCodecSettings& settings) {
    std::string problem;
    std::optional<std::string> text = DecodeOtherFrame(frame, settings, problem);
    if (!text) LogUtil::LogErrorFormat("[JsonEncryptUtil]DecodeOtherFrame Fail: {0}", problem);
    return text;
}

std::optional<std::string> JsonEncryptUtil::DecodeOtherFrame(ByteSpan frame,
                                                             const FrameCodecSettings& settings,
                                                             std::string& problem) {
    size_t n = frame.empty() ? 0 : frame[0];
    const char* shape = nullptr;
    if (frame.size() < 1 + n)
        shape = "shorter than its padding";
    else if ((frame.size() - 1 - n) % kAesBlock != 0 || frame.size() == 1 + n)
        shape = "cipher is not whole AES blocks";
    else if (!PaddingIsInAlphabet(frame.data() + 1, n))
        shape = "padding outside the alphabet";
    if (shape) {
        problem = shape;
        return std::nullopt;
    }
    try {
        return AesUtil::Decrypt(frame.subspan(1 + n), settings.aesKey, settings.aesIv);
    } catch (const CryptoError& e) {
        problem = e.what();
        return std::nullopt;
    }
}

std::string JsonEncryptUtil::EncryptText(std::string_view text,
                                         const FrameCodecSettings& settings) {
    return Base64Util::Encode(AesUtil::Encrypt(text, settings.aesKey, settings.aesIv));
}

std::optional<std::string> JsonEncryptUtil::DecryptText(std::string_view base64,
                                                        const FrameCodecSettings& settings) {
    try {
        return AesUtil::Decrypt(Base64Util::Decode(base64), settings.aesKey, settings.aesIv);
    } catch (const std::exception& e) {  // not Base64, or not whole cipher blocks
        LogUtil::LogErrorFormat("[JsonEncryptUtil]DecryptText Fail: {0}", e.what());
        return std::nullopt;
    }
}

size_t JsonEncryptUtil::Utf16Length(std::string_view utf8) {
    // Every byte but a continuation byte (10xxxxxx) starts a code point, and a lead byte of four
    // (1111xxxx) needs a surrogate pair. Eight bytes a step: shifting a word left by k moves each
    // byte's bit 7-k to its bit 7 (bits crossing into the next byte are masked off), so the top
    // bits of x & ~(x << 1) mark the continuation bytes and those of x & x<<1 & x<<2 & x<<3 the
    // four-byte leads.
    constexpr uint64_t kTop = 0x8080808080808080ull;
    size_t units = utf8.size();
    size_t at = 0;
    for (; at + 8 <= utf8.size(); at += 8) {
        uint64_t x;
        std::memcpy(&x, utf8.data() + at, sizeof x);
        const uint64_t continuation = x & ~(x << 1) & kTop;
        const uint64_t fourByteLead = x & (x << 1) & (x << 2) & (x << 3) & kTop;
        units += TopBitCount(fourByteLead) - TopBitCount(continuation);
    }
    for (; at < utf8.size(); ++at) {
        const auto c = static_cast<unsigned char>(utf8[at]);
        if ((c & 0xC0) == 0x80) --units;
        if (c >= 0xF0) ++units;
    }
    return units;
}

// ---- encrypted local JSON ----

std::string JsonEncryptUtil::ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::ios_base::failure("cannot open " + path);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw std::ios_base::failure("cannot read " + path);
    return text.str();
}

std::optional<std::string> JsonEncryptUtil::ChannelDecrypt(std::string_view operation,
                                                           std::string_view name,
                                                           std::string_view text,
                                                           std::string_view key) {
    std::optional<std::string> plain = Channel::Current().decryptedString(name, text, key);
    if (!plain || plain->empty()) {
        LogUtil::LogError("[JsonEncryptUtil]" + std::string(operation) +
                          " decryptedString Fail: " + std::string(name));
        return std::nullopt;
    }
    return plain;
}

}  // namespace pelorim
