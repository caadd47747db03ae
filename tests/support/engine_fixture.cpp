/*
 * Gives each test a temp folder of its own and an engine configured on it with a fixed start time;
 * a restart reuses the stored configuration, so files persisted earlier are found again.
 */
#include "tests/support/engine_fixture.h"

#include <atomic>
#include <random>

namespace pelorim::test {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("pelorim-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // Passing an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

engine::EngineConfig TestEngineConfig(const std::filesystem::path& dataDir) {
    engine::EngineConfig c;
    c.persistentDataPath = dataDir / "persistent";
    c.streamingAssetsPath = dataDir / "streaming";
    c.dataPath = dataDir / "Project" / "Assets";
    c.resourcesPath = std::filesystem::path(PELORIM_SOURCE_DIR) / "assets" / "Resources";
    c.wallClockStartUnixMs = 1709622489000;  // 2024-03-05 07:08:09 UTC
    c.consoleEcho = false;
    return c;
}

void EngineTest::SetUp() {
    config_ = TestEngineConfig(dir_.path());
    engine_ = std::make_unique<engine::Engine>(config_);
}

void EngineTest::TearDown() {
    engine_.reset();
}

void EngineTest::RestartEngine() {
    // The old engine is destroyed before the new one is built, so two never share the folder.
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>(config_);
}

}  // namespace pelorim::test
