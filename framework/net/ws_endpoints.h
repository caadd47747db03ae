// The game server's endpoint URLs, formed from the configured base addresses, and the frame mode
// they imply.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelorim {

class WSEndpoints {
  public:
    static constexpr std::string_view ReleasePortPath = "/8006/";
    static constexpr std::string_view DebugPortPath = "/8056/";

    // Every base address followed by the debug port path when the native side reports a debug
    // build, else by the release one; in the order given.
    static std::vector<std::string> Build(std::span<const std::string> baseAddresses,
                                          bool isDebugBuild);
    // Text frames exactly when every base address contains "wss://" (also for none); otherwise
    // every frame is binary.
    static bool IsTextMode(std::span<const std::string> baseAddresses);
};

}  // namespace pelorim
