// The debug assistant's manager of the manager list. Its tool (the on-device debug panel) is not
// part of the desktop build yet, so the manager holds its place in the list and does only the
// base steps.
#pragma once

#include "framework/core/mgr.h"

namespace pelorim {

class AssistDebugMgr final : public BaseMonoMgr<AssistDebugMgr> {};

}  // namespace pelorim
