// The account-info merge: replies as the connection hands them over, key presence from the raw
// text, and the order of what the merge announces.
#include "game/lobby/info_ctrl.h"

#include <gtest/gtest.h>

#include "framework/net/login_info_merge.h"
#include "framework/net/ws_net_dispatcher.h"
#include "tests/game/lobby/lobby_fixture.h"

namespace pelorim::test {
namespace {

using json::Json;

// Feeds hand-built replies to the info controller and checks what the account model holds
// afterwards and which messages went out, in order. SetUp starts the controller and writes each
// message it listens for into sent_, as "Ctrl" or "Model" plus a number. Deliver sends an info
// reply through the network dispatcher, while two tests call LoginInfoMerge::Run directly to
// compare the login's merge with the controller alive and after its disposal.
class InfoCtrlTest : public LobbyTest {
  protected:
    void SetUp() override {
        LobbyTest::SetUp();
        ctrl_ = Start<InfoCtrl>();
        // The lambda takes id and name through init-captures because names from a structured
        // binding cannot be captured plainly before C++20; the copies also outlive the loop.
        for (auto [id, name] :
             {std::pair{CtrlMsg::InfoMerged, "8"}, std::pair{CtrlMsg::InviteCountChanged, "25"},
              std::pair{CtrlMsg::GiftsSwitchChanged, "26"},
              std::pair{CtrlMsg::RankCommissionChanged, "27"}})
            subs_ += CtrlMsgDispatcher::Instance()->Subscribe(
                id, Listener<std::any>(
                        this, [this, id = id, name = std::string(name)](const std::any& arg) {
                            sent_.push_back("Ctrl" + name);
                            // Only this message's argument is read. The cast throws for any type
                            // but int32_t, so the payload type is checked along with the value.
                            if (id == CtrlMsg::InviteCountChanged)
                                inviteCount_ = std::any_cast<int32_t>(arg);
                        }));
        // Messages of this second dispatcher go into the same list, so the order across both
        // dispatchers can be compared.
        subs_ += ModelMsgDispatcher::Instance()->Subscribe(
            ModelMsg::SpecCoinChanged,
            Listener<std::any>(this, [this](const std::any&) { sent_.push_back("Model4"); }));
    }
    // Delivered by the connection's dispatcher, so the merge runs as a priority listener.
    void Deliver(const Json& envelope) {
        auto message = std::make_shared<proto::S2C_info>();
        message->ReadEnvelope(envelope);
        // The typed fields come from ReadEnvelope and the raw text from SetJson. The merge needs
        // both: a field missing from the raw text would otherwise look the same as one sent as
        // zero.
        message->SetJson(envelope.dump());
        WSNetDispatcher::Instance()->Dispatch(message);
        Frame();
    }
    static Json Info(Json data) { return Json{{"type", "S2C_info"}, {"data", std::move(data)}}; }
    // Valid because the lobby fixture creates the basic section during SetUp.
    proto::Basic& Basic() { return *info_->infoData.basic; }

    InfoCtrl* ctrl_ = nullptr;
    std::vector<std::string> sent_;
    // Starts at a value no test delivers, so a count that never arrived is not mistaken for a real
    // one.
    int32_t inviteCount_ = -1;
};

TEST_F(InfoCtrlTest, MergesBeforeTheAskingFeaturesListener) {
    bool seenMerged = false;
    subs_ += WSNetDispatcher::Instance()->Subscribe(
        "S2C_info", WSNetDispatcher::Handler(this, [&](const NetMessage&) {
            // Samples the model while the reply is still being handed round; it stays false if
            // this listener runs before the merge.
            seenMerged = info_->infoData.personal && info_->infoData.personal->nick == "Ann";
        }));
    Deliver(Info({{"personal", {{"nick", "Ann"}}}}));
    EXPECT_TRUE(seenMerged);
    EXPECT_EQ(sent_, (std::vector<std::string>{"Ctrl8"}));
}

TEST_F(InfoCtrlTest, BasicFieldsAreCopiedOnlyWhenTheRawReplyNamesThem) {
    // Values other than the defaults, so a field wrongly overwritten with zero would show.
    Basic().USD = 7.25;
    Basic().IDP = 3;
    Basic().gifts_switch = true;
    Basic().SPEC_COIN.emplace().PP = 1.5f;

    // Only the switch, unchanged: nothing moves and only the end of the merge is announced.
    Deliver(Info({{"basic", {{"gifts_switch", true}}}}));
    EXPECT_EQ(sent_, (std::vector<std::string>{"Ctrl8"}));
    EXPECT_DOUBLE_EQ(Basic().USD, 7.25);
    EXPECT_DOUBLE_EQ(Basic().IDP, 3);
    ASSERT_TRUE(Basic().SPEC_COIN);
    EXPECT_FLOAT_EQ(Basic().SPEC_COIN->PP, 1.5f);

    // USD absent, SPEC_COIN present: the balance is replaced, USD kept, ModelMsg 4 before 8.
    sent_.clear();
    Deliver(Info({{"basic", {{"SPEC_COIN", {{"PP", 4.75}}}}}}));
    EXPECT_EQ(sent_, (std::vector<std::string>{"Model4", "Ctrl8"}));
    EXPECT_DOUBLE_EQ(Basic().USD, 7.25);
    EXPECT_FLOAT_EQ(Basic().SPEC_COIN->PP, 4.75f);

    // A changed switch and present numbers.
    sent_.clear();
    Deliver(Info({{"basic", {{"gifts_switch", false}, {"USD", 0}, {"IDP", 9}}}}));
    EXPECT_EQ(sent_, (std::vector<std::string>{"Ctrl26", "Ctrl8"}));
    EXPECT_FALSE(Basic().gifts_switch);
    // A USD named as 0 replaces 7.25, unlike the absent USD above, which left it alone.
    EXPECT_DOUBLE_EQ(Basic().USD, 0);
    EXPECT_DOUBLE_EQ(Basic().IDP, 9);
}

TEST_F(InfoCtrlTest, InviteCountComesFirstAndSectionsAreReplacedWhole) {
    info_->infoData.gifts.emplace();
    // One entry is present beforehand, so the empty array in the reply has to replace the list and
    // not merely add nothing to it.
    info_->infoData.gifts->emplace_back();
    Deliver(Info({{"basic", {{"SPEC_COIN", {{"PP", 1}}}}},
                  {"invite", {{"count", 3}}},
                  {"rank_commision", Json::array()},
                  {"gifts", Json::array()}}));
    // The invite count is announced first although basic comes earlier in the reply. Ctrl26 is
    // missing because the reply does not name the switch.
    EXPECT_EQ(sent_, (std::vector<std::string>{"Ctrl25", "Model4", "Ctrl27", "Ctrl8"}));
    EXPECT_EQ(inviteCount_, 3);
    ASSERT_TRUE(info_->infoData.invite);
    EXPECT_EQ(info_->infoData.invite->count, 3);
    EXPECT_TRUE(info_->infoData.gifts->empty());
}

TEST_F(InfoCtrlTest, AReplyWithAnErrorChangesNothingAndSendsNothing) {
    Json envelope = Info({{"invite", {{"count", 3}}}, {"basic", {{"gifts_switch", true}}}});
    // The sections are ones that would otherwise be merged; the error alone stops them.
    envelope["err"] = "busy";
    Deliver(envelope);
    EXPECT_TRUE(sent_.empty());
    EXPECT_FALSE(info_->infoData.invite);
    EXPECT_FALSE(Basic().gifts_switch);
}

TEST_F(InfoCtrlTest, TheLoginMergeTestsKeysButAnnouncesNoBalanceOrInviteCount) {
    Basic().USD = 2;
    Json envelope = {
        {"type", "S2C_reg_login"},
        {"data",
         {{"basic", {{"SPEC_COIN", {{"PP", 6}}}, {"gifts_switch", true}}},
          {"extra_fields", {{"invite", {{"count", 5}}}, {"personal", {{"invited", 1}}}}}}}};
    proto::S2C_reg_login reply;
    reply.ReadEnvelope(envelope);
    reply.SetJson(envelope.dump());
    LoginInfoMerge::Run(*info_, reply);
    // The balance is merged, yet no Model4 appears, and the invite count from extra_fields arrives
    // without Ctrl25. The same data through Deliver would announce both.
    EXPECT_EQ(sent_, (std::vector<std::string>{"Ctrl26", "Ctrl8"}));
    EXPECT_DOUBLE_EQ(Basic().USD, 2) << "an absent USD is not read as 0";
    EXPECT_FLOAT_EQ(Basic().SPEC_COIN->PP, 6.f);
    EXPECT_EQ(info_->infoData.invite->count, 5);
    EXPECT_EQ(info_->infoData.personal->invited, 1);
}

TEST_F(InfoCtrlTest, InvitedReplySetsTheStateOnlyWithoutAnError) {
    auto invited = [&](Json envelope) {
        auto message = std::make_shared<proto::S2C_invited>();
        message->ReadEnvelope(envelope);
        message->SetJson(envelope.dump());
        WSNetDispatcher::Instance()->Dispatch(message);
        Frame();
    };
    invited({{"type", "S2C_invited"}, {"data", {{"invited", 1}}}});
    EXPECT_TRUE(sent_.empty()) << "no personal section yet: nothing to set";
    // A fresh personal section has invited at 0, so the reply with an error can be seen to leave
    // it there.
    info_->infoData.personal.emplace();
    invited({{"type", "S2C_invited"}, {"err", "no"}, {"data", {{"invited", 1}}}});
    EXPECT_EQ(info_->infoData.personal->invited, 0);
    invited({{"type", "S2C_invited"}, {"data", {{"invited", 1}}}});
    EXPECT_EQ(info_->infoData.personal->invited, 1);
    // One entry for three replies: the one without a personal section and the one with an error
    // sent nothing.
    EXPECT_EQ(sent_, (std::vector<std::string>{"Ctrl8"}));
}

TEST_F(InfoCtrlTest, DisposeGivesTheLoginItsPlainMergeBack) {
    ctrl_->Dispose();
    EXPECT_EQ(InfoCtrl::Instance(), nullptr);
    Json envelope = {{"type", "S2C_reg_login"}, {"data", {{"basic", {{"USD", 3}}}}}};
    proto::S2C_reg_login reply;
    reply.ReadEnvelope(envelope);
    // The reply has no raw text set this time. The plain merge copies USD all the same and
    // announces nothing, whereas the controller's merge ends with Ctrl8.
    LoginInfoMerge::Run(*info_, reply);
    EXPECT_TRUE(sent_.empty());
    EXPECT_DOUBLE_EQ(Basic().USD, 3);
}

}  // namespace
}  // namespace pelorim::test
