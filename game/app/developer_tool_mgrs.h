// The developer-tool managers of the manager list. Their tools (the on-device debug panel, the
// log capture console and the GM command panel) are not part of the desktop build, so the
// managers hold their places in the list and do only the base steps.
#pragma once

#include "framework/core/mgr.h"

namespace pelorim {

class AssistDebugMgr final : public BaseMonoMgr<AssistDebugMgr> {};

class ConsoleMgr final : public BaseMgr<ConsoleMgr> {};

class GMMgr final : public BaseMonoMgr<GMMgr> {};

}  // namespace pelorim
