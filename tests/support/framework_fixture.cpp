/*
 * Clears state that is kept outside the engine around each test, and builds the two-object
 * singleton hierarchy on request.
 */
#include "tests/support/framework_fixture.h"

#include "framework/core/engine_state.h"
#include "framework/core/frame_objects.h"
#include "tests/support/test_application.h"

namespace pelorim::test {

void FrameworkTest::SetUp() {
    DetachedState::Clear();
    TestApplication::registerExtraManagers = nullptr;
    EngineTest::SetUp();
}

void FrameworkTest::TearDown() {
    EngineTest::TearDown();
    // Cleared again after the base tear-down, so that anything this step still leaves there does
    // not reach the next test.
    DetachedState::Clear();
    TestApplication::registerExtraManagers = nullptr;
}

void FrameworkTest::MakeSingletonRoot() {
    auto* root = engine::GameObject::Create(FrameObjectsTable::FrameRootName);
    auto* singletons = engine::GameObject::Create(FrameObjectsTable::EngineSingletonName);
    singletons->transform()->SetParent(root->transform(), false);
    FrameObjects().FrameRoot = root;
    FrameObjects().EngineSingleton = singletons;
}

}  // namespace pelorim::test
