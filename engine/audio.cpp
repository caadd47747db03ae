/*
 * Simulates audio players as small state machines and logs what they do instead of making sound.
 * The clips and the log live in one AudioLibrary service of the engine, which the static functions
 * and Record reach through Library(). Play and PlayDelayed set the state, then Update moves the
 * wait or the play position on each frame. Pausing is a separate flag beside the state, so UnPause
 * resumes a waiting player as waiting and a playing one as playing.
 */
#include "engine/audio.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

namespace {
AudioLibrary& Library() {
    return Engine::Get().Service<AudioLibrary>();
}

std::string ClipName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

std::shared_ptr<AudioClip> AudioLibrary::Register(const std::string& path, float length) {
    auto clip = std::make_shared<AudioClip>(AudioClip{ClipName(path), length});
    auto& clips = Library().clips;
    auto it = std::find_if(clips.begin(), clips.end(), [&](auto& e) { return e.first == path; });
    if (it != clips.end()) {
        // Only the library's entry changes; a player that holds the older clip keeps it through
        // its shared pointer.
        it->second = clip;
    } else {
        clips.emplace_back(path, clip);
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioLibrary::Load(const std::string& path) {
    for (auto& [p, clip] : Library().clips)
        if (p == path) return clip;
    return nullptr;
}

const std::vector<AudioEvent>& AudioLibrary::Log() {
    return Library().log;
}
void AudioLibrary::ClearLog() {
    Library().log.clear();
}

// A null clip means the player's own clip, and a negative volume means the player's own volume.
void AudioSource::Record(const char* action, const AudioClip* clip, float volume) {
    const AudioClip* shown = clip ? clip : clip_.get();
    Library().log.push_back({action, gameObject() ? gameObject()->name() : std::string(),
                             shown ? shown->name : std::string(), Engine::Get().time().unscaledTime,
                             volume < 0 ? volume_ : volume, pitch_, loop_});
}

void AudioSource::set_clip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    // Stop comes before the assignment so that its log entry still names the old clip.
    if (state_ != State::Stopped) Stop();
    clip_ = std::move(clip);
}

void AudioSource::set_volume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
}

bool AudioSource::isPlaying() const {
    return state_ != State::Stopped && !paused_ && isActiveAndEnabled();
}

void AudioSource::Play() {
    if (!clip_) return;
    state_ = State::Playing;
    paused_ = false;
    time_ = 0;
    Record("Play");
}

void AudioSource::PlayDelayed(float seconds) {
    if (!clip_) return;
    if (seconds <= 0) {
        Play();
        return;
    }
    state_ = State::Waiting;
    paused_ = false;
    time_ = 0;
    waitLeft_ = seconds;
    Record("Schedule");
}

void AudioSource::Stop() {
    if (state_ == State::Stopped) return;
    state_ = State::Stopped;
    paused_ = false;
    time_ = 0;
    Record("Stop");
}

void AudioSource::Pause() {
    if (state_ == State::Stopped || paused_) return;
    paused_ = true;
    Record("Pause");
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    Record("UnPause");
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip) return;
    // The product is logged without changing the player: volume 0.5 with scale 0.5 is logged as
    // 0.25, and state and position stay as they were.
    Record("OneShot", clip.get(), volume_ * volumeScale);
}

void AudioSource::Awake() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::Update() {
    if (state_ == State::Stopped || paused_) return;
    float dt = Engine::Get().time().unscaledDeltaTime;
    if (state_ == State::Waiting) {
        waitLeft_ -= dt;
        if (waitLeft_ > 1e-6f) return;
        // The part of the frame beyond the wait is played at once: with 0.01 s left and a 0.016 s
        // frame, the clip starts 0.006 s in.
        dt = -waitLeft_;
        state_ = State::Playing;
        Record("Play");
    }
    time_ += dt * pitch_;
    if (!clip_ || time_ < clip_->length) return;
    // The length check matters because subtracting a zero length would never end the loop below.
    // Subtracting repeatedly also handles a frame longer than the clip: position 2.5 in a 1 s clip
    // becomes 0.5.
    if (loop_ && clip_->length > 0) {
        while (time_ >= clip_->length) time_ -= clip_->length;
        return;
    }
    // Reaching the end resets the player directly rather than through Stop(), so this adds no log
    // entry.
    state_ = State::Stopped;
    time_ = 0;
}

int AudioSource::timeSamples() const {
    return clip_ ? static_cast<int>(time_ * static_cast<float>(clip_->frequency)) : 0;
}

void AudioSource::set_timeSamples(int samples) {
    if (clip_ && clip_->frequency > 0)
        time_ = static_cast<float>(samples) / static_cast<float>(clip_->frequency);
}

}  // namespace engine
