/*
 * Runs one video through a small state machine: Init creates the player, Play starts preparation,
 * and Update moves from Preparing to Watching to the end. Each ending (playback over, player
 * error, editor) goes through Finish, which acts only once. Init has to come before Play, since it
 * supplies both the player and the finish action.
 */
#include "framework/components/video_player_component.h"

#include "engine/application.h"
#include "engine/camera.h"
#include "engine/video_player.h"
#include "framework/core/log_util.h"
#include "framework/core/path_util.h"

namespace pelorim {

void VideoPlayerComponent::Init(engine::Camera* camera, std::function<void()> finish) {
    auto* p = gameObject()->AddComponent<engine::VideoPlayer>();
    p->source = engine::VideoSource::Url;
    p->playOnAwake = false;
    p->waitForFirstFrame = false;
    p->isLooping = false;
    p->playbackSpeed = 1.6f;
    p->renderMode = engine::VideoRenderMode::CameraFarPlane;
    p->targetCamera = camera;
    p->targetCameraAlpha = 1;
    p->aspectRatio = engine::VideoAspectRatio::FitInside;
    p->audioOutputMode = engine::VideoAudioOutputMode::None;
    player_ = p;
    finish_ = std::move(finish);
}

void VideoPlayerComponent::Play(const std::string& fileName) {
    if (engine::Application::isEditor()) {
        // The finish action runs inside this call, so a caller must be ready for it before Play
        // returns.
        Finish();
        return;
    }
    engine::VideoPlayer* p = player_.get();
    if (!p) return;
    p->url = PathUtil::GetStreamingAssetsPath() + "video/" + fileName;
    // The handler is stored in the player and may be called after this component is gone; the Ref
    // then gives null and the error is dropped.
    engine::Ref<VideoPlayerComponent> self(this);
    p->errorReceived.push_back([self](engine::VideoPlayer*, const std::string& message) {
        if (VideoPlayerComponent* c = self.get()) c->OnError(message);
    });
    p->Prepare();
    stage_ = Stage::Preparing;
}

void VideoPlayerComponent::Update() {
    engine::VideoPlayer* p = player_.get();
    switch (stage_) {
        case Stage::Preparing:
            if (!p || !p->isPrepared()) return;
            p->Play();
            lastPlaying_ = p->isPlaying();
            stage_ = Stage::Watching;
            return;
        case Stage::Watching:
            // This tests the answer of the previous frame, so Finish comes one update after the
            // player first reports that it stopped. A player that has been destroyed ends the
            // video at once.
            if (lastPlaying_ && p) {
                lastPlaying_ = p->isPlaying();
            } else {
                Finish();
            }
            return;
        case Stage::Idle:
        case Stage::Done:
            return;
    }
}

void VideoPlayerComponent::OnError(const std::string& message) {
    LogUtil::Log("[VideoPlayerComponent]Error:" + message);
    Finish();
}

void VideoPlayerComponent::Finish() {
    if (stage_ == Stage::Done) return;
    // Marked before the calls below, so an error raised by Stop or a finish action that leads back
    // here returns early. The object is destroyed last, so the action still finds it alive.
    stage_ = Stage::Done;
    if (engine::VideoPlayer* p = player_.get()) p->Stop();
    if (finish_) finish_();
    engine::Object::Destroy(gameObject());
}

}  // namespace pelorim
