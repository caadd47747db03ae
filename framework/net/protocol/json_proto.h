// The envelope every message to or from the game server travels in, and the bases of the message
// classes. On the wire a message is one JSON object: {"type": ..., "data": ...} from the client,
// plus "err" from the server. There is no request id: a reply is tied to its request only by its
// type name ("C2S_x" is answered by "S2C_x").
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "framework/core/json_record.h"

namespace pelorim::proto {

using json::Json;

class BaseJsonProto {
  public:
    virtual ~BaseJsonProto() = default;

    // The envelope as JSON (the client never writes "err" or "json").
    virtual Json ToJson() const = 0;

    // The message's type name, which is always its class name.
    std::string type;

  protected:
    explicit BaseJsonProto(std::string_view typeName) : type(typeName) {}
    BaseJsonProto(const BaseJsonProto&) = default;
    BaseJsonProto& operator=(const BaseJsonProto&) = default;
};

// Base of every client message; the only kind the send operations accept.
class BaseC2SJsonProto : public BaseJsonProto {
  public:
    Json ToJson() const override;
    virtual Json DataJson() const = 0;

    // Sends the message with WSNetMgr::Send: true when it was written to the socket, false when
    // it was refused or failed (WSNetMgr logs why).
    bool Send() const;

  protected:
    using BaseJsonProto::BaseJsonProto;
};

// Base of every server message. Ownership: created by the receiver, then shared by every listener
// of that delivery (listeners get no private copy).
class BaseS2CJsonProto : public BaseJsonProto {
  public:
    // {"type", "err", "data"}: used when a locally built reply needs its text.
    Json ToJson() const override;
    virtual Json DataJson() const = 0;

    // Fills the message from a received envelope: "type", "err" and "data" where present. Throws
    // (std::exception) on a value of the wrong kind; "json" on the wire is never read.
    void ReadEnvelope(const Json& envelope);

    // The raw received text of this message.
    void SetJson(std::string raw) { json_ = std::move(raw); }
    const std::string& GetJson() const { return json_; }
    // The received envelope as it was parsed, kept while received messages are logged so that
    // the log line is made from it instead of parsing the text again; null otherwise (and for a
    // message made locally).
    void SetEnvelope(Json envelope) { envelope_ = std::move(envelope); }
    const Json& GetEnvelope() const { return envelope_; }

    // The server's error text; empty (or absent or null on the wire) means success.
    std::string err;

    // Made on this device as if the server had sent it (WSNetDispatcher::DispatchLocal): it
    // answers no request, so a feature that takes its server answers as request replies hears
    // it only as a listener.
    bool IsMadeOnDevice() const { return madeOnDevice_; }
    void MarkMadeOnDevice() { madeOnDevice_ = true; }

  protected:
    using BaseJsonProto::BaseJsonProto;
    virtual void ReadData(const Json& data) = 0;

  private:
    std::string json_;
    Json envelope_;
    bool madeOnDevice_ = false;
};

// The member type that holds a message's data: an optional record (null until created), or an
// untyped JSON value for the messages that carry a map or any value.
template <class T>
struct ProtoDataSlot {
    using type = std::optional<T>;
};
template <>
struct ProtoDataSlot<Json> {
    using type = Json;
};

namespace detail {
// Reads "data" into an existing slot: keys present overwrite, keys absent keep their values.
template <class T>
void ReadDataSlot(const Json& data, std::optional<T>& slot) {
    if (data.is_null()) {
        slot.reset();
        return;
    }
    if (!data.is_object()) throw std::invalid_argument("\"data\" is not a JSON object");
    if (!slot) slot.emplace();
    from_json(data, *slot);
}
inline void ReadDataSlot(const Json& data, Json& slot) {
    slot = data;
}
}  // namespace detail

template <class T>
class C2SJsonProto : public BaseC2SJsonProto {
  public:
    Json DataJson() const override { return data; }
    typename ProtoDataSlot<T>::type data;

  protected:
    using BaseC2SJsonProto::BaseC2SJsonProto;
};

template <class T>
class S2CJsonProto : public BaseS2CJsonProto {
  public:
    Json DataJson() const override { return data; }
    typename ProtoDataSlot<T>::type data;

  protected:
    using BaseS2CJsonProto::BaseS2CJsonProto;
    void ReadData(const Json& d) override { detail::ReadDataSlot(d, data); }
};

// What the send table keeps for a client message type.
struct C2SProtoClass {
    std::string_view name;
    const std::type_info* cls;
    bool IsClassOf(const BaseC2SJsonProto& message) const { return typeid(message) == *cls; }
};

// What the receive table keeps for a server message type: a way to make a fresh message of it.
struct S2CProtoClass {
    std::string_view name;
    std::shared_ptr<BaseS2CJsonProto> (*create)();
};

template <class M>
C2SProtoClass C2SProtoClassOf() {
    static_assert(std::is_base_of_v<BaseC2SJsonProto, M>);
    return {M::TypeName, &typeid(M)};
}

template <class M>
S2CProtoClass S2CProtoClassOf() {
    static_assert(std::is_base_of_v<BaseS2CJsonProto, M>);
    return {M::TypeName,
            []() -> std::shared_ptr<BaseS2CJsonProto> { return std::make_shared<M>(); }};
}

// The envelope's "type", read without knowing the class; null when the text has no string there.
// Throws when `envelope` is not an object.
[[nodiscard]] std::optional<std::string> ReadTypeName(const Json& envelope);

// A server message of class `cls` filled from the parsed envelope, keeping `rawText` as its json.
// Throws (std::exception) on a value of the wrong kind.
std::shared_ptr<BaseS2CJsonProto> ParseServerMessage(const S2CProtoClass& cls, const Json& envelope,
                                                     std::string rawText);

}  // namespace pelorim::proto
