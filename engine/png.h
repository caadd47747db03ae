// PNG encoding of 8-bit pixel rows (grey, RGB or RGBA), compressed with zlib, and decoding of any
// PNG into 8-bit RGBA rows (through libpng).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// `pixels` holds `height` rows of `width` pixels of `channels` bytes each (1, 3 or 4), the top
// row first. Throws std::invalid_argument for other channel counts or a short buffer.
std::vector<uint8_t> EncodePng(int width, int height, int channels,
                               const std::vector<uint8_t>& pixels);

struct DecodedPng {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // `height` rows of `width` RGBA pixels, the top row first
};

// Pictures larger than this many pixels on either side are refused before any pixel is read.
constexpr int kMaxDecodedPngSide = 8192;

// Decodes any PNG (every colour type and bit depth, interlaced or not) to RGBA. None, with the
// reason in `error` when given, for bytes that are not a whole PNG or a picture beyond the cap.
std::optional<DecodedPng> DecodePng(const uint8_t* data, size_t size, std::string* error = nullptr);

}  // namespace engine
