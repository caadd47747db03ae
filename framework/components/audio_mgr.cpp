/*
 * Plays background music through one looping source and effects through three routes: one shared
 * effect source, sources handed out to callers, and a pool of dynamic sources that are reused when
 * idle. A play call looks the clip up by name through FindClip, settles the pitch with
 * ApplyTimeScale and starts the source. Two stored switches, one for music and one for effects,
 * are applied on top, and the effect switch also governs the UI stage's sound. Init must run
 * first, since it creates the sources and reads the switches; Dispose drops the subscriptions.
 */
#include "framework/components/audio_mgr.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui/ui_stage.h"
#include "framework/components/time_scale_util.h"
#include "framework/core/dispatchers.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/prefs_util.h"
#include "framework/core/stored_keys.h"
#include "framework/res/asset_loader.h"
#include "framework/res/res_mgr.h"

namespace pelorim {

namespace {
AudioMgr::SceneLoaderSource& SceneSource() {
    struct Holder {
        AudioMgr::SceneLoaderSource value{};
    };
    return PerEngine<Holder>().value;
}

std::string ClipPath(const std::string& name) {
    return std::string(AudioMgr::ResourceDir) + name;
}
}  // namespace

void AudioMgr::SetCurrSceneAssetLoaderSource(SceneLoaderSource source) {
    SceneSource() = std::move(source);
}

void AudioMgr::Init() {
    BaseMonoMgr<AudioMgr>::Init();
    timeScaleSub_ = AppMsgDispatcher::Instance()->Subscribe(
        AppMsg::TimeScaleChanged, Listener<std::any>(this, &AudioMgr::OnTimeScaleChanged));
    // The permanent-asset step hands over its clips before it announces its end.
    permanentAssetsSub_ =
        ResMgr::Instance()->SubscribePermanentAssetsLoaded([this] { InitPermanentAudioClip(); });
    engine::GameObject* self = gameObject();
    audioListener_ =
        engine::Ref<engine::AudioListener>(self->AddComponent<engine::AudioListener>());
    bgmSource_ = engine::Ref<engine::AudioSource>(MakePlayer(self, true));
    effectSource_ = engine::Ref<engine::AudioSource>(MakePlayer(self, false));
    auto makeRoot = [self](const char* name) {
        engine::GameObject* root = engine::GameObject::Create(name);
        root->transform()->SetParent(self->transform(), false);
        return engine::Ref<engine::GameObject>(root);
    };
    newEffectRoot_ = makeRoot(NewEffectRootName);
    dynamicEffectRoot_ = makeRoot(DynamicEffectRootName);
    LoadSwitches();
}

void AudioMgr::Dispose() {
    // Dropped before the base disposal, so that no message reaches a manager already being taken
    // down.
    timeScaleSub_.Reset();
    permanentAssetsSub_.Reset();
    BaseMonoMgr<AudioMgr>::Dispose();
}

engine::AudioSource* AudioMgr::MakePlayer(engine::GameObject* host, bool loop) {
    auto* player = host->AddComponent<engine::AudioSource>();
    player->set_loop(loop);
    player->set_playOnAwake(false);
    return player;
}

void AudioMgr::LoadSwitches() {
    // Read without writing back: an absent key stays absent until the player changes it.
    isOpenBGM_ = PrefsUtil::ReadBool(StoredKeys::AudioMgr_isOpenBGM, true);
    isOpenEffect_ = PrefsUtil::ReadBool(StoredKeys::AudioMgr_isOpenEffect, true);
    auto& stage = engine::ui::UiStage::inst();
    // Volume 1 is set and read back first, because the switch below may put the stage at 0: with
    // effects off, currUISoundVolume_ still holds the audible volume, which ApplyToolkitSound
    // restores later.
    stage.set_soundVolume(1);
    currUISoundVolume_ = stage.soundVolume();
    stage.set_soundVolume(isOpenEffect_ ? currUISoundVolume_ : 0);
}

void AudioMgr::SetIsOpenBGM(bool on) {
    isOpenBGM_ = on;
    // Stored before the source is looked at, so the choice is kept even when the source is gone.
    PrefsUtil::WriteBool(StoredKeys::AudioMgr_isOpenBGM, on);
    engine::AudioSource* bgm = bgmSource_.get();
    if (!bgm) return;
    bgm->set_enabled(on);
    if (on) {
        // PlayBGM sets the clip even while music is off, so the track asked for meanwhile starts
        // here.
        bgm->Play();
    } else {
        bgm->Pause();
    }
}

void AudioMgr::SetIsOpenEffect(bool on) {
    isOpenEffect_ = on;
    PrefsUtil::WriteBool(StoredKeys::AudioMgr_isOpenEffect, on);
    ApplyToolkitSound(on);
}

void AudioMgr::ApplyToolkitSound(bool on) {
    auto& stage = engine::ui::UiStage::inst();
    stage.set_soundVolume(on ? currUISoundVolume_ : 0);
    if (on) {
        stage.EnableSound();
    } else {
        stage.DisableSound();
    }
}

void AudioMgr::InitPermanentAudioClip() {
    AssetLoader* loader = ResMgr::GetAssetLoader();
    for (const auto& [path, type] : ResMgr::Instance()->PermanentAssets()) {
        if (type != AssetType::AudioClip || !ResMgr::Instance()->HasCacheAsset(path)) continue;
        // Keyed by the full path, because FindClip looks up the resource folder plus the name;
        // clips outside that folder are not found by bare name.
        if (auto clip = loader->GetCacheAsset<engine::AudioClip>(path))
            permanentClips_[path] = clip;
    }
}

void AudioMgr::InitDefaultButtonClickSound(const std::string& soundName) {
    const std::string path = ClipPath(soundName.empty() ? DefaultButtonSound : soundName);
    auto clip = ResMgr::GetAssetLoader()->SyncLoadAudioClip(path);
    // A failed load leaves the toolkit's present button sound as it is.
    if (!clip) return;
    engine::ui::ToolkitConfig::Get().buttonSound =
        std::make_shared<engine::ui::NAudioClip>(engine::ui::NAudioClip{clip});
}

std::shared_ptr<engine::AudioClip> AudioMgr::FindClip(const engine::AudioSource* player,
                                                      const std::string& name) const {
    // The search goes from the player's own clip to the permanent clips and then to the current
    // scene's loader, which may have to load synchronously. Null means that none of them had it.
    if (player && player->clip() && player->clip()->name == name) return player->clip();
    const std::string path = ClipPath(name);
    auto it = permanentClips_.find(path);
    if (it != permanentClips_.end()) return it->second;
    const auto& source = SceneSource();
    AssetLoader* loader = source ? source() : nullptr;
    return loader ? loader->SyncLoadCached<engine::AudioClip>(path, AssetType::AudioClip) : nullptr;
}

void AudioMgr::ApplyTimeScale(engine::AudioSource* player, bool ignoreTimeScale) {
    // unscaleTimeSounds_ holds each player that ignores the time scale once; this search prevents
    // a second entry and finds the one to remove. At a time scale of 0.5 a following player gets
    // pitch 0.5, a listed one NormalTimeScale.
    auto listed = std::find_if(unscaleTimeSounds_.begin(), unscaleTimeSounds_.end(),
                               [player](const auto& r) { return r.get() == player; });
    if (ignoreTimeScale) {
        if (listed == unscaleTimeSounds_.end()) unscaleTimeSounds_.emplace_back(player);
        player->set_pitch(TimeScaleUtil::NormalTimeScale);
    } else {
        if (listed != unscaleTimeSounds_.end()) unscaleTimeSounds_.erase(listed);
        player->set_pitch(TimeScaleUtil::GetTimeScale());
    }
}

void AudioMgr::OnTimeScaleChanged(const std::any&) {
    // Destroyed sources leave null references behind; they must go before the loop, which
    // dereferences each entry untested.
    std::erase_if(unscaleTimeSounds_, [](const auto& r) { return !r; });
    for (auto& player : unscaleTimeSounds_) player->set_pitch(TimeScaleUtil::NormalTimeScale);
}

void AudioMgr::PlayBGM(const std::string& name, bool ignoreTimeScale) {
    engine::AudioSource* bgm = bgmSource_.get();
    if (name.empty() || !bgm) return;
    // Asking for the track already set does nothing, so it does not start over.
    if (bgm->clip() && bgm->clip()->name == name) return;
    auto clip = FindClip(nullptr, name);
    if (!clip) return;
    bgm->set_clip(clip);
    if (!isOpenBGM_) return;
    ApplyTimeScale(bgm, ignoreTimeScale);
    bgm->Play();
}

void AudioMgr::StopBGM() {
    if (engine::AudioSource* bgm = bgmSource_.get()) {
        bgm->Stop();
        // Without this, PlayBGM would take the same name for the current track and not start it
        // again.
        bgm->set_clip(nullptr);
    }
}

void AudioMgr::PlayOnceEffect(const std::string& name, bool loop, bool ignoreTimeScale) {
    PlayOnceEffect(effectSource_.get(), name, loop, ignoreTimeScale);
}

void AudioMgr::PlayOnceEffect(engine::AudioSource* player, const std::string& name, bool loop,
                              bool ignoreTimeScale) {
    if (!player || !EffectsAllowed() || name.empty()) return;
    auto clip = FindClip(player, name);
    if (!clip) return;
    if (player->loop() != loop) player->set_loop(loop);
    // The player has a single clip slot, so a new effect takes the place of one still sounding
    // there.
    player->set_clip(clip);
    ApplyTimeScale(player, ignoreTimeScale);
    player->Play();
}

void AudioMgr::PlayFullOnceEffect(const std::string& name) {
    PlayFullOnceEffect(effectSource_.get(), name);
}

void AudioMgr::PlayFullOnceEffect(engine::AudioSource* player, const std::string& name) {
    // A request during playback is dropped rather than queued, so this call does not cut off a
    // running effect.
    if (player && !player->isPlaying()) PlayOnceEffect(player, name, false, true);
}

void AudioMgr::StopOnceEffect() {
    StopOnceEffect(effectSource_.get());
}

void AudioMgr::StopOnceEffect(engine::AudioSource* player) {
    if (!player) return;
    player->Stop();
    player->set_clip(nullptr);
}

void AudioMgr::PauseOnceEffect() {
    if (auto* p = effectSource_.get()) p->Pause();
}

void AudioMgr::ContinuousOnceEffect() {
    if (auto* p = effectSource_.get()) p->UnPause();
}

engine::AudioSource* AudioMgr::NewAudioSource() {
    engine::GameObject* root = newEffectRoot_.get();
    if (!root) return nullptr;
    // Each call adds another source without looking for an idle one, so callers should keep the
    // source they get.
    engine::AudioSource* player = MakePlayer(root, false);
    newEffectSources_.emplace_back(player);
    return player;
}

engine::AudioSource* AudioMgr::PlayDynamicEffect(const std::string& name, float delay, bool loop,
                                                 bool ignoreTimeScale) {
    if (!EffectsAllowed() || name.empty()) return nullptr;
    engine::AudioSource* player = nullptr;
    // The first living idle source is reused: if the first of three is busy and the second idle,
    // the second is taken; if all three play, a fourth is made.
    for (auto& p : dynamicEffectSources_)
        if (p && !p->isPlaying()) {
            player = p.get();
            break;
        }
    if (!player) {
        engine::GameObject* root = dynamicEffectRoot_.get();
        if (!root) return nullptr;
        player = MakePlayer(root, loop);
        dynamicEffectSources_.emplace_back(player);
    }
    if (player->loop() != loop) player->set_loop(loop);
    auto clip = FindClip(player, name);
    // A source made above stays in the pool when the clip is missing and can serve a later call.
    if (!clip) return nullptr;
    player->set_clip(clip);
    ApplyTimeScale(player, ignoreTimeScale);
    if (delay != 0) {
        player->PlayDelayed(delay);
    } else {
        player->Play();
    }
    return player;
}

void AudioMgr::PlayGameAudio(const std::string& name, float delay, bool loop,
                             bool ignoreTimeScale) {
    PlayDynamicEffect(name, delay, loop, ignoreTimeScale);
}

void AudioMgr::PlayUIAudio() {
    // Runs on the shared effect source, so a click replaces the effect playing there.
    PlayOnceEffect(DefaultButtonSound, false, true);
}

void AudioMgr::PauseAllSource() {
    allPaused_ = true;
    if (auto* bgm = bgmSource_.get()) bgm->Pause();
    if (auto* fx = effectSource_.get()) fx->Pause();
    for (auto& p : newEffectSources_)
        if (p) p->Pause();
    for (auto& p : dynamicEffectSources_)
        if (p) p->Pause();
    engine::ui::UiStage::inst().DisableSound();
}

void AudioMgr::UnPauseAllSource() {
    allPaused_ = false;
    // Each switch is honoured here: music turned off during the pause stays paused, and with
    // effects off the return below leaves effect sources and stage sound as they are.
    if (auto* bgm = bgmSource_.get(); bgm && isOpenBGM_) bgm->UnPause();
    if (!isOpenEffect_) return;
    if (auto* fx = effectSource_.get()) fx->UnPause();
    for (auto& p : newEffectSources_)
        if (p) p->UnPause();
    for (auto& p : dynamicEffectSources_)
        if (p) p->UnPause();
    engine::ui::UiStage::inst().EnableSound();
}

float AudioMgr::BgmVolume() const {
    return bgmSource_ ? bgmSource_->volume() : 0;
}
void AudioMgr::SetBgmVolume(float v) {
    if (bgmSource_) bgmSource_->set_volume(v);
}
float AudioMgr::EffectVolume() const {
    return effectSource_ ? effectSource_->volume() : 0;
}
void AudioMgr::SetEffectVolume(float v) {
    if (effectSource_) effectSource_->set_volume(v);
}

float AudioMgr::FirstVolume(const Players& players) {
    // The first player speaks for the whole list, which fits lists whose volume was set through
    // SetVolumes.
    return !players.empty() && players.front() ? players.front()->volume() : 0;
}

void AudioMgr::SetVolumes(const Players& players, float v) {
    for (auto& p : players)
        if (p) p->set_volume(v);
}

}  // namespace pelorim
