#include "framework/net/json_encrypt_util.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "framework/core/compress_util.h"
#include "framework/core/crypto_util.h"
#include "framework/core/log_util.h"
#include "framework/core/math_util.h"
#include "framework/net/channel.h"

namespace pelorim {
namespace {

constexpr size_t kAesBlock = 16;

std::string ToText(ByteSpan bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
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
    Bytes cipher = AesUtil::Encrypt(jsonText, settings.aesKey, settings.aesIv);
    // The count wraps at 256: a type name and package id of 260 units give 4 padding bytes.
    auto n = uint8_t((typeNameLength + Utf16Length(settings.packageId)) & 0xFF);
    std::string padding = RandomPadding(n);
    Bytes frame;
    frame.reserve(1 + n + cipher.size());
    frame.push_back(n);
    frame.insert(frame.end(), padding.begin(), padding.end());
    frame.insert(frame.end(), cipher.begin(), cipher.end());
    return frame;
}

std::string JsonEncryptUtil::RandomPadding(int count) {
    std::string out;
    if (count <= 0) return out;
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        out.push_back(
            PaddingAlphabet[size_t(MathUtil::RandomInRange(0, int32_t(PaddingAlphabet.size())))]);
    return out;
}

std::optional<std::string> JsonEncryptUtil::DecodeBinaryFrame(ByteSpan frame,
                                                              const FrameCodecSettings& settings) {
    if (frame.empty()) {
        LogUtil::LogError("[JsonEncryptUtil]DecodeBinaryFrame Fail: empty frame");
        return std::nullopt;
    }
    switch (frame[0]) {
        case kPlainFrameKind:
            return DecodePlainFrame(frame);
        case kLZ4FrameKind:
            return DecompressLZ4JsonProto(frame);
        default:
            return DecodeOtherFrame(frame, settings);
    }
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
    // give exactly that length all fail here; LZ4Util decodes only within the frame and buffer.
    LZ4Result result;
    if (plainLength > 0 && plainLength <= kMaxLZ4PlainLength)
        result = LZ4Util::Decompress(frame, 0, kLZ4HeaderLength, plainLength);
    if (!result.ok()) {
        LogUtil::LogError("[JsonEncryptUtil]DecompressLZ4JsonProto Fail!");
        return std::nullopt;
    }
    return ToText(result.bytes());
}

std::optional<std::string> JsonEncryptUtil::DecodeOtherFrame(ByteSpan frame,
                                                             const FrameCodecSettings& settings) {
    size_t n = frame.empty() ? 0 : frame[0];
    const char* problem = nullptr;
    if (frame.size() < 1 + n)
        problem = "shorter than its padding";
    else if ((frame.size() - 1 - n) % kAesBlock != 0 || frame.size() == 1 + n)
        problem = "cipher is not whole AES blocks";
    else
        for (size_t i = 1; i <= n && !problem; ++i)
            if (PaddingAlphabet.find(char(frame[i])) == std::string_view::npos)
                problem = "padding outside the alphabet";
    if (!problem) {
        try {
            return AesUtil::Decrypt(frame.subspan(1 + n), settings.aesKey, settings.aesIv);
        } catch (const CryptoError& e) {
            LogUtil::LogErrorFormat("[JsonEncryptUtil]DecodeOtherFrame Fail: {0}", e.what());
            return std::nullopt;
        }
    }
    LogUtil::LogErrorFormat("[JsonEncryptUtil]DecodeOtherFrame Fail: {0}", problem);
    return std::nullopt;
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
    size_t units = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80) ++units;  // a lead byte starts a code point
        if (c >= 0xF0) ++units;           // four-byte sequences need a surrogate pair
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
