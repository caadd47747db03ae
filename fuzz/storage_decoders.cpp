// Feeds arbitrary bytes to every decoder of the storage helpers: none may crash, hang or read out
// of bounds, whatever the input; failures must come back as results or the documented errors.
// Seeds: fuzz/corpus/storage_decoders/.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/core/compress_util.h"
#include "framework/core/crypto_util.h"
#include "framework/core/encoding_util.h"
#include "framework/core/json_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pelorim;
    ByteSpan bytes(data, size);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        (void)Base64Util::Decode(text);
    } catch (const EncodingError&) {
    }
    try {
        (void)ByteUtil::FromHexList(text);
    } catch (const EncodingError&) {
    }
    (void)CompressUtil::Decompress(bytes);
    // As the frame codec reads it: kind byte, little-endian plain length, then the block.
    if (size >= 5) {
        int32_t plain = int32_t(uint32_t(data[1]) | uint32_t(data[2]) << 8 |
                                uint32_t(data[3]) << 16 | uint32_t(data[4]) << 24);
        (void)LZ4Util::Decompress(bytes, 1, 4, plain);
    }
    (void)LZ4Util::DecompressWithSize(bytes);
    try {
        (void)JsonUtil::ParseTree(text);
    } catch (const JsonError&) {
    }
    if (size % 16 == 0) {
        (void)AesUtil::Decrypt(bytes, "0123456789abcdef", "fedcba9876543210");  // fixture key
    }
    return 0;
}
