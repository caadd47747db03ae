/*
 * Runs the HTTP manager against a loopback server and checks what its callbacks receive. A test
 * sets the server's handler, sends a request and then steps frames, because a download's answer is
 * delivered during frames and not inside the call. The handler's reply travels back through the
 * manager into an Outcome, which the test compares along with the log and the requests the server
 * recorded. The last tests cover texture downloads, where a cached texture is the exception that
 * arrives at once.
 */
#include "framework/net/http_mgr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/framework_fixture.h"
#include "tests/support/http_server.h"

namespace pelorim::test {
namespace {

struct Outcome {
    bool called = false;
    bool isError = false;
    long code = 0;
    std::string text;
};

class HttpMgrTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        http_ = HttpMgr::Instance();
    }

    // Steps frames, with short waits for the server's thread, until `done` or the bound.
    bool PumpUntil(const std::function<bool()>& done) {
        // At most 1000 rounds of 5 ms, so a request that never finishes fails the test after
        // roughly five seconds instead of hanging it.
        for (int i = 0; i < 1000 && !done(); ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    // The callback keeps a reference to the outcome, so the outcome must outlive the request. Code
    // and text are copied out of the handler during the call.
    HttpMgr::Callback Into(Outcome& out) {
        return [&out](bool isError, const DownloadHandler& h) {
            out = {true, isError, h.responseCode, h.text()};
        };
    }

    LoopbackHttpServer server_;
    HttpMgr* http_ = nullptr;
};

TEST_F(HttpMgrTest, GetDeliversBodyOnTheMainThreadAfterFrames) {
    server_.SetHandler([](const HttpRecord&) { return HttpReply{200, "{\"v\":1}"}; });
    Outcome out;
    http_->Send(server_.Url("/settings/1.json"), Into(out), 5);
    EXPECT_FALSE(out.called);  // never inside the call
    ASSERT_TRUE(PumpUntil([&] { return out.called; }));
    EXPECT_FALSE(out.isError);
    EXPECT_EQ(out.code, 200);
    EXPECT_EQ(out.text, "{\"v\":1}");
    ASSERT_EQ(server_.ReceivedCount(), 1u);
    EXPECT_EQ(server_.Received()[0].method, "GET");
    EXPECT_EQ(server_.Received()[0].target, "/settings/1.json");
    EXPECT_EQ(http_->PendingCount(), 0u);
}

// The frames give a wrongly queued request time to go out before the server's count is read.
TEST_F(HttpMgrTest, NullCallbackMakesNoRequest) {
    http_->Send(server_.Url("/x"), nullptr, 5);
    EXPECT_EQ(http_->PendingCount(), 0u);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(server_.ReceivedCount(), 0u);
}

TEST_F(HttpMgrTest, FailuresReachTheCallbackWithTheBodyAndAreLogged) {
    // A reply and a piece of the log line it must produce. The last case shows that a 200 whose
    // body is "error" counts as a failure too.
    struct Case {
        HttpReply reply;
        std::string logPart;
    };
    const Case cases[] = {
        {{404, "missing"}, " Error:  Code: 404 Text: missing"},
        {{500, ""}, " Code: 500"},
        {{200, "error"}, "[HttpMgr]请求失败"},
    };
    for (const Case& c : cases) {
        server_.SetHandler([&](const HttpRecord&) { return c.reply; });
        // Cleared for each case so that the count of exactly one error line below belongs to this
        // request alone.
        log_.Clear();
        Outcome out;
        http_->Send(server_.Url("/f"), Into(out), 5);
        ASSERT_TRUE(PumpUntil([&] { return out.called; }));
        EXPECT_TRUE(out.isError) << c.reply.status;
        EXPECT_EQ(out.text, c.reply.body);
        EXPECT_TRUE(log_.ContainsSubstring(c.logPart)) << c.logPart;
        EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 1u);
    }
}

TEST_F(HttpMgrTest, PostSendsOneEmptyNamedFieldWithTheFormAsJson) {
    Outcome a, b;
    http_->Send(server_.Url("/p"), Into(a), 5, true, HttpMgr::Form{{"uid", "u1"}, {"n", 2}});
    http_->Send(server_.Url("/p"), Into(b), 5, true, std::nullopt);
    ASSERT_TRUE(PumpUntil([&] { return a.called && b.called; }));
    auto got = server_.Received();
    ASSERT_EQ(got.size(), 2u);
    // The two posts may arrive in either order, so the longer body, the one with the form, is put
    // first.
    std::sort(got.begin(), got.end(), [](const HttpRecord& x, const HttpRecord& y) {
        return x.body.size() > y.body.size();
    });
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].contentType, "application/x-www-form-urlencoded");
    // The field name before "=" is empty and the value is the percent-encoded {"n":2,"uid":"u1"},
    // with n first although the form lists uid first. Without a form the value is empty as well.
    EXPECT_EQ(got[0].body, "=%7B%22n%22%3A2%2C%22uid%22%3A%22u1%22%7D");
    EXPECT_EQ(got[1].body, "=");
}

TEST_F(HttpMgrTest, TimeOutInWholeSecondsIsAnError) {
    server_.SetHandler([](const HttpRecord&) {
        // The reply is held for 2.5 s, well past the one-second limit given to Send.
        return HttpReply{200, "late", std::chrono::milliseconds(2500)};
    });
    Outcome out;
    http_->Send(server_.Url("/slow"), Into(out), 1);
    log_.Clear();
    ASSERT_TRUE(PumpUntil([&] { return out.called; }));
    EXPECT_TRUE(out.isError);
    EXPECT_TRUE(log_.ContainsSubstring("[HttpMgr]" + server_.Url("/slow") + " Error: "));
}

TEST_F(HttpMgrTest, ResponseOverTheSizeCapIsAnError) {
    server_.SetHandler([](const HttpRecord&) { return HttpReply{200, std::string(4096, 'x')}; });
    Outcome out;
    // The cap of 1024 bytes is a quarter of the 4096-byte body, so a 200 reply still ends as an
    // error.
    http_->Send(server_.Url("/big"), Into(out), 5, false, std::nullopt, 1024);
    ASSERT_TRUE(PumpUntil([&] { return out.called; }));
    EXPECT_TRUE(out.isError);
    EXPECT_TRUE(log_.ContainsSubstring("response larger than 1024 bytes"));
}

TEST_F(HttpMgrTest, UnreachablePeerIsAnError) {
    std::string url;
    {
        // The server lives only for this block, so its address is well formed but nobody answers
        // there afterwards.
        LoopbackHttpServer gone;
        url = gone.Url("/x");
    }
    Outcome out;
    http_->Send(url, Into(out), 2);
    ASSERT_TRUE(PumpUntil([&] { return out.called; }));
    EXPECT_TRUE(out.isError);
    // No response came, so there is no HTTP status to report.
    EXPECT_EQ(out.code, 0);
}

// Both requests start before any frame has run, so neither finds a cached texture and both reach
// the server. The numbered bodies make the two downloads differ.
TEST_F(HttpMgrTest, TextureDownloadsAreCachedByTheFirstToFinish) {
    int served = 0;
    server_.SetHandler([&](const HttpRecord&) {
        ++served;
        return HttpReply{200, "png" + std::to_string(served)};
    });
    std::shared_ptr<const WebTexture> first, second, third;
    int calls = 0;
    http_->DownTexture(
        server_.Url("/icon.png"), [&](auto t) { ++calls, first = t; }, true);
    http_->DownTexture(
        server_.Url("/icon.png"), [&](auto t) { ++calls, second = t; }, true);
    ASSERT_TRUE(PumpUntil([&] { return calls == 2; }));
    EXPECT_EQ(server_.ReceivedCount(), 2u);  // both downloaded
    ASSERT_TRUE(first && second);

    http_->DownTexture(
        server_.Url("/icon.png"), [&](auto t) { ++calls, third = t; }, true);
    EXPECT_EQ(calls, 3);  // at once, from the cache
    // Either download may finish first, so the cached texture can be the one from either call.
    EXPECT_TRUE(third == first || third == second);
    EXPECT_EQ(server_.ReceivedCount(), 2u);
}

TEST_F(HttpMgrTest, FailedTextureGivesNull) {
    server_.SetHandler([](const HttpRecord&) { return HttpReply{404, ""}; });
    bool called = false;
    // Starts as a real texture, so the null checked below must have come from the callback.
    std::shared_ptr<const WebTexture> got = std::make_shared<WebTexture>();
    http_->DownTexture(
        server_.Url("/none.png"), [&](auto t) { called = true, got = t; }, true);
    ASSERT_TRUE(PumpUntil([&] { return called; }));
    EXPECT_EQ(got, nullptr);
    EXPECT_TRUE(log_.Contains("[HttpMgr]HTTP 404"));
}

}  // namespace
}  // namespace pelorim::test
