// The frame codec's encoders of kind 0 and kind 1 frames (used by the local game server), beside
// the decoders in json_encrypt_util.cpp.
#include <stdexcept>

#include "framework/core/compress_util.h"
#include "framework/net/json_encrypt_util.h"

namespace pelorim {

// An empty text gives the single byte 0, which DecodeBinaryFrame turns back into an empty string
// rather than no value.
Bytes JsonEncryptUtil::EncodePlainFrame(std::string_view jsonText) {
    Bytes frame;
    frame.reserve(1 + jsonText.size());
    frame.push_back(kPlainFrameKind);
    frame.insert(frame.end(), jsonText.begin(), jsonText.end());
    return frame;
}

Bytes JsonEncryptUtil::EncodeLZ4Frame(std::string_view jsonText) {
    if (jsonText.empty() || jsonText.size() > size_t(kMaxLZ4PlainLength))
        throw std::invalid_argument("an LZ4 frame carries 1 byte to 1 MiB of text");
    // The narrowing loses nothing, because the check above caps the size at 1 << 20.
    const auto length = uint32_t(jsonText.size());
    LZ4Result block = LZ4Util::CompressToShared(
        ByteSpan(reinterpret_cast<const uint8_t*>(jsonText.data()), jsonText.size()));
    if (block.length <= 0) throw std::invalid_argument("the text does not compress into a frame");
    auto bytes = block.bytes();
    Bytes frame;
    frame.reserve(kLZ4HeaderLength + bytes.size());
    frame.push_back(kLZ4FrameKind);
    // Shifting writes the low byte first whatever the machine's byte order: a length of 300
    // (0x12C) becomes 2C 01 00 00, filling bytes 1 to 4 of the five-byte header.
    for (size_t i = 0; i < 4; ++i) frame.push_back(uint8_t(length >> (8 * i)));
    frame.insert(frame.end(), bytes.begin(), bytes.end());
    return frame;
}

}  // namespace pelorim
