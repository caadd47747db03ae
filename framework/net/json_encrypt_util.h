// The frame codec of the server connection. Outgoing messages become either a text frame (their
// JSON) or a padded, AES-encrypted binary frame; received binary frames are turned back into
// JSON text by their first byte:
//   0      the rest is UTF-8 JSON
//   1      bytes 1-4 the plain length L (int32, little-endian), then one LZ4 block of L bytes
//   other  a padded AES frame laid out like the client's own (see BuildBinaryFrame)
// Outgoing binary frame: byte 0 = n, the low 8 bits of (type name length + package id length),
// both counted in UTF-16 code units; n random characters of PaddingAlphabet; then the
// AES-128-CBC cipher of the zero-padded UTF-8 JSON.
// Decoding never reads outside the frame: short, empty, oversized or damaged frames are logged
// and give no text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/encoding_util.h"
#include "framework/core/json_record.h"
#include "framework/net/protocol/json_proto.h"

namespace pelorim {

// What binary frames are made with: the AES key and IV (16 characters each, their UTF-8 bytes are
// used) and the package id, of which only the length counts.
struct FrameCodecSettings {
    std::string aesKey;
    std::string aesIv;
    std::string packageId;
};

class JsonEncryptUtil {
  public:
    static constexpr std::string_view PaddingAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";
    static constexpr uint8_t kPlainFrameKind = 0;
    static constexpr uint8_t kLZ4FrameKind = 1;
    static constexpr size_t kLZ4HeaderLength = 5;
    // The largest plain text an LZ4 frame may announce (the decoder's buffer).
    static constexpr int32_t kMaxLZ4PlainLength = 1 << 20;

    // The message's JSON, written as the class `cls` (throws std::invalid_argument when the
    // message is of another class).
    static std::string EncodeText(const proto::BaseC2SJsonProto& message,
                                  const proto::C2SProtoClass& cls);
    static Bytes EncodeBinary(const proto::BaseC2SJsonProto& message,
                              const proto::C2SProtoClass& cls, const FrameCodecSettings& settings);
    // Throws CryptoError when the key or IV is unusable.
    static Bytes BuildBinaryFrame(std::string_view jsonText, size_t typeNameLength,
                                  const FrameCodecSettings& settings);
    // `count` characters drawn from PaddingAlphabet; empty for 0 or less.
    static std::string RandomPadding(int count);

    // The frames a server sends besides text: kind 0 (the JSON after the kind byte) and kind 1
    // (the plain length, then one LZ4 block; throws std::invalid_argument for an empty text or
    // one longer than kMaxLZ4PlainLength, which no decoder would take).
    static Bytes EncodePlainFrame(std::string_view jsonText);
    static Bytes EncodeLZ4Frame(std::string_view jsonText);

    // A received binary frame as JSON text, chosen by byte 0; no value (logged) when it cannot be
    // decoded. Inline, since a small frame's decode is mostly call overhead: the plain kind's text
    // is made in place in the caller's result, and the other kinds go to their decoders directly.
    [[nodiscard]] static std::optional<std::string> DecodeBinaryFrame(
        ByteSpan frame, const FrameCodecSettings& settings) {
        if (frame.empty()) return DecodeEmptyFrame();
        switch (frame[0]) {
            case kPlainFrameKind:
                return std::optional<std::string>(std::in_place,
                                                  reinterpret_cast<const char*>(frame.data()) + 1,
                                                  frame.size() - 1);
            case kLZ4FrameKind:
                return DecompressLZ4JsonProto(frame);
            default:
                return DecodeOtherFrame(frame, settings);
        }
    }
    [[nodiscard]] static std::string DecodePlainFrame(ByteSpan frame);
    [[nodiscard]] static std::optional<std::string> DecompressLZ4JsonProto(ByteSpan frame);
    // The padded AES frame: byte 0 = n, n alphabet characters, then the cipher.
    [[nodiscard]] static std::optional<std::string> DecodeOtherFrame(
        ByteSpan frame, const FrameCodecSettings& settings);
    // The same, without a log line: when the frame cannot be decoded, `problem` says why (for a
    // server, which limits the lines a client can make it write).
    [[nodiscard]] static std::optional<std::string> DecodeOtherFrame(
        ByteSpan frame, const FrameCodecSettings& settings, std::string& problem);

    // Base64 of the AES cipher of `text`, and back (no value when it does not decrypt).
    static std::string EncryptText(std::string_view text, const FrameCodecSettings& settings);
    [[nodiscard]] static std::optional<std::string> DecryptText(std::string_view base64,
                                                                const FrameCodecSettings& settings);

    // Length of a UTF-8 text in UTF-16 code units.
    static size_t Utf16Length(std::string_view utf8);

    // Encrypted local JSON: a text already in memory, or a whole file, passed through the active
    // channel's decryptedString (name or path, text, key) and read as T. When the channel gives
    // nothing, no value and the error line "[JsonEncryptUtil]ReadFormText decryptedString Fail: "
    // + name ("[JsonEncryptUtil]ReadFormLocalFile decryptedString Fail: " + path). Text that is not
    // JSON, or JSON that does not read as T, throws json::Json::exception; a file that cannot be
    // read throws std::ios_base::failure. `key` goes to the channel unchanged.
    template <class T = json::Json>
    static std::optional<T> ReadFormText(std::string_view name, std::string_view text,
                                         std::string_view key) {
        std::optional<std::string> plain = ChannelDecrypt("ReadFormText", name, text, key);
        if (!plain) return std::nullopt;
        return json::Json::parse(*plain).template get<T>();
    }
    template <class T = json::Json>
    static std::optional<T> ReadFormLocalFile(const std::string& path, std::string_view key) {
        std::optional<std::string> plain =
            ChannelDecrypt("ReadFormLocalFile", path, ReadWholeFile(path), key);
        if (!plain) return std::nullopt;
        return json::Json::parse(*plain).template get<T>();
    }
    // The file's bytes; throws std::ios_base::failure when it cannot be read.
    static std::string ReadWholeFile(const std::string& path);

  private:
    // Logs the empty frame; no value.
    static std::optional<std::string> DecodeEmptyFrame();
    // The channel's decryption; no value (logged with the operation's name) when it gives nothing.
    static std::optional<std::string> ChannelDecrypt(std::string_view operation,
                                                     std::string_view name, std::string_view text,
                                                     std::string_view key);
};

}  // namespace pelorim
