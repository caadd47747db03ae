// The framework's questions to the channel and the audio manager's clips, as the game's own
// start-up wires them.
#include <gtest/gtest.h>

#include "engine/application.h"
#include "framework/components/audio_mgr.h"
#include "framework/components/vibration_setting.h"
#include "framework/core/app_const.h"
#include "framework/core/net_const.h"
#include "game/shell/language_ctrl.h"
#include "tests/game/app/game_boot_fixture.h"

namespace pelorim {
namespace {

class ChannelWiring : public test::GameBootTest {};

TEST_F(ChannelWiring, ReachabilityLanguageAndVibrationAreTheChannelsAnswers) {
    // The device's "in-ID" matches only the "@in" column, by its short code.
    channel_->langAnswer = "in-ID";
    ASSERT_TRUE(BootToLobby([] { AppConst().IsMultiLanguage = true; }));
    ASSERT_NE(LanguageCtrl::Instance(), nullptr);
    EXPECT_EQ(LanguageCtrl::Instance()->CurrentLanguage(), "@in");

    // The engine still reports a network; the channel's answer is the one that counts.
    ASSERT_NE(engine::Application::internetReachability(),
              engine::NetworkReachability::NotReachable);
    EXPECT_TRUE(NetConst().IsNetAvailable());
    channel_->networkAnswer = false;
    EXPECT_FALSE(NetConst().IsNetAvailable());
    channel_->networkAnswer = true;
    EXPECT_TRUE(NetConst().IsNetAvailable());

    VibrationSetting::VibrateFor(40, 3);
    VibrationSetting::SetEnabled(false);
    VibrationSetting::VibrateFor(50, 3);
    VibrationSetting::SetEnabled(true);
    EXPECT_TRUE(channel_->Called("vibrate(40,3)"));
    EXPECT_FALSE(channel_->Called("vibrate(50,3)"));
}

TEST_F(ChannelWiring, MusicAndEffectsFindTheirClipsThroughTheCurrentStage) {
    ASSERT_TRUE(BootToLobby());
    AudioMgr* audio = AudioMgr::Instance();
    ASSERT_NE(audio->bgmSource()->clip(), nullptr);
    EXPECT_EQ(audio->bgmSource()->clip()->name, "bgm_MainScene");
    EXPECT_TRUE(audio->bgmSource()->isPlaying());
    // Not a permanent clip: the lobby stage's loader finds it.
    ASSERT_EQ(audio->PermanentClips().count("Audio/ui_ButtonDefault"), 0u);
    audio->PlayOnceEffect("ui_ButtonDefault");
    ASSERT_NE(audio->effectSource()->clip(), nullptr);
    EXPECT_EQ(audio->effectSource()->clip()->name, "ui_ButtonDefault");
    EXPECT_TRUE(audio->effectSource()->isPlaying());
}

}  // namespace
}  // namespace pelorim
