/*
 * Gives every started request a curl easy handle owned by a Request record and drives them all
 * through one multi handle. Send and DownTexture wrap the caller's callback in a completion step
 * for StartRequest, which only registers the transfer; Update moves the data, matches finished
 * handles to their records and runs that step. A record stays in requests_ until Update or DropAll
 * takes it out, and its handle leaves the multi handle before it is freed.
 */
#include "framework/net/http_mgr.h"

#include <curl/curl.h>

#include <mutex>

#include "framework/core/json_util.h"
#include "framework/core/log_util.h"
#include "framework/core/settings.h"

namespace pelorim {

namespace {

void GlobalCurlInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CURLM* Multi(void* handle) {
    return static_cast<CURLM*>(handle);
}

// The transport's error, or the HTTP status line's gist for an error status.
std::string ErrorText(const DownloadHandler& h) {
    // With no transport error and status 404 this gives "HTTP 404".
    return h.error.empty() ? "HTTP " + std::to_string(h.responseCode) : h.error;
}

}  // namespace

// Must stay at one address while its transfer runs, since curl holds raw pointers to the record,
// its error buffer and its post body; hence the unique_ptr in requests_ and the deleted copying.
struct HttpMgr::Request {
    std::string url;
    CURL* easy = nullptr;
    std::string postBody;
    std::string trustStore;
    size_t maxBytes = 0;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    DownloadHandler handler;
    Done done;

    Request() = default;
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;
    ~Request() {
        if (easy) curl_easy_cleanup(easy);
    }

    // Returning fewer than n bytes makes curl abort the transfer. With a limit of 100 and 90 bytes
    // held, a piece of 10 is kept and one of 11 sets tooLarge and ends it.
    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        auto* req = static_cast<Request*>(self);
        const size_t n = size * count;
        if (req->handler.data.size() + n > req->maxBytes) {
            req->tooLarge = true;
            return 0;  // cuts the transfer off
        }
        req->handler.data.insert(req->handler.data.end(), data, data + n);
        return n;
    }
};

HttpMgr::HttpMgr() {
    GlobalCurlInit();
    multi_ = curl_multi_init();
}

HttpMgr::~HttpMgr() {
    DropAll();
    if (multi_) curl_multi_cleanup(Multi(multi_));
}

void HttpMgr::Send(const std::string& url, Callback callback, int32_t timeoutSeconds, bool isPost,
                   const std::optional<Form>& form, size_t maxResponseBytes) {
    if (!callback) return;
    std::optional<std::string> body;
    if (isPost) {
        // One form field with an empty name: "=" followed by the URL-encoded JSON text.
        std::string json = form ? JsonUtil::ToJson(*form) : std::string();
        // A form of {"a":1} becomes the body =%7B%22a%22%3A1%7D. The escaped text is curl's
        // allocation, so curl_free has to release it.
        char* escaped = curl_easy_escape(nullptr, json.c_str(), static_cast<int>(json.size()));
        body = std::string("=") + (escaped ? escaped : "");
        curl_free(escaped);
    }
    StartRequest(url, timeoutSeconds, std::move(body), maxResponseBytes,
                 [callback = std::move(callback)](Request& req) {
                     const DownloadHandler& h = req.handler;
                     // Only status 200 is a success: a 204 is reported as an error, and so is a
                     // 301, since redirects are not followed.
                     bool isError = !h.error.empty() || h.responseCode != 200;
                     if (isError) {
                         LogUtil::LogError("[HttpMgr]" + req.url + " Error: " + h.error +
                                           " Code: " + std::to_string(h.responseCode) +
                                           " Text: " + h.text());
                     } else if (h.text() == "error") {
                         // A 200 whose whole body is "error" also fails. h.error stays empty in
                         // this case, so only the flag tells the callback.
                         isError = true;
                         LogUtil::LogError("[HttpMgr]请求失败");
                     }
                     callback(isError, h);
                 });
}

void HttpMgr::DownTexture(const std::string& url, TextureCallback callback, bool isCache) {
    if (auto it = textureCache_.find(url); it != textureCache_.end()) {
        if (callback) callback(it->second);
        return;
    }
    StartRequest(url, kTextureTimeoutSeconds, std::nullopt, kDefaultMaxResponseBytes,
                 [this, isCache, callback = std::move(callback)](Request& req) {
                     const DownloadHandler& h = req.handler;
                     if (!h.error.empty() || h.responseCode != 200) {
                         LogUtil::LogError("[HttpMgr]" + ErrorText(h));
                         // A failure hands over a null texture and caches nothing, so the next
                         // call downloads again.
                         if (callback) callback(nullptr);
                         return;
                     }
                     auto texture = std::make_shared<const WebTexture>(WebTexture{req.url, h.data});
                     if (callback) callback(texture);
                     // Runs after the callback: one that asks for the same URL starts a second
                     // download, and one that throws leaves the picture uncached.
                     if (isCache) textureCache_.emplace(req.url, texture);
                 });
}

void HttpMgr::StartRequest(const std::string& url, int32_t timeoutSeconds,
                           std::optional<std::string> postBody, size_t maxBytes, Done done) {
    auto req = std::make_unique<Request>();
    req->url = url;
    req->maxBytes = maxBytes;
    req->done = std::move(done);
    req->trustStore = Settings::Current().trustStore;
    req->easy = curl_easy_init();
    CURL* e = req->easy;
    curl_easy_setopt(e, CURLOPT_URL, req->url.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, req->errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Request::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, req.get());
    // Covers the whole transfer, connecting included; a negative value becomes 0, which curl takes
    // as no limit.
    curl_easy_setopt(e, CURLOPT_TIMEOUT,
                     static_cast<long>(timeoutSeconds < 0 ? 0 : timeoutSeconds));
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!req->trustStore.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, req->trustStore.c_str());
    if (postBody) {
        req->postBody = std::move(*postBody);
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // curl keeps this pointer without copying the text, so the body is moved into the record
        // first and must not change until the transfer ends.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, req->postBody.c_str());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(req->postBody.size()));
    }
    curl_easy_setopt(e, CURLOPT_PRIVATE, req.get());
    // Nothing is sent yet; the transfer starts moving in the next Update.
    curl_multi_add_handle(Multi(multi_), e);
    requests_.push_back(std::move(req));
}

void HttpMgr::Update() {
    if (requests_.empty()) return;
    int running = 0;
    curl_multi_perform(Multi(multi_), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        // Read before the handle is removed, because removal invalidates msg.
        const CURLcode result = msg->data.result;
        curl_multi_remove_handle(Multi(multi_), easy);
        std::unique_ptr<Request> req;
        for (auto it = requests_.begin(); it != requests_.end(); ++it) {
            if ((*it)->easy == easy) {
                // Taken out of requests_ before its completion step runs, so a callback can start
                // new requests or drop the rest without touching this record.
                req = std::move(*it);
                requests_.erase(it);
                break;
            }
        }
        if (!req) continue;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &req->handler.responseCode);
        // Tested first, because a transfer cut off by OnBody also ends with a curl error, whose
        // text would hide the reason.
        if (req->tooLarge) {
            req->handler.error = "response larger than " + std::to_string(req->maxBytes) + " bytes";
        } else if (result != CURLE_OK) {
            req->handler.error =
                req->errorBuffer[0] ? std::string(req->errorBuffer) : curl_easy_strerror(result);
        }
        // `req` is released when the callback returns or throws.
        req->done(*req);
    }
}

void HttpMgr::DropAll() {
    // Detaching comes first, as clearing the list destroys the records and with them their easy
    // handles.
    for (auto& req : requests_) curl_multi_remove_handle(Multi(multi_), req->easy);
    requests_.clear();
}

void HttpMgr::OnDestroy() {
    DropAll();
}

void HttpMgr::Dispose() {
    // Repeated calls do nothing once requests_ is empty. The multi handle lives on until the
    // destructor.
    DropAll();
    BaseMonoMgr<HttpMgr>::Dispose();
}

}  // namespace pelorim
