/*
 * Packs three copies of one square compressed texture and four of another into a square of side
 * ResultSize, moving the compressed bytes without decoding them. The stack form lays the copies
 * end to end; the quad form places them in a grid, one row of blocks at a time. Both take the
 * block size from the first texture's format, so the second must share it. An unsupported format
 * travels as an empty optional from Pack to MakeResult, which logs it and returns null.
 */
#include "framework/components/texture_merger.h"

#include <stdexcept>

#include "framework/core/log_util.h"

namespace pelorim {

using engine::TextureFormat;

int32_t TextureMerger::GetDataSize(int32_t width, int32_t bytesPerBlock) {
    // A block covers 16 pixels, so 8 bytes a block means 2 pixels a byte: 512 / 2 * 512 = 131072.
    // `bytesPerBlock` must lie between 1 and 16, as 0 or 17 would divide by zero.
    return width / (16 / bytesPerBlock) * width;
}

void TextureMerger::Copy(const std::vector<uint8_t>& source, size_t sourceOffset, size_t length,
                         std::vector<uint8_t>& target, size_t offset) {
    // Testing `at` first keeps `size - at` from wrapping, and subtracting avoids an overflow in
    // `at + length`. Size 10, offset 8 and length 3 fail, as 3 > 2.
    auto fits = [length](size_t size, size_t at) { return at <= size && length <= size - at; };
    if (!fits(source.size(), sourceOffset) || !fits(target.size(), offset))
        throw std::out_of_range(
            "Destination array was not long enough. Check the destination index, length, and "
            "the array's lower bounds.");
    std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(sourceOffset), length,
                target.begin() + static_cast<std::ptrdiff_t>(offset));
}

std::shared_ptr<engine::Texture2D> TextureMerger::MakeResult(
    TextureFormat format, const std::optional<std::vector<uint8_t>>& packed) {
    if (!packed) {
        LogUtil::LogError("Not supported.");
        return nullptr;
    }
    auto result = std::make_shared<engine::Texture2D>(ResultSize, ResultSize, format, false);
    result->LoadRawTextureData(*packed);
    result->Apply(false, true);
    return result;
}

std::optional<int32_t> TextureStackMerger::BytesPerBlock(TextureFormat f) {
    switch (f) {
        case TextureFormat::PVRTC_RGB2:
        case TextureFormat::PVRTC_RGBA2:
            // 16 pixels at 2 bits each take 4 bytes; at 4 bits they take 8.
            return 4;
        case TextureFormat::PVRTC_RGB4:
        case TextureFormat::PVRTC_RGBA4:
            return 8;
        default:
            return std::nullopt;
    }
}

std::optional<std::vector<uint8_t>> TextureStackMerger::Pack(const engine::Texture2D& first,
                                                             const engine::Texture2D& second) {
    auto bytes = BytesPerBlock(first.format());
    if (!bytes) return std::nullopt;
    std::vector<uint8_t> buffer(static_cast<size_t>(GetDataSize(ResultSize, *bytes)), 0);
    const auto firstLen = static_cast<size_t>(GetDataSize(first.width(), *bytes));
    const auto secondLen = static_cast<size_t>(GetDataSize(second.width(), *bytes));
    size_t offset = 0;
    // PVRTC keeps the quadrants of a square in consecutive runs, so appending fills three
    // quadrants and then the fourth in quarters. For a side of 1024 at 8 bytes a block, widths 512
    // and 256 fit exactly: 3 * 131072 + 4 * 32768 = 524288.
    for (int i = 0; i < 3; ++i, offset += firstLen)
        Copy(first.GetRawTextureData(), 0, firstLen, buffer, offset);
    for (int i = 0; i < 4; ++i, offset += secondLen)
        Copy(second.GetRawTextureData(), 0, secondLen, buffer, offset);
    return buffer;
}

std::shared_ptr<engine::Texture2D> TextureStackMerger::Merge(const engine::Texture2D& first,
                                                             const engine::Texture2D& second) {
    return MakeResult(first.format(), Pack(first, second));
}

std::optional<int32_t> TextureQuadMerger::BytesPerBlock(TextureFormat f) {
    size_t bytes = engine::BlockBytes(f);
    if (bytes == 0) return std::nullopt;
    return static_cast<int32_t>(bytes);
}

void TextureQuadMerger::CopyTo(const std::vector<uint8_t>& source, int32_t width,
                               int32_t bytesPerBlock, std::vector<uint8_t>& target, int32_t x,
                               int32_t y) {
    const auto rowBytes = static_cast<size_t>(width / 4 * bytesPerBlock);
    const auto resultRowBlocks = static_cast<size_t>(ResultSize / 4);
    // `x`, `y` and `width` are pixels and must be multiples of 4. Were ResultSize 1024, x = y =
    // 512 with r = 0 would give block 128 * 256 + 128 = 32896, at 8 bytes a block offset 263168.
    for (int32_t r = 0; r < width / 4; ++r) {
        const size_t block =
            static_cast<size_t>(y / 4 + r) * resultRowBlocks + static_cast<size_t>(x / 4);
        Copy(source, static_cast<size_t>(r) * rowBytes, rowBytes, target,
             block * static_cast<size_t>(bytesPerBlock));
    }
}

std::optional<std::vector<uint8_t>> TextureQuadMerger::Pack(const engine::Texture2D& first,
                                                            const engine::Texture2D& second) {
    auto bytes = BytesPerBlock(first.format());
    if (!bytes) return std::nullopt;
    std::vector<uint8_t> buffer(static_cast<size_t>(GetDataSize(ResultSize, *bytes)), 0);
    const int32_t a = first.width(), b = second.width();
    const auto& one = first.GetRawTextureData();
    const auto& two = second.GetRawTextureData();
    CopyTo(one, a, *bytes, buffer, 0, 0);
    CopyTo(one, a, *bytes, buffer, 0, a);
    CopyTo(one, a, *bytes, buffer, a, 0);
    // The second texture fills the corner from (a, a) two by two: with a = 512 and b = 256 the
    // last copy spans 768 to 1024. `a + 2 * b` must not exceed ResultSize, since Copy checks the
    // buffer's end, not the row's.
    CopyTo(two, b, *bytes, buffer, a, a);
    CopyTo(two, b, *bytes, buffer, a, a + b);
    CopyTo(two, b, *bytes, buffer, a + b, a);
    CopyTo(two, b, *bytes, buffer, a + b, a + b);
    return buffer;
}

std::shared_ptr<engine::Texture2D> TextureQuadMerger::Merge(const engine::Texture2D& first,
                                                            const engine::Texture2D& second) {
    return MakeResult(first.format(), Pack(first, second));
}

}  // namespace pelorim
