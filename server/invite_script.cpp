#include "server/invite_script.h"

#include <cmath>
#include <fstream>
#include <system_error>
#include <utility>

#include "server/request_fields.h"

namespace pelorim::server {

namespace {

using Script::RequestData;

// Capital letters without I and O, and the digits 2 to 9: nothing a player misreads.
constexpr std::string_view kCodeAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr float kChangeTolerance = 0.005f;

using Script::Text;

uint64_t Fnv1a(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

json::Json Reply(const char* type, const std::string& err, json::Json data) {
    return json::Json{{"type", type}, {"err", err}, {"data", std::move(data)}};
}

}  // namespace

InviteBook::InviteBook(std::shared_ptr<AccountBook> book) : book_(std::move(book)) {
    // The codes handed out before, so that a code works before its owner logs in again.
    book_->ForEachRecord(kRecord, [this](const std::string& uid, const json::Json& record) {
        const std::string code = Text(record, "code");
        if (code.size() != kCodeLength || codes_.count(code)) return;
        codes_[code] = uid;
        uidCodes_[uid] = code;
    });
}

InviteBook::~InviteBook() {
    if (Store()) Store()->Drain();
}

json::Json InviteBook::RecordOf(const std::string& uid) const {
    json::Json record = book_->Record(uid, kRecord);
    return record.is_object() ? record : json::Json::object();
}

std::string InviteBook::MakeCode(const std::string& uid) const {
    for (uint32_t attempt = 0;; ++attempt) {
        uint64_t hash = Fnv1a(uid + "#" + std::to_string(attempt));
        std::string code;
        for (size_t i = 0; i < kCodeLength; ++i) {
            code += kCodeAlphabet[hash % kCodeAlphabet.size()];
            hash /= kCodeAlphabet.size();
        }
        if (!codes_.count(code)) return code;
    }
}

std::string InviteBook::CodeOf(int session) {
    const std::string uid = book_->UidOf(session);
    if (uid.empty()) return {};
    std::lock_guard lock(mutex_);
    if (auto known = uidCodes_.find(uid); known != uidCodes_.end()) return known->second;
    std::string code = Text(RecordOf(uid), "code");
    if (code.size() != kCodeLength || codes_.count(code)) {
        code = MakeCode(uid);
        // Made again the same way should this change be lost: no reply waits for it.
        book_->BeginMergeRecord(session, kRecord, {{"code", code}});
        // When its commit fails (or the login it came with was taken back), the index forgets
        // the code, after the record was reread.
        if (const std::shared_ptr<LedgerStore>& store = Store())
            store->Enqueue([](Database&) {},
                           [this, uid, code](Database&) { ResyncCode(uid, code); });
    }
    codes_[code] = uid;
    uidCodes_[uid] = code;
    return code;
}

void InviteBook::ResyncCode(const std::string& uid, const std::string& code) {
    const std::string stored = Text(RecordOf(uid), "code");
    std::lock_guard lock(mutex_);
    if (stored == code) return;
    if (auto it = codes_.find(code); it != codes_.end() && it->second == uid) codes_.erase(it);
    if (auto it = uidCodes_.find(uid); it != uidCodes_.end() && it->second == code)
        uidCodes_.erase(it);
    if (stored.size() == kCodeLength && !codes_.count(stored)) {
        codes_[stored] = uid;
        uidCodes_[uid] = stored;
    }
}

bool InviteBook::IsInvited(const std::string& uid) const {
    const json::Json record = RecordOf(uid);
    auto it = record.find("invited");
    return it != record.end() && it->is_number_integer() && it->get<int64_t>() == 1;
}

void InviteBook::SetPersonalSource(std::function<json::Json(const std::string& uid)> source) {
    std::lock_guard lock(mutex_);
    personalSource_ = std::move(source);
}

json::Json InviteBook::PersonalOf(const std::string& uid) const {
    std::function<json::Json(const std::string&)> source;
    {
        std::lock_guard lock(mutex_);
        source = personalSource_;
    }
    json::Json personal = source ? source(uid) : json::Json::object();
    if (!personal.is_object()) personal = json::Json::object();
    personal["invited"] = IsInvited(uid) ? 1 : 0;
    return personal;
}

InviteBook::Verdict InviteBook::Invite(int session, const json::Json& data) {
    const std::string uid = book_->UidOf(session);
    if (uid.empty()) return {kNotLoggedIn};
    const std::string code = Field::IfValid<std::string>(data, "code").value_or("");
    if (code.size() != kCodeLength) return {kBadCode};
    std::lock_guard lock(mutex_);
    if (IsInvited(uid)) return {kAlreadyInvited};
    auto owner = codes_.find(code);
    if (owner == codes_.end()) return {kBadCode};
    if (owner->second == uid) return {kOwnCode};
    auto ticket =
        book_->BeginMergeRecord(session, kRecord, {{"invited", 1}, {"invited_by", owner->second}});
    if (!ticket) return {kNotLoggedIn};
    return {"", *ticket};
}

void InviteBook::SetFirstRewardSource(const std::string& from, float amount) {
    std::lock_guard lock(mutex_);
    rewardSources_[from] = amount;
}

void InviteBook::SetFirstRewardSources(const json::Json& clientTables) {
    const json::Json& common = ClientTableRows(clientTables, "AppCommon");
    for (size_t i = 0; i < common.size(); ++i) {
        const json::Json& row = common[i];
        if (row.is_object() && Text(row, "staticKey") == "InviteRewardPPCash" &&
            row.contains("staticValue") && row["staticValue"].is_number())
            SetFirstRewardSource("AppCommon_" + std::to_string(i) + "_staticValue",
                                 row["staticValue"].get<float>());
    }
    const json::Json& special = ClientTableRows(clientTables, "SpecialInviteReward");
    for (size_t i = 0; i < special.size(); ++i) {
        const json::Json& row = special[i];
        if (row.is_object() && row.contains("reward") && row["reward"].is_number())
            SetFirstRewardSource("SpecialInviteReward_" + std::to_string(i) + "_reward",
                                 row["reward"].get<float>());
    }
}

std::optional<std::string> InviteBook::ClaimFirstReward(int session, const json::Json& data,
                                                        const std::function<bool()>& pay) {
    const std::string from = Field::Text(data, "from");
    std::lock_guard claim(claimMutex_);
    std::unique_lock lock(mutex_);
    auto source = rewardSources_.find(from);
    if (source == rewardSources_.end()) return std::nullopt;
    const std::string uid = book_->UidOf(session);
    if (uid.empty()) return std::string(kNotLoggedIn);
    if (!IsInvited(uid)) return std::string(kNotInvited);
    const json::Json record = RecordOf(uid);
    auto paid = record.find("reward_paid");
    if (paid != record.end() && (!paid->is_boolean() || paid->get<bool>()))
        return std::string(kAlreadyRewarded);
    const std::optional<double> change = Field::Optional<double>(data, "change");
    if (!change || std::fabs(*change - source->second) > kChangeTolerance)
        return std::string(kWrongAmount);
    // The payment takes its ledger's lock; the claim lock keeps a second claim out meanwhile.
    lock.unlock();
    if (pay && !pay()) return std::string();
    // Marked only with the reward, in the request's entry with the balance change, whose reply
    // waits for their commit.
    if (!book_->BeginMergeRecord(session, kRecord, {{"reward_paid", true}}))
        return std::string(kNotLoggedIn);
    return std::string();
}

const json::Json& ClientTableRows(const json::Json& clientTables, const char* table) {
    static const json::Json none = json::Json::array();
    if (!clientTables.is_object()) return none;
    auto it = clientTables.find(table);
    return it != clientTables.end() && it->is_array() ? *it : none;
}

json::Json ReadClientTables(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path newest;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Client_", 0) == 0 && entry.path().extension() == ".json" &&
            (newest.empty() || name > newest.filename().string()))
            newest = entry.path();
    }
    if (ec || newest.empty()) return nullptr;
    std::ifstream in(newest);
    json::Json tables = json::Json::parse(in, nullptr, false);
    return tables.is_discarded() ? json::Json() : tables;
}

namespace InviteScript {

Handler Invited(std::shared_ptr<InviteBook> invites) {
    return [invites = std::move(invites)](const ReceivedMessage& m) {
        const InviteBook::Verdict verdict = invites->Invite(m.session, RequestData(m));
        std::vector<ServerAction> actions;
        if (!verdict.err.empty()) {
            actions.push_back(
                ServerAction::Send(Reply("S2C_invited", verdict.err, json::Json::object()).dump()));
            return actions;
        }
        actions.push_back(
            ServerAction::Send(Reply("S2C_invited", "", {{"invited", 1}, {"credit", 0}}).dump()));
        actions.push_back(
            ServerAction::Send(Reply("S2C_info", "",
                                     {{"basic", {{"gifts_switch", true}}},
                                      {"personal", invites->PersonalOf(invites->UidOf(m.session))}})
                                   .dump()));
        return invites->Acknowledge(
            verdict.ticket, std::move(actions),
            {ServerAction::Send(
                Reply("S2C_invited", LedgerStore::kNotSaved, json::Json::object()).dump())});
    };
}

// The invite code the reply names is made in the login's entry, so the reply that names it waits
// for its commit.
Handler WithInvite(std::shared_ptr<InviteBook> invites, Handler login) {
    std::shared_ptr<LedgerStore> store = invites->Store();
    return LedgerStore::InOneEntry(
        std::move(store),
        Script::AmendLogin(std::move(login), [invites = std::move(invites)](
                                                 const ReceivedMessage& m, json::Json& data) {
            const std::string uid = invites->UidOf(m.session);
            if (uid.empty()) return;
            data["invite_code"] = invites->CodeOf(m.session);
            // The reply's own "personal" record, beside "basic", as the login message has it.
            data["personal"] = invites->PersonalOf(uid);
            if (invites->IsInvited(uid)) Script::ObjectAt(data, "basic")["gifts_switch"] = true;
        }));
}

// The reward's mark and the balance change are one entry.
Handler GuardFirstReward(std::shared_ptr<InviteBook> invites,
                         std::shared_ptr<SpecCoinLedger> ledger, Handler update) {
    std::shared_ptr<LedgerStore> store = invites->Store();
    return LedgerStore::InOneEntry(
        std::move(store), [invites = std::move(invites), ledger = std::move(ledger),
                           update = std::move(update)](const ReceivedMessage& m) {
            const json::Json data = RequestData(m);
            std::vector<ServerAction> paid;
            std::optional<std::string> refusal = invites->ClaimFirstReward(m.session, data, [&] {
                const SpecCoinLedger::Verdict verdict = ledger->Update(m.session, data);
                paid = SpecCoinScript::Answer(ledger, verdict);
                return verdict.err.empty();
            });
            if (!refusal) return update(m);
            if (refusal->empty()) return paid;
            const double asked = Field::Read<double>(data, "change", 0);
            const std::string uid = invites->UidOf(m.session);
            json::Json reply = Reply("S2C_update_spec_coin", *refusal,
                                     {{"type", "PP"},
                                      {"change", asked},
                                      {"spec_coin", uid.empty() ? 0.0F : ledger->Balance(uid)},
                                      {"switch_open", false}});
            return std::vector{ServerAction::Send(reply.dump())};
        });
}

}  // namespace InviteScript

}  // namespace pelorim::server
