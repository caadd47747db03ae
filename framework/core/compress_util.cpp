/*
 * Packs and unpacks bytes with two codecs: zlib streams, returned as fresh Bytes, and LZ4 blocks,
 * left in thread-local buffers that the LZ4Result points into. The Base64 helpers wrap the zlib
 * pair, and the LZ4 decoders meet in DecompressInto, which insists on the exact plain length.
 * Codec failures come back as an empty optional or a length of 0 or less.
 */
#include "framework/core/compress_util.h"

#include <lz4.h>
#include <lz4hc.h>
#include <zlib.h>

#include <climits>
#include <istream>
#include <ostream>

namespace pelorim {

namespace {

// LZ4 cannot expand a block by more than this factor (plus a few bytes of the last sequence).
constexpr int64_t kMaxLZ4Ratio = 255;

Bytes& SharedLz4Buffer() {
    thread_local Bytes buffer(LZ4Util::kSharedBufferSize);
    return buffer;
}

// Both WithSize methods work in this buffer, so a result must be copied before it is passed back
// to either: source and target would overlap, and a resize could move the source.
Bytes& SizedLz4Buffer() {
    thread_local Bytes buffer;
    return buffer;
}

const char* Chars(ByteSpan s) {
    return reinterpret_cast<const char*>(s.data());
}

// Decodes `block` into `out` (already sized), expecting exactly `plainLength` bytes.
int32_t DecodeBlock(ByteSpan block, Bytes& out, int32_t plainLength) {
    return LZ4Util::DecompressInto(block, out.data(), plainLength);
}

}  // namespace

std::optional<Bytes> CompressUtil::Compress(ByteSpan data, int level) {
    if (level < 0 || level > 9) return std::nullopt;
    // compressBound gives the worst case, so the output cannot run out of room; compress2 then
    // sets size to the bytes really used.
    uLongf size = compressBound(uLong(data.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, data.data(), uLong(data.size()), level) != Z_OK)
        return std::nullopt;
    out.resize(size);
    return out;
}

std::optional<Bytes> CompressUtil::Decompress(ByteSpan data) {
    if (data.empty() || data.size() > UINT_MAX) return std::nullopt;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return std::nullopt;
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = uInt(data.size());
    // Each pass gets fresh output room, so anything but Z_OK or Z_STREAM_END (a cut stream gives
    // Z_BUF_ERROR) ends the loop as a failure.
    Bytes out;
    int rc = Z_OK;
    while (rc == Z_OK) {
        size_t used = out.size();
        out.resize(used + kCopyBufferSize);
        zs.next_out = out.data() + used;
        zs.avail_out = uInt(kCopyBufferSize);
        rc = inflate(&zs, Z_NO_FLUSH);
        // Drops the room this pass left unused. For 25000 plain bytes the size goes 10000, 20000,
        // then 20000 + 10000 - 5000 = 25000.
        out.resize(used + kCopyBufferSize - zs.avail_out);
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

// The last, short read puts the source in a failed state but still delivers bytes, hence the
// gcount test: 25000 bytes are written as 10000, 10000 and 5000.
void CompressUtil::CopyStream(std::istream& source, std::ostream& target) {
    char buf[kCopyBufferSize];
    while (source.read(buf, sizeof buf) || source.gcount() > 0) target.write(buf, source.gcount());
    target.flush();
}

std::string CompressUtil::BytesToText(ByteSpan bytes) {
    return ByteUtil::ToText(bytes);
}

std::optional<std::string> CompressUtil::CompressToBase64(std::string_view text, int level) {
    auto packed = Compress(ByteUtil::ToBytes(text), level);
    if (!packed) return std::nullopt;
    return Base64Util::Encode(*packed);
}

std::optional<std::string> CompressUtil::DecompressBase64String(std::string_view base64) {
    auto plain = Decompress(Base64Util::Decode(base64));
    if (!plain) return std::nullopt;
    return BytesToText(*plain);
}

int32_t LZ4Util::DecompressInto(ByteSpan block, uint8_t* out, int32_t plainLength) {
    if (block.size() > size_t(INT_MAX) || plainLength < 0) return kMalformed;
    int n = LZ4_decompress_safe(Chars(block), reinterpret_cast<char*>(out), int(block.size()),
                                plainLength);
    // A block that decodes cleanly but to fewer bytes than declared is refused too.
    if (n < 0 || n != plainLength) return n < 0 ? n : kMalformed;
    return n;
}

LZ4Result LZ4Util::Decompress(ByteSpan data, size_t offset, size_t headerLength,
                              int32_t plainLength) {
    Bytes& out = SharedLz4Buffer();
    if (plainLength > kSharedBufferSize) return {kTooLarge, &out};
    // The header is compared with what remains after the offset, since adding the two unsigned
    // values could wrap round and pass.
    if (plainLength < 0 || offset > data.size() || headerLength > data.size() - offset)
        return {kMalformed, &out};
    return {DecodeBlock(data.subspan(offset + headerLength), out, plainLength), &out};
}

LZ4Result LZ4Util::CompressToShared(ByteSpan data) {
    Bytes& out = SharedLz4Buffer();
    if (data.size() > size_t(LZ4_MAX_INPUT_SIZE)) return {0, &out};
    // LZ4 returns 0 when the packed block does not fit the capacity given, and that 0 becomes the
    // failed result.
    int n = LZ4_compress_HC(Chars(data), reinterpret_cast<char*>(out.data()), int(data.size()),
                            kSharedBufferSize, kCompressionLevel);
    return {n, &out};
}

LZ4Result LZ4Util::CompressWithSize(ByteSpan data) {
    Bytes& out = SizedLz4Buffer();
    if (data.size() > size_t(LZ4_MAX_INPUT_SIZE)) return {0, &out};
    int plain = int(data.size());
    int bound = LZ4_compressBound(plain);
    // The 4 extra bytes hold the length trailer. The buffer only grows, so later calls of the same
    // size or less allocate nothing.
    if (out.size() < size_t(bound) + 4) out.resize(size_t(bound) + 4);
    int n = LZ4_compress_HC(Chars(data), reinterpret_cast<char*>(out.data()), plain, bound,
                            kCompressionLevel);
    if (n <= 0) return {0, &out};
    // Lowest byte first: a plain length of 300 (0x012C) is stored as 2C 01 00 00.
    for (int i = 0; i < 4; ++i) out[size_t(n + i)] = uint8_t(uint32_t(plain) >> (8 * i));
    return {n + 4, &out};
}

LZ4Result LZ4Util::DecompressWithSize(ByteSpan data) {
    Bytes& out = SizedLz4Buffer();
    if (data.size() < 4) return {kMalformed, &out};
    ByteSpan block = data.first(data.size() - 4);
    uint32_t plain = 0;
    for (int i = 0; i < 4; ++i) plain |= uint32_t(data[block.size() + size_t(i)]) << (8 * i);
    // A size no block of this length can produce is refused before anything is allocated.
    if (plain > uint32_t(INT32_MAX) || int64_t(plain) > int64_t(block.size()) * kMaxLZ4Ratio + 16)
        return {kMalformed, &out};
    if (out.size() < plain) out.resize(plain);
    return {DecodeBlock(block, out, int32_t(plain)), &out};
}

}  // namespace pelorim
