#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/texture.h"
#include "engine/ui/ui_widgets.h"
#include "framework/net/info_model.h"
#include "game/data/json_copy_util.h"
#include "game/data/player_facade.h"
#include "game/data/remote_sprite_cache.h"
#include "game/data/time_text_util.h"
#include "tests/support/framework_fixture.h"
#include "tests/support/http_server.h"

namespace pelorim::test {
namespace {

using SpritePtr = std::shared_ptr<const engine::Sprite>;

class RemotePicturesTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        server_.ServePictures();
        cache_ = RemoteSpriteCache::Instance();
    }

    // Steps frames, with short waits for the server's thread, until `done` or the bound.
    bool PumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 1000 && !done(); ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    bool PumpDownload(const std::string& url) {
        return PumpUntil([&] { return !cache_->IsDownloading(url); });
    }

    RemoteSpriteCache::SpriteCallback Into(std::vector<std::pair<std::string, SpritePtr>>& calls,
                                           std::string who) {
        return [&calls, who](SpritePtr sprite) { calls.emplace_back(who, std::move(sprite)); };
    }

    LoopbackHttpServer server_;
    RemoteSpriteCache* cache_ = nullptr;
};

TEST_F(RemotePicturesTest, CallersOfOneAddressShareOneDownloadInTheOrderTheyAsked) {
    const std::string url = server_.Url("/head.png");
    std::vector<std::pair<std::string, SpritePtr>> calls;
    cache_->DownloadSprite(url, Into(calls, "first"), false);
    cache_->DownloadSprite(url, Into(calls, "second"), true);  // joins: its keep is not used
    EXPECT_TRUE(calls.empty());
    ASSERT_TRUE(PumpDownload(url));

    EXPECT_EQ(server_.ReceivedCount(), 1u);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].first, "first");
    EXPECT_EQ(calls[1].first, "second");
    ASSERT_TRUE(calls[0].second);
    EXPECT_EQ(calls[0].second, calls[1].second);

    const engine::Sprite& sprite = *calls[0].second;
    EXPECT_EQ(sprite.rect, (engine::Rect{0, 0, 2, 3}));
    EXPECT_FLOAT_EQ(sprite.pivot.x, 0.5f);
    EXPECT_FLOAT_EQ(sprite.pivot.y, 0.5f);
    EXPECT_FLOAT_EQ(sprite.pixelsPerUnit, 100);
    ASSERT_TRUE(sprite.texture);
    // The picture's top left pixel is red; a texture keeps row 0 at the bottom.
    EXPECT_FLOAT_EQ(sprite.texture->GetPixel(0, 2).r, 1.0f);
    EXPECT_FLOAT_EQ(sprite.texture->GetPixel(0, 0).b, 1.0f);

    // The first caller did not keep it: the next request downloads again.
    EXPECT_FALSE(cache_->IsKept(url));
    cache_->DownloadSprite(url, Into(calls, "third"), false);
    ASSERT_TRUE(PumpDownload(url));
    EXPECT_EQ(server_.ReceivedCount(), 2u);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(RemotePicturesTest, AKeptAddressIsAnsweredInsideTheCallWithoutAnotherDownload) {
    const std::string url = server_.Url("/head.png");
    std::vector<std::pair<std::string, SpritePtr>> calls;
    cache_->DownloadSprite(url, Into(calls, "keeper"), true);
    ASSERT_TRUE(PumpDownload(url));
    ASSERT_TRUE(cache_->IsKept(url));

    cache_->DownloadSprite(url, Into(calls, "later"), false);
    ASSERT_EQ(calls.size(), 2u);  // answered inside the call
    EXPECT_EQ(calls[1].second, calls[0].second);
    cache_->DownloadSprite(url, nullptr, false);  // no callback: nothing to answer
    EXPECT_EQ(server_.ReceivedCount(), 1u);
}

TEST_F(RemotePicturesTest, AFailedDownloadAnswersNobodyAndTheNextRequestTriesAgain) {
    cache_->timeoutMilliseconds = 300;  // the slow answer comes after 3 s
    for (const char* path : {"/missing.png", "/slow.png", "/broken.png", "/huge.png"}) {
        SCOPED_TRACE(path);
        const std::string url = server_.Url(path);
        const size_t before = server_.ReceivedCount();
        log_.Clear();
        std::vector<std::pair<std::string, SpritePtr>> calls;
        cache_->DownloadSprite(url, Into(calls, "a"), true);
        cache_->DownloadSprite(url, Into(calls, "b"), true);
        ASSERT_TRUE(PumpDownload(url));
        EXPECT_TRUE(calls.empty());
        EXPECT_FALSE(cache_->IsKept(url));
        EXPECT_TRUE(log_.ContainsSubstring("[HttpMgr] DownloadSprite() 下载图片失败，"));
        EXPECT_EQ(server_.ReceivedCount(), before + 1);

        cache_->DownloadSprite(url, Into(calls, "again"), true);
        EXPECT_TRUE(cache_->IsDownloading(url));
        ASSERT_TRUE(PumpDownload(url));
        EXPECT_EQ(server_.ReceivedCount(), before + 2);
    }
}

TEST_F(RemotePicturesTest, OnlyHttpAndHttpsAddressesAreFetched) {
    const std::string port = std::to_string(server_.Port());
    for (const std::string& url :
         {std::string("file:///etc/hostname"), "ftp://127.0.0.1:" + port + "/head.png",
          "gopher://127.0.0.1:" + port + "/", std::string("127.0.0.1:") + port + "/head.png",
          std::string()}) {
        SCOPED_TRACE(url);
        log_.Clear();
        std::vector<std::pair<std::string, SpritePtr>> calls;
        cache_->DownloadSprite(url, Into(calls, "a"), true);
        EXPECT_FALSE(cache_->IsDownloading(url));
        for (int i = 0; i < 3; ++i) Frame();
        EXPECT_TRUE(calls.empty());
        EXPECT_TRUE(log_.ContainsSubstring("[HttpMgr] DownloadSprite() error : "));
    }
    EXPECT_EQ(server_.ReceivedCount(), 0u);
}

TEST_F(RemotePicturesTest, PlayerHeadsShowTheKeptPictureOrTheDefaultHead) {
    PlayerFacade& facade = *PlayerFacade::Instance();
    InfoModel info;
    facade.infoModel = &info;

    // No personal record, or no icon in it: the default head's URL.
    auto loader = std::make_shared<engine::ui::UiLoader>();
    facade.ShowOwnHead(loader.get());
    EXPECT_EQ(loader->url(), facade.GetDefaultHeadUrl());
    EXPECT_FALSE(loader->texture);

    const std::string url = server_.Url("/head.png");
    info.infoData.personal.emplace().icon = url;
    facade.ShowOwnHead(loader.get());
    ASSERT_TRUE(PumpDownload(url));
    ASSERT_TRUE(loader->texture);
    EXPECT_TRUE(RemoteSpriteCache::Instance()->IsKept(url));  // heads are kept

    // A loader disposed or destroyed before the picture came is left alone.
    const std::string other = server_.Url("/slow.png");
    server_.ServePictures(std::chrono::milliseconds(50));
    auto disposed = std::make_shared<engine::ui::UiLoader>();
    auto gone = std::make_shared<engine::ui::UiLoader>();
    facade.GetPlayerHead(disposed.get(), other);
    facade.GetPlayerHead(gone.get(), other);
    disposed->Dispose();
    gone.reset();
    ASSERT_TRUE(PumpDownload(other));
    EXPECT_FALSE(disposed->texture);
    EXPECT_EQ(server_.ReceivedCount(), 2u);
    facade.infoModel = nullptr;
}

class TimeTextUtilTest : public EngineTest {};

TEST_F(TimeTextUtilTest, MinutesSecondsOfTheHour) {
    const std::pair<int32_t, const char*> cases[] = {
        {3725, "02:05"}, {59, "00:59"},   {86400 + 61, "01:01"}, {0, "00:00"},
        {-1, "0"},       {3599, "59:59"}, {3600, "00:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(TimeTextUtil::FormatMinutesSeconds(seconds), text) << seconds;
    EXPECT_EQ(TimeTextUtil::PadTwoDigits(9), "09");
    EXPECT_EQ(TimeTextUtil::PadTwoDigits(10), "10");
    EXPECT_EQ(TimeTextUtil::PadTwoDigits(0), "00");
}

TEST_F(TimeTextUtilTest, LocalDateTimesRoundTripThroughUnixSeconds) {
    EXPECT_EQ(TimeTextUtil::FromUnixSeconds(0), TimeMgr::Epoch());
    EXPECT_EQ(TimeTextUtil::ToUnixSeconds(TimeTextUtil::FromUnixSeconds(1609459200)), 1609459200);
    // The fraction of a second is dropped.
    EXPECT_EQ(TimeTextUtil::ToUnixSeconds(TimeTextUtil::FromUnixSeconds(100) +
                                          std::chrono::milliseconds(999)),
              100);
}

struct CopySource {
    std::string nick;
    int32_t level = 0;
    std::string onlyHere;
    friend void to_json(json::Json& j, const CopySource& s) {
        j = {{"nick", s.nick}, {"level", s.level}, {"onlyHere", s.onlyHere}};
    }
};
struct CopyTarget {
    std::string nick;
    int32_t level = 0;
    std::string extra = "kept";
    friend void from_json(const json::Json& j, CopyTarget& t) {
        t.nick = j.value("nick", t.nick);
        t.level = j.value("level", t.level);
        t.extra = j.value("extra", t.extra);
    }
};

TEST(JsonCopyUtilTest, FieldsOfTheSameNameCarryOverAndTheRestKeepTheirDefaults) {
    const CopyTarget copy = JsonCopyUtil::Convert<CopyTarget>(CopySource{"Ann", 7, "x"});
    EXPECT_EQ(copy.nick, "Ann");
    EXPECT_EQ(copy.level, 7);
    EXPECT_EQ(copy.extra, "kept");
}

}  // namespace
}  // namespace pelorim::test
