#include "engine/web_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

#include "engine/png.h"

namespace engine {

namespace {

bool IsWebAddress(const std::string& url) {
    auto startsWith = [&url](const char* prefix) {
        const size_t n = std::strlen(prefix);
        if (url.size() <= n) return false;
        return std::equal(prefix, prefix + n, url.begin(), [](char a, char b) {
            return a == std::tolower(static_cast<unsigned char>(b));
        });
    };
    return startsWith("http://") || startsWith("https://");
}

}  // namespace

WebRequestTexture::WebRequestTexture(std::string url, Options options)
    : url_(std::move(url)), options_(options) {}

std::unique_ptr<WebRequestTexture> WebRequestTexture::Get(const std::string& url, Options options) {
    if (!IsWebAddress(url))
        throw std::invalid_argument("only http and https addresses are fetched: " + url);
    std::unique_ptr<WebRequestTexture> request(new WebRequestTexture(url, options));
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    request->easy_ = easy;
    request->multi_ = multi;
    if (!easy || !multi) throw std::runtime_error("web request: libcurl could not start");
    curl_easy_setopt(easy, CURLOPT_URL, request->url_.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->errorBuffer_);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequestTexture::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(std::max<int32_t>(options.timeoutMilliseconds, 1)));
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_multi_add_handle(multi, easy);
    return request;
}

WebRequestTexture::~WebRequestTexture() {
    if (multi_ && easy_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy_);
    if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

size_t WebRequestTexture::OnBody(char* data, size_t size, size_t count, void* self) {
    auto* request = static_cast<WebRequestTexture*>(self);
    const size_t bytes = size * count;
    if (request->body_.size() + bytes > request->options_.maxBytes) {
        request->overCap_ = true;
        return 0;  // ends the transfer with a write error
    }
    request->body_.insert(request->body_.end(), data, data + bytes);
    return bytes;
}

bool WebRequestTexture::Poll() {
    if (isDone()) return true;
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg == CURLMSG_DONE) Finish(static_cast<int>(msg->data.result));
    }
    return isDone();
}

void WebRequestTexture::Finish(int curlCode) {
    curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_RESPONSE_CODE, &responseCode_);
    const auto code = static_cast<CURLcode>(curlCode);
    if (overCap_ || code == CURLE_FILESIZE_EXCEEDED) {
        Fail(Result::ConnectionError,
             "answer larger than " + std::to_string(options_.maxBytes) + " bytes");
        return;
    }
    if (code != CURLE_OK) {
        Fail(Result::ConnectionError,
             errorBuffer_[0] ? std::string(errorBuffer_) : curl_easy_strerror(code));
        return;
    }
    if (responseCode_ < 200 || responseCode_ >= 300) {
        Fail(Result::ProtocolError, "HTTP/1.1 " + std::to_string(responseCode_));
        return;
    }
    std::string reason;
    auto picture = DecodePng(body_.data(), body_.size(), &reason);
    body_.clear();
    body_.shrink_to_fit();
    if (!picture) {
        Fail(Result::DataProcessingError, "not a picture: " + reason);
        return;
    }
    auto texture =
        std::make_shared<Texture2D>(picture->width, picture->height, TextureFormat::RGBA32, false);
    // The decoder gives the top row first; a texture keeps row 0 at the bottom.
    const size_t stride = static_cast<size_t>(picture->width) * 4;
    std::vector<uint8_t> flipped(picture->rgba.size());
    for (int y = 0; y < picture->height; ++y) {
        const size_t from = static_cast<size_t>(y) * stride;
        const size_t to = static_cast<size_t>(picture->height - 1 - y) * stride;
        std::copy_n(picture->rgba.begin() + static_cast<std::ptrdiff_t>(from), stride,
                    flipped.begin() + static_cast<std::ptrdiff_t>(to));
    }
    texture->LoadRawTextureData(flipped);
    texture->set_name(url_);
    texture_ = std::move(texture);
    result_ = Result::Success;
}

void WebRequestTexture::Fail(Result result, std::string error) {
    result_ = result;
    error_ = std::move(error);
    body_.clear();
}

const char* WebRequestTexture::ResultLabel(Result result) {
    switch (result) {
        case Result::InProgress:
            return "InProgress";
        case Result::Success:
            return "Success";
        case Result::ConnectionError:
            return "ConnectionError";
        case Result::ProtocolError:
            return "ProtocolError";
        case Result::DataProcessingError:
            return "DataProcessingError";
    }
    return "";
}

}  // namespace engine
