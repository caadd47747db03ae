/*
 * Converts message envelopes to and from JSON. A client message builds its object from its type
 * and data, then passes itself to the connection manager; a server message is created by its table
 * entry and filled from an envelope parsed beforehand.
 */
#include "framework/net/protocol/json_proto.h"

#include "framework/net/ws_net_mgr.h"

namespace pelorim::proto {

Json BaseC2SJsonProto::ToJson() const {
    Json j = Json::object();
    j["type"] = type;
    j["data"] = DataJson();
    return j;
}

bool BaseC2SJsonProto::Send() const {
    return WSNetMgr::Instance()->Send(*this);
}

Json BaseS2CJsonProto::ToJson() const {
    Json j = Json::object();
    j["type"] = type;
    j["err"] = err;
    j["data"] = DataJson();
    return j;
}

void BaseS2CJsonProto::ReadEnvelope(const Json& envelope) {
    if (!envelope.is_object()) throw std::invalid_argument("the message is not a JSON object");
    if (auto it = envelope.find("type"); it != envelope.end()) json::ReadField(*it, type);
    if (auto it = envelope.find("err"); it != envelope.end()) json::ReadField(*it, err);
    // A missing "data" leaves the slot as constructed, while a null one still goes to ReadData,
    // which empties an optional record.
    if (auto it = envelope.find("data"); it != envelope.end()) ReadData(*it);
}

std::optional<std::string> ReadTypeName(const Json& envelope) {
    if (!envelope.is_object()) throw std::invalid_argument("the message is not a JSON object");
    auto it = envelope.find("type");
    if (it == envelope.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::shared_ptr<BaseS2CJsonProto> ParseServerMessage(const S2CProtoClass& cls, const Json& envelope,
                                                     std::string rawText) {
    auto message = cls.create();
    // May throw, in which case the half-filled message is dropped and the caller gets none.
    message->ReadEnvelope(envelope);
    message->SetJson(std::move(rawText));
    return message;
}

}  // namespace pelorim::proto
