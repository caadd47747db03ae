/*
 * Queues captures for the end of the frame. One path leaves the file to the engine; the other
 * reads pixels into a texture, encodes it and writes it beside the data folder. The capture
 * rectangle is read when the queued step runs, so changes made later in the same frame still
 * count.
 */
#include "framework/components/screenshot_mgr.h"

#include "engine/application.h"
#include "engine/screen_capture.h"
#include "engine/texture.h"
#include "framework/core/app_const.h"

namespace pelorim {

namespace {
// Runs `step` on the manager at the end of the current frame, unless the manager is gone by then.
void AtEndOfFrame(ScreenshotMgr* mgr, void (*step)(ScreenshotMgr&)) {
    engine::Ref<ScreenshotMgr> self(mgr);
    engine::Engine::Get().CallAtEndOfFrame([self, step] {
        if (ScreenshotMgr* m = self.get()) step(*m);
    });
}

std::string RemoveAll(std::string text, const std::string& part) {
    // The search resumes at the cut, so text joined by a removal is not matched again:
    // "AsAssetssets" becomes "Assets". `part` must not be empty, or the loop would not end.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}
}  // namespace

void ScreenshotMgr::Construct() {
    BaseMonoMgr::Construct();
    captureWidth = AppConst().DesignResolution.width;
    captureHeight = AppConst().DesignResolution.height;
}

std::string ScreenshotMgr::CustomCapturePath() {
    // The slash before "Assets" stays: "/game/Assets" gives "/game//Screenshot.png".
    return RemoveAll(engine::Application::dataPath(), "Assets") + "/" + FileName;
}

void ScreenshotMgr::CaptureScreenshot() {
    AtEndOfFrame(this, [](ScreenshotMgr&) { engine::ScreenCapture::CaptureScreenshot(FileName); });
}

void ScreenshotMgr::CustomCaptureScreenshot() {
    AtEndOfFrame(this, [](ScreenshotMgr& m) {
        engine::Texture2D shot(m.captureWidth, m.captureHeight, engine::TextureFormat::RGB24, true);
        shot.ReadPixels({static_cast<float>(m.captureX), static_cast<float>(m.captureY),
                         static_cast<float>(m.captureWidth), static_cast<float>(m.captureHeight)},
                        0, 0);
        shot.Apply();
        engine::WriteAllBytes(CustomCapturePath(), engine::ImageConversion::EncodeToPNG(shot));
    });
}

}  // namespace pelorim
