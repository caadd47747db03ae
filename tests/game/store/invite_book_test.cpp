// The local game server's invitations: the accounts' codes, who may be invited by which code,
// and the first-invitation reward paid once per invited account.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "server/invite_script.h"

namespace pelorim::server {
namespace {

// Works on a real accounts file, so that a restart can be played by opening the file again. The
// directory carries the process id, which keeps test processes running at the same time apart.
class InviteBookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_);
        Reopen();
    }
    // The book and the invitations anew on the same accounts file.
    void Reopen() {
        // The invitations were given the shared book, so they are released first. Otherwise the
        // old book could still be alive when the new one opens the same file.
        invites_.reset();
        book_.reset();
        book_ = std::make_shared<AccountBook>(file_);
        invites_ = std::make_shared<InviteBook>(book_);
        // The sources are registered on each new object. Whatever else a test finds again after
        // Reopen has come from the accounts file.
        invites_->SetFirstRewardSource("AppCommon_1_staticValue", 2);
        invites_->SetFirstRewardSource("SpecialInviteReward_0_reward", 5);
    }
    void TearDown() override {
        invites_.reset();
        book_.reset();
        std::filesystem::remove_all(dir_);
    }
    // Logs the device in on the session and gives its code.
    std::string Login(int session, const std::string& device) {
        // The device id under aid decides the account: the same device gets its old account back
        // after Reopen, whatever session it uses.
        const AccountBook::Login login = book_->LogIn({{"crypt_info", {{"aid", device}}}});
        // CodeOf finds the account through the session, so the binding has to come before it.
        book_->BindSession(session, login.uid);
        return invites_->CodeOf(session);
    }
    // The shape of a reward claim's data: the source it is drawn from and the amount asked for.
    static json::Json Reward(const std::string& from, double change) {
        return {{"from", from}, {"change", change}};
    }

    std::filesystem::path dir_ =
        std::filesystem::temp_directory_path() / ("invite-book-" + std::to_string(::getpid()));
    std::filesystem::path file_ = dir_ / "accounts.json";
    std::shared_ptr<AccountBook> book_;
    std::shared_ptr<InviteBook> invites_;
};

TEST_F(InviteBookTest, EveryAccountHasItsOwnCodeKeptAcrossRestarts) {
    std::set<std::string> codes;
    for (int i = 1; i <= 40; ++i) {
        const std::string code = Login(i, "device-" + std::to_string(i));
        ASSERT_EQ(code.size(), InviteBook::kCodeLength);
        // The 32 allowed characters leave out I, O, 0 and 1, which are easily mistaken for one
        // another when a code is typed by hand.
        EXPECT_EQ(code.find_first_not_of("ABCDEFGHJKLMNPQRSTUVWXYZ23456789"), std::string::npos);
        codes.insert(code);
    }
    EXPECT_EQ(codes.size(), 40u);
    const std::string first = invites_->CodeOf(1);
    EXPECT_EQ(invites_->CodeOf(999), "") << "no login, no code";
    Reopen();
    // The device logs in again to bind its session on the reopened book, and must get the old code
    // and not a fresh one.
    EXPECT_EQ(Login(1, "device-1"), first);
}

TEST_F(InviteBookTest, AnAccountIsInvitedOnceBySomeoneElsesCode) {
    const std::string friendCode = Login(1, "friend");
    const std::string ownCode = Login(2, "player");
    struct Case {
        int session;
        json::Json data;
        const char* err;
    };
    // Session 3 has not logged in, so even a good code is refused. Codes are compared whole: one
    // cut to six characters, one with a trailing blank and a number in place of a string all fail.
    // ZZZZZZZ uses allowed letters, but no account here has it. The player's own code gets an
    // error of its own.
    for (const Case& c : {Case{3, {{"code", friendCode}}, InviteBook::kNotLoggedIn},
                          Case{2, {{"code", friendCode.substr(0, 6)}}, InviteBook::kBadCode},
                          Case{2, {{"code", friendCode + " "}}, InviteBook::kBadCode},
                          Case{2, {{"code", 1234567}}, InviteBook::kBadCode},
                          Case{2, {{"code", "ZZZZZZZ"}}, InviteBook::kBadCode},
                          Case{2, {{"code", ownCode}}, InviteBook::kOwnCode}}) {
        SCOPED_TRACE(c.data.dump());
        EXPECT_EQ(invites_->Invite(c.session, c.data).err, c.err);
    }
    const std::string uid = book_->UidOf(2);
    // None of the refusals may have marked the account, or the good code that follows would be
    // answered as already invited.
    EXPECT_FALSE(invites_->IsInvited(uid));
    EXPECT_EQ(invites_->Invite(2, {{"code", friendCode}}).err, "");
    EXPECT_TRUE(invites_->IsInvited(uid));
    EXPECT_EQ(invites_->Invite(2, {{"code", friendCode}}).err, InviteBook::kAlreadyInvited);
    Reopen();
    Login(1, "friend");
    Login(2, "player");
    EXPECT_TRUE(invites_->IsInvited(uid)) << "kept with the account";
    EXPECT_EQ(invites_->Invite(2, {{"code", friendCode}}).err, InviteBook::kAlreadyInvited);
}

// The client replaces its whole personal record with the one a reply carries, so the invitation's
// info push and the login keep what other scripts hold of it (the verified mobile).
TEST_F(InviteBookTest, TheInvitationsRepliesCarryTheWholePersonalRecord) {
    const std::string friendCode = Login(1, "friend");
    Login(2, "player");
    // Plays the part of another script that holds some of the record. It ignores the account asked
    // for, so the friend gets the same mobile.
    invites_->SetPersonalSource([](const std::string&) {
        return json::Json{{"mobile", "+8613812345678"}};
    });
    const Handler invited = InviteScript::Invited(invites_);
    // The handler is called directly with a message from session 2, so its actions can be examined
    // without a running server.
    std::vector<ServerAction> actions = invited(ReceivedMessage{
        2, false, json::Json{{"type", "C2S_invited"}, {"data", {{"code", friendCode}}}}.dump(),
        "C2S_invited"});
    // The replies wait for the invitation's commit first.
    std::erase_if(actions,
                  [](const ServerAction& a) { return a.kind == ServerAction::Kind::Await; });
    ASSERT_EQ(actions.size(), 2u);
    const json::Json info = json::Json::parse(actions[1].json);
    EXPECT_EQ(info["type"], "S2C_info");
    // The invited flag is added to what the source gives and does not replace it.
    EXPECT_EQ(info["data"]["personal"], (json::Json{{"mobile", "+8613812345678"}, {"invited", 1}}));
    // Lending a code does not make the friend invited. The flag is then present as 0, not left
    // out.
    EXPECT_EQ(invites_->PersonalOf(book_->UidOf(1)),
              (json::Json{{"mobile", "+8613812345678"}, {"invited", 0}}));

    // The login reply has it beside "basic", where the login message keeps it.
    const Handler login = InviteScript::WithInvite(invites_, LoginScript::Accept(book_));
    // The same device id leads back to the account invited above, so this login must report the
    // invitation.
    std::vector<ServerAction> logged = login(ReceivedMessage{
        2, false,
        json::Json{{"type", "C2S_reg_login"}, {"data", {{"crypt_info", {{"aid", "player"}}}}}}
            .dump(),
        "C2S_reg_login"});
    std::erase_if(logged,
                  [](const ServerAction& a) { return a.kind == ServerAction::Kind::Await; });
    ASSERT_EQ(logged.size(), 1u);
    const json::Json data = json::Json::parse(logged[0].json).at("data");
    // The default turns a missing record into a failed comparison instead of an exception.
    EXPECT_EQ(data.value("personal", json::Json()),
              (json::Json{{"mobile", "+8613812345678"}, {"invited", 1}}));
    EXPECT_FALSE(data.value("extra_fields", json::Json::object()).contains("personal"));
}

TEST_F(InviteBookTest, TheFirstRewardIsPaidOnlyToAnInvitedAccountOnceAndForItsAmount) {
    const std::string friendCode = Login(1, "friend");
    Login(2, "player");
    // ClaimFirstReward has three kinds of answer. No value means that the source is not a
    // first-invitation one and the claim is not for this book to decide, an empty string means
    // that it is granted, and other text is the reason for refusal.
    EXPECT_EQ(invites_->ClaimFirstReward(2, Reward("Paid_1_cost", 2)), std::nullopt)
        << "not a first-invitation source";
    EXPECT_EQ(invites_->ClaimFirstReward(2, Reward("AppCommon_1_staticValue", 2)),
              InviteBook::kNotInvited);
    ASSERT_EQ(invites_->Invite(2, {{"code", friendCode}}).err, "");
    // 200 is asked for where the source pays 2. The refusal must not use up the reward, since the
    // next claim has to succeed.
    EXPECT_EQ(invites_->ClaimFirstReward(2, Reward("AppCommon_1_staticValue", 200)),
              InviteBook::kWrongAmount);
    EXPECT_EQ(invites_->ClaimFirstReward(2, Reward("SpecialInviteReward_0_reward", 5)), "");
    // One first reward per account, whichever source is asked for, also after a restart.
    EXPECT_EQ(invites_->ClaimFirstReward(2, Reward("AppCommon_1_staticValue", 2)),
              InviteBook::kAlreadyRewarded);
    Reopen();
    // The friend stays logged out this time, as a claim needs just the claimant's own session.
    Login(2, "player");
    EXPECT_EQ(invites_->ClaimFirstReward(2, Reward("SpecialInviteReward_0_reward", 5)),
              InviteBook::kAlreadyRewarded);
}

TEST_F(InviteBookTest, TheShippedTablesNameTheRewardSources) {
    const json::Json tables = ReadClientTables(std::string(PELORIM_SOURCE_DIR) + "/assets/Config");
    ASSERT_TRUE(tables.is_object());
    // A new object drops the sources Reopen registered by hand, so the answers below depend on the
    // shipped tables alone.
    invites_ = std::make_shared<InviteBook>(book_);
    invites_->SetFirstRewardSources(tables);
    // This account is never invited, so a known source answers kNotInvited and an unknown one
    // gives no value. That tells the two apart without paying out anything.
    Login(1, "player");
    // The shipped InviteRewardPPCash row is the second AppCommon row, of 2 dollars; the special
    // codes' rows pay 5 and 10.
    EXPECT_EQ(invites_->ClaimFirstReward(1, Reward("AppCommon_1_staticValue", 2)),
              InviteBook::kNotInvited);
    EXPECT_EQ(invites_->ClaimFirstReward(1, Reward("SpecialInviteReward_1_reward", 10)),
              InviteBook::kNotInvited);
    // Source names count rows from 0, so this is the first AppCommon row, which is not an
    // invitation reward.
    EXPECT_EQ(invites_->ClaimFirstReward(1, Reward("AppCommon_0_staticValue", 800)), std::nullopt);
    // A directory that does not exist gives a null value, which a caller can tell from tables that
    // were read.
    EXPECT_TRUE(ReadClientTables(dir_ / "none").is_null());
}

}  // namespace
}  // namespace pelorim::server
