// The local game server's gift-card and invitation-reward redeems: each gift id and each
// invitation step is paid once per account, bad requests and requests before a login are
// refused, and the two kinds are kept apart.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "server/payout_script.h"

namespace pelorim::server {
namespace {

// Calls the gift and invitation handlers directly, with no socket in between. SetUp logs two
// accounts into one AccountBook and binds them to sessions 1 and 2, and the PayoutBook is built on
// that same book, so a session number leads to the account being paid. Ask sends a payload as one
// session and hands back the parsed reply, and the tests then compare the reply with what the book
// recorded.
class PayoutBookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        book_ = std::make_shared<AccountBook>();
        for (int session : {1, 2}) {
            const std::string aid = "dev-" + std::to_string(session);
            const AccountBook::Login login =
                book_->LogIn(json::Json::parse(R"({"crypt_info":{"aid":")" + aid + R"("}})"));
            book_->BindSession(session, login.uid);
        }
        redeems_ = std::make_shared<PayoutBook>(book_);
    }
    static json::Json Ask(const Handler& handler, int session, const json::Json& data) {
        // The request type is the same for both handlers; the handler called decides the kind, as
        // the S2C_redeem_invite reply to this same request shows.
        const json::Json request = {{"type", "C2S_redeem"}, {"data", data}};
        const std::vector<ServerAction> actions = handler({session, false, request.dump(), ""});
        // A handler that returns no action gives a null value here, so a check on its err fails
        // instead of reading an empty list.
        return actions.empty() ? json::Json() : json::Json::parse(actions.front().json);
    }
    static json::Json Data(json::Json id, json::Json email = "payee@example.com") {
        return {{"id", std::move(id)}, {"redeem_email", std::move(email)}};
    }

    std::shared_ptr<AccountBook> book_;
    std::shared_ptr<PayoutBook> redeems_;
};

TEST_F(PayoutBookTest, PaysEachGiftAndInvitationStepOncePerAccount) {
    const Handler gift = PayoutScript::Gift(redeems_);
    const Handler invite = PayoutScript::Invite(redeems_);
    EXPECT_EQ(Ask(gift, 1, Data(77)),
              json::Json({{"type", "S2C_redeem"}, {"err", ""}, {"data", json::Json::object()}}));
    EXPECT_EQ(Ask(gift, 1, Data(77))["err"], PayoutBook::kAlreadyPaid);
    EXPECT_EQ(Ask(gift, 2, Data(77))["err"], "") << "another account";
    EXPECT_EQ(Ask(invite, 1, Data(77))["type"], "S2C_redeem_invite");
    EXPECT_EQ(Ask(invite, 1, Data(77))["err"], PayoutBook::kAlreadyPaid)
        << "the kinds are kept apart, each paid once";
    const std::string uid = book_->UidOf(1);
    EXPECT_TRUE(redeems_->IsPaid(uid, PayoutBook::Kind::Gift, 77));
    EXPECT_FALSE(redeems_->IsPaid(uid, PayoutBook::Kind::Gift, 78));
    EXPECT_EQ(redeems_->PayoutEmail(uid, PayoutBook::Kind::Invite, 77), "payee@example.com");
}

TEST_F(PayoutBookTest, RefusesBadRequestsAndConnectionsWithoutALogin) {
    const Handler gift = PayoutScript::Gift(redeems_);
    // Session 9 was never bound in SetUp, so it has no account although the payload itself is
    // valid.
    EXPECT_EQ(Ask(gift, 9, Data(1))["err"], PayoutBook::kNotLoggedIn);
    // 4294967296 is 2^32, one more than 32 unsigned bits can hold.
    for (const json::Json& data : {Data(0), Data(-3), Data("1"), Data(4294967296LL), Data(1, ""),
                                   Data(1, 5), json::Json{{"id", 1}}, json::Json::object()})
        EXPECT_EQ(Ask(gift, 1, data)["err"], PayoutBook::kBadRequest) << data.dump();
    // Several refused payloads carried the valid id 1 with a bad or missing e-mail, so id 1 is the
    // one a partly handled request would have marked.
    EXPECT_FALSE(redeems_->IsPaid(book_->UidOf(1), PayoutBook::Kind::Gift, 1));
}

}  // namespace
}  // namespace pelorim::server
