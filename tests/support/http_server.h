// A loopback HTTP server for download tests: listens on 127.0.0.1 on a free port, over plain HTTP
// or, given a certificate, HTTPS; answers every request with what its handler returns and records
// what it received. It runs on a thread of its own; scripting and reading the record are safe from
// any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pelorim::test {

struct HttpRecord {
    std::string method;
    std::string target;
    std::string contentType;
    std::string body;
};

struct HttpReply {
    int status = 200;
    std::string body;
    // Waits this long before answering (for time-out tests).
    std::chrono::milliseconds delay{0};
};

struct HttpTlsFiles {
    std::string certificateChainFile;
    std::string privateKeyFile;
};

class LoopbackHttpServer {
  public:
    using Handler = std::function<HttpReply(const HttpRecord&)>;

    // Starts at once; every request gets "200 ok" until a handler is set.
    explicit LoopbackHttpServer(std::optional<HttpTlsFiles> tls = std::nullopt);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void SetHandler(Handler handler);
    // The routes of the picture download tests, in place of the handler: "/head.png" answers
    // `SmallPng()`, "/slow.png" the same after `slowDelay`, "/broken.png" bytes that are no
    // picture, "/huge.png" a PNG header followed by more than 2 MiB; any other path is a 404.
    void ServePictures(std::chrono::milliseconds slowDelay = std::chrono::milliseconds(3000));
    // A 2 by 3 pixel RGBA PNG whose top left pixel is opaque red and all others opaque blue.
    static std::string SmallPng();
    // "http://127.0.0.1:<port>" + path, or "https://localhost:<port>" + path with TLS.
    std::string Url(const std::string& path) const;
    uint16_t Port() const { return port_; }
    std::vector<HttpRecord> Received() const;
    size_t ReceivedCount() const;

    struct Impl;

  private:
    HttpReply Answer(const HttpRecord& record);

    std::unique_ptr<Impl> impl_;
    uint16_t port_ = 0;
    bool tls_ = false;
    mutable std::mutex mutex_;
    Handler handler_;
    std::vector<HttpRecord> received_;
    std::thread thread_;
};

}  // namespace pelorim::test
