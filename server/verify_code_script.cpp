#include "server/verify_code_script.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "server/request_fields.h"

namespace pelorim::server {

namespace {

using Field::Text;

bool IsPhoneNumber(const std::string& number) {
    if (number.size() < 7 || number.size() > 16 || number.front() != '+') return false;
    return std::all_of(number.begin() + 1, number.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

PhoneBook::PhoneBook(std::shared_ptr<AccountBook> book)
    : book_(std::move(book)),
      random_(std::random_device{}()),
      table_(book_ ? book_->Store() : nullptr, "phones") {
    table_.Load([this](const std::string& uid, const json::Json& value) { Restore(uid, value); });
}

LedgerStore::Ticket PhoneBook::Save(const std::string& uid) {
    json::Json row = {{"mobile", nullptr}, {"codes", json::Json::array()}};
    if (auto it = mobiles_.find(uid); it != mobiles_.end()) row["mobile"] = it->second;
    for (auto it = codes_.lower_bound({uid, ""}); it != codes_.end() && it->first.first == uid;
         ++it)
        row["codes"].push_back(
            {{"number", it->first.second}, {"code", it->second.code}, {"wrong", it->second.wrong}});
    return table_.Put(uid, std::move(row),
                      [this](const std::string& key, const json::Json& stored) {
                          std::lock_guard lock(mutex_);
                          Restore(key, stored);
                      });
}

void PhoneBook::Restore(const std::string& uid, const json::Json& stored) {
    mobiles_.erase(uid);
    for (auto it = codes_.lower_bound({uid, ""}); it != codes_.end() && it->first.first == uid;)
        it = codes_.erase(it);
    if (!stored.is_object()) return;
    if (auto mobile = stored.find("mobile"); mobile != stored.end() && mobile->is_string())
        mobiles_[uid] = mobile->get<std::string>();
    if (auto codes = stored.find("codes"); codes != stored.end() && codes->is_array())
        for (const json::Json& code : *codes)
            if (code.is_object())
                codes_[{uid, code.value("number", "")}] =
                    Pending{code.value("code", ""), code.value("wrong", 0)};
}

PhoneBook::Answer PhoneBook::SendCode(int session, const json::Json& data) {
    const std::string uid = book_->UidOf(session);
    if (uid.empty()) return {kNotLoggedIn, kFailed};
    const std::string number = Text(data, "phone_number");
    if (!IsPhoneNumber(number)) return {"", kFailed};
    std::lock_guard lock(mutex_);
    if (!codes_.count({uid, number})) {
        size_t pending = 0;
        for (auto it = codes_.lower_bound({uid, ""}); it != codes_.end() && it->first.first == uid;
             ++it)
            ++pending;
        if (pending >= LedgerStore::kMaxKeysPerAccount) return {LedgerStore::kTooManyKeys, kFailed};
    }
    std::uniform_int_distribution<int> digit(0, 9);
    std::string code;
    for (int i = 0; i < 6; ++i) code += static_cast<char>('0' + digit(random_));
    codes_[{uid, number}] = Pending{code, 0};
    return {"", kOk, Save(uid)};
}

PhoneBook::Answer PhoneBook::Verify(int session, const json::Json& data) {
    const std::string uid = book_->UidOf(session);
    if (uid.empty()) return {kNotLoggedIn, kFailed};
    const std::string number = Text(data, "phone_number");
    const std::string code = Text(data, "code");
    std::lock_guard lock(mutex_);
    auto it = codes_.find({uid, number});
    if (it == codes_.end()) return {"", kFailed};
    if (code.empty() || it->second.code != code) {
        if (++it->second.wrong >= kMaxWrongCodes) codes_.erase(it);
        return {"", kFailed, Save(uid)};
    }
    codes_.erase(it);
    mobiles_[uid] = number;
    return {"", kOk, Save(uid)};
}

std::optional<std::string> PhoneBook::SentCode(const std::string& uid,
                                               const std::string& number) const {
    std::lock_guard lock(mutex_);
    auto it = codes_.find({uid, number});
    if (it == codes_.end()) return std::nullopt;
    return it->second.code;
}

std::string PhoneBook::Mobile(const std::string& uid) const {
    std::lock_guard lock(mutex_);
    auto it = mobiles_.find(uid);
    return it == mobiles_.end() ? std::string() : it->second;
}

namespace VerifyCodeScript {

namespace {

Handler Answering(std::shared_ptr<PhoneBook> phones, const char* replyType,
                  PhoneBook::Answer (PhoneBook::*step)(int, const json::Json&)) {
    return [phones = std::move(phones), replyType, step](const ReceivedMessage& m) {
        const PhoneBook::Answer answer = ((*phones).*step)(m.session, Script::RequestData(m));
        auto reply = [replyType](const std::string& err, int32_t status) {
            return ServerAction::Send(
                json::Json{{"type", replyType}, {"err", err}, {"data", {{"status", status}}}}
                    .dump());
        };
        return phones->Acknowledge(answer, {reply(answer.err, answer.status)},
                                   {reply(LedgerStore::kNotSaved, PhoneBook::kFailed)});
    };
}

}  // namespace

Handler GetVerifyCode(std::shared_ptr<PhoneBook> phones) {
    return Answering(std::move(phones), "S2C_get_verify_code", &PhoneBook::SendCode);
}

Handler VerifyCode(std::shared_ptr<PhoneBook> phones) {
    return Answering(std::move(phones), "S2C_verify_code", &PhoneBook::Verify);
}

}  // namespace VerifyCodeScript

}  // namespace pelorim::server
