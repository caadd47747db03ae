// Empty test managers of the game: they keep only their base flags and no list registers them.
// One that is touched gets an object named after its class under "[MonoManager]".
#pragma once

#include "framework/core/mgr.h"

namespace pelorim {

class TestMgr final : public BaseMonoMgr<TestMgr> {};

class TestMgr_Logic final : public BaseMonoMgr<TestMgr_Logic> {};

// The second and third empty test managers.
class TestMgr_Logic2 final : public BaseMonoMgr<TestMgr_Logic2> {};

class TestMgr_Last final : public BaseMonoMgr<TestMgr_Last> {};

// The framework's own empty test manager: no list registers it, so it gets no object.
namespace framework {
class TestMgr final : public BaseMonoMgr<TestMgr> {};
}  // namespace framework

}  // namespace pelorim
