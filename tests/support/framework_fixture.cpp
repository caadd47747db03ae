#include "tests/support/framework_fixture.h"

#include "framework/kernel/frame_objects.h"
#include "framework/kernel/static_state.h"

namespace pelorim::test {

void FrameworkTest::SetUp() {
    StaticState::ResetAll();
    EngineTest::SetUp();
}

void FrameworkTest::TearDown() {
    EngineTest::TearDown();
    StaticState::ResetAll();
}

void FrameworkTest::MakeSingletonRoot() {
    auto* root = engine::GameObject::Create(FrameObjectsTable::FrameRootName);
    auto* singletons = engine::GameObject::Create(FrameObjectsTable::EngineSingletonName);
    singletons->transform()->SetParent(root->transform(), false);
    FrameObjects.FrameRoot = root;
    FrameObjects.EngineSingleton = singletons;
}

}  // namespace pelorim::test
