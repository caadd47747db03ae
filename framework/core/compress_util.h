// Compression helpers: zlib streams (deflate with the zlib header and Adler-32 trailer) for the
// game settings that arrive as Base64 text, and LZ4 blocks for the binary frames of the server
// connection.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/encoding_util.h"

namespace pelorim {

class CompressUtil {
  public:
    static constexpr size_t kCopyBufferSize = 10000;

    // No value for a level outside 0..9 or any failure of the codec; nothing is raised.
    [[nodiscard]] static std::optional<Bytes> Compress(ByteSpan data, int level);
    // No value for data that is not one complete zlib stream.
    [[nodiscard]] static std::optional<Bytes> Decompress(ByteSpan data);
    // Copies in reads of kCopyBufferSize bytes until the source is exhausted, then flushes.
    static void CopyStream(std::istream& source, std::ostream& target);
    static std::string BytesToText(ByteSpan bytes);
    [[nodiscard]] static std::optional<std::string> CompressToBase64(std::string_view text,
                                                                     int level);
    // No value when inflating fails; text that is not Base64 raises EncodingError.
    [[nodiscard]] static std::optional<std::string> DecompressBase64String(std::string_view base64);
};

// What an LZ4Util operation produced: `length` bytes at the start of `buffer`, or a result of 0
// or less on failure. The buffer belongs to LZ4Util and is overwritten by its next call on the
// same thread, so copy or decode the bytes before calling again.
struct [[nodiscard]] LZ4Result {
    int32_t length = 0;
    const Bytes* buffer = nullptr;

    bool ok() const { return length > 0; }
    ByteSpan bytes() const { return ok() ? ByteSpan(buffer->data(), size_t(length)) : ByteSpan(); }
};

// LZ4 block format. Decoding reuses one 1 MiB buffer, so that a frame costs no allocation. The
// buffers are per thread, so the codec may be used from a connection's own thread as well.
class LZ4Util {
  public:
    static constexpr int kCompressionLevel = 3;
    static constexpr int32_t kSharedBufferSize = 1 << 20;
    static constexpr int32_t kTooLarge = -101;  // the declared plain length exceeds the buffer
    static constexpr int32_t kMalformed = -1;   // the block does not decode to the declared length

    // Decodes the block that starts at offset + headerLength and runs to the end of `data`,
    // which must give exactly `plainLength` bytes.
    static LZ4Result Decompress(ByteSpan data, size_t offset, size_t headerLength,
                                int32_t plainLength);
    // Decodes the whole of `block` into `out`, which has room for `plainLength` bytes: the length
    // on success, kMalformed or the library's negative code when the block does not give exactly
    // that many bytes. Nothing is written past `out + plainLength`.
    static int32_t DecompressInto(ByteSpan block, uint8_t* out, int32_t plainLength);
    // Encodes into the shared buffer; 0 when the block would not fit in it.
    static LZ4Result CompressToShared(ByteSpan data);
    // The block followed by the plain length as a little-endian int32, in a second buffer.
    static LZ4Result CompressWithSize(ByteSpan data);
    static LZ4Result DecompressWithSize(ByteSpan data);
};

}  // namespace pelorim
