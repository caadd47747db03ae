// The local game server's invitations, kept per account as the production server keeps them.
//
// Every account has its own invite code (7 capital letters other than I and O or digits 2 to 9,
// unique among the codes this book knows), handed out with its accepted logins as "invite_code" and
// kept in the account's "invite" record. C2S_invited with another account's code accepts the sender
// as invited by that account: the reply S2C_invited ({"invited": 1, "credit": 0}) is followed by
// S2C_info turning "basic" "gifts_switch" on and "personal" "invited" to 1; later logins of that
// account say so too. Refused with an "err" (and nothing changed): a connection that has not logged
// in, a code that is not 7 characters or is nobody's, the sender's own code, and an account invited
// before.
//
// The first-invitation reward: the PayPal changes named as its sources (the "from" of
// C2S_update_spec_coin and the amount each pays) are paid to an account only after its
// invitation was accepted, only for that amount, and once per account. The records are the
// account book's, so they are kept in the server's database; every code stored there is known
// from the start. An accepted invitation is answered once it is committed. Safe from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/json_record.h"
#include "server/game_server.h"
#include "server/login_script.h"
#include "server/paypal_balance_script.h"

namespace pelorim::server {

class InviteBook {
  public:
    static constexpr const char* kNotLoggedIn = "not logged in";
    static constexpr const char* kBadCode = "Invalid invitation code";
    static constexpr const char* kOwnCode = "You can not use your own invitation code";
    static constexpr const char* kAlreadyInvited = "You have already been invited";
    static constexpr const char* kNotInvited = "no accepted invitation";
    static constexpr const char* kAlreadyRewarded = "reward already received";
    static constexpr const char* kWrongAmount = "not the reward's amount";
    static constexpr size_t kCodeLength = 7;
    // The record of the account book that holds an account's code and invitation.
    static constexpr const char* kRecord = "invite";

    explicit InviteBook(std::shared_ptr<AccountBook> book);
    // Waits for the commit of every change queued, so that no undo outlives the book.
    ~InviteBook();
    InviteBook(const InviteBook&) = delete;
    InviteBook& operator=(const InviteBook&) = delete;

    // The code of the account a connection logged in as, made and stored on first ask; empty
    // before the login.
    std::string CodeOf(int session);
    bool IsInvited(const std::string& uid) const;

    struct Verdict {
        std::string err;  // empty: accepted
        // The change's ticket in the account book; 0 when nothing changed.
        LedgerStore::Ticket ticket = 0;
    };
    Verdict Invite(int session, const json::Json& data);

    // A PayPal change whose "from" is `from` is the first-invitation reward, of `amount` dollars.
    void SetFirstRewardSource(const std::string& from, float amount);
    // The sources as the client's configuration tables set them: the "AppCommon" row of
    // "InviteRewardPPCash" ("AppCommon_<index>_staticValue") and each "SpecialInviteReward" row
    // ("SpecialInviteReward_<index>_reward"). Tables without them add nothing.
    void SetFirstRewardSources(const json::Json& clientTables);
    // None: the change is not the first-invitation reward. Else the refusal, or empty when the
    // account may have it: then `pay` runs (in the same entry), and only when it says the reward
    // was paid does it count as paid (without `pay` it always does). One claim of an account at
    // a time, so that two connections cannot both be paid.
    std::optional<std::string> ClaimFirstReward(int session, const json::Json& data,
                                                const std::function<bool()>& pay = {});

    std::string UidOf(int session) const { return book_->UidOf(session); }
    const std::shared_ptr<LedgerStore>& Store() const { return book_->Store(); }
    std::vector<ServerAction> Acknowledge(LedgerStore::Ticket ticket,
                                          std::vector<ServerAction> then,
                                          std::vector<ServerAction> orElse) const {
        return book_->Acknowledge(ticket, std::move(then), std::move(orElse));
    }

    // The rest of an account's "personal" record that other scripts keep (e.g. the verified
    // mobile): the client replaces the whole record with the one a reply carries, so the
    // invitation's replies send it complete.
    void SetPersonalSource(std::function<json::Json(const std::string& uid)> source);
    // The account's "personal" record with its "invited" flag.
    json::Json PersonalOf(const std::string& uid) const;

  private:
    json::Json RecordOf(const std::string& uid) const;
    std::string MakeCode(const std::string& uid) const;  // mutex_ held
    // After a failed commit: the code index as the account's stored record has it again.
    void ResyncCode(const std::string& uid, const std::string& code);

    std::shared_ptr<AccountBook> book_;
    mutable std::mutex mutex_;
    std::mutex claimMutex_;                        // held over a first-reward claim and its payment
    std::map<std::string, std::string> codes_;     // code -> uid
    std::map<std::string, std::string> uidCodes_;  // uid -> code
    std::map<std::string, float> rewardSources_;   // from -> amount
    std::function<json::Json(const std::string& uid)> personalSource_;
};

// The client's configuration tables shipped in `folder` (the newest "Client_*.json" there);
// null when there is none or it does not read as JSON.
json::Json ReadClientTables(const std::filesystem::path& folder);
// The rows of `table` in what ReadClientTables read; none when it has no such table.
const json::Json& ClientTableRows(const json::Json& clientTables, const char* table);

namespace InviteScript {
Handler Invited(std::shared_ptr<InviteBook> invites);
// Wraps a login handler: its accepted reply carries the account's "invite_code", and its
// invitation ("personal" "invited"; the gifts switch on once invited).
Handler WithInvite(std::shared_ptr<InviteBook> invites, Handler login);
// Wraps the C2S_update_spec_coin handler of `ledger`: a first-invitation reward the account may
// not have is refused as that handler refuses (S2C_update_spec_coin with the change asked for,
// the unchanged balance and an "err").
Handler GuardFirstReward(std::shared_ptr<InviteBook> invites,
                         std::shared_ptr<SpecCoinLedger> ledger, Handler update);

template <class Server>
void Install(Server& server, std::shared_ptr<InviteBook> invites) {
    server.On("C2S_invited", Invited(std::move(invites)));
}
}  // namespace InviteScript

}  // namespace pelorim::server
