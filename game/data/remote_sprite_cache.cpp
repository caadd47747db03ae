/*
 * Turns a web address into a sprite and hands it to the waiting callers, with one download per
 * address at a time. Control runs from DownloadSprite to the frame-driven DownloadRoutine, then
 * through MakeSprite to Deliver, or to DropWaiting on failure. The waiting_ map both queues
 * callbacks and marks an address as downloading, so a download that ends must remove its entry, or
 * later requests would join it and never be answered.
 */
#include "game/data/remote_sprite_cache.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/texture.h"
#include "engine/web_request.h"
#include "framework/core/coroutine_mgr.h"
#include "framework/core/log_util.h"

namespace pelorim {

void RemoteSpriteCache::DownloadSprite(const std::string& url, SpriteCallback callback, bool keep) {
    if (auto kept = sprites_.find(url); kept != sprites_.end()) {
        if (callback) callback(kept->second);
        return;
    }
    if (auto running = waiting_.find(url); running != waiting_.end()) {
        running->second.push_back(std::move(callback));
        return;
    }
    // Creating the entry is what makes later requests join this download. An empty callback still
    // takes a place in the queue and is skipped by Deliver.
    waiting_[url].push_back(std::move(callback));
    CoroutineMgr* runner = CoroutineMgr::Instance();
    if (!runner) {
        LogUtil::LogError("[HttpMgr] DownloadSprite() error : no routine runner");
        // Takes out the entry made above; otherwise the next request would wait for a download
        // that was never started.
        DropWaiting(url);
        return;
    }
    runner->StartRoutine(DownloadRoutine(url, keep, timeoutMilliseconds));
}

std::shared_ptr<engine::Sprite> RemoteSpriteCache::MakeSprite(
    std::shared_ptr<const engine::Texture2D> texture) {
    if (!texture) return nullptr;
    // The size is read first because the next statement moves the texture away.
    const engine::Rect whole{0, 0, static_cast<float>(texture->width()),
                             static_cast<float>(texture->height())};
    return engine::Sprite::Create(std::move(texture), whole, {0.5f, 0.5f}, 100);
}

// The routine outlives the call that starts it, so it takes its arguments by value and holds no
// pointer to the cache, which it looks up again through Existing() after waiting.
engine::Routine RemoteSpriteCache::DownloadRoutine(std::string url, bool keep,
                                                   int32_t timeoutMilliseconds) {
    std::unique_ptr<engine::WebRequestTexture> request;
    try {
        request = engine::WebRequestTexture::Get(
            url, {timeoutMilliseconds, RemoteSpriteCache::kMaxPictureBytes});
    } catch (const std::exception& e) {
        LogUtil::LogError(std::string("[HttpMgr] DownloadSprite() error : ") + e.what());
    }
    if (!request) {
        if (auto* cache = Existing()) cache->DropWaiting(url);
        co_return;
    }
    // The transfer first moves in the next frame, so no caller is ever answered from inside the
    // request that started the download.
    do {
        co_await engine::WaitForNextFrame();
    } while (!request->Poll());

    auto* cache = Existing();
    if (!cache) co_return;  // the cache went away with its callers meanwhile
    if (request->result() != engine::WebRequestTexture::Result::Success) {
        LogUtil::LogError(std::string("[HttpMgr] DownloadSprite() 下载图片失败，") +
                          engine::WebRequestTexture::ResultLabel(request->result()) + " " +
                          request->error());
        cache->DropWaiting(url);
        co_return;
    }
    cache->Deliver(url, MakeSprite(request->texture()), keep);
}

void RemoteSpriteCache::Deliver(const std::string& url,
                                std::shared_ptr<const engine::Sprite> sprite, bool keep) {
    // The entry goes (and the sprite is kept) before anyone is called, so that a caller asking
    // again from inside its callback starts afresh or is answered from the kept sprite.
    std::vector<SpriteCallback> callers;
    if (auto it = waiting_.find(url); it != waiting_.end()) {
        callers = std::move(it->second);
        waiting_.erase(it);
    }
    if (keep) sprites_.emplace(url, sprite);
    for (SpriteCallback& callback : callers) {
        if (!callback) continue;
        // Caught for each callback, so that one throwing a std::exception does not keep the
        // callers behind it from their sprite.
        try {
            callback(sprite);
        } catch (const std::exception& e) {
            LogUtil::LogError(std::string("[HttpMgr] DownloadSprite() callback failed: ") +
                              e.what());
        }
    }
}

}  // namespace pelorim
