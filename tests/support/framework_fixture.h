// A fresh engine per test. The framework's state (singletons, dispatchers, flags, tables) belongs
// to the engine, so it starts empty; what engine-less code kept is cleared before and after.
#pragma once

#include "tests/support/engine_fixture.h"

namespace pelorim::test {

class FrameworkTest : public EngineTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Makes "[ZephrinFrame]" and "[EngineSingleton]" under it, as the boot does, and records both.
    void MakeSingletonRoot();
};

}  // namespace pelorim::test
