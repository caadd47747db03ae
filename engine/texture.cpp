/*
 * Stores a texture's mip levels back to back in one byte vector, sized once by the constructor
 * from the format's bytes per level. Pixel access reaches level 0 of RGB24 and RGBA32 textures,
 * while raw access covers the whole vector in any format. ReadPixels writes through SetPixel and
 * EncodeToPNG reads through GetRawTextureData, so both inherit the readability check. Apply can
 * turn readability off, and nothing in the class turns it on again.
 */
#include "engine/texture.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/png.h"
#include "engine/screen_capture.h"

namespace engine {

size_t BlockBytes(TextureFormat f) {
    switch (f) {
        case TextureFormat::DXT1:
        case TextureFormat::ETC_RGB4:
        case TextureFormat::ETC2_RGB:
            return 8;
        case TextureFormat::DXT5:
        case TextureFormat::ETC2_RGBA8:
        case TextureFormat::ASTC_RGB_4x4:
        case TextureFormat::ASTC_RGBA_4x4:
            return 16;
        default:
            // PVRTC also gets 0, as its minimum sizes need the separate cases in TextureLevelSize.
            return 0;
    }
}

namespace {
uint8_t ToByte(float v) {
    // Clamping keeps the result within a byte, and rounding turns 0.5 into 128. It also lets a
    // byte read by GetPixel be written back unchanged.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}
}  // namespace

size_t TextureLevelSize(TextureFormat f, int width, int height) {
    // Shifting a long, thin texture down its mip chain can bring one side to 0: at level 2 an 8 by
    // 2 texture is 2 by 0, which counts as 2 by 1.
    const size_t w = static_cast<size_t>(std::max(width, 1));
    const size_t h = static_cast<size_t>(std::max(height, 1));
    switch (f) {
        case TextureFormat::Alpha8:
            return w * h;
        case TextureFormat::RGB24:
            return w * h * 3;
        case TextureFormat::RGBA32:
            return w * h * 4;
        // PVRTC stores at least 8 by 8 (4 bits) or 16 by 8 (2 bits) pixels.
        case TextureFormat::PVRTC_RGB2:
        case TextureFormat::PVRTC_RGBA2:
            // Two bits a pixel is a quarter byte, so a 4 by 4 level is counted as 16 by 8 and
            // takes 32 bytes.
            return std::max<size_t>(w, 16) * std::max<size_t>(h, 8) / 4;
        case TextureFormat::PVRTC_RGB4:
        case TextureFormat::PVRTC_RGBA4:
            return std::max<size_t>(w, 8) * std::max<size_t>(h, 8) / 2;
        default:
            // Rounds each side up to whole blocks: 10 by 5 in DXT1 is 3 * 2 blocks of 8 bytes, 48
            // in all. A new format missing from both switches would get size 0.
            return ((w + 3) / 4) * ((h + 3) / 4) * BlockBytes(f);
    }
}

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : width_(width), height_(height), format_(format), mipCount_(1) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("Texture2D: size must be positive");
    // One level per halving of the longer side until it reaches 1: 1080 by 1920 gives 1 + 10 = 11
    // levels.
    if (mipChain) mipCount_ = 1 + static_cast<int>(std::floor(std::log2(std::max(width, height))));
    size_t total = 0;
    for (int level = 0; level < mipCount_; ++level)
        total += TextureLevelSize(format, width >> level, height >> level);
    // The length stays fixed from here on; the pixel offsets and LoadRawTextureData rely on it.
    data_.assign(total, 0);
}

int Texture2D::Channels() const {
    switch (format_) {
        case TextureFormat::RGB24:
            return 3;
        case TextureFormat::RGBA32:
            return 4;
        default:
            // 0 means no pixel access, which covers Alpha8 as well as the block formats.
            return 0;
    }
}

void Texture2D::CheckReadable() const {
    if (!readable_) throw std::logic_error("Texture2D: the texture is not readable");
}

const std::vector<uint8_t>& Texture2D::GetRawTextureData() const {
    CheckReadable();
    return data_;
}

void Texture2D::LoadRawTextureData(const std::vector<uint8_t>& data) {
    CheckReadable();
    if (data.size() < data_.size())
        throw std::invalid_argument("LoadRawTextureData: not enough data provided");
    std::copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(data_.size()),
              data_.begin());
}

Color Texture2D::GetPixel(int x, int y) const {
    CheckReadable();
    const int ch = Channels();
    if (!ch) throw std::logic_error("Texture2D: no pixel access for a compressed format");
    // Reads outside the texture take the nearest edge pixel, whereas SetPixel ignores writes
    // outside it.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // Level 0 starts the vector, so no base offset is needed: pixel (2, 1) of a 10 wide RGB24
    // texture is at (10 + 2) * 3 = 36.
    const uint8_t* p =
        &data_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) *
               static_cast<size_t>(ch)];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, ch == 4 ? p[3] / 255.0f : 1.0f};
}

void Texture2D::SetPixel(int x, int y, Color c) {
    CheckReadable();
    const int ch = Channels();
    if (!ch) throw std::logic_error("Texture2D: no pixel access for a compressed format");
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p =
        &data_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) *
               static_cast<size_t>(ch)];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    if (ch == 4) p[3] = ToByte(c.a);
}

void Texture2D::ReadPixels(Rect source, int destX, int destY) {
    // The casts drop fractions, so a width of 10.9 copies 10 columns, and one below 1 copies
    // nothing.
    const int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
    const int sx = static_cast<int>(source.x), sy = static_cast<int>(source.y);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            SetPixel(destX + x, destY + y, ScreenPixels::GetPixel(sx + x, sy + y));
}

void Texture2D::Apply(bool, bool makeNoLongerReadable) {
    // Checked before counting, so an Apply after the texture was locked throws and leaves applies_
    // alone.
    CheckReadable();
    ++applies_;
    if (makeNoLongerReadable) readable_ = false;
}

std::vector<uint8_t> ImageConversion::EncodeToPNG(const Texture2D& t) {
    const auto& raw = t.GetRawTextureData();
    // Repeats the choice made in Channels(), which is private to Texture2D.
    const int ch = t.format() == TextureFormat::RGB24    ? 3
                   : t.format() == TextureFormat::RGBA32 ? 4
                                                         : 0;
    if (!ch) throw std::invalid_argument("EncodeToPNG: the texture's format cannot be encoded");
    const size_t stride = static_cast<size_t>(t.width()) * static_cast<size_t>(ch);
    std::vector<uint8_t> rows;
    rows.reserve(stride * static_cast<size_t>(t.height()));
    // Rows are stored bottom first but PNG wants the top first, so they are copied from last to
    // first. Counting from the vector's start keeps smaller mip levels out.
    for (int y = t.height() - 1; y >= 0; --y) {
        auto row = raw.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<size_t>(y));
        rows.insert(rows.end(), row, row + static_cast<std::ptrdiff_t>(stride));
    }
    return EncodePng(t.width(), t.height(), ch, rows);
}

}  // namespace engine
