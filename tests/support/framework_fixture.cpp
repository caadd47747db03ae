#include "tests/support/framework_fixture.h"

#include "framework/kernel/frame_objects.h"
#include "framework/kernel/static_state.h"
#include "tests/support/test_application.h"

namespace pelorim::test {

void FrameworkTest::SetUp() {
    StaticState::ResetAll();
    TestApplication::registerExtraManagers = nullptr;
    EngineTest::SetUp();
}

void FrameworkTest::TearDown() {
    EngineTest::TearDown();
    StaticState::ResetAll();
    TestApplication::registerExtraManagers = nullptr;
}

void FrameworkTest::MakeSingletonRoot() {
    auto* root = engine::GameObject::Create(FrameObjectsTable::FrameRootName);
    auto* singletons = engine::GameObject::Create(FrameObjectsTable::EngineSingletonName);
    singletons->transform()->SetParent(root->transform(), false);
    FrameObjects.FrameRoot = root;
    FrameObjects.EngineSingleton = singletons;
}

}  // namespace pelorim::test
