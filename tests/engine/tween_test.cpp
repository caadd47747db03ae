/*
 * Steps tweens, sequences and delayed jobs through engine frames and checks their values, their
 * callbacks and the order in which those run. The tweens work through getters and setters on test
 * locals or directly on a transform, and they start playing without an explicit call. Time moves
 * only through Frame(), so each expected value follows from the sum of the steps before it.
 */
#include "engine/tween.h"

#include <gtest/gtest.h>

#include "engine/delay_scheduler.h"
#include "engine/engine.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using pelorim::test::EngineTest;

class Tweening : public EngineTest {};

TEST_F(Tweening, FloatTweenReachesItsEndAfterItsDurationAndCompletesOnce) {
    float value = 2;
    int completes = 0;
    auto t = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 4.0f, 1.0f);
    t->SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    // Starting from 0, a quarter of the way to 4 is 1. Had the start been read as 2 when the tween
    // was made, the first check would see 2.5.
    value = 0;  // read at the first advance, not when made
    Frame(0.25f);
    EXPECT_FLOAT_EQ(value, 1.0f);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(value, 2.0f);
    // Two of these frames reach the full second and two run past it, which would expose a second
    // completion.
    for (int i = 0; i < 4; ++i) Frame(0.25f);
    EXPECT_FLOAT_EQ(value, 4.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(t->IsComplete());
    EXPECT_EQ(Tweens::PlayingCount(), 0);
}

TEST_F(Tweening, BackOutOvershootsThenSettles) {
    EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f);
    // 0.3 mirrors the 0.7 above: the in-curve dips below its start just as the out-curve rises
    // above its end.
    EXPECT_LT(EaseValue(Ease::InBack, 0.3f), 0.0f);
    EXPECT_FLOAT_EQ(EaseValue(Ease::OutBack, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(EaseValue(Ease::InBack, 0.0f), 0.0f);
}

TEST_F(Tweening, UnscaledTweenIgnoresTheTimeScale) {
    Time::set_timeScale(0);
    float scaled = 0, unscaled = 0;
    Tweens::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 0.5f)
        ->SetEase(Ease::Linear);
    Tweens::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 0.5f)
        ->SetEase(Ease::Linear)
        .SetUpdate(true);
    // Half of the 0.5 s duration passes in unscaled time, so a linear tween is at 0.5 while the
    // scaled one has not moved.
    Frame(0.25f);
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
}

TEST_F(Tweening, KillWithCompleteJumpsToTheEndAndKillWithoutLeavesTheValue) {
    float a = 0, b = 0;
    int aDone = 0, bDone = 0;
    auto ta = Tweens::To([&] { return a; }, [&](float v) { a = v; }, 10.0f, 1.0f);
    ta->OnComplete([&] { ++aDone; });
    auto tb = Tweens::To([&] { return b; }, [&](float v) { b = v; }, 10.0f, 1.0f);
    tb->OnComplete([&] { ++bDone; });
    Frame(0.1f);
    // Keeps the value reached so far, so the check does not depend on the default ease.
    float bMid = b;
    ta->Kill(true);
    tb->Kill(false);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(a, 10.0f);
    EXPECT_EQ(aDone, 1);
    EXPECT_FLOAT_EQ(b, bMid);
    EXPECT_EQ(bDone, 0);
    EXPECT_FALSE(tb->IsActive());
}

TEST_F(Tweening, KillAllCountsAndCompletesWhenAsked) {
    int done = 0;
    Tweens::DelayedCall(5, [&] { ++done; });
    Tweens::DelayedCall(6, [&] { ++done; });
    // No frame is stepped, so both callbacks run inside KillAll, long before their 5 and 6
    // seconds.
    EXPECT_EQ(Tweens::KillAll(true), 2);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(Tweens::PlayingCount(), 0);
}

TEST_F(Tweening, SequencePlaysItsPartsInTurn) {
    std::vector<std::string> order;
    auto* go = GameObject::Create("box");
    auto seq = Tweens::NewSequence();
    seq->Append(Tweens::Scale(go->transform(), {2, 2, 2}, 0.5f));
    seq->AppendInterval(0.5f);
    seq->AppendCallback([&] { order.push_back("call"); });
    seq->OnComplete([&] { order.push_back("done"); });
    // 0.5 for the scale plus 0.5 for the interval; the callback adds no length.
    EXPECT_FLOAT_EQ(seq->duration(), 1.0f);
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_EQ(go->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_TRUE(order.empty());
    Frame(0.25f);
    EXPECT_TRUE(order.empty());
    // This step reaches 1.0 s. The appended callback runs before the completion callback of the
    // whole sequence.
    Frame(0.25f);
    EXPECT_EQ(order, (std::vector<std::string>{"call", "done"}));
}

TEST_F(Tweening, ShakeEndsWhereItStartedAndDiesWithItsObject) {
    auto* go = GameObject::Create("cam");
    go->transform()->set_localPosition({1, 2, 3});
    Tweens::ShakePosition(go->transform(), 0.5f, {1, 1, 0});
    Frame(0.1f);
    EXPECT_NE(go->transform()->localPosition(), Vector3(1, 2, 3));
    // Brings the total to 0.6 s, past the 0.5 s shake, so the position must be back exactly and
    // not just close.
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(1, 2, 3));

    auto* gone = GameObject::Create("gone");
    auto t = Tweens::Scale(gone->transform(), {3, 3, 3}, 1.0f);
    Object::Destroy(gone);
    // Only 0.2 s of the 1 s tween passes, so it can't have ended by time; it goes inactive because
    // its target is gone, and does not count as complete.
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_FALSE(t->IsActive());
    EXPECT_FALSE(t->IsComplete());
}

TEST_F(Tweening, DelayedJobsRunOnTimeAndKilledTagsNever) {
    DelayScheduler::Init(true);
    std::vector<std::string> ran;
    std::string tag = DelayScheduler::NewTag();
    DelayScheduler::Run(0.3f, [&] { ran.push_back("late"); });
    DelayScheduler::Run(
        0.1f, [&] { ran.push_back("killed"); }, tag);
    DelayScheduler::RunFrames(2, [&] { ran.push_back("frames"); });
    auto seq = DelayScheduler::NewSequence();
    seq->AddMethod([&] { ran.push_back("s1"); }).AddDelay(0.2f).AddMethod([&] {
        ran.push_back("s2");
    });
    // The 0.1 s is a lead-in before the first method, so s1 is due at 0.1 s and s2 at 0.1 + 0.2 =
    // 0.3 s.
    DelayScheduler::RunSequence(seq, 0.1f);
    EXPECT_EQ(DelayScheduler::Kill({tag}), 1);
    Frame(0.1f);
    // The killed job was due in this same frame, so its absence shows that the tag removed it.
    EXPECT_EQ(ran, (std::vector<std::string>{"s1"}));
    Frame(0.1f);
    EXPECT_EQ(ran, (std::vector<std::string>{"s1", "frames"}));
    // "late" and "s2" both fall due at 0.3 s. The check waits until 0.4 s, so rounding in the
    // summed steps does not matter, but their relative order does.
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(ran, (std::vector<std::string>{"s1", "frames", "late", "s2"}));
    EXPECT_EQ(DelayScheduler::PendingCount(), 0);
}
