// Textures as in-memory pixel buffers: uncompressed RGB and RGBA textures hold their pixels
// (row 0 at the bottom), block-compressed ones hold their raw blocks. Mipmaps count towards the
// raw data's size but are not computed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

enum class TextureFormat {
    Alpha8,
    RGB24,
    RGBA32,
    DXT1,
    DXT5,
    PVRTC_RGB2,
    PVRTC_RGBA2,
    PVRTC_RGB4,
    PVRTC_RGBA4,
    ETC_RGB4,
    ETC2_RGB,
    ETC2_RGBA8,
    ASTC_RGB_4x4,
    ASTC_RGBA_4x4,
};

// Bytes of one mip level of the format at that size.
size_t TextureLevelSize(TextureFormat format, int width, int height);
// Bytes per 4 by 4 block of the block-compressed formats; 0 for the others.
size_t BlockBytes(TextureFormat format);

class Texture2D : public Object {
  public:
    Texture2D(int width, int height, TextureFormat format, bool mipChain);

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int mipmapCount() const { return mipCount_; }
    bool isReadable() const { return readable_; }

    // Every level's bytes, level 0 first.
    const std::vector<uint8_t>& GetRawTextureData() const;
    // Replaces the raw data; throws std::invalid_argument when `data` is shorter than the
    // texture's raw size (longer data is cut).
    void LoadRawTextureData(const std::vector<uint8_t>& data);
    // Copies the screen's pixels of the rectangle to (destX, destY) of an RGB or RGBA texture;
    // pixels outside the screen read as black.
    void ReadPixels(Rect source, int destX, int destY);
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    // Commits the changes; with makeNoLongerReadable the pixels can no longer be read or written.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    int applyCount() const { return applies_; }

    // Texture streaming.
    int requestedMipmapLevel() const { return requestedMip_; }
    void set_requestedMipmapLevel(int level) { requestedMip_ = level; }
    void ClearRequestedMipmapLevel() { requestedMip_ = 0; }
    float mipMapBias() const { return mipBias_; }
    void set_mipMapBias(float bias) { mipBias_ = bias; }

  private:
    int Channels() const;
    void CheckReadable() const;

    int width_, height_;
    TextureFormat format_;
    int mipCount_;
    bool readable_ = true;
    int applies_ = 0;
    int requestedMip_ = 0;
    float mipBias_ = 0;
    std::vector<uint8_t> data_;
};

struct ImageConversion {
    // The texture's top mip level as PNG (rows top first); an RGB or RGBA texture only.
    static std::vector<uint8_t> EncodeToPNG(const Texture2D& texture);
};

// Lets the texture streaming system manage the textures of a camera.
class StreamingController : public Component {
  public:
    float streamingMipmapBias = 0;
};

}  // namespace engine
