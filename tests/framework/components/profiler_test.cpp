#include "engine/profiler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "engine/application.h"
#include "engine/gui.h"
#include "framework/components/profiler_log_recorder.h"
#include "framework/components/profiler_sampling.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
namespace fs = std::filesystem;

namespace {

class ProfilerTest : public test::FrameworkTest {
  protected:
    void Until(float scaledTime) {
        while (engine::Time::time() < scaledTime - 1e-4f) Frame(0.25f);
    }
    ProfilerLogRecorderView* View() {
        return ProfilerLogRecorder::Keeper()->GetComponent<ProfilerLogRecorderView>();
    }
};

TEST_F(ProfilerTest, RecordingCountsDownLogsFiveSecondsAndRemovesItself) {
    config_.wallClockStartUnixMs = 1709643895000;  // 2024-03-05 13:04:55 UTC
    config_.timeZoneOffsetMinutes = 0;
    RestartEngine();
    ProfilerLogRecorder::StartRecording();
    ProfilerLogRecorder::StartRecording();  // one recording at a time
    EXPECT_EQ(ProfilerLogRecorder::Keeper()->scene(), "DontDestroyOnLoad");
    ASSERT_EQ(ProfilerLogRecorder::Keeper()->GetComponents<ProfilerLogRecorderView>().size(), 1u);
    Frame(0.25f);  // the view starts at scaled time 0.25
    EXPECT_EQ(View()->statusText(), "<color=blue>5s后开始保存Profiler日志</color>");
    EXPECT_EQ(engine::GUI::drawnLabels().back(),
              "<size=50><color=blue>5s后开始保存Profiler日志</color></size>");
    Until(3.5f);
    EXPECT_EQ(View()->statusText(), "<color=blue>2s后开始保存Profiler日志</color>");
    EXPECT_FALSE(engine::Profiler::enableBinaryLog());

    Until(5.25f);
    // The recording begins at 13:05:00 and the hour keeps its 24-hour form.
    const std::string expected =
        engine::Application::persistentDataPath() + "/Profiler/ProfilerDostorer_20240305130500.log";
    EXPECT_EQ(View()->logPath(), expected);
    EXPECT_EQ(engine::Profiler::logFile(), expected);
    EXPECT_TRUE(engine::Profiler::enabled() && engine::Profiler::enableBinaryLog());
    EXPECT_EQ(View()->statusText(), "<color=red>5s后结束保存Profiler日志</color>");
    ProfilerLogRecorder::StartRecording();  // still ignored while recording

    Until(10.25f);
    EXPECT_FALSE(engine::Profiler::enableBinaryLog());
    EXPECT_TRUE(engine::Profiler::enabled());
    EXPECT_EQ(View()->statusText(), "保存完毕:" + expected);
    const int64_t logged = engine::Profiler::loggedFrames();
    EXPECT_EQ(logged, 20);  // five seconds at four frames a second
    Until(20.25f);
    EXPECT_EQ(View(), nullptr);
    EXPECT_EQ(engine::Profiler::loggedFrames(), logged);
    size_t files = 0;
    for (auto& e : fs::directory_iterator(fs::path(expected).parent_path()))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
    EXPECT_GT(fs::file_size(expected), 0u);

    // The next call starts a new recording.
    ProfilerLogRecorder::StartRecording();
    EXPECT_NE(View(), nullptr);
}

TEST_F(ProfilerTest, MarkersEndEvenWhenTheActionThrows) {
    int runs = 0;
    ProfilerSampling::RunMarked("Board.Clear", [&] { ++runs; });
    EXPECT_THROW(
        ProfilerSampling::RunMarked("Board.Clear", [] { throw std::runtime_error("boom"); }),
        std::runtime_error);
    EXPECT_EQ(runs, 1);
    auto stats = engine::ProfilerMarker::Stats("Board.Clear");
    EXPECT_EQ(stats.begins, 2);
    EXPECT_EQ(stats.ends, 2);
}

TEST_F(ProfilerTest, SamplersExistOnlyWhileSamplingIsEnabled) {
    auto sampler = ProfilerSampling::CreateSampler("Tick", nullptr);
    ASSERT_NE(sampler, nullptr);
    EXPECT_EQ(sampler->name(), "Tick");
    ProfilerSampling::SamplingEnabled() = false;
    EXPECT_EQ(ProfilerSampling::CreateSampler("Tick", nullptr), nullptr);
}

}  // namespace
