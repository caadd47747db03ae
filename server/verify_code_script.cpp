#include "server/verify_code_script.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace pelorim::server {

namespace {

using Script::Text;

bool IsPhoneNumber(const std::string& number) {
    if (number.size() < 7 || number.size() > 16 || number.front() != '+') return false;
    return std::all_of(number.begin() + 1, number.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

PhoneBook::PhoneBook(std::shared_ptr<AccountBook> book)
    : book_(std::move(book)), random_(std::random_device{}()) {}

PhoneBook::Answer PhoneBook::SendCode(int session, const json::Json& data) {
    const std::string uid = book_->UidOf(session);
    if (uid.empty()) return {kNotLoggedIn, kFailed};
    const std::string number = Text(data, "phone_number");
    if (!IsPhoneNumber(number)) return {"", kFailed};
    std::lock_guard lock(mutex_);
    std::uniform_int_distribution<int> digit(0, 9);
    std::string code;
    for (int i = 0; i < 6; ++i) code += static_cast<char>('0' + digit(random_));
    codes_[{uid, number}] = Pending{code, 0};
    return {"", kOk};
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
        return {"", kFailed};
    }
    codes_.erase(it);
    mobiles_[uid] = number;
    return {"", kOk};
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
        json::Json reply = {
            {"type", replyType}, {"err", answer.err}, {"data", {{"status", answer.status}}}};
        return std::vector{ServerAction::Send(reply.dump())};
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
