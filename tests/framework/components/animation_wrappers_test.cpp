/*
 * Drives the animation, tween, delay and vibration helpers against the simulated engine and checks
 * the engine state they leave behind. The tests build their clips, bones and slots in code, call a
 * helper, step frames where time matters, and read the outcome from the engine objects or their
 * records. Frame sizes are chosen against the lengths given in the test data, so changing a length
 * usually means changing the stepping too.
 */
#include <gtest/gtest.h>

#include "engine/haptics.h"
#include "engine/prefs.h"
#include "framework/components/animation_util.h"
#include "framework/components/armature_util.h"
#include "framework/components/delay_invoke.h"
#include "framework/components/skeleton_util.h"
#include "framework/components/tween_util.h"
#include "framework/components/vibration_setting.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
using engine::GameObject;
using pelorim::test::FrameworkTest;

class AnimationWrappers : public FrameworkTest {};

TEST_F(AnimationWrappers, VibrationReachesNothingWhenOffOrGivenZero) {
    std::vector<std::pair<int64_t, int32_t>> channel;
    VibrationSetting::SetChannelVibrate(
        [&](int64_t ms, int32_t amp) { channel.emplace_back(ms, amp); });
    EXPECT_TRUE(VibrationSetting::IsOpen());
    // One zero is enough to drop the call, whether it is the duration or the strength, so the
    // channel must still be empty after both.
    VibrationSetting::VibrateFor(0, 50);
    VibrationSetting::VibrateFor(30, 0);
    EXPECT_TRUE(channel.empty());
    VibrationSetting::VibrateFor(30, 50);
    VibrationSetting::Vibrate();
    VibrationSetting::Haptic(engine::HapticType::LightImpact);
    // The three calls split by route: the timed one lands in the channel callback, the other two
    // in the haptics record, giving 1 and 2.
    ASSERT_EQ(channel.size(), 1u);
    ASSERT_EQ(engine::Haptics::Played().size(), 2u);
    EXPECT_TRUE(engine::Haptics::Played()[1].defaultToRegularVibrate);

    VibrationSetting::SetEnabled(false);
    // Off is stored as 2, not as 0 or a removed key.
    EXPECT_EQ(eng().prefs().GetInt("Common_isOpenVibration"), 2);
    VibrationSetting::VibrateFor(30, 50);
    VibrationSetting::Vibrate();
    VibrationSetting::Haptic(engine::HapticType::Success);
    // The same three calls again leave both counts where they were, so the switch covers both
    // routes.
    EXPECT_EQ(channel.size(), 1u);
    EXPECT_EQ(engine::Haptics::Played().size(), 2u);
}

TEST_F(AnimationWrappers, FrameCountsConvertAtThirtyFramesASecond) {
    EXPECT_FLOAT_EQ(AnimationUtil::FramesToSeconds(30, 30), 1.0f);
    // The factor is one thirtieth of a second as a float: 3 frames give 0.1 s and 60 frames give 2
    // s.
    EXPECT_FLOAT_EQ(SkeletonUtil::FramesToSeconds(3), 3 * 0.033333335f);
    EXPECT_FLOAT_EQ(ArmatureUtil::FramesToSeconds(60), 60 * 0.033333335f);
}

TEST_F(AnimationWrappers, TweenInitSetsTheCapacityTwiceAndLerpHoldsAtTheEnds) {
    TweenUtil::Init();
    const auto& s = engine::Tweens::Settings();
    EXPECT_TRUE(s.initialised);
    EXPECT_EQ(s.tweenersCapacity, 1024);
    EXPECT_EQ(s.sequencesCapacity, 1024);
    // Counts calls to the capacity setter, so a change that drops or adds one inside Init fails
    // here even if the final sizes stay the same.
    EXPECT_EQ(s.timesCapacitySet, 2);
    engine::Vector3 a{0, 0, 0}, b{10, 20, 0};
    // The arguments are the current time, the start and the duration: (1.5 - 1.0) / 2.0 is 0.25,
    // and a quarter of (10, 20) is (2.5, 5).
    EXPECT_EQ(TweenUtil::LerpLinear(1.5f, 1.0f, 2.0f, a, b), engine::Vector3(2.5f, 5, 0));
    EXPECT_EQ(TweenUtil::LerpLinear(9, 1, 2, a, b), b);
    // A zero duration yields the end value without dividing, even though time 0 lies before the
    // start at 1.
    EXPECT_EQ(TweenUtil::LerpLinear(0, 1, 0, a, b), b);
}

TEST_F(AnimationWrappers, SkeletonSeekWithFreezeStopsTheTrackThere) {
    auto data = std::make_shared<engine::SkeletonData>();
    data->animations = {{"Idle", 1, {}}, {"Win", 2, {}}};
    auto* obj = GameObject::Create("hero");
    auto* sk = obj->AddComponent<engine::SkeletonAnimation>();
    sk->Initialize(data);
    SkeletonUtil::PlayIdle(obj);
    EXPECT_TRUE(SkeletonUtil::IsPlaying(sk, "Idle"));
    EXPECT_TRUE(sk->state()->GetCurrent(0)->loop());
    SkeletonUtil::Play(sk, "Win");
    // The last argument asks for the freeze. Without it the two frames below would carry the track
    // from 0.5 to 0.7.
    ASSERT_NE(SkeletonUtil::SeekTrack(sk, 0, 0.5f, true), nullptr);
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(sk->state()->GetCurrent(0)->trackTime(), 0.5f);
    // Nothing plays on track 3, so there is no entry to seek and the result is null.
    EXPECT_EQ(SkeletonUtil::SeekTrack(sk, 3, 0.5f, true), nullptr);

    SkeletonUtil::SetFlipped(sk, true);
    EXPECT_TRUE(SkeletonUtil::IsFlipped(sk));
    SkeletonUtil::SetSortingOrder(obj, 7);
    EXPECT_EQ(SkeletonUtil::GetSortingOrder(sk), 7);
    SkeletonUtil::ClearTrack(sk);
    EXPECT_EQ(SkeletonUtil::CurrentName(sk), "");
    // The component form treats null as a caller's error and throws.
    EXPECT_THROW(SkeletonUtil::Play(nullptr, "Idle"), std::invalid_argument);
    // The object form skips an object without the component.
    SkeletonUtil::PlayIdle(GameObject::Create("plain"));
}

TEST_F(AnimationWrappers, SpawnedBonesMirrorTheSkeletonInFollowMode) {
    auto data = std::make_shared<engine::SkeletonData>();
    // Each bone names its parent second, so the list describes one chain three levels deep.
    data->bones = {{"root", ""}, {"arm", "root"}, {"hand", "arm"}};
    auto* obj = GameObject::Create("hero");
    obj->AddComponent<engine::SkeletonAnimation>()->Initialize(data);
    GameObject* root = SkeletonUtil::SpawnBones(obj);
    ASSERT_NE(root, nullptr);
    // Looking up the whole path checks the parenting as well as the names, since a hand spawned
    // directly under the root would not be found.
    auto* hand = obj->transform()->Find("root/arm/hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->gameObject()->GetComponent<engine::SkeletonUtilityBone>()->mode,
              engine::SkeletonUtilityBone::Mode::Follow);
}

TEST_F(AnimationWrappers, ArmatureFadeInReplacesTheLayerAndAnnouncesItsStart) {
    auto data = std::make_shared<engine::ArmatureData>();
    data->name = "dragon";
    data->animations = {{"Idle", 1}, {"Fly", 0.5f}};
    data->slots = {"wing"};
    auto* arm = GameObject::Create("dragon")->AddComponent<engine::ArmatureComponent>();
    arm->Initialize(data);
    std::vector<std::string> started;
    // The start is announced while frames advance, not inside the play call. Idle is replaced
    // before any frame runs, so it never reaches this list.
    ArmatureUtil::OnStart(arm, [&](const std::string&, engine::ArmatureAnimationState* s) {
        started.push_back(s->name());
    });
    ArmatureUtil::PlayIdle(arm);
    // Plays Fly twice. At 0.5 s a play that takes 1 s in all.
    auto* fly = ArmatureUtil::FadeIn(arm, "Fly", 2);
    ASSERT_NE(fly, nullptr);
    EXPECT_FLOAT_EQ(fly->fadeInTime(), 0.1f);
    EXPECT_EQ(ArmatureUtil::GetState(arm, "Idle"), nullptr);
    Frame(0.25f);
    EXPECT_EQ(started, (std::vector<std::string>{"Fly"}));
    // Four more quarter seconds bring the total to 1.25 s, past the end of the second play.
    for (int i = 0; i < 4; ++i) Frame(0.25f);
    EXPECT_FALSE(ArmatureUtil::IsPlaying(arm, "Fly"));
    EXPECT_EQ(fly->currentPlayTimes(), 2);
    EXPECT_TRUE(ArmatureUtil::ReplaceSlotDisplay(arm, "wing", "wing_gold", 1));
    // The armature data has only the slot "wing", so "tail" is refused and adds nothing to the
    // replacement record.
    EXPECT_FALSE(ArmatureUtil::ReplaceSlotDisplay(arm, "tail", "x", 0));
    EXPECT_EQ(engine::ArmatureFactory::Replacements().size(), 1u);
}

TEST_F(AnimationWrappers, AnimatorClipLengthsAndOverridesByName) {
    auto walk = std::make_shared<engine::AnimationClip>("walk", 2.0f);
    auto run = std::make_shared<engine::AnimationClip>("run", 1.0f);
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddState("walk", walk);
    controller->AddState("run", run);
    auto* source = GameObject::Create("a")->AddComponent<engine::Animator>();
    auto* target = GameObject::Create("b")->AddComponent<engine::Animator>();
    source->set_runtimeAnimatorController(controller);
    EXPECT_FLOAT_EQ(AnimationUtil::ClipLength(source, "walk"), 2.0f);
    // An unknown clip, an animator without a controller and a null animator all report length 0
    // instead of failing.
    EXPECT_FLOAT_EQ(AnimationUtil::ClipLength(source, "fly"), 0.0f);
    EXPECT_FLOAT_EQ(AnimationUtil::ClipLength(target, "walk"), 0.0f);
    EXPECT_FLOAT_EQ(AnimationUtil::ClipLength(nullptr, "walk"), 0.0f);

    auto fastWalk = std::make_shared<engine::AnimationClip>("walk", 0.5f);
    // Overrides are matched by clip name. Only "walk" gets a replacement, so "run" keeps the
    // source's clip and its length of 1 s.
    AnimationUtil::OverrideClips(source, target, {fastWalk});
    EXPECT_FLOAT_EQ(AnimationUtil::ClipLength(target, "walk"), 0.5f);
    EXPECT_FLOAT_EQ(AnimationUtil::ClipLength(target, "run"), 1.0f);

    EXPECT_TRUE(AnimationUtil::HasState(source, "run"));
    AnimationUtil::Play(source, "walk");
    source->Advance(1.0f);
    // One second into the two-second walk clip is 0.5 in normalised time.
    EXPECT_FLOAT_EQ(AnimationUtil::NormalizedTime(source), 0.5f);
    EXPECT_TRUE(AnimationUtil::AddEvent(source, "walk", 0.5f, "OnStep", 1));
    // The state "run" exists, as checked above, but it is not the one playing, and the event is
    // refused.
    EXPECT_FALSE(AnimationUtil::AddEvent(source, "run", 0.5f, "OnStep", 1));
    // The event is added to the shared clip object itself, so it is visible to whoever else holds
    // that clip.
    EXPECT_EQ(walk->events().size(), 1u);
}

TEST_F(AnimationWrappers, DelayedRunPassesItsArgumentAfterTheDelay) {
    DelayInvoke::Init();
    int got = 0;
    DelayInvoke::Run<int>(
        0.2f, [&](int v) { got = v; }, 42, DelayInvoke::NewTag());
    // The first frame reaches half of the delay. The second brings the elapsed time up to it, and
    // reaching the delay already counts as due.
    Frame(0.1f);
    EXPECT_EQ(got, 0);
    Frame(0.1f);
    EXPECT_EQ(got, 42);
}
