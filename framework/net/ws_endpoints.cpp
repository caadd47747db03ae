/*
 * Forms endpoint URLs by plain concatenation and derives the frame mode from the same addresses.
 */
#include "framework/net/ws_endpoints.h"

#include <algorithm>

namespace pelorim {

std::vector<std::string> WSEndpoints::Build(std::span<const std::string> baseAddresses,
                                            bool isDebugBuild) {
    std::vector<std::string> urls;
    urls.reserve(baseAddresses.size());
    for (const auto& base : baseAddresses)
        urls.push_back(base + std::string(isDebugBuild ? DebugPortPath : ReleasePortPath));
    return urls;
}

bool WSEndpoints::IsTextMode(std::span<const std::string> baseAddresses) {
    return std::all_of(baseAddresses.begin(), baseAddresses.end(), [](const std::string& base) {
        // Matches anywhere in the address, not just at its start; a single base without it makes
        // the whole list binary.
        return base.find("wss://") != std::string::npos;
    });
}

}  // namespace pelorim
