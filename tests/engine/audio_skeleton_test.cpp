/*
 * Drives an AudioSource and a SkeletonAnimation through simulated frames and checks their state
 * after each stretch of time. Frame(seconds) supplies the time step, so the expected positions
 * follow from adding up the steps.
 */
#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/skeleton.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using pelorim::test::EngineTest;

class AudioPlayer : public EngineTest {};

TEST_F(AudioPlayer, DelayedStartBeginsLaterAndShortClipsStopAtTheirEnd) {
    auto* go = GameObject::Create("speaker");
    auto* src = go->AddComponent<AudioSource>();
    src->set_clip(AudioLibrary::Register("Audio/hit", 0.5f));
    Frame(0.1f);
    // A delayed source counts as playing while it still waits. Two frames of 0.1 make 0.2, short
    // of the 0.25 delay; the third passes it, and "Play" is the last entry in the log.
    src->PlayDelayed(0.25f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_TRUE(src->isWaiting());
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_TRUE(src->isWaiting());
    Frame(0.1f);
    EXPECT_FALSE(src->isWaiting());
    ASSERT_EQ(AudioLibrary::Log().back().action, "Play");
    EXPECT_EQ(AudioLibrary::Log().back().clip, "hit");
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioPlayer, LoopingClipKeepsPlayingAndPauseHoldsItsPlace) {
    auto* src = GameObject::Create("bgm")->AddComponent<AudioSource>();
    src->set_clip(AudioLibrary::Register("Audio/bgm", 0.3f));
    src->set_loop(true);
    // At pitch 2 a frame of 0.1 moves the clip by 0.2, the position expected below.
    src->set_pitch(2);
    src->Play();
    Frame(0.1f);
    EXPECT_NEAR(src->time(), 0.2f, 1e-5);
    src->Pause();
    Frame(0.1f);
    EXPECT_NEAR(src->time(), 0.2f, 1e-5);
    EXPECT_FALSE(src->isPlaying());
    src->UnPause();
    // These frames add 1.0 of clip time at pitch 2, more than three lengths of the 0.3 clip, so
    // the position must have wrapped to stay below 0.3.
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_LT(src->time(), 0.3f);
}

class SkeletonRuntime : public EngineTest {
  protected:
    std::shared_ptr<SkeletonData> Data() {
        auto d = std::make_shared<SkeletonData>();
        // "Hit" lasts 0.5 and raises "boom" at 0.25; the queue test depends on both times.
        d->animations = {{"Idle", 1.0f, {}}, {"Hit", 0.5f, {{0.25f, "boom"}}}};
        d->bones = {{"root", ""}, {"arm", "root"}};
        d->slots = {{"hat", {"red", "blue"}}};
        return d;
    }
};

TEST_F(SkeletonRuntime, QueuedEntryFollowsTheCurrentWithNoticesInOrder) {
    auto* sk = GameObject::Create("hero")->AddComponent<SkeletonAnimation>();
    sk->Initialize(Data());
    std::vector<std::string> notices;
    sk->state()->Start.push_back(
        [&](TrackEntry* e) { notices.push_back("start " + e->animationName()); });
    sk->state()->Complete.push_back(
        [&](TrackEntry* e) { notices.push_back("complete " + e->animationName()); });
    sk->state()->End.push_back(
        [&](TrackEntry* e) { notices.push_back("end " + e->animationName()); });
    sk->state()->Event.push_back([&](TrackEntry*, const std::string& n) { notices.push_back(n); });
    sk->state()->SetAnimation(0, "Hit", false);
    // With delay 0 "Idle" starts when "Hit" ends. The first 0.3 frame passes the event at 0.25;
    // the second reaches 0.6, so "Hit" completes at 0.5 and "Idle" takes over the remaining 0.1 as
    // its track time.
    sk->state()->AddAnimation(0, "Idle", true, 0);
    EXPECT_EQ(notices, (std::vector<std::string>{"start Hit"}));
    Frame(0.3f);
    Frame(0.3f);
    EXPECT_EQ(notices, (std::vector<std::string>{"start Hit", "boom", "complete Hit", "end Hit",
                                                 "start Idle"}));
    EXPECT_NEAR(sk->state()->GetCurrent(0)->trackTime(), 0.1f, 1e-5);
    EXPECT_THROW(sk->state()->SetAnimation(0, "Nope", false), std::invalid_argument);
    EXPECT_THROW(sk->skeleton()->SetAttachment("hat", "green"), std::invalid_argument);
    // The test adds no MeshRenderer itself; it comes with the skeleton component.
    EXPECT_NE(sk->GetComponent<MeshRenderer>(), nullptr);
}
