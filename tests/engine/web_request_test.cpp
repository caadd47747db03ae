// Pictures from the web: PNG decoding of every layout to RGBA, and the polled picture request
// against the loopback HTTP server.
#include "engine/web_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/png.h"
#include "tests/support/http_server.h"

namespace pelorim::test {
namespace {

// Decoding ends in one layout whatever the source had, so the expected arrays hold four bytes a
// pixel with alpha filled in as 255.
TEST(PngDecodeTest, GreyAndRgbBecomeOpaqueRgbaAndBrokenBytesAreRefused) {
    // The first two numbers are width and height, the third the channels per pixel. With one
    // channel the sample 10 is repeated for red, green and blue, giving 10, 10, 10, 255.
    const std::vector<uint8_t> grey = engine::EncodePng(2, 1, 1, {10, 200});
    auto decoded = engine::DecodePng(grey.data(), grey.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 2);
    EXPECT_EQ(decoded->height, 1);
    EXPECT_EQ(decoded->rgba, (std::vector<uint8_t>{10, 10, 10, 255, 200, 200, 200, 255}));

    const std::vector<uint8_t> rgb = engine::EncodePng(1, 2, 3, {1, 2, 3, 4, 5, 6});
    decoded = engine::DecodePng(rgb.data(), rgb.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->rgba, (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));

    // Zero bytes, the bare eight-byte PNG signature and a stream ending halfway must each fail
    // with a reason in error.
    for (size_t cut : {size_t{0}, size_t{8}, rgb.size() / 2}) {
        std::string error;
        EXPECT_FALSE(engine::DecodePng(rgb.data(), cut, &error)) << cut;
        EXPECT_FALSE(error.empty()) << cut;
    }
}

TEST(WebRequestTextureTest, MovesOnlyWhenPolledAndRefusesOtherSchemes) {
    LoopbackHttpServer server;
    server.ServePictures();
    auto request = engine::WebRequestTexture::Get(server.Url("/head.png"), {2000, 2u << 20});
    EXPECT_FALSE(request->isDone());
    // Poll returning true ends the loop on failure as well as on success, so the result is
    // asserted afterwards, with the request's error as message.
    for (int i = 0; i < 1000 && !request->Poll(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(request->result(), engine::WebRequestTexture::Result::Success) << request->error();
    ASSERT_TRUE(request->texture());
    EXPECT_EQ(request->texture()->width(), 2);
    EXPECT_EQ(request->texture()->height(), 3);
    EXPECT_EQ(request->responseCode(), 200);

    // A refused address throws from Get itself, so no request object exists to ask for a result.
    EXPECT_THROW(engine::WebRequestTexture::Get("ftp://127.0.0.1/x.png", {}),
                 std::invalid_argument);
    EXPECT_THROW(engine::WebRequestTexture::Get("HTTPS:/", {}), std::invalid_argument);
}

}  // namespace
}  // namespace pelorim::test
