/*
 * Checks screenshots by decoding the PNG files they leave on disk. A test sets the screen size,
 * and for one case two marker pixels, requests a capture and steps a frame, because the file
 * appears only when the frame ends. A small reader then unpacks the image so that its size and
 * corner pixels can be compared.
 */
#include "framework/components/screenshot_mgr.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/application.h"
#include "engine/screen_capture.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
namespace fs = std::filesystem;

namespace {

// The size and the RGB rows (top first) of a PNG written by the engine (8-bit RGB, no filters).
struct Png {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rows;
    std::array<uint8_t, 3> Pixel(uint32_t x, uint32_t yFromTop) const {
        // Each row starts with one filter byte, hence the + 1 in the stride and again before the
        // pixel. At width 720 the stride is 2161, so Pixel(719, 0) starts at byte 2158.
        size_t at = yFromTop * (width * 3 + 1) + 1 + x * 3;
        return {rows[at], rows[at + 1], rows[at + 2]};
    }
};

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    // PNG stores numbers with the high byte first. The casts come before the shifts so that a byte
    // of 128 or more isn't shifted into the sign bit of an int.
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

Png ReadPng(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    Png png;
    std::vector<uint8_t> packed;
    // The chunks follow an 8-byte signature. Each has a 4-byte length, a 4-byte type, the data and
    // a 4-byte checksum, which is why the step is 12 + len. The checksum isn't verified.
    for (size_t at = 8; at + 8 <= bytes.size();) {
        uint32_t len = U32(bytes, at);
        std::string type(bytes.begin() + at + 4, bytes.begin() + at + 8);
        if (type == "IHDR") {
            png.width = U32(bytes, at + 8);
            png.height = U32(bytes, at + 12);
        } else if (type == "IDAT") {
            // Image data may be split over several chunks that form a single zlib stream, so they
            // are joined before unpacking.
            packed.insert(packed.end(), bytes.begin() + at + 8, bytes.begin() + at + 8 + len);
        }
        at += 12 + len;
    }
    // uncompress needs the whole output size in advance: the rows with their filter bytes.
    png.rows.resize((png.width * 3 + 1) * png.height);
    uLongf size = png.rows.size();
    EXPECT_EQ(uncompress(png.rows.data(), &size, packed.data(), packed.size()), Z_OK);
    return png;
}

class ScreenshotMgrTest : public test::FrameworkTest {
  protected:
    fs::path CustomFile() const { return ScreenshotMgr::CustomCapturePath(); }
};

// The capture takes the lower left 720 by 1280 of the larger screen. Screen rows count from the
// bottom and PNG rows from the top, so screen pixel (0, 0) is read back at row 1279 and (719,
// 1279) at row 0.
TEST_F(ScreenshotMgrTest, CustomCaptureIsTheDesignSizeWhateverTheScreen) {
    engine::Screen::SetResolution(1080, 2400);
    fs::create_directories(dir_.path() / "Project");
    engine::ScreenPixels::SetPixel(0, 0, {1, 0, 0, 1});       // lower left corner
    engine::ScreenPixels::SetPixel(719, 1279, {0, 1, 0, 1});  // the rectangle's upper right
    auto* mgr = ScreenshotMgr::Instance();
    EXPECT_EQ(mgr->captureWidth, 720);
    EXPECT_EQ(mgr->captureHeight, 1280);
    mgr->CustomCaptureScreenshot();
    mgr->CustomCaptureScreenshot();  // the same frame: the same file, written twice
    EXPECT_EQ(CustomFile(), (dir_.path() / "Project").generic_string() + "//Screenshot.png");
    EXPECT_FALSE(fs::exists(CustomFile()));  // written at the end of the frame
    Frame();
    ASSERT_TRUE(fs::exists(CustomFile()));
    Png png = ReadPng(CustomFile());
    EXPECT_EQ(png.width, 720u);
    EXPECT_EQ(png.height, 1280u);
    EXPECT_EQ(png.Pixel(0, 1279), (std::array<uint8_t, 3>{255, 0, 0}));
    EXPECT_EQ(png.Pixel(719, 0), (std::array<uint8_t, 3>{0, 255, 0}));
    EXPECT_EQ(log_.CountOfType(engine::LogType::Exception), 0u);
}

TEST_F(ScreenshotMgrTest, WholeScreenCaptureGoesToThePersistentFolder) {
    engine::Screen::SetResolution(400, 300);
    ScreenshotMgr::Instance()->CaptureScreenshot();
    Frame();
    fs::path file = fs::path(engine::Application::persistentDataPath()) / "Screenshot.png";
    ASSERT_TRUE(fs::exists(file));
    Png png = ReadPng(file);
    EXPECT_EQ(png.width, 400u);
    EXPECT_EQ(png.height, 300u);
}

// The failed write is logged once and not tried again, so the second frame leaves the count at 1.
TEST_F(ScreenshotMgrTest, UnwritableFolderIsLoggedAndTheFrameGoesOn) {
    ScreenshotMgr::Instance()->CustomCaptureScreenshot();  // "Project" does not exist
    Frame();
    EXPECT_FALSE(fs::exists(CustomFile()));
    EXPECT_EQ(log_.CountOfType(engine::LogType::Exception), 1u);
    Frame();
    EXPECT_EQ(log_.CountOfType(engine::LogType::Exception), 1u);
}

}  // namespace
