// Packs the raw block-compressed data of two square textures into one 512 by 512 texture.
//
// The stack merger (PVRTC) writes the first texture's data three times one after the other, then
// the second's four times: with a 256-pixel first and a 128-pixel second texture in a format
// stored by quadrants, the first fills three quadrants and the second the four parts of the last.
// The quad merger (DXT, ETC, ASTC) copies block rows: the first texture (width a) goes to (0, 0),
// (0, a) and (a, 0), the second (width b) to (a, a), (a, a + b), (a + b, a) and (a + b, a + b).
// Both log "Not supported." and give null for other formats, and throw std::out_of_range when a
// source's data does not fit where it is written.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/texture.h"

namespace pelorim {

class TextureMerger {
  public:
    static constexpr int ResultSize = 512;

    // Bytes of a square texture of that width: width / (16 / bytes per 4 by 4 block) * width.
    static int32_t GetDataSize(int32_t width, int32_t bytesPerBlock);

  protected:
    // Copies `length` bytes from `sourceOffset` in `source` to `offset` in `target`.
    static void Copy(const std::vector<uint8_t>& source, size_t sourceOffset, size_t length,
                     std::vector<uint8_t>& target, size_t offset);
    // The new texture of the first one's format, loaded from the packed data and no longer
    // readable; "Not supported." and null without packed data.
    static std::shared_ptr<engine::Texture2D> MakeResult(
        engine::TextureFormat format, const std::optional<std::vector<uint8_t>>& packed);
};

class TextureStackMerger : public TextureMerger {
  public:
    static std::shared_ptr<engine::Texture2D> Merge(const engine::Texture2D& first,
                                                    const engine::Texture2D& second);
    // The merged raw data, or nothing for a format it does not take.
    static std::optional<std::vector<uint8_t>> Pack(const engine::Texture2D& first,
                                                    const engine::Texture2D& second);
    // Bytes per block of the formats it takes (4 or 8), or nothing.
    static std::optional<int32_t> BytesPerBlock(engine::TextureFormat format);
};

class TextureQuadMerger : public TextureMerger {
  public:
    static std::shared_ptr<engine::Texture2D> Merge(const engine::Texture2D& first,
                                                    const engine::Texture2D& second);
    // The merged raw data, or nothing for a format it does not take.
    static std::optional<std::vector<uint8_t>> Pack(const engine::Texture2D& first,
                                                    const engine::Texture2D& second);
    // Bytes per block of the formats it takes (8 or 16), or nothing.
    static std::optional<int32_t> BytesPerBlock(engine::TextureFormat format);

  private:
    // Copies a square source of width w to block position (x, y) of the result, a row of w / 4
    // blocks at a time.
    static void CopyTo(const std::vector<uint8_t>& source, int32_t width, int32_t bytesPerBlock,
                       std::vector<uint8_t>& target, int32_t x, int32_t y);
};

}  // namespace pelorim
