// A fresh engine per test with the framework's process-wide state (singletons, dispatchers,
// flags, tables) returned to its start before and after the test.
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
