// The audio stand-in: clips registered by resource path, players (sources) with loop, pitch,
// volume, delayed start and pause, and a listener. Nothing is heard; every start, stop, pause and
// resume is written to the engine's audio log so that tests can read what played and when.
//
// A player advances once a frame by unscaled time times its pitch; a clip that is not looping
// stops at its end. A player waiting for its delayed start counts as playing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

struct AudioClip {
    std::string name;       // the last segment of its resource path
    float length = 1;       // seconds
    int frequency = 44100;  // samples per second
};

// One entry of the audio log.
struct AudioEvent {
    std::string action;  // "Play", "Schedule", "Stop", "Pause", "UnPause", "OneShot"
    std::string source;  // name of the player's object
    std::string clip;    // empty when the player has none
    float unscaledTime = 0;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
};

// Clips of the running engine and what was played.
class AudioLibrary {
  public:
    // Registers a clip under a resource path ("Audio/bgm_MainScene"); replaces an older one.
    static std::shared_ptr<AudioClip> Register(const std::string& path, float length = 1);
    // The clip under that path, or null.
    [[nodiscard]] static std::shared_ptr<AudioClip> Load(const std::string& path);
    static const std::vector<AudioEvent>& Log();
    static void ClearLog();

    std::vector<std::pair<std::string, std::shared_ptr<AudioClip>>> clips;
    std::vector<AudioEvent> log;
};

class AudioListener : public Component {};

class AudioSource : public Component {
  public:
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Setting a clip stops the player, as a real player does.
    void set_clip(std::shared_ptr<AudioClip> clip);
    bool loop() const { return loop_; }
    void set_loop(bool on) { loop_ = on; }
    float pitch() const { return pitch_; }
    void set_pitch(float p) { pitch_ = p; }
    float volume() const { return volume_; }
    void set_volume(float v);
    bool playOnAwake() const { return playOnAwake_; }
    void set_playOnAwake(bool on) { playOnAwake_ = on; }
    // Seconds into the clip.
    float time() const { return time_; }
    // The play position in samples of the clip (0 without a clip).
    int timeSamples() const;
    void set_timeSamples(int samples);

    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    bool isWaiting() const { return state_ == State::Waiting; }

    // From the start of the clip; nothing without a clip.
    void Play();
    void PlayDelayed(float seconds);
    void Stop();
    void Pause();
    void UnPause();
    // Plays a clip once over whatever the player plays, at volume times the scale.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);

    void Awake() override;
    void Update() override;

  private:
    enum class State { Stopped, Waiting, Playing };
    void Record(const char* action, const AudioClip* clip = nullptr, float volume = -1);

    std::shared_ptr<AudioClip> clip_;
    bool loop_ = false;
    float pitch_ = 1;
    float volume_ = 1;
    bool playOnAwake_ = true;
    State state_ = State::Stopped;
    bool paused_ = false;
    float time_ = 0;
    float waitLeft_ = 0;
};

}  // namespace engine
