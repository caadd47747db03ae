// Plays a full-screen video from the streaming-assets folder "video/" on a camera's far plane,
// then calls the finish action and destroys its whole object. A player error is logged and ends
// the video the same way; in the editor the video finishes at once.
#pragma once

#include <functional>
#include <string>

#include "engine/object.h"

namespace engine {
class Camera;
class VideoPlayer;
}  // namespace engine

namespace pelorim {

class VideoPlayerComponent : public engine::Component {
  public:
    // Adds the video player (URL source, no play on awake, no wait for the first frame, no loop,
    // speed 1.6, the camera's far plane at alpha 1, fitted inside, no sound).
    void Init(engine::Camera* camera, std::function<void()> finish);
    void Play(const std::string& fileName);

    engine::VideoPlayer* player() const { return player_.get(); }

    // The playback steps once a frame: wait until prepared, play, then watch until it stops.
    void Update() override;

  private:
    enum class Stage { Idle, Preparing, Watching, Done };
    void OnError(const std::string& message);
    void Finish();

    engine::Ref<engine::VideoPlayer> player_;
    std::function<void()> finish_;
    Stage stage_ = Stage::Idle;
    bool lastPlaying_ = false;
};

}  // namespace pelorim
