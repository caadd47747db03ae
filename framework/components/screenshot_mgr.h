// Developer screenshots: the whole screen, or the design-resolution rectangle from the lower left
// corner, saved as "Screenshot.png" at the end of the frame in which they are asked for.
#pragma once

#include <cstdint>
#include <string>

#include "framework/core/mgr.h"

namespace pelorim {

class ScreenshotMgr : public BaseMonoMgr<ScreenshotMgr> {
  public:
    static constexpr const char* FileName = "Screenshot.png";

    // Takes the capture size from the design resolution.
    void Construct() override;

    // The engine writes the whole screen to "Screenshot.png" in the persistent-data folder.
    void CaptureScreenshot();
    // Copies the capture rectangle into an RGB texture and writes it as PNG to the application's
    // data folder with every "Assets" removed from its path, then "/" and the file name. A failed
    // write is logged by the engine as an exception.
    void CustomCaptureScreenshot();

    int32_t captureX = 0;
    int32_t captureY = 0;
    int32_t captureWidth = 0;
    int32_t captureHeight = 0;

    // Where the custom capture goes.
    static std::string CustomCapturePath();
};

}  // namespace pelorim
