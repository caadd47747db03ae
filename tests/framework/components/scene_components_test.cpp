/*
 * Exercises camera fitting, shaking, unscaled particles, sprite footprints, video playback,
 * background tasks and file downloads on an engine that the tests step by hand. A typical test
 * attaches a component, advances time with Frame, StepFrames or StepSeconds, and reads the
 * resulting state, so the outcome depends on the steps given and not on the wall clock. The thread
 * tests differ: a real worker runs beside the stepped frames. The download tests call the handler
 * directly, in the order of a transfer, and check both its counters and the file in the fixture's
 * directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <thread>
#include <vector>

#include "engine/application.h"
#include "engine/camera.h"
#include "engine/particle_system.h"
#include "engine/renderer.h"
#include "engine/video_player.h"
#include "framework/components/camera_adaptive_mb.h"
#include "framework/components/file_download_handler.h"
#include "framework/components/scene_effects.h"
#include "framework/components/video_player_component.h"
#include "framework/components/wait_for_thread_task.h"
#include "framework/core/engine_state.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
using engine::Vector3;

namespace {

class SceneComponentsTest : public test::FrameworkTest {};

// The view grows only when the screen is narrower than 720 by 1280. At 1080 by 2400 the aspect is
// 0.45 against 0.5625, a factor of 1.25, so the orthographic size goes from 6.4 to 8.0 and the
// field of view from 60 to 75. At 1536 by 2048 the screen is wider and both values stay.
TEST_F(SceneComponentsTest, AdaptiveCameraKeepsTheDesignWidthOnNarrowScreens) {
    struct Case {
        int w, h;
        bool ortho;
        float expected;
    };
    const Case cases[] = {
        {720, 1280, true, 6.4f}, {1080, 2400, true, 8.0f}, {1536, 2048, true, 6.4f},
        {1080, 2400, false, 75}, {720, 1280, false, 60},   {1536, 2048, false, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) +
                     (c.ortho ? " ortho" : " persp"));
        RestartEngine();  // the screen metrics are taken at first use
        engine::Screen::SetResolution(c.w, c.h);
        auto* cam = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
        auto* adaptive = cam->gameObject()->AddComponent<CameraAdaptiveMB>();
        adaptive->DoAdaptive(c.ortho, 6.4f);
        EXPECT_EQ(cam->orthographic(), c.ortho);
        EXPECT_NEAR(c.ortho ? cam->orthographicSize() : cam->fieldOfView(), c.expected, 1e-4);
    }
    // Without a camera nothing happens.
    engine::GameObject::Create("bare")->AddComponent<CameraAdaptiveMB>()->DoAdaptive(true, 6.4f);
}

// Both curves have to end at the exact start position. The second one ends at 0.7 and not at 0, so
// the last sample alone can't bring the object back.
TEST_F(SceneComponentsTest, ShakeReturnsToItsStartAndIgnoresASecondShake) {
    for (auto curve :
         {engine::AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}}),
          engine::AnimationCurve({{0, 0.3f, 0, 0}, {0.5f, -1, 0, 0}, {1, 0.7f, 0, 0}})}) {
        Frame(0.1f);  // a shake steps by the frame's duration
        auto* g = engine::GameObject::Create("shaken");
        g->transform()->set_localPosition({1, 2, 3});
        g->transform()->set_localEulerAngles({0, 0, 90});
        auto* shake = g->AddComponent<ShakePosition>();
        shake->Shake();  // no curve asset: nothing
        EXPECT_FALSE(shake->isShaking());
        shake->shakeData = std::make_shared<ShakePositionData>();
        shake->shakeData->shakeCurve = curve;
        shake->Shake();
        EXPECT_TRUE(shake->isShaking());
        // Along the object's rotated x axis: world y.
        EXPECT_NEAR(g->transform()->localPosition().x, 1, 1e-4);
        // The first curve is 0 at time 0, yet the object has already moved: Shake itself takes a
        // first step, as long as the last frame.
        EXPECT_NE(g->transform()->localPosition(), (Vector3{1, 2, 3}));
        Frame(0.1f);
        // Had this call started a new shake, the displaced position would count as its start and
        // the final comparison with (1, 2, 3) would fail.
        shake->Shake();  // ignored while running
        eng().StepSeconds(0.6f, 0.1f);
        EXPECT_FALSE(shake->isShaking());
        EXPECT_EQ(g->transform()->localPosition(), (Vector3{1, 2, 3}));
    }
}

TEST_F(SceneComponentsTest, ParticlesAndFootprintUseRealTimeAndSpriteBounds) {
    auto* fx = engine::GameObject::Create("fx");
    auto* ps = fx->AddComponent<engine::ParticleSystem>();
    fx->AddComponent<ParticaleUnscaledTime>();
    engine::Time::set_timeScale(0);
    eng().StepFrames(11, 0.1f);  // the first frame starts the component
    // Ten steps of 0.1 s add up to 1.0 s although the time scale is 0. They add up only if each
    // step continues the simulation, hence the check on restart.
    EXPECT_NEAR(ps->time(), 1.0f, 1e-4);
    EXPECT_FALSE(ps->simulateCalls().back().restart);

    auto* iso = engine::GameObject::Create("iso");
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->pixelWidth = 200;
    sprite->pixelHeight = 100;
    iso->AddComponent<engine::SpriteRenderer>()->sprite = sprite;
    iso->transform()->set_localScale({2, 2, 1});
    auto* footprint = iso->AddComponent<IsometricStaticObject>();
    Frame();
    // At scale 2 the 200 by 100 pixel sprite covers 400 by 200 pixels, or 4 by 2 units at 100
    // pixels per unit, so the halves are 2 and 1.
    EXPECT_FLOAT_EQ(footprint->halfWidth(), 2);
    EXPECT_FLOAT_EQ(footprint->halfHeight(), 1);
}

// Playback hangs on two signals from the player. Until it reports that it is prepared, stepping
// frames doesn't start it; after it reports the end, the callback runs once and the object is
// destroyed.
TEST_F(SceneComponentsTest, VideoPlaysThroughThenFinishesAndRemovesItsObject) {
    auto* cam = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
    auto* holder = engine::GameObject::Create("video");
    // A raw pointer can't tell whether the object still exists; this reference turns false once it
    // is destroyed.
    engine::Ref<engine::GameObject> holderRef(holder);
    auto* video = holder->AddComponent<VideoPlayerComponent>();
    int finished = 0;
    video->Init(cam, [&] { ++finished; });
    engine::VideoPlayer* player = video->player();
    EXPECT_EQ(player->playbackSpeed, 1.6f);
    EXPECT_EQ(player->aspectRatio, engine::VideoAspectRatio::FitInside);
    EXPECT_EQ(player->audioOutputMode, engine::VideoAudioOutputMode::None);
    EXPECT_EQ(player->targetCamera.get(), cam);
    video->Play("intro.mp4");
    EXPECT_EQ(player->url, engine::Application::streamingAssetsPath() + "/video/intro.mp4");
    eng().StepFrames(3, 0.1f);
    EXPECT_FALSE(player->isPlaying());
    player->SimulatePrepared();
    Frame();
    EXPECT_TRUE(player->isPlaying());
    eng().StepFrames(3, 0.1f);
    EXPECT_EQ(finished, 0);
    player->SimulateEnd();
    eng().StepFrames(3, 0.1f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(holderRef);
}

TEST_F(SceneComponentsTest, VideoErrorIsLoggedAndFinishesOnce) {
    auto* video = engine::GameObject::Create("video")->AddComponent<VideoPlayerComponent>();
    int finished = 0;
    video->Init(nullptr, [&] { ++finished; });
    video->Play("missing.mp4");
    video->player()->SimulateError("file not found");
    // Several frames pass so that a repeated callback would show up in the count.
    eng().StepFrames(3, 0.1f);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(log_.Contains("[VideoPlayerComponent]Error:file not found"));
}

TEST_F(SceneComponentsTest, VideoInTheEditorFinishesAtOnce) {
    // The flag is set before the restart so that the new engine starts with it.
    config_.isEditor = true;
    RestartEngine();
    auto* video = engine::GameObject::Create("video")->AddComponent<VideoPlayerComponent>();
    int finished = 0;
    video->Init(nullptr, [&] { ++finished; });
    video->Play("intro.mp4");
    // No frame is stepped after Play, so the callback has to run inside that call.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(video->player()->isPreparing());
}

// Steps frames until the wait is over; the worker needs no more than the scheduler's turn.
bool WaitOver(engine::Engine& eng, const WaitForThreadTask& wait) {
    // The bound turns a task that never ends into a failed assertion instead of a hung test.
    for (int i = 0; i < 2000000 && wait.keepWaiting(); ++i) {
        eng.Step(1.0f / 60);
        std::this_thread::yield();
    }
    return !wait.keepWaiting();
}

TEST_F(SceneComponentsTest, ThreadTaskResultsAreVisibleOnceTheWaitEnds) {
    // The promise holds the worker back until set_value, so the check that the wait is still on
    // can't lose a race against a fast worker.
    std::promise<void> go;
    // A shared future can be copied, which lets the lambda hold its own copy.
    auto released = go.get_future().share();
    int result = 0;
    WaitForThreadTask wait(
        [&result, released] {
            released.wait();
            result = 42;
        },
        ThreadPriority::AboveNormal);
    Frame();
    EXPECT_TRUE(wait.keepWaiting());
    EXPECT_EQ(wait.priority(), ThreadPriority::AboveNormal);
    go.set_value();
    ASSERT_TRUE(WaitOver(eng(), wait));
    // `result` is a plain int written on the worker. Reading it here is sound only if the end of
    // the wait orders that write before this read.
    EXPECT_EQ(result, 42);
    EXPECT_EQ(wait.error(), nullptr);
}

TEST_F(SceneComponentsTest, ThreadTaskThatThrowsStillEndsTheWait) {
    WaitForThreadTask wait([] { throw std::runtime_error("unzip broke"); }, ThreadPriority::Normal);
    ASSERT_TRUE(WaitOver(eng(), wait));
    // An exception that escaped a thread's function would end the process, so the failure comes
    // back through error() and the log instead.
    EXPECT_NE(wait.error(), nullptr);
    EXPECT_TRUE(log_.Contains("[WaitForThreadTask]Task failed: unzip broke"));
}

TEST_F(SceneComponentsTest, DownloadHandlerStreamsIntoTheFileAndReportsProgress) {
    auto path = (dir_.path() / "download.bin").string();
    {
        std::ofstream old(path);
        old << "stale content";
    }
    FileDownloadHandler handler(1024, path);
    EXPECT_EQ(std::filesystem::file_size(path), 0u);  // emptied before any data
    const uint8_t block[] = {1, 2, 3, 4, 5};
    EXPECT_TRUE(handler.ReceiveData(block, 5));
    EXPECT_EQ(handler.GetProgress(), 0);  // length not announced yet
    handler.ReceiveContentLengthHeader(20);
    // Progress is received bytes over announced bytes: 5 of 20 is 0.25, and the next block makes
    // it 10 of 20.
    EXPECT_FLOAT_EQ(handler.GetProgress(), 0.25f);
    EXPECT_TRUE(handler.ReceiveData(block, 5));
    EXPECT_FLOAT_EQ(handler.GetProgress(), 0.5f);
    // Null data and a zero length are refused and write nothing, so the file ends with just the 10
    // bytes of the two good blocks.
    EXPECT_FALSE(handler.ReceiveData(nullptr, 5));
    EXPECT_FALSE(handler.ReceiveData(block, 0));
    handler.CompleteContent();
    EXPECT_EQ(handler.GetData(), nullptr);
    EXPECT_EQ(std::filesystem::file_size(path), 10u);
}

TEST_F(SceneComponentsTest, CancelledDownloadDeletesTheFileAndDropsTheRest) {
    auto path = (dir_.path() / "cancelled.bin").string();
    FileDownloadHandler handler(1024, path);
    handler.ReceiveContentLengthHeader(10);
    const uint8_t block[] = {1, 2, 3, 4, 5};
    handler.ReceiveData(block, 5);
    handler.Cancel();
    EXPECT_FALSE(std::filesystem::exists(path));
    // A block that arrives after Cancel is still accepted and counted, giving 10 in all, but must
    // not bring the file back.
    EXPECT_TRUE(handler.ReceiveData(block, 5));
    EXPECT_EQ(handler.receivedLength(), 10);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_THROW(FileDownloadHandler(1024, (dir_.path() / "no" / "such" / "dir.bin").string()),
                 std::runtime_error);
}

TEST_F(SceneComponentsTest, DownloadCountsPastTwoGibibytes) {
    FileDownloadHandler handler(1 << 20, (dir_.path() / "large.bin").string());
    // The shift is done in 64 bits because 4 << 30 doesn't fit in a 32-bit int.
    constexpr int64_t kAnnounced = int64_t{4} << 30;
    handler.ReceiveContentLengthHeader(static_cast<uint64_t>(kAnnounced));
    EXPECT_EQ(handler.expectedLength(), kAnnounced);
    handler.Cancel();  // counted and dropped from here on: nothing is written to the disk
    std::vector<uint8_t> block(1 << 20, 7);
    constexpr int kBlocks = 2100;  // a little over 2 GiB
    for (int i = 0; i < kBlocks; ++i)
        ASSERT_TRUE(handler.ReceiveData(block.data(), static_cast<int>(block.size())));
    // 2100 blocks of 1 MiB are 2,202,009,600 bytes, more than the 2,147,483,647 a signed 32-bit
    // counter holds. Progress is then 2100 of 4096 MiB, about 0.513.
    EXPECT_EQ(handler.receivedLength(), int64_t{kBlocks} << 20);
    EXPECT_FLOAT_EQ(handler.GetProgress(), kBlocks / 4096.0f);
}

}  // namespace
