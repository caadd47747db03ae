// Running tweens, animators, particles and animation clips on real time while the game's time
// scale is 0, and the main thread's synchronisation context.
#include "framework/components/time_scale_util.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/routine.h"
#include "engine/synchronization_context.h"
#include "engine/tween.h"
#include "framework/components/scene_effects.h"
#include "framework/core/frame_info.h"
#include "tests/support/framework_fixture.h"

namespace pelorim::test {
namespace {

using engine::GameObject;

// An empty component that serves as the owner of the routines the tests start.
struct Host : engine::Component {};

// Runs with the time scale at 0 from the start, so whatever moves in a test must be driven by real
// time unless the test raises the scale. The clip helper and the routines share one object, which
// carries both the host and the animation component.
class RealTimeTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        host_ = GameObject::Create("Host")->AddComponent<Host>();
        anim_ = host_->gameObject()->AddComponent<engine::Animation>();
        // This comes after the base SetUp, since there has to be an engine before its time scale
        // can be changed.
        TimeScaleUtil::SetTimeScale(0);
    }
    std::shared_ptr<engine::AnimationClip> AddClip(const std::string& name, float length,
                                                   engine::WrapMode wrap) {
        auto clip = std::make_shared<engine::AnimationClip>(name, length);
        clip->set_wrapMode(wrap);
        anim_->AddClip(clip, name);
        return clip;
    }
    void Start(engine::Routine routine) { eng().routines().Start(host_, std::move(routine)); }

    Host* host_ = nullptr;
    engine::Animation* anim_ = nullptr;
};

// With a clip of 1 s and frames of 0.25 s, the samples fall at 0, 0.25, 0.5, 0.75 and 1.0, five in
// all. The fifth disables the state, and the callback follows a frame later.
TEST_F(RealTimeTest, AClipOnRealTimeCompletesOneFrameAfterReachingItsLength) {
    AddClip("pop", 1.0f, engine::WrapMode::Once);
    int completed = 0;
    Start(TimeScaleUtil::PlayAnimation(
        anim_, "pop", [&] { ++completed; }, false));
    engine::AnimationClipState* state = anim_->GetState("pop");
    EXPECT_TRUE(state->enabled());
    EXPECT_EQ(anim_->samples(), 1) << "the first step runs at once";
    EXPECT_FLOAT_EQ(state->normalizedTime(), 0);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(state->normalizedTime(), 0.25f) << "real time, though the scale is 0";
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_TRUE(state->enabled());
    Frame(0.25f);  // progress reaches 1 s: the clip stops
    EXPECT_FALSE(state->enabled());
    EXPECT_EQ(completed, 0);
    Frame(0.25f);
    EXPECT_EQ(completed, 1);
    // Further frames must neither repeat the callback nor sample the clip again.
    for (int i = 0; i < 4; ++i) Frame(0.25f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(anim_->samples(), 5);
}

// At 0.2 s per frame the progress runs 0.2, 0.4, 0.6 s, or 0.4, 0.8, 1.2 of the 0.5 s length. The
// excess of 0.1 s is dropped at the restart: the next value is 0.4 again, not 0.6.
TEST_F(RealTimeTest, ALoopingClipRestartsAndNeverCompletes) {
    AddClip("spin", 0.5f, engine::WrapMode::Loop);
    int completed = 0;
    Start(TimeScaleUtil::PlayAnimation(
        anim_, "spin", [&] { ++completed; }, false));
    // The step that reaches the length shows it (0.6 s of 0.5), then the progress starts over.
    std::vector<float> seen;
    for (int i = 0; i < 6; ++i) {
        Frame(0.2f);
        seen.push_back(anim_->GetState("spin")->normalizedTime());
    }
    const auto near = [](float v) { return ::testing::FloatNear(v, 1e-4f); };
    EXPECT_THAT(seen, ::testing::ElementsAre(near(0.4f), near(0.8f), near(1.2f), near(0.4f),
                                             near(0.8f), near(1.2f)));
    for (int i = 0; i < 6; ++i) Frame(0.2f);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(anim_->GetState("spin")->enabled());
}

// Here the last argument hands the clip to the Animation component's own playback, which follows
// the time scale. The callback is not called in this mode, even after the clip has ended.
TEST_F(RealTimeTest, WithTheTimeScaleTheClipPlaysOnTheScaledClockAndNeverCompletes) {
    AddClip("pop", 1.0f, engine::WrapMode::Once);
    int completed = 0;
    Start(TimeScaleUtil::PlayAnimation(
        anim_, "pop", [&] { ++completed; }, true));
    EXPECT_TRUE(anim_->IsPlaying("pop"));
    Frame(0.5f);
    EXPECT_FLOAT_EQ(anim_->GetState("pop")->time(), 0) << "frozen by the time scale";
    TimeScaleUtil::SetTimeScale(1);
    // Three frames of 0.25 s reach 0.75 s of the 1 s clip, and the next three pass its end.
    for (int i = 0; i < 3; ++i) Frame(0.25f);
    EXPECT_FLOAT_EQ(anim_->GetState("pop")->time(), 0.75f);
    for (int i = 0; i < 3; ++i) Frame(0.25f);
    EXPECT_FALSE(anim_->IsPlaying("pop"));
    EXPECT_EQ(completed, 0);
}

// Neither case may call the callback, as the clip didn't run to its end in either.
TEST_F(RealTimeTest, AnUnknownClipOrADestroyedComponentEndsTheRoutineQuietly) {
    int completed = 0;
    Start(TimeScaleUtil::PlayAnimation(
        anim_, "missing", [&] { ++completed; }, false));
    AddClip("pop", 1.0f, engine::WrapMode::Once);
    Start(TimeScaleUtil::PlayAnimation(
        anim_, "pop", [&] { ++completed; }, false));
    Frame(0.25f);
    // The routine is still in the middle of the clip and has to notice that its component is gone.
    // The 2 s of frames that follow exceed the clip's 1 s, so a completion would have shown by
    // then. `anim_` must not be used after this.
    engine::Object::Destroy(anim_);
    for (int i = 0; i < 8; ++i) Frame(0.25f);
    EXPECT_EQ(completed, 0);
}

TEST_F(RealTimeTest, TweensAnimatorsAndParticlesCanIgnoreTheTimeScale) {
    float value = 0;
    auto tween = engine::Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
    // The helper returns what it was given, so a call can be wrapped around the creation of a
    // tween or animator.
    EXPECT_EQ(TimeScaleUtil::IgnoreTimeScale(tween), tween);
    EXPECT_TRUE(tween->ignoreTimeScale());

    auto* animator = host_->gameObject()->AddComponent<engine::Animator>();
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddState("Idle", std::make_shared<engine::AnimationClip>("Idle", 2.0f));
    animator->set_runtimeAnimatorController(controller);
    animator->Play("Idle");
    EXPECT_EQ(TimeScaleUtil::IgnoreTimeScale(animator), animator);
    EXPECT_EQ(animator->updateMode(), engine::AnimatorUpdateMode::UnscaledTime);

    // Two frames: one frame's step is capped at the engine's longest frame (1/3 s).
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_GT(value, 0.0f);
    // Two frames of 0.25 s are 0.5 s of a 2 s clip, hence 0.25. The tween is only checked for
    // movement, which keeps its easing out of this test.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);

    GameObject* effect = GameObject::Create("Effect");
    ParticaleUnscaledTime* driver = TimeScaleUtil::AddUnscaledParticles(effect);
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(effect->GetComponent<ParticaleUnscaledTime>(), driver);
}

// The worker finds no context of its own but may post to the one the main thread obtained. Posting
// only queues the work: it runs on the main thread when the next frame is stepped.
TEST_F(RealTimeTest, OnlyTheMainThreadHasASynchronizationContext) {
    engine::SynchronizationContext* context = FrameInfo::GetSynchronizationContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(FrameInfo::GetSynchronizationContext(), context);
    bool workerHasOne = true;
    std::thread::id ranOn;
    // The thread is joined before its results are read, so the plain variables aren't shared
    // between running threads.
    std::thread([&] {
        workerHasOne = FrameInfo::GetSynchronizationContext() != nullptr;
        context->Post([&] { ranOn = std::this_thread::get_id(); });
    }).join();
    EXPECT_FALSE(workerHasOne);
    // A default id stands for no thread, so the posted work hasn't run yet.
    EXPECT_EQ(ranOn, std::thread::id());
    Frame();
    EXPECT_EQ(ranOn, std::this_thread::get_id()) << "posted work runs in the next frame";
}

}  // namespace
}  // namespace pelorim::test
