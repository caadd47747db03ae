/*
 * Builds PNG files by hand, with zlib for compression and checksums, and reads them back through
 * libpng's simplified API. The encoder puts a filter byte before each row, compresses all rows as
 * one stream and wraps it in a signature and three chunks. The decoder reads the header first, so
 * the size is checked before pixel memory is allocated. The encoder reports failure by throwing,
 * the decoder by an empty result and an optional reason.
 */
#include "engine/png.h"

#include <png.h>
#include <zlib.h>

#include <stdexcept>
#include <string>

namespace engine {

namespace {

// Writes the highest byte first, as PNG requires: 258 becomes 0, 0, 1, 2.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    PutU32(out, static_cast<uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so the start is taken after
    // the length is written.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    PutU32(out, static_cast<uint32_t>(crc));
}

}  // namespace

std::vector<uint8_t> EncodePng(int width, int height, int channels,
                               const std::vector<uint8_t>& pixels) {
    // PNG's colour type follows from the channel count: 0 is grey, 2 is RGB, 6 is RGBA.
    uint8_t colorType = 0;
    switch (channels) {
        case 1:
            colorType = 0;
            break;
        case 3:
            colorType = 2;
            break;
        case 4:
            colorType = 6;
            break;
        default:
            throw std::invalid_argument("PNG: unsupported channel count");
    }
    if (width <= 0 || height <= 0) throw std::invalid_argument("PNG: empty image");
    // Both factors are widened before multiplying, so the product is not limited to the range of
    // int.
    const size_t stride = static_cast<size_t>(width) * static_cast<size_t>(channels);
    // A longer buffer is accepted and its tail ignored.
    if (pixels.size() < stride * static_cast<size_t>(height))
        throw std::invalid_argument("PNG: pixel buffer too short");

    // Every row starts with filter type 0 (none).
    std::vector<uint8_t> raw;
    // One extra byte per row holds the filter type: a 2 by 2 RGB picture has a stride of 6 and
    // takes 14 bytes.
    raw.reserve((stride + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        auto row = pixels.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<size_t>(y));
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(stride));
    }
    // compressBound gives the worst-case size; compress2 then overwrites packedSize with the real
    // one, and the resize below drops the unused tail.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("PNG: compression failed");
    packed.resize(packedSize);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutU32(header, static_cast<uint32_t>(width));
    PutU32(header, static_cast<uint32_t>(height));
    // After the two sizes come bit depth 8, the colour type, and zeros for deflate, the standard
    // filter set and no interlacing.
    header.insert(header.end(), {8, colorType, 0, 0, 0});
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return out;
}

std::optional<DecodedPng> DecodePng(const uint8_t* data, size_t size, std::string* error) {
    auto fail = [error](const char* reason) -> std::optional<DecodedPng> {
        if (error) *error = reason;
        return std::nullopt;
    };
    if (!data || size == 0) return fail("no data");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        // The message is copied out before the image is released.
        std::string reason = image.message;
        png_image_free(&image);
        if (error) *error = reason;
        return std::nullopt;
    }
    // With both sides capped at 8192, the RGBA buffer stays within 8192 * 8192 * 4 bytes, or 256
    // MiB. libpng already holds read state here, so leaving early has to free it.
    if (image.width == 0 || image.height == 0 || image.width > kMaxDecodedPngSide ||
        image.height > kMaxDecodedPngSide) {
        png_image_free(&image);
        return fail("picture size out of range");
    }
    // The format must be set before PNG_IMAGE_SIZE, which derives the byte count from it.
    image.format = PNG_FORMAT_RGBA;
    DecodedPng out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, top first. This call also releases libpng's
    // read state, which is why the success path has no free.
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        std::string reason = image.message;
        png_image_free(&image);
        if (error) *error = reason;
        return std::nullopt;
    }
    return out;
}

}  // namespace engine
