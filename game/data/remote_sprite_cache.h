// Pictures by web address, made into sprites for the UI. Callers that ask for an address while its
// download runs are answered together by that one download, in the order in which they asked; a
// download asked for with `keep` stays for the rest of the run and later requests are answered at
// once, inside the call. Nothing kept is ever dropped.
//
// A download that fails (an address that is not http or https, no answer within the time-out, an
// HTTP error, more than `kMaxPictureBytes`, bytes that are no picture) is logged, answers nobody
// and forgets its waiting callers, so that the next request downloads the address again.
//
// The download advances once a frame on `CoroutineMgr`'s routines. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/renderer.h"
#include "engine/routine.h"
#include "framework/core/singleton.h"

namespace pelorim {

class RemoteSpriteCache final : public Singleton<RemoteSpriteCache> {
  public:
    using SpriteCallback = std::function<void(std::shared_ptr<const engine::Sprite>)>;

    static constexpr size_t kMaxPictureBytes = 2u << 20;
    static constexpr int32_t kDefaultTimeoutMilliseconds = 10000;

    RemoteSpriteCache() = default;

    // Answers the callback with the sprite of the address, now (kept) or when the download ends.
    // A request that joins a running download does not change whether that download is kept.
    void DownloadSprite(const std::string& url, SpriteCallback callback, bool keep);

    bool IsKept(const std::string& url) const { return sprites_.count(url) != 0; }
    bool IsDownloading(const std::string& url) const { return waiting_.count(url) != 0; }

    // How long one download may take; read when a download starts.
    int32_t timeoutMilliseconds = kDefaultTimeoutMilliseconds;

    // A sprite covering the whole texture, pivot at the centre, 100 pixels per unit.
    static std::shared_ptr<engine::Sprite> MakeSprite(std::shared_ptr<const engine::Texture2D> tex);

  private:
    static engine::Routine DownloadRoutine(std::string url, bool keep, int32_t timeoutMilliseconds);
    void Deliver(const std::string& url, std::shared_ptr<const engine::Sprite> sprite, bool keep);
    void DropWaiting(const std::string& url) { waiting_.erase(url); }

    std::map<std::string, std::shared_ptr<const engine::Sprite>> sprites_;
    std::map<std::string, std::vector<SpriteCallback>> waiting_;
};

}  // namespace pelorim
