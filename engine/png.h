// PNG encoding of 8-bit pixel rows (grey, RGB or RGBA), compressed with zlib.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// `pixels` holds `height` rows of `width` pixels of `channels` bytes each (1, 3 or 4), the top
// row first. Throws std::invalid_argument for other channel counts or a short buffer.
std::vector<uint8_t> EncodePng(int width, int height, int channels,
                               const std::vector<uint8_t>& pixels);

}  // namespace engine
