// A recording channel whose build type a test can set; it starts as a debug build.
#pragma once

#include "framework/net/channel.h"
#include "tests/support/recording_channel.h"

namespace pelorim::test {

class BuildChannel : public RecordingChannel {
  public:
    BuildType type = BuildType::Debug;
    BuildType buildType() override { return type; }
};

}  // namespace pelorim::test
