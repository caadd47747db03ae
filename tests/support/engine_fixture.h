// A fresh engine per test, with its own persistent-data folder under the system's temp folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/engine.h"
#include "tests/support/log_capture.h"

namespace pelorim::test {

// A unique empty folder, removed with the object.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

engine::EngineConfig TestEngineConfig(const std::filesystem::path& dataDir);

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Destroys the engine (as at quit) and starts a new one on the same data folder.
    void RestartEngine();
    engine::Engine& eng() { return *engine_; }
    void Frame(float dt = 1.0f / 60.0f) { engine_->Step(dt); }

    TempDir dir_;
    engine::EngineConfig config_;
    std::unique_ptr<engine::Engine> engine_;
    LogCapture log_;
};

}  // namespace pelorim::test
