/*
 * Keeps one pixel buffer per engine as an engine service and routes reads and paints through a
 * size check and a bounds check. Because the size is compared on each access, the buffer needs no
 * resize call. Screenshots go through a temporary texture, are encoded as PNG and reach the disk
 * through the plain byte writer below.
 */
#include "engine/screen_capture.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/application.h"
#include "engine/png.h"
#include "engine/texture.h"

namespace engine {

namespace {
// The pixels of the screen; a change of the screen's size starts a new black buffer.
struct ScreenBuffer {
    int width = 0, height = 0;
    std::vector<Color> pixels;
};

ScreenBuffer& Buffer() {
    auto& b = Engine::Get().Service<ScreenBuffer>();
    // A fresh buffer has size 0 by 0, so the first access on a non-empty screen allocates it here
    // too. Painted pixels do not survive a size change.
    if (b.width != Screen::width() || b.height != Screen::height()) {
        b.width = Screen::width();
        b.height = Screen::height();
        b.pixels.assign(static_cast<size_t>(b.width) * static_cast<size_t>(b.height),
                        Color::black());
    }
    return b;
}

Color* At(ScreenBuffer& b, int x, int y) {
    // Must come before the index is computed: x = -1 would otherwise land in the row below.
    if (x < 0 || y < 0 || x >= b.width || y >= b.height) return nullptr;
    // Rows lie one after another: on a screen 100 wide, (3, 2) is element 203. The pointer holds
    // only until the buffer is next resized, so callers use it at once.
    return &b.pixels[static_cast<size_t>(y) * static_cast<size_t>(b.width) +
                     static_cast<size_t>(x)];
}
}  // namespace

void ScreenPixels::SetPixel(int x, int y, Color c) {
    if (Color* p = At(Buffer(), x, y)) *p = c;
}

void ScreenPixels::Fill(Color c) {
    auto& b = Buffer();
    std::fill(b.pixels.begin(), b.pixels.end(), c);
}

Color ScreenPixels::GetPixel(int x, int y) {
    Color* p = At(Buffer(), x, y);
    return p ? *p : Color::black();
}

void ScreenCapture::CaptureScreenshot(const std::string& fileName) {
    Texture2D shot(Screen::width(), Screen::height(), TextureFormat::RGB24, false);
    shot.ReadPixels(
        {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}, 0, 0);
    std::filesystem::path path(fileName);
    // An absolute name is used as it stands.
    if (path.is_relative()) path = std::filesystem::path(Application::persistentDataPath()) / path;
    WriteAllBytes(path.string(), ImageConversion::EncodeToPNG(shot));
}

void WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The stream creates no folders, so a missing parent folder ends here.
    if (!out) throw std::runtime_error("Could not find a part of the path \"" + path + "\".");
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("Could not write the file \"" + path + "\".");
}

}  // namespace engine
