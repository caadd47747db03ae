/*
 * Tracks how much online time an account has gathered towards a trial, along with its invite code,
 * friends and profile, and serves them to clients. Heartbeat adds the time between beats and
 * ReduceTime adds a bonus for an ad, both to the same validOnlineTime. Changes are made under one
 * mutex and saved as one row per account; a failed commit brings the stored row back through
 * Restore. The handlers mostly wrap another handler, adding sections to its reply or counting time
 * before it runs.
 */
#include "server/paypal_trial_script.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "server/request_fields.h"

namespace pelorim::server {

namespace {

using Script::RequestData;

using Script::Number;

// Entries that are not strings are passed over, so ["invite", 3] asks for "invite" and nothing
// else.
bool Asked(const json::Json& data, const char* field) {
    const json::Json fields = Field::Array(data, "fields");
    return std::any_of(fields.begin(), fields.end(),
                       [field](const json::Json& f) { return f.is_string() && f == field; });
}

}  // namespace

// The clock has to count in seconds: Heartbeat adds differences of it to validOnlineTime, which
// ReduceTime compares with results of HoursToSeconds. An empty function selects the system clock.
PayPalTrialBook::PayPalTrialBook(std::shared_ptr<AccountBook> book, std::function<int64_t()> now)
    : book_(std::move(book)),
      now_(now ? std::move(now) : LoginScript::SystemNow),
      table_(book_ ? book_->Store() : nullptr, "paypal_trials") {
    table_.Load([this](const std::string& uid, const json::Json& value) { Restore(uid, value); });
}

// Call with mutex_ held and the maps already changed. Parts the account does not have are left out
// of the row, and Restore reads a missing part as absent. lastBeats_ is not part of the row.
LedgerStore::Ticket PayPalTrialBook::Save(const std::string& uid) {
    json::Json row = json::Json::object();
    if (auto it = trials_.find(uid); it != trials_.end()) {
        const Trial& t = it->second;
        // The day is stored beside the ad count so that a count loaded later can be recognised as
        // belonging to an earlier day.
        row["trial"] = {{"is_got", t.isGot},
                        {"last_ad_time", t.lastAdTime},
                        {"today_ad_count", t.todayAdCount},
                        {"ad_day", t.adDay},
                        {"valid_online_time", t.validOnlineTime},
                        {"last_beat_time", t.lastBeatTime}};
    }
    if (auto it = codes_.find(uid); it != codes_.end()) row["code"] = it->second;
    if (auto it = friends_.find(uid); it != friends_.end()) row["friends"] = it->second;
    if (auto it = profiles_.find(uid); it != profiles_.end())
        row["profile"] = {{"nick", it->second.nick}, {"icon", it->second.icon}};
    // If the change is lost, the callback takes the mutex itself, so it must not run while the
    // caller of Save still holds it.
    return table_.Put(uid, std::move(row),
                      [this](const std::string& key, const json::Json& stored) {
                          std::lock_guard lock(mutex_);
                          Restore(key, stored);
                      });
}

// Erases the four parts before reading, so a part that was set in memory but is not in the stored
// row goes away too. Takes no lock itself: the constructor has no rival threads, and the callback
// in Save locks first.
void PayPalTrialBook::Restore(const std::string& uid, const json::Json& stored) {
    trials_.erase(uid);
    codes_.erase(uid);
    friends_.erase(uid);
    profiles_.erase(uid);
    if (!stored.is_object()) return;
    if (auto it = stored.find("trial"); it != stored.end() && it->is_object()) {
        // The stored day is taken over unchanged; TrialRef resets the count on the next write
        // access if that day has passed.
        Trial& t = trials_[uid];
        t.isGot = it->value("is_got", false);
        // The type of the fallback decides the type value() returns. A plain 0 would read the time
        // as int and cut off large values.
        t.lastAdTime = it->value("last_ad_time", int64_t{0});
        t.todayAdCount = it->value("today_ad_count", 0);
        t.adDay = it->value("ad_day", int64_t{0});
        t.validOnlineTime = it->value("valid_online_time", 0);
        t.lastBeatTime = it->value("last_beat_time", int64_t{0});
    }
    if (auto it = stored.find("code"); it != stored.end() && it->is_string())
        codes_[uid] = it->get<std::string>();
    if (auto it = stored.find("friends"); it != stored.end() && it->is_array())
        for (const json::Json& f : *it)
            if (f.is_string()) friends_[uid].push_back(f.get<std::string>());
    if (auto it = stored.find("profile"); it != stored.end() && it->is_object())
        profiles_[uid] = Profile{it->value("nick", ""), it->value("icon", "")};
}

// Truncates to whole seconds and stays within 0 and the int32_t maximum: 1.5 hours give 5400, -1
// gives 0, and 600000 hours (2160000000 seconds) give 2147483647.
int32_t PayPalTrialBook::HoursToSeconds(double hours) {
    const double seconds = std::trunc(hours * 3600.0);
    // Written as a negated comparison so that NaN ends here too; converting it to an integer would
    // be undefined.
    if (!(seconds > 0)) return 0;
    return seconds >= std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                          : static_cast<int32_t>(seconds);
}

// Anything but an object becomes empty terms. ReduceTime then refuses, as the daily limit reads as
// 0, and WithTerms adds no conf entry.
void PayPalTrialBook::SetTerms(json::Json terms) {
    std::lock_guard lock(mutex_);
    terms_ = terms.is_object() ? std::move(terms) : json::Json::object();
}

json::Json PayPalTrialBook::Terms() const {
    std::lock_guard lock(mutex_);
    return terms_;
}

// Call with mutex_ held; creates the trial when there is none. When the day has changed the ad
// count starts again at 0, while the online time carries over. Writers go through here so that
// they do not build on yesterday's count.
PayPalTrialBook::Trial& PayPalTrialBook::TrialRef(const std::string& uid) {
    Trial& trial = trials_[uid];
    if (trial.adDay != Today()) {
        trial.adDay = Today();
        trial.todayAdCount = 0;
    }
    return trial;
}

// Negative values are stored as 0. The setters from here on ignore the ticket of Save, so their
// callers are not told of a failed commit.
void PayPalTrialBook::SetValidOnlineTime(const std::string& uid, int32_t seconds) {
    std::lock_guard lock(mutex_);
    TrialRef(uid).validOnlineTime = std::max(seconds, 0);
    Save(uid);
}

// A taken trial makes ReduceTime refuse; Heartbeat goes on counting its time.
void PayPalTrialBook::SetTaken(const std::string& uid, bool taken) {
    std::lock_guard lock(mutex_);
    TrialRef(uid).isGot = taken;
    Save(uid);
}

void PayPalTrialBook::SetInviteCode(const std::string& uid, std::string code) {
    std::lock_guard lock(mutex_);
    codes_[uid] = std::move(code);
    Save(uid);
}

// Replaces the whole list, which also decides whose details FriendsDetails gives to this account.
void PayPalTrialBook::SetFriends(const std::string& uid, std::vector<std::string> friends) {
    std::lock_guard lock(mutex_);
    friends_[uid] = std::move(friends);
    Save(uid);
}

// The profile is filed under the account's own uid and is read when another account has it as a
// friend.
void PayPalTrialBook::SetProfile(const std::string& uid, Profile profile) {
    std::lock_guard lock(mutex_);
    profiles_[uid] = std::move(profile);
    Save(uid);
}

// Returns a copy, so the caller can use it without the lock. An unknown account yields a default
// trial and no entry is created.
PayPalTrialBook::Trial PayPalTrialBook::TrialOf(const std::string& uid) const {
    std::lock_guard lock(mutex_);
    auto it = trials_.find(uid);
    if (it == trials_.end()) return {};
    Trial trial = it->second;
    // Adjusts the copy alone: a count from an earlier day shows as 0 while the stored one waits
    // for TrialRef.
    if (trial.adDay != Today()) trial.todayAdCount = 0;
    return trial;
}

// Must not lock here, since TrialOf does. The client's name for the ad count, today_watchad_cnt,
// differs from the key in the stored row.
json::Json PayPalTrialBook::TrialSection(const std::string& uid) const {
    const Trial trial = TrialOf(uid);
    return {{"is_got", trial.isGot},
            {"last_ad_time", trial.lastAdTime},
            {"today_watchad_cnt", trial.todayAdCount},
            {"valid_online_time", trial.validOnlineTime},
            {"last_beat_time", trial.lastBeatTime}};
}

json::Json PayPalTrialBook::InviteSection(const std::string& uid) const {
    std::lock_guard lock(mutex_);
    auto code = codes_.find(uid);
    auto friends = friends_.find(uid);
    const std::vector<std::string> list =
        friends == friends_.end() ? std::vector<std::string>{} : friends->second;
    // The count comes from the same list that is sent, so the two agree.
    return {{"code", code == codes_.end() ? std::string() : code->second},
            {"count", static_cast<int32_t>(list.size())},
            {"credit", 0},
            {"friends", list}};
}

// Answers in the order of the request. Uids that are not strings or not among the account's
// friends are left out silently, so the result can be shorter than the request; a uid asked for
// twice appears twice.
json::Json PayPalTrialBook::FriendsDetails(const std::string& uid, const json::Json& uids) const {
    std::lock_guard lock(mutex_);
    json::Json result = json::Json::array();
    auto invited = friends_.find(uid);
    if (invited == friends_.end() || !uids.is_array()) return result;
    for (const json::Json& asked : uids) {
        if (!asked.is_string()) continue;
        const std::string friendUid = asked.get<std::string>();
        const auto& mine = invited->second;
        if (std::find(mine.begin(), mine.end(), friendUid) == mine.end()) continue;
        auto profile = profiles_.find(friendUid);
        // Reads the map directly, because TrialOf would lock the mutex a second time.
        auto trial = trials_.find(friendUid);
        result.push_back(
            {{"uid", friendUid},
             {"valid_online_time", trial == trials_.end() ? 0 : trial->second.validOnlineTime},
             {"icon", profile == profiles_.end() ? std::string() : profile->second.icon},
             {"nick", profile == profiles_.end() ? std::string() : profile->second.nick}});
    }
    return result;
}

// Returns 0 when the bonus is granted and kRefused otherwise; the ticket is written only when it
// is granted, so callers should start it at 0. With 24 hours required, a bonus of 2 hours and a
// threshold of 1 hour, 80000 seconds leave 6400 to go, and the bonus raises them to the cap of
// 86400. At 83000 only 3400 are left, not above 3600, and the request is refused.
int32_t PayPalTrialBook::ReduceTime(const std::string& uid, LedgerStore::Ticket* ticket) {
    std::lock_guard lock(mutex_);
    const int64_t now = now_();
    // The cooldown is taken in the clock's own seconds, whereas the three times below are given in
    // hours.
    const int64_t cooldown = static_cast<int64_t>(Number(terms_, "ads_cooldown_time", 0.0));
    const double limit = Number(terms_, "ads_daily_limit", 0.0);
    const int64_t required = HoursToSeconds(Number(terms_, "require_online_time", 0.0));
    const int64_t cutoff = HoursToSeconds(Number(terms_, "ads_cooling_time_threshold", 0.0));
    const int64_t reduce = HoursToSeconds(Number(terms_, "ads_reduce_time", 0.0));
    Trial& trial = TrialRef(uid);
    // A lastAdTime of 0 means no ad yet, so nothing is cooling. With a last ad at 1000 and a
    // cooldown of 300, the next one counts from 1300 on.
    const bool cooling = trial.lastAdTime > 0 && now < trial.lastAdTime + cooldown;
    if (trial.isGot || trial.todayAdCount >= limit || cooling ||
        required - trial.validOnlineTime <= cutoff || reduce <= 0)
        return kRefused;
    // The checks have left the time below the requirement, so the minimum cannot lower it, and the
    // result fits int32_t because required does.
    trial.validOnlineTime =
        static_cast<int32_t>(std::min(required, trial.validOnlineTime + reduce));
    trial.lastAdTime = now;
    ++trial.todayAdCount;
    const LedgerStore::Ticket saved = Save(uid);
    if (ticket) *ticket = saved;
    return 0;
}

void PayPalTrialBook::Heartbeat(int session) {
    const std::string uid = book_->UidOf(session);
    if (uid.empty()) return;
    std::lock_guard lock(mutex_);
    const int64_t now = now_();
    // Per player: a player's connections at once count its time online once.
    auto [it, first] = lastBeats_.try_emplace(uid, now);
    // The first beat since the server started adds nothing, so downtime is not counted. A clock
    // that went back gives 0, and a long silence counts for kMaxHeartbeatGap at most. Beats of two
    // connections at 100, 105 and 110 add 5 and 5, which makes 10 in total.
    const int64_t gap = first ? 0 : std::clamp<int64_t>(now - it->second, 0, kMaxHeartbeatGap);
    it->second = now;
    Trial& trial = TrialRef(uid);
    // Added in 64 bits, as the sum could overflow int32_t before the limit is applied.
    const int64_t grown = static_cast<int64_t>(trial.validOnlineTime) + gap;
    trial.validOnlineTime =
        static_cast<int32_t>(std::min<int64_t>(grown, std::numeric_limits<int32_t>::max()));
    trial.lastBeatTime = now;
    // Online time is kept without holding the heartbeat's reply: at most a beat is lost.
    if (gap > 0) Save(uid);
}

namespace PayPalTrialScript {

// Lets the wrapped handler answer first and merges the sections into its first S2C_info reply; if
// it sent none, a reply of its own is appended. A request that names neither section gets the
// wrapped handler's actions unchanged.
Handler Info(std::shared_ptr<PayPalTrialBook> trial, Handler next) {
    return [trial = std::move(trial), next = std::move(next)](const ReceivedMessage& m) {
        std::vector<ServerAction> actions = next ? next(m) : std::vector<ServerAction>{};
        const json::Json data = RequestData(m);
        const bool trialAsked = Asked(data, "paypal_trial");
        const bool inviteAsked = Asked(data, "invite");
        if (!trialAsked && !inviteAsked) return actions;
        const std::string uid = trial->UidOfSession(m.session);
        json::Json sections = json::Json::object();
        if (!uid.empty() && trialAsked) sections["paypal_trial"] = trial->TrialSection(uid);
        if (!uid.empty() && inviteAsked) sections["invite"] = trial->InviteSection(uid);
        for (ServerAction& action : actions) {
            if (action.kind != ServerAction::Kind::Send) continue;
            // With exceptions switched off, text that does not parse gives a discarded value,
            // which is not an object and is skipped below.
            json::Json reply = json::Json::parse(action.json, nullptr, false);
            if (!reply.is_object() || reply.value("type", "") != "S2C_info") continue;
            // The other script refused the request: its "err" stands.
            if (!reply.value("err", "").empty()) return actions;
            json::Json& out = reply["data"];
            if (!out.is_object()) out = json::Json::object();
            // On a key that both sides set, the section from this book replaces the other value.
            for (auto& [key, value] : sections.items()) out[key] = value;
            action.json = reply.dump();
            return actions;
        }
        json::Json reply = {{"type", "S2C_info"},
                            {"err", uid.empty() ? PayPalTrialBook::kNotLoggedIn : ""},
                            {"data", sections}};
        actions.push_back(ServerAction::Send(reply.dump()));
        return actions;
    };
}

// A connection without an account gets the error and an empty result, and the book is not asked.
Handler FriendsInfo(std::shared_ptr<PayPalTrialBook> trial) {
    return [trial = std::move(trial)](const ReceivedMessage& m) {
        const std::string uid = trial->UidOfSession(m.session);
        const json::Json data = RequestData(m);
        const json::Json uids = Field::Array(data, "uids");
        json::Json reply = {
            {"type", "S2C_friends_info"},
            {"err", uid.empty() ? PayPalTrialBook::kNotLoggedIn : ""},
            {"data",
             {{"status", "ok"},
              {"result", uid.empty() ? json::Json::array() : trial->FriendsDetails(uid, uids)}}}};
        return std::vector{ServerAction::Send(reply.dump())};
    };
}

Handler ReduceTime(std::shared_ptr<PayPalTrialBook> trial) {
    return [trial = std::move(trial)](const ReceivedMessage& m) {
        const std::string uid = trial->UidOfSession(m.session);
        if (uid.empty()) {
            json::Json reply = {{"type", "S2C_paypaltrial_reduce_time"},
                                {"err", PayPalTrialBook::kNotLoggedIn},
                                {"data", {{"status", PayPalTrialBook::kRefused}}}};
            return std::vector{ServerAction::Send(reply.dump())};
        }
        LedgerStore::Ticket ticket = 0;
        // A refusal is reported in data.status while "err" stays empty; "err" is kept for a
        // missing login and for a change that was not saved.
        const int32_t status = trial->ReduceTime(uid, &ticket);
        json::Json reply = {
            {"type", "S2C_paypaltrial_reduce_time"}, {"err", ""}, {"data", {{"status", status}}}};
        std::vector actions{ServerAction::Send(reply.dump())};
        // The client also receives the new trial values, after the status. TrialSection can lock
        // again because ReduceTime has released the mutex by now.
        if (status == 0) {
            json::Json info = {{"type", "S2C_info"},
                               {"err", ""},
                               {"data", {{"paypal_trial", trial->TrialSection(uid)}}}};
            actions.push_back(ServerAction::Send(info.dump()));
        }
        json::Json lost = {{"type", "S2C_paypaltrial_reduce_time"},
                           {"err", LedgerStore::kNotSaved},
                           {"data", {{"status", PayPalTrialBook::kRefused}}}};
        // If the commit fails, the single refusal replaces both messages, so the client does not
        // see a trial state that was taken back.
        return trial->Acknowledge(ticket, std::move(actions), {ServerAction::Send(lost.dump())});
    };
}

Handler WithTerms(std::shared_ptr<PayPalTrialBook> trial, Handler login) {
    return Script::AmendLogin(
        std::move(login), [trial = std::move(trial)](const ReceivedMessage& m, json::Json& data) {
            const std::string uid = trial->UidOfSession(m.session);
            const json::Json terms = trial->Terms();
            const std::string code =
                uid.empty() ? std::string() : trial->InviteSection(uid).value("code", "");
            if (!terms.empty()) Script::ObjectAt(data, "conf")["paypal_trial"] = terms;
            // An invite code that the wrapped login has already set is kept.
            if (!code.empty() && !data.contains("invite_code")) data["invite_code"] = code;
        });
}

Handler CountOnline(std::shared_ptr<PayPalTrialBook> trial, Handler heartbeat) {
    return [trial = std::move(trial), heartbeat = std::move(heartbeat)](const ReceivedMessage& m) {
        // Counted before the wrapped handler runs, so a reply it builds from this book already
        // includes the beat.
        trial->Heartbeat(m.session);
        return heartbeat ? heartbeat(m) : std::vector<ServerAction>{};
    };
}

}  // namespace PayPalTrialScript

}  // namespace pelorim::server
