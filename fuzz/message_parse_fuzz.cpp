// Received message texts of any content: parsing into the registered message classes may refuse
// a text (an exception the receiver logs) but must never crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <string>

#include "engine/debug.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/protocol/proto_redact.h"

namespace {
const std::map<std::string, pelorim::proto::S2CProtoClass, std::less<>>& ReceiveTable() {
    static const auto table = [] {
        std::map<std::string, pelorim::proto::S2CProtoClass, std::less<>> t;
        for (const auto& cls : pelorim::proto::S2CProtoClasses())
            t.emplace(std::string(cls.name), cls);
        return t;
    }();
    return table;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetConsoleEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    (void)pelorim::proto::RedactSensitiveText(text);
    auto envelope = pelorim::json::Json::parse(text, nullptr, false);
    if (envelope.is_discarded()) return 0;
    try {
        auto name = pelorim::proto::ReadTypeName(envelope);
        if (!name) return 0;
        auto it = ReceiveTable().find(*name);
        if (it == ReceiveTable().end()) return 0;
        auto message = pelorim::proto::ParseServerMessage(it->second, envelope, text);
        (void)message->ToJson().dump(-1, ' ', false, pelorim::json::Json::error_handler_t::replace);
    } catch (const std::exception&) {
        // refused: the receiver logs and drops such a text
    }
    return 0;
}
