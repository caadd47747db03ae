// A video player without decoding: it keeps the settings game code gives it, and its progress
// (prepared, playing, an error) is driven by the host or a test through the Simulate calls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

class Camera;

enum class VideoSource { VideoClip, Url };
enum class VideoRenderMode { CameraFarPlane, CameraNearPlane, RenderTexture, MaterialOverride };
enum class VideoAspectRatio {
    NoScaling,
    FitVertically,
    FitHorizontally,
    FitInside,
    FitOutside,
    Stretch
};
enum class VideoAudioOutputMode { None, AudioSource, Direct };

class VideoPlayer : public Component {
  public:
    using ErrorHandler = std::function<void(VideoPlayer*, const std::string&)>;

    VideoSource source = VideoSource::VideoClip;
    std::string url;
    bool playOnAwake = true;
    bool waitForFirstFrame = true;
    bool isLooping = false;
    float playbackSpeed = 1;
    VideoRenderMode renderMode = VideoRenderMode::CameraFarPlane;
    Ref<Camera> targetCamera;
    float targetCameraAlpha = 1;
    VideoAspectRatio aspectRatio = VideoAspectRatio::FitHorizontally;
    VideoAudioOutputMode audioOutputMode = VideoAudioOutputMode::AudioSource;
    std::vector<ErrorHandler> errorReceived;

    void Prepare() { preparing_ = true; }
    bool isPrepared() const { return prepared_; }
    void Play() {
        if (prepared_) playing_ = true;
    }
    void Stop() {
        playing_ = false;
        stopped_ = true;
    }
    bool isPlaying() const { return playing_; }
    bool isPreparing() const { return preparing_; }
    bool wasStopped() const { return stopped_; }

    // The host's side: preparation finished, the clip reached its end, the player failed.
    void SimulatePrepared() {
        if (preparing_) prepared_ = true;
    }
    void SimulateEnd() { playing_ = false; }
    void SimulateError(const std::string& message) {
        auto handlers = errorReceived;
        for (auto& h : handlers)
            if (h) h(this, message);
    }

  private:
    bool preparing_ = false;
    bool prepared_ = false;
    bool playing_ = false;
    bool stopped_ = false;
};

}  // namespace engine
