// Work the engine finishes on a later frame: an asynchronous resource load or the unload of
// unused assets. Operations are shared: the engine completes its copy and everybody who holds
// one sees it done. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/asset.h"

namespace engine {

class AsyncOperation {
  public:
    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;
    virtual ~AsyncOperation() = default;

    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.0f; }
    // Called once when the operation completes; at once when it already has.
    void OnCompleted(std::function<void()> callback);

    // The engine's side.
    void Complete();

  private:
    bool done_ = false;
    std::vector<std::function<void()>> completed_;
};

// An asynchronous load: its asset is set when it completes (null when nothing suitable was at
// the path).
class ResourceRequest : public AsyncOperation {
  public:
    const Asset& asset() const { return asset_; }
    void SetAsset(Asset asset) { asset_ = std::move(asset); }

  private:
    Asset asset_;
};

}  // namespace engine
