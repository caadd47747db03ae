// One-shot HTTP requests outside the WebSocket session: a GET or a form POST whose outcome reaches
// a callback as an error flag and the response, and a picture download with an optional cache
// keyed by URL.
//
// Requests run over libcurl's multi interface, driven from this manager's once-a-frame update on
// the main thread: a request never blocks a frame, and every callback runs on the main thread in
// the frame in which its transfer finished. TLS peers are verified against the trust store of the
// deployment settings (the system's store when none is set). Each request is its own transfer;
// there is no queue and no limit on parallel requests.
//
// A callback that throws ends that frame's pass (the engine logs the exception); its request is
// released first, and transfers that finished meanwhile are handed over in the next frame.
// Requests still running when the manager goes away are dropped without their callbacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/encoding_util.h"
#include "framework/core/json_record.h"
#include "framework/core/mgr.h"

namespace pelorim {

// What a finished request brought back.
class DownloadHandler {
  public:
    long responseCode = 0;
    // The transport's error text; empty when the transfer itself succeeded.
    std::string error;
    Bytes data;

    std::string text() const { return ByteUtil::ToText(data); }
};

// A downloaded picture. The headless engine does not decode images, so it keeps the bytes.
struct WebTexture {
    std::string url;
    Bytes data;
};

class HttpMgr final : public BaseMonoMgr<HttpMgr> {
  public:
    using Callback = std::function<void(bool isError, const DownloadHandler& handler)>;
    using TextureCallback = std::function<void(std::shared_ptr<const WebTexture>)>;
    using Form = std::map<std::string, json::Json>;

    static constexpr int kTextureTimeoutSeconds = 5;
    // A response larger than this fails (the transfer is cut off).
    static constexpr size_t kDefaultMaxResponseBytes = 32u << 20;

    HttpMgr();
    ~HttpMgr() override;

    // GET, or (isPost) a form POST with one empty-named field holding the compact JSON text of
    // `form` (the empty text for no form). A null callback makes no request. A time-out of 0
    // seconds waits without limit. A response of more than `maxResponseBytes` is an error.
    void Send(const std::string& url, Callback callback, int32_t timeoutSeconds,
              bool isPost = false, const std::optional<Form>& form = std::nullopt,
              size_t maxResponseBytes = kDefaultMaxResponseBytes);
    // A cached picture reaches the callback at once; otherwise it is downloaded (5 s time-out)
    // and, with isCache, kept for the run when no other download of that URL was kept first.
    void DownTexture(const std::string& url, TextureCallback callback, bool isCache);

    // Requests whose transfer has not finished.
    size_t PendingCount() const { return requests_.size(); }

    void Update() override;
    void OnDestroy() override;
    void Dispose() override;

  private:
    struct Request;
    using Done = std::function<void(Request&)>;

    void StartRequest(const std::string& url, int32_t timeoutSeconds,
                      std::optional<std::string> postBody, size_t maxBytes, Done done);
    void DropAll();

    void* multi_ = nullptr;
    std::vector<std::unique_ptr<Request>> requests_;
    std::map<std::string, std::shared_ptr<const WebTexture>> textureCache_;
};

}  // namespace pelorim
