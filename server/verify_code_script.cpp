/*
 * Issues six-digit codes for phone numbers, checks them, and keeps the number an account
 * confirmed. A handler passes the request to SendCode or Verify, which map the session to an
 * account, change its rows under mutex_, queue them through Save, and release the lock before
 * Settle. The ticket from Save travels in the Answer to Acknowledge, with one reply for the normal
 * case and one for a change not saved.
 */
#include "server/verify_code_script.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "server/request_fields.h"

namespace pelorim::server {

namespace {

using Field::Text;

// The size includes the plus sign, so 6 to 15 digits pass: "+123456" is the shortest. The size
// test comes first because front() on an empty string is undefined.
bool IsPhoneNumber(const std::string& number) {
    if (number.size() < 7 || number.size() > 16 || number.front() != '+') return false;
    return std::all_of(number.begin() + 1, number.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

PhoneBook::PhoneBook(std::shared_ptr<AccountBook> book)
    : book_(std::move(book)),
      random_(std::random_device{}()),
      phones_(book_, mutex_, [this](const std::string& uid) { return Read(table_.Stored(uid)); }),
      table_(book_ ? book_->Store() : nullptr, "phones") {}

// Needs mutex_ held. Queues the account's whole state, not just the change.
LedgerStore::Ticket PhoneBook::Save(const std::string& uid, const Phones& phones) {
    json::Json row = {{"mobile", nullptr}, {"codes", json::Json::array()}};
    if (!phones.mobile.empty()) row["mobile"] = phones.mobile;
    for (const auto& [number, pending] : phones.codes)
        row["codes"].push_back(
            {{"number", number}, {"code", pending.code}, {"wrong", pending.wrong}});
    // The callback puts the rows back to the stored ones; it locks mutex_ itself, so it must not
    // run inside this Put call, whose caller holds that lock.
    const LedgerStore::Ticket ticket =
        table_.Put(uid, std::move(row), [this](const std::string& key, const json::Json& stored) {
            std::lock_guard lock(mutex_);
            // In memory until this change was attempted.
            if (Phones* phones = phones_.Find(key)) *phones = Read(stored);
        });
    // Done before the lock is released, so that no sweep drops the rows while this change is still
    // waiting.
    phones_.Changed(uid, ticket);
    return ticket;
}

// A value that is not an object gives empty Phones, and a null mobile reads as the empty string
// that Save turned into null.
PhoneBook::Phones PhoneBook::Read(const json::Json& stored) {
    Phones phones;
    if (!stored.is_object()) return phones;
    if (auto mobile = stored.find("mobile"); mobile != stored.end() && mobile->is_string())
        phones.mobile = mobile->get<std::string>();
    if (auto codes = stored.find("codes"); codes != stored.end() && codes->is_array())
        for (const json::Json& code : *codes)
            if (code.is_object())
                phones.codes[code.value("number", "")] =
                    Pending{code.value("code", ""), code.value("wrong", 0)};
    return phones;
}

PhoneBook::Answer PhoneBook::SendCode(int session, const json::Json& data) {
    const std::string uid = book_->UidOf(session);
    if (uid.empty()) return {kNotLoggedIn, kFailed};
    const std::string number = Text(data, "phone_number");
    if (!IsPhoneNumber(number)) return {"", kFailed};
    Answer answer;
    {
        std::unique_lock lock(mutex_);
        Phones& phones = phones_.Use(lock, uid);
        // A number that already has a code may get a new one even at the limit, as that adds no
        // key.
        if (!phones.codes.count(number) && phones.codes.size() >= LedgerStore::kMaxKeysPerAccount) {
            answer = {LedgerStore::kTooManyKeys, kFailed};
        } else {
            std::uniform_int_distribution<int> digit(0, 9);
            std::string code;
            // Built digit by digit as text, so leading zeros stay: 0, 0, 4, 2, 1, 7 gives
            // "004217".
            for (int i = 0; i < 6; ++i) code += static_cast<char>('0' + digit(random_));
            phones.codes[number] = Pending{code, 0};
            answer = {"", kOk, Save(uid, phones)};
        }
    }
    // Settle may take mutex_ itself, so calling it inside the block above could deadlock.
    phones_.Settle(uid);
    return answer;
}

PhoneBook::Answer PhoneBook::Verify(int session, const json::Json& data) {
    const std::string uid = book_->UidOf(session);
    if (uid.empty()) return {kNotLoggedIn, kFailed};
    const std::string number = Text(data, "phone_number");
    const std::string code = Text(data, "code");
    Answer answer;
    {
        std::unique_lock lock(mutex_);
        Phones& phones = phones_.Use(lock, uid);
        auto it = phones.codes.find(number);
        if (it == phones.codes.end()) {
            answer = {"", kFailed};
        } else if (code.empty() || it->second.code != code) {
            // The try that brings the count to kMaxWrongCodes erases the code; after it even the
            // right code fails until SendCode issues another. An empty code counts as a wrong try
            // too.
            if (++it->second.wrong >= kMaxWrongCodes) phones.codes.erase(it);
            answer = {"", kFailed, Save(uid, phones)};
        } else {
            phones.codes.erase(it);
            phones.mobile = number;
            answer = {"", kOk, Save(uid, phones)};
        }
    }
    phones_.Settle(uid);
    return answer;
}

std::optional<std::string> PhoneBook::SentCode(const std::string& uid,
                                               const std::string& number) const {
    std::optional<std::string> code;
    // A unique_lock, since Peek releases it while it reads the database.
    std::unique_lock lock(mutex_);
    phones_.Peek(lock, uid, [&](const Phones& phones) {
        if (auto it = phones.codes.find(number); it != phones.codes.end()) code = it->second.code;
    });
    return code;
}

std::string PhoneBook::Mobile(const std::string& uid) const {
    std::string mobile;
    std::unique_lock lock(mutex_);
    phones_.Peek(lock, uid, [&](const Phones& phones) { mobile = phones.mobile; });
    return mobile;
}

// Two pending codes and a confirmed mobile count as 3.
size_t PhoneBook::RowsInMemory() const {
    std::lock_guard lock(mutex_);
    return phones_.Count(
        [](const Phones& phones) { return phones.codes.size() + (phones.mobile.empty() ? 0 : 1); });
}

namespace VerifyCodeScript {

namespace {

// The handler keeps replyType as a pointer, so its text must outlive the handler, as a string
// literal does.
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
