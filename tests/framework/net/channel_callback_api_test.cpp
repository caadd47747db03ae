/*
 * Raises native callbacks on the receiver of the "[Channel]" object and checks what
 * ChannelDispatcher's listeners get and what lands in the log. A test binds the receiver with
 * Init, subscribes ids with Listen, and then calls a callback directly, by name through Receive,
 * or by a message to the object's name. Posts wait in a queue until Frame() drains it, so got_ is
 * read after a frame. The last two tests cover the polling of network reachability, which depends
 * on the name given to Init.
 */
#include "framework/net/channel_callback_api.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/application.h"
#include "engine/object.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace {

class ChannelCallBackApiTest : public test::FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        MakeSingletonRoot();
        api_ = engine::GameObject::Create("[Channel]")->AddComponent<ChannelCallBackApi>();
    }
    ChannelCallBackApi* Init(const std::string& define) {
        api_->InitCallBack(define);
        return api_;
    }
    // Records (id, payload as text) for each id.
    void Listen(std::initializer_list<uint32_t> ids) {
        for (uint32_t id : ids)
            subs_.push_back(ChannelDispatcher::Instance()->Subscribe(
                id, Listener<std::any>(this, [this, id](const std::any& a) {
                    std::string text;
                    // The pointer form of any_cast gives null on a type mismatch, so one listener
                    // serves string, bool and int32_t payloads. A payload of another type is
                    // recorded with empty text.
                    if (auto* s = std::any_cast<std::string>(&a)) text = *s;
                    if (auto* b = std::any_cast<bool>(&a)) text = *b ? "true" : "false";
                    if (auto* i = std::any_cast<int32_t>(&a)) text = std::to_string(*i);
                    got_.emplace_back(id, text);
                })));
    }
    ChannelCallBackApi* api_ = nullptr;
    std::vector<Subscription> subs_;
    std::vector<std::pair<uint32_t, std::string>> got_;
};

TEST_F(ChannelCallBackApiTest, CallbacksLogAndPostTheirIdsAndArriveOnTheNextDrain) {
    Init("Talvero");
    Listen({ChannelRawMsg::OnSdkChannel, ChannelRawMsg::ShareSuccess,
            ChannelRawMsg::OnBillingPurchasesResult, ChannelRawMsg::OnVideoAdRewarded,
            ChannelRawMsg::NetworkConnected, ChannelRawMsg::SendAdwords});
    // Arguments are normalised before posting: " True " arrives as true, trimmed and in lower
    // case, while its log line shows True. networkStatusChanged chooses the id by its argument, so
    // "TRUE" comes out as NetworkConnected.
    const std::pair<const char*, const char*> calls[] = {
        {"onSdkChannel", "organic"},       {"shareSuccess", " True "},
        {"onBillingPurchasesResult", "7"}, {"onVideoAdRewarded", "admob"},
        {"networkStatusChanged", "TRUE"},  {"sendAdwords", ""},
    };
    for (auto [method, arg] : calls) EXPECT_TRUE(api_->Receive(method, arg));
    EXPECT_TRUE(got_.empty());  // never inside the call
    Frame();
    const std::vector<std::pair<uint32_t, std::string>> expected = {
        {ChannelRawMsg::OnSdkChannel, "organic"},       {ChannelRawMsg::ShareSuccess, "true"},
        {ChannelRawMsg::OnBillingPurchasesResult, "7"}, {ChannelRawMsg::OnVideoAdRewarded, "admob"},
        {ChannelRawMsg::NetworkConnected, "true"},      {ChannelRawMsg::SendAdwords, ""},
    };
    EXPECT_EQ(got_, expected);
    EXPECT_TRUE(log_.Contains("[ChannelCB]响应SDK渠道回调 sdkChannel: organic"));
    EXPECT_TRUE(log_.Contains("[ChannelCB]响应是否分享成功 isSuccess:True"));
    EXPECT_TRUE(log_.Contains("[ChannelCB]响应网络连接状态变化:已连接"));
}

TEST_F(ChannelCallBackApiTest,
       PhoneNumbersTokensAndPurchasesReachListenersButOnlyTheirLengthIsLogged) {
    Init("Android");
    const std::pair<uint32_t, const char*> cases[] = {
        {ChannelRawMsg::OnAccountKitMobile, "onAccountKitMobile"},
        {ChannelRawMsg::OnLoginBindToken, "onLoginBindToken"},
        {ChannelRawMsg::OnHandlePurchase, "onHandlePurchase"},
        {ChannelRawMsg::OnBillingSubscribePurchased, "onBillingSubscribePurchased"},
        {ChannelRawMsg::OnBillingIapPurchased, "onBillingIapPurchased"},
    };
    for (auto [id, method] : cases) Listen({id});
    // 12 characters of number, 5 for "-tok-" and 6 letters add up to the 23 in the redacted log
    // line.
    const std::string secret = "+15551234567-tok-abcdef";
    for (auto [id, method] : cases) EXPECT_TRUE(api_->Receive(method, secret));
    Frame();
    ASSERT_EQ(got_.size(), std::size(cases));
    for (const auto& [id, text] : got_) EXPECT_EQ(text, secret);
    // Searched without the leading "+1", so a number logged without its country prefix is caught
    // too.
    EXPECT_FALSE(log_.ContainsSubstring("5551234567"));
    EXPECT_TRUE(log_.Contains("[ChannelCB]响应验证手机号 mobile: [redacted, 23 chars]"));
}

TEST_F(ChannelCallBackApiTest, TheNativeSidesMessagesToTheChannelObjectReachTheReceiver) {
    Init("Android");
    Listen({ChannelRawMsg::OnVideoAdClosed});
    engine::native::NativeMessenger::Post("[Channel]", "onVideoAdClosed", "admob");
    engine::native::NativeMessenger::Post("[Channel]", "noSuchCallback", "x");
    // A message passes the messenger's queue and then the dispatcher's; two frames let it through
    // both, whichever is served first in a frame.
    Frame();
    Frame();
    EXPECT_EQ(
        got_,
        (std::vector<std::pair<uint32_t, std::string>>{{ChannelRawMsg::OnVideoAdClosed, "admob"}}));
    const auto handled = engine::native::NativeMessenger::Get().handled();
    ASSERT_EQ(handled.size(), 2u);
    EXPECT_EQ(handled[1].outcome, engine::native::NativeMessage::Outcome::NoReceiver);
}

TEST_F(ChannelCallBackApiTest, AMalformedArgumentIsLoggedAndDroppedNeverThrown) {
    Init("Talvero");
    Listen({ChannelRawMsg::ShareSuccess, ChannelRawMsg::NetworkConnected,
            ChannelRawMsg::NetworkDisconnected, ChannelRawMsg::OnBillingPurchasesResult});
    // Each row fails in its own way: no boolean word, empty text, trailing characters after a
    // number, and a number above the int32_t limit of 2147483647. The return value is left open
    // here; only the unknown method name below is expected to return false.
    for (auto [method, arg] :
         {std::pair{"networkStatusChanged", "maybe"}, std::pair{"shareSuccess", ""},
          std::pair{"onBillingPurchasesResult", "7x"},
          std::pair{"onBillingPurchasesResult", "99999999999"}})
        EXPECT_NO_THROW(api_->Receive(method, arg));
    EXPECT_FALSE(api_->Receive("noSuchCallback", "x"));
    Frame();
    EXPECT_TRUE(got_.empty());
    EXPECT_TRUE(log_.ContainsSubstring("[ChannelCB]networkStatusChanged: malformed argument"));
    EXPECT_TRUE(log_.ContainsSubstring("[ChannelCB]onBillingPurchasesResult: malformed argument"));
    // The billing result logs its line before it parses.
    EXPECT_TRUE(log_.Contains("[ChannelCB]IAP结果回调 onBillingPurchasesResult:7x"));
}

TEST_F(ChannelCallBackApiTest, CallbacksFromAForeignThreadArriveInOrderAndUnheardOnesAreDropped) {
    Init("Talvero");
    Listen({ChannelRawMsg::OnAdEvent});
    std::thread native([this] {
        // Each turn raises two callbacks, 100 in all, yet 50 are queued: an id without a listener
        // is dropped when it is posted, not at the drain. Listen therefore has to run before the
        // thread starts.
        for (int i = 0; i < 50; ++i) {
            api_->onAdEvent(std::to_string(i));
            api_->onSdkChannel("nobody listens");
        }
    });
    native.join();
    EXPECT_EQ(ChannelDispatcher::Instance()->QueuedCount(), 50u);
    Frame();
    ASSERT_EQ(got_.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(got_[i].second, std::to_string(i));
}

TEST_F(ChannelCallBackApiTest, TheBaseChannelWatchesReachabilityEvery15Frames) {
    Init("Base");
    Listen({ChannelRawMsg::NetworkConnected, ChannelRawMsg::NetworkDisconnected});
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_TRUE(got_.empty());  // the state at start-up raises nothing
    engine::Application::set_internetReachability(engine::NetworkReachability::NotReachable);
    // Any 16 consecutive frames contain a multiple of 15, so a check is sure to fall in here.
    for (int i = 0; i < 16; ++i) Frame();
    ASSERT_EQ(got_.size(), 1u);
    EXPECT_EQ(got_[0].first, ChannelRawMsg::NetworkDisconnected);
    EXPECT_EQ(got_[0].second, "false");
    // A change and back between two checks raises nothing.
    while (engine::Time::frameCount() % 15 != 1) Frame();
    engine::Application::set_internetReachability(
        engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    Frame();
    engine::Application::set_internetReachability(engine::NetworkReachability::NotReachable);
    for (int i = 0; i < 16; ++i) Frame();
    EXPECT_EQ(got_.size(), 1u);
}

TEST_F(ChannelCallBackApiTest, OtherChannelsDoNotPoll) {
    Init("Android");
    Listen({ChannelRawMsg::NetworkConnected, ChannelRawMsg::NetworkDisconnected});
    engine::Application::set_internetReachability(engine::NetworkReachability::NotReachable);
    // 31 frames span two full 15-frame periods, so a poll would have seen the lost connection.
    for (int i = 0; i < 31; ++i) Frame();
    EXPECT_TRUE(got_.empty());
}

}  // namespace
}  // namespace pelorim
