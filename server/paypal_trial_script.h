// The local game server's PayPal trial and invitation records, kept per account for the run.
//
// The book keeps the trial's terms (the login configuration's "paypal_trial") and, per account,
// the trial state (taken, last video, videos today, valid online seconds), the invite code, the
// invited friends and the profile (nick and picture address) that friends' details show.
//
// Messages:
// - C2S_info: the sections "paypal_trial" and "invite" of the asked `fields`. The handler may wrap
//   another C2S_info handler (the other sections' script): that one answers first, and these
//   sections are added to its S2C_info, so one request gets one reply.
// - C2S_friends_info (`uids`): S2C_friends_info with a "result" entry (uid, valid_online_time,
//   icon, nick) for each asked uid that is one of the sender's invited friends; other uids are
//   left out, so no player's profile is handed to a stranger.
// - C2S_paypaltrial_reduce_time: status 0 when a video may shorten the online goal (trial not
//   taken, daily limit not reached, cool-down over, more than the cut-off left); the valid online
//   time grows by the configured hours (at most to the goal), the video is counted, and an
//   S2C_info with the new "paypal_trial" follows. Any other case answers status 1 and changes
//   nothing.
// - C2S_heartbeat (optional wrapper): the seconds since the connection's previous heartbeat, at
//   most a minute, count as valid online time.
// Requests of a connection that has not logged in get an "err". Safe from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/core/json_record.h"
#include "server/game_server.h"
#include "server/keyed_table.h"
#include "server/login_script.h"

namespace pelorim::server {

class PayPalTrialBook {
  public:
    static constexpr const char* kNotLoggedIn = "not logged in";
    static constexpr int32_t kRefused = 1;
    // The most one heartbeat interval counts as online.
    static constexpr int64_t kMaxHeartbeatGap = 60;

    // `now` gives the server's Unix seconds (the system clock when empty).
    explicit PayPalTrialBook(std::shared_ptr<AccountBook> book, std::function<int64_t()> now = {});
    PayPalTrialBook(const PayPalTrialBook&) = delete;
    PayPalTrialBook& operator=(const PayPalTrialBook&) = delete;

    // The login configuration's "paypal_trial" object, as the client reads it.
    void SetTerms(json::Json terms);
    json::Json Terms() const;

    struct Trial {
        bool isGot = false;
        int64_t lastAdTime = 0;
        int32_t todayAdCount = 0;
        int64_t adDay = 0;  // the UTC day today's count belongs to
        int32_t validOnlineTime = 0;
        int64_t lastBeatTime = 0;
    };
    struct Profile {
        std::string nick;
        std::string icon;
    };

    void SetValidOnlineTime(const std::string& uid, int32_t seconds);
    void SetTaken(const std::string& uid, bool taken);
    void SetInviteCode(const std::string& uid, std::string code);
    void SetFriends(const std::string& uid, std::vector<std::string> friends);
    void SetProfile(const std::string& uid, Profile profile);
    Trial TrialOf(const std::string& uid) const;

    // The S2C_info sections; both are empty objects for an unknown account.
    json::Json TrialSection(const std::string& uid) const;
    json::Json InviteSection(const std::string& uid) const;
    // The friends' details of the asked uids that `uid` invited, in the asked order.
    json::Json FriendsDetails(const std::string& uid, const json::Json& uids) const;
    // 0 and the video counted, or kRefused.
    // 0 when accepted; `ticket` (when given) receives the change's ticket.
    int32_t ReduceTime(const std::string& uid, LedgerStore::Ticket* ticket = nullptr);
    std::vector<ServerAction> Acknowledge(LedgerStore::Ticket ticket,
                                          std::vector<ServerAction> then,
                                          std::vector<ServerAction> orElse) const {
        return table_.Acknowledge(ticket, std::move(then), std::move(orElse));
    }
    // A heartbeat of `session`: the time since its previous one counts as online.
    void Heartbeat(int session);

    std::string UidOfSession(int session) const { return book_->UidOf(session); }

  private:
    Trial& TrialRef(const std::string& uid);  // mutex_ held
    // Queues the account's row (mutex_ held).
    LedgerStore::Ticket Save(const std::string& uid);
    void Restore(const std::string& uid, const json::Json& stored);
    int64_t Today() const { return now_() / 86400; }
    static int32_t HoursToSeconds(double hours);

    std::shared_ptr<AccountBook> book_;
    std::function<int64_t()> now_;
    mutable std::mutex mutex_;
    json::Json terms_ = json::Json::object();
    std::map<std::string, Trial> trials_;
    std::map<std::string, std::string> codes_;
    std::map<std::string, std::vector<std::string>> friends_;
    std::map<std::string, Profile> profiles_;
    std::map<std::string, int64_t> lastBeats_;  // uid -> its last heartbeat
    // Last: it waits for its queued changes before the members above go.
    KeyedTable table_;
};

namespace PayPalTrialScript {
// `next` answers C2S_info first when given (see the file comment).
Handler Info(std::shared_ptr<PayPalTrialBook> trial, Handler next = {});
Handler FriendsInfo(std::shared_ptr<PayPalTrialBook> trial);
Handler ReduceTime(std::shared_ptr<PayPalTrialBook> trial);
// The login reply with the trial's terms in its "conf" and the account's invite code.
Handler WithTerms(std::shared_ptr<PayPalTrialBook> trial, Handler login);
// Counts online time, then answers as `heartbeat` does.
Handler CountOnline(std::shared_ptr<PayPalTrialBook> trial, Handler heartbeat);

template <class Server>
void Install(Server& server, std::shared_ptr<PayPalTrialBook> trial, Handler infoNext = {}) {
    server.On("C2S_info", Info(trial, std::move(infoNext)));
    server.On("C2S_friends_info", FriendsInfo(trial));
    server.On("C2S_paypaltrial_reduce_time", ReduceTime(trial));
}
}  // namespace PayPalTrialScript

}  // namespace pelorim::server
