// Web requests for pictures: an HTTP(S) GET over libcurl whose answer is decoded into a texture.
//
// A request never runs on its own: it advances only when `Poll` is called (once a frame by the
// routine that waits on it), without blocking, so that everything it reports happens inside a
// frame on the main thread. The transfer is bounded by a time-out and by a cap on the answer's
// size; only http and https addresses are fetched (redirects included), and TLS peers are
// verified against the system's trust store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/texture.h"

namespace engine {

class WebRequestTexture {
  public:
    // How a finished request ended; the labels are those of `ResultLabel`.
    enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

    struct Options {
        int32_t timeoutMilliseconds = 10000;
        size_t maxBytes = 2u << 20;
    };

    // A started request. Throws std::invalid_argument for an address that is not http or https
    // and std::runtime_error when the transfer cannot be set up.
    static std::unique_ptr<WebRequestTexture> Get(const std::string& url, Options options);
    ~WebRequestTexture();
    WebRequestTexture(const WebRequestTexture&) = delete;
    WebRequestTexture& operator=(const WebRequestTexture&) = delete;

    // Advances the transfer without waiting; true once the request has ended (also afterwards).
    bool Poll();
    bool isDone() const { return result_ != Result::InProgress; }
    Result result() const { return result_; }
    // Why a request failed; empty while running and on success.
    const std::string& error() const { return error_; }
    long responseCode() const { return responseCode_; }
    const std::string& url() const { return url_; }
    // The decoded picture (RGBA, row 0 at the bottom) after success, else null.
    std::shared_ptr<Texture2D> texture() const { return texture_; }

    static const char* ResultLabel(Result result);

  private:
    WebRequestTexture(std::string url, Options options);
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    void Finish(int curlCode);
    void Fail(Result result, std::string error);

    std::string url_;
    Options options_;
    void* multi_ = nullptr;
    void* easy_ = nullptr;
    std::vector<uint8_t> body_;
    bool overCap_ = false;
    char errorBuffer_[256] = {};
    Result result_ = Result::InProgress;
    std::string error_;
    long responseCode_ = 0;
    std::shared_ptr<Texture2D> texture_;
};

}  // namespace engine
