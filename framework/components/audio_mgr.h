// AudioMgr: the game's music and sound effects, and the player's two switches (music, effects)
// kept in stored preferences. Sounds are named by their file name under "Audio/" and come from
// the permanent clips or from the current stage's asset loader.
//
// Players: one for music (looping), one for effects, extra players made for callers that keep
// their own, and a pool of effect players that grows only when all of its players are busy.
// A sound that ignores the time scale plays at pitch 1; any other plays at the time scale of the
// moment it starts.
//
// Pausing everything (an advert, the background) suspends effects in memory only: the player's
// stored switches stay as they were, and resuming restarts only what those switches allow.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "framework/core/mgr.h"
#include "framework/core/subscription.h"

namespace pelorim {

class AssetLoader;

class AudioMgr : public BaseMonoMgr<AudioMgr> {
  public:
    static constexpr const char* ResourceDir = "Audio/";
    static constexpr const char* DefaultButtonSound = "ui_ButtonDefault";
    static constexpr const char* NewEffectRootName = "NewEffectSources";
    static constexpr const char* DynamicEffectRootName = "DynamicEffectSources";

    // Where the clips of the current stage come from; the stage manager installs it at its Init.
    using SceneLoaderSource = std::function<AssetLoader*()>;
    static void SetCurrSceneAssetLoaderSource(SceneLoaderSource source);

    void Init() override;
    void Dispose() override;

    bool IsOpenBGM() const { return isOpenBGM_; }
    void SetIsOpenBGM(bool on);
    bool IsOpenEffect() const { return isOpenEffect_; }
    void SetIsOpenEffect(bool on);

    // Keeps the clip that the shared loader's preload cache holds for every AudioClip entry of
    // the permanent table (loaded there by the permanent-asset step); others are skipped.
    void InitPermanentAudioClip();
    const std::map<std::string, std::shared_ptr<engine::AudioClip>>& PermanentClips() const {
        return permanentClips_;
    }
    void InitDefaultButtonClickSound(const std::string& soundName);

    void PlayBGM(const std::string& name, bool ignoreTimeScale = false);
    void StopBGM();
    void PlayOnceEffect(const std::string& name, bool loop = false, bool ignoreTimeScale = false);
    void PlayOnceEffect(engine::AudioSource* player, const std::string& name, bool loop,
                        bool ignoreTimeScale);
    void PlayFullOnceEffect(const std::string& name);
    void PlayFullOnceEffect(engine::AudioSource* player, const std::string& name);
    void StopOnceEffect();
    void StopOnceEffect(engine::AudioSource* player);
    void PauseOnceEffect();
    void ContinuousOnceEffect();
    engine::AudioSource* NewAudioSource();
    engine::AudioSource* PlayDynamicEffect(const std::string& name, float delay = 0,
                                           bool loop = false, bool ignoreTimeScale = false);
    void PlayGameAudio(const std::string& name, float delay = 0, bool loop = false,
                       bool ignoreTimeScale = false);
    void PlayUIAudio();
    void PauseAllSource();
    void UnPauseAllSource();
    bool IsAllSourcePaused() const { return allPaused_; }

    float BgmVolume() const;
    void SetBgmVolume(float v);
    float EffectVolume() const;
    void SetEffectVolume(float v);
    float newEffectVolume() const { return FirstVolume(newEffectSources_); }
    void set_newEffectVolume(float v) { SetVolumes(newEffectSources_, v); }
    float dynamicEffectVolume() const { return FirstVolume(dynamicEffectSources_); }
    void set_dynamicEffectVolume(float v) { SetVolumes(dynamicEffectSources_, v); }

    engine::AudioSource* bgmSource() const { return bgmSource_.get(); }
    engine::AudioSource* effectSource() const { return effectSource_.get(); }
    size_t dynamicEffectCount() const { return dynamicEffectSources_.size(); }

  private:
    using Players = std::vector<engine::Ref<engine::AudioSource>>;

    void OnTimeScaleChanged(const std::any& scale);
    void LoadSwitches();
    bool EffectsAllowed() const { return isOpenEffect_ && !allPaused_; }
    // The clip for a player: its own when the names match, else a permanent or stage clip.
    std::shared_ptr<engine::AudioClip> FindClip(const engine::AudioSource* player,
                                                const std::string& name) const;
    void ApplyTimeScale(engine::AudioSource* player, bool ignoreTimeScale);
    void ApplyToolkitSound(bool on);
    engine::AudioSource* MakePlayer(engine::GameObject* host, bool loop);
    static float FirstVolume(const Players& players);
    static void SetVolumes(const Players& players, float v);

    bool isOpenBGM_ = true;
    bool isOpenEffect_ = true;
    bool allPaused_ = false;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> permanentClips_;
    engine::Ref<engine::AudioListener> audioListener_;
    // Both end with Dispose or with the component.
    Subscription timeScaleSub_;
    Subscription permanentAssetsSub_;
    engine::Ref<engine::AudioSource> bgmSource_;
    engine::Ref<engine::AudioSource> effectSource_;
    engine::Ref<engine::GameObject> newEffectRoot_;
    Players newEffectSources_;
    engine::Ref<engine::GameObject> dynamicEffectRoot_;
    Players dynamicEffectSources_;
    Players unscaleTimeSounds_;
    float currUISoundVolume_ = 1;
};

}  // namespace pelorim
