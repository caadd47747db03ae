// The rendered screen as a pixel buffer (RGB, row 0 at the bottom) of the current screen size,
// black until something paints it, and screenshots of it written as PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

struct ScreenPixels {
    // Paints one pixel; outside the screen nothing happens.
    static void SetPixel(int x, int y, Color c);
    static void Fill(Color c);
    // The pixel's colour; black outside the screen.
    static Color GetPixel(int x, int y);
};

struct ScreenCapture {
    // Writes the whole screen as PNG. A relative name goes into the persistent-data folder.
    // Throws std::runtime_error when the file cannot be written.
    static void CaptureScreenshot(const std::string& fileName);
};

// Writes the bytes to the file, replacing it; throws std::runtime_error on failure.
void WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace engine
