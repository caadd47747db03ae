/*
 * Exercises the audio manager's music source, one-shot effect source and growing pool of dynamic
 * effect players, along with the switches that silence them. Clips are registered under "Audio/"
 * paths with a length, requested by bare name through a stage loader, and judged by the engine's
 * audio log and the state of the sources. The on and off choices live in the preferences and
 * survive an engine restart, while a pause of all sources lasts only for the session. The tests
 * keep these two kinds of silence apart.
 */
#include "framework/components/audio_mgr.h"

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/prefs.h"
#include "engine/ui/ui_stage.h"
#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/res/dynamic_asset_loader.h"
#include "framework/res/res_mgr.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
using engine::AudioLibrary;
using engine::AudioSource;
using pelorim::test::FrameworkTest;

namespace {

class Audio : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        Boot();
    }
    // Kept apart from SetUp so that a test which restarts the engine can rebuild the same clips
    // and loader and fetch audio_ anew.
    void Boot() {
        MakeSingletonRoot();
        AudioLibrary::Register("Audio/bgm_MainScene", 30);
        AudioLibrary::Register("Audio/bgm_Game", 30);
        // The length of half a second decides how many frames the pool test must step before a
        // player is free again.
        AudioLibrary::Register("Audio/coin", 0.5f);
        AudioLibrary::Register("Audio/ui_ButtonDefault", 0.2f);
        // The manager receives a function that yields the loader, which lets a test take the stage
        // loader away later by passing null.
        AudioMgr::SetCurrSceneAssetLoaderSource([this] { return &stageLoader_; });
        audio_ = AudioMgr::Instance();
        audio_->Init();
    }
    // Plays recorded for a player's object since the start of the test.
    static int Plays(const std::string& source, const std::string& clip) {
        // Counts log entries because isPlaying cannot tell an uninterrupted clip from one that was
        // restarted.
        int n = 0;
        for (auto& e : AudioLibrary::Log())
            if (e.action == "Play" && e.source == source && e.clip == clip) ++n;
        return n;
    }
    DynamicAssetLoader stageLoader_;
    AudioMgr* audio_ = nullptr;
};

TEST_F(Audio, BothSwitchesAreOnWithNothingStoredAndReadingWritesNothing) {
    EXPECT_TRUE(audio_->IsOpenBGM());
    EXPECT_TRUE(audio_->IsOpenEffect());
    // Reading a switch must fall back to on without writing that default into the preferences.
    EXPECT_FALSE(eng().prefs().HasKey("AudioMgr_isOpenBGM"));
    EXPECT_FALSE(eng().prefs().HasKey("AudioMgr_isOpenEffect"));
    EXPECT_FLOAT_EQ(engine::ui::UiStage::inst().soundVolume(), 1.0f);
    EXPECT_NE(eng().DumpTree().find("DynamicEffectSources"), std::string::npos);
}

TEST_F(Audio, TheSameMusicIsNotRestartedUntilItWasStopped) {
    audio_->PlayBGM("bgm_MainScene");
    Frame(0.1f);
    audio_->PlayBGM("bgm_MainScene");
    EXPECT_EQ(Plays("AudioMgr", "bgm_MainScene"), 1);
    // The playback position is still above zero, so the repeated request did not rewind the music.
    EXPECT_GT(audio_->bgmSource()->time(), 0.0f);
    audio_->StopBGM();
    // Stopping also drops the clip, so the next request for the same name counts as new music and
    // is logged as a second play.
    EXPECT_EQ(audio_->bgmSource()->clip(), nullptr);
    audio_->PlayBGM("bgm_MainScene");
    EXPECT_EQ(Plays("AudioMgr", "bgm_MainScene"), 2);
    // An unknown name leaves the current music in place instead of clearing it.
    audio_->PlayBGM("no_such_song");
    EXPECT_EQ(audio_->bgmSource()->clip()->name, "bgm_MainScene");
    EXPECT_EQ(stageLoader_.loadedPaths().front(), "Audio/bgm_MainScene");
}

TEST_F(Audio, MusicSwitchedOffWaitsSilentAndPlaysWhenSwitchedOn) {
    audio_->SetIsOpenBGM(false);
    EXPECT_EQ(eng().prefs().GetInt("AudioMgr_isOpenBGM"), 2);
    audio_->PlayBGM("bgm_Game");
    // The clip is assigned even while music is off, which gives the switch something to start when
    // it is turned on.
    EXPECT_EQ(audio_->bgmSource()->clip()->name, "bgm_Game");
    EXPECT_FALSE(audio_->bgmSource()->isPlaying());
    audio_->SetIsOpenBGM(true);
    EXPECT_TRUE(audio_->bgmSource()->isPlaying());
    EXPECT_EQ(eng().prefs().GetInt("AudioMgr_isOpenBGM"), 1);
}

TEST_F(Audio, DynamicEffectsGrowThePoolOnlyWhenAllPlayersAreBusy) {
    // All three requests fall in the same frame, so the earlier players are still busy and each
    // call needs a new one.
    AudioSource* a = audio_->PlayDynamicEffect("coin");
    AudioSource* b = audio_->PlayDynamicEffect("coin");
    AudioSource* c = audio_->PlayDynamicEffect("coin");
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_EQ(audio_->dynamicEffectCount(), 3u);
    // Four steps of 0.2 s make 0.8 s, longer than the 0.5 s coin, so all three players are free
    // and the first is reused.
    for (int i = 0; i < 4; ++i) Frame(0.2f);
    EXPECT_EQ(audio_->PlayDynamicEffect("coin"), a);
    EXPECT_EQ(audio_->dynamicEffectCount(), 3u);
    // A clip that cannot be loaded gives null and adds no player.
    EXPECT_EQ(audio_->PlayDynamicEffect("missing"), nullptr);
    EXPECT_EQ(audio_->dynamicEffectCount(), 3u);
}

TEST_F(Audio, DelayedDynamicEffectStartsAQuarterSecondLater) {
    Frame(0.1f);
    const float asked = engine::Time::unscaledTime();
    // The player is handed out at once, but its play is logged only when the delay has run out:
    // five frames of 0.05 s make 0.25 s.
    AudioSource* p = audio_->PlayDynamicEffect("coin", 0.25f);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 5; ++i) Frame(0.05f);
    ASSERT_EQ(Plays(p->gameObject()->name(), "coin"), 1);
    EXPECT_NEAR(AudioLibrary::Log().back().unscaledTime - asked, 0.25f, 1e-4);
}

TEST_F(Audio, PitchFollowsTheTimeScaleUnlessTheSoundIgnoresIt) {
    engine::Time::set_timeScale(0.5f);
    AudioSource* scaled = audio_->PlayDynamicEffect("coin");
    AudioSource* real = audio_->PlayDynamicEffect("coin", 0, false, true);
    EXPECT_FLOAT_EQ(scaled->pitch(), 0.5f);
    EXPECT_FLOAT_EQ(real->pitch(), 1.0f);
    // A deliberately wrong pitch, so the reset to 1 caused by the message below can be seen.
    real->set_pitch(3);
    engine::Time::set_timeScale(2);
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::TimeScaleChanged, std::any(2.0f));
    EXPECT_FLOAT_EQ(real->pitch(), 1.0f);
    // The scaled sound keeps the pitch it took when it started, 0.5, although the time scale is
    // now 2.
    EXPECT_FLOAT_EQ(scaled->pitch(), 0.5f);
}

TEST_F(Audio, PausingAllLeavesTheStoredSwitchesAndResumesOnlyWhatTheyAllow) {
    audio_->SetIsOpenBGM(false);
    audio_->PlayBGM("bgm_MainScene");
    audio_->PlayOnceEffect("coin", true);
    audio_->PauseAllSource();
    EXPECT_FALSE(engine::ui::UiStage::inst().soundEnabled());
    // While everything is paused, new dynamic effects are refused, yet the stored effect switch
    // still reads as on.
    EXPECT_EQ(audio_->PlayDynamicEffect("coin"), nullptr);
    EXPECT_TRUE(audio_->IsOpenEffect());
    EXPECT_FALSE(eng().prefs().HasKey("AudioMgr_isOpenEffect"));
    audio_->UnPauseAllSource();
    EXPECT_TRUE(audio_->effectSource()->isPlaying());
    // Resuming all respects the stored choice, so the music that was switched off stays silent.
    EXPECT_FALSE(audio_->bgmSource()->isPlaying());
    EXPECT_TRUE(engine::ui::UiStage::inst().soundEnabled());

    // Effects off: resuming all keeps effects quiet.
    audio_->SetIsOpenEffect(false);
    audio_->PauseAllSource();
    audio_->UnPauseAllSource();
    EXPECT_FALSE(audio_->effectSource()->isPlaying());
    // The UI stage's own sound follows the effect switch, so resuming does not bring it back.
    EXPECT_FALSE(engine::ui::UiStage::inst().soundEnabled());
    EXPECT_FLOAT_EQ(engine::ui::UiStage::inst().soundVolume(), 0.0f);
}

TEST_F(Audio, APauseBeforeARestartDoesNotSwitchEffectsOffForGood) {
    // A pause must not reach the preferences. If it did, effects would come back switched off
    // after the restart.
    audio_->PauseAllSource();
    Frame();
    RestartEngine();
    Boot();
    EXPECT_TRUE(audio_->IsOpenEffect());
    // The opposite case: an explicit switch is stored, so it must hold after the second restart.
    audio_->SetIsOpenEffect(false);
    Frame();
    RestartEngine();
    Boot();
    EXPECT_FALSE(audio_->IsOpenEffect());
    EXPECT_FLOAT_EQ(engine::ui::UiStage::inst().soundVolume(), 0.0f);
}

TEST_F(Audio, PermanentClipsAndTheDefaultClickSoundComeThroughTheSharedLoader) {
    // One usable entry and two that must be skipped: a clip listed under the wrong type and a clip
    // that was never registered. Only "Audio/coin" remains.
    ResMgr::Instance()->SetPermanentAssets({{"Audio/coin", AssetType::AudioClip},
                                            {"Audio/bgm_Game", AssetType::Shader},
                                            {"Audio/gone", AssetType::AudioClip}});
    // The permanent-asset step leaves them in the preload cache, a failed one as null.
    for (const char* path : {"Audio/coin", "Audio/bgm_Game", "Audio/gone"})
        ResMgr::Instance()->AddCacheAsset(path, engine::Asset(AudioLibrary::Load(path)));
    audio_->InitPermanentAudioClip();
    ASSERT_EQ(audio_->PermanentClips().size(), 1u);
    EXPECT_TRUE(audio_->PermanentClips().count("Audio/coin"));

    auto& config = engine::ui::ToolkitConfig::Get();
    audio_->InitDefaultButtonClickSound("nope");
    EXPECT_EQ(config.buttonSound, nullptr);
    audio_->InitDefaultButtonClickSound("");
    ASSERT_NE(config.buttonSound, nullptr);
    EXPECT_EQ(config.buttonSound->nativeClip->name, "ui_ButtonDefault");

    // Without a stage loader only the permanent clips play.
    AudioMgr::SetCurrSceneAssetLoaderSource(nullptr);
    audio_->PlayOnceEffect("coin");
    EXPECT_TRUE(audio_->effectSource()->isPlaying());
    // Stopped first, or the coin would still be playing and the check after PlayUIAudio would
    // prove nothing.
    audio_->StopOnceEffect();
    audio_->PlayUIAudio();
    EXPECT_FALSE(audio_->effectSource()->isPlaying());
}

}  // namespace
