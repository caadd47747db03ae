// An Android engine with the simulated native SDK plug-in installed, for the bridge's tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/native/java_runtime.h"
#include "engine/native/native_messenger.h"
#include "game/platform/plessor_platform.h"
#include "game/platform/plessor_simulated_plugin.h"
#include "tests/support/engine_fixture.h"

namespace pelorim::test {

class PlessorTest : public EngineTest {
  protected:
    void SetUp() override {
        config_ = TestEngineConfig(dir_.path());
        config_.platform = "Android";
        engine_ = std::make_unique<engine::Engine>(config_);
    }
    PlessorApi& api() { return PlessorApi::Instance(); }
    PlessorSimulatedPlugin& plugin() {
        if (!plugin_) plugin_ = &PlessorSimulatedPlugin::Install();
        return *plugin_;
    }
    engine::native::JavaRuntime& java() { return engine::native::JavaRuntime::Get(); }
    // The native side's message, as it arrives on a later frame.
    void Native(const std::string& method, const std::string& argument) {
        engine::native::NativeMessenger::Post(PlessorCallbackManager::kObjectName, method,
                                              argument);
    }
    // Whether any log line contains the text.
    bool Logged(const std::string& part) const { return log_.ContainsSubstring(part); }

    PlessorSimulatedPlugin* plugin_ = nullptr;
};

}  // namespace pelorim::test
