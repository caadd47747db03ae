// The one door to the game server: the connection state, the endpoint list, the tables of message
// types, sending, and turning received frames into messages queued on WSNetDispatcher.
//
// States set here: None (a connect starts) -> Connecting -> Connected (set twice: when the socket
// is handed over and when it is announced open) -> Closed, or Exception (no endpoint opened, or
// an error on the socket in use, after Closed). NoNetwork marks a connect without network;
// PreferencesParseError a received text that could not be parsed before start-up finished. Every
// set is announced as AppMsg NetStateChanged, also when the value does not change. Nothing here
// reconnects: the reconnect logic listens for NetClosed and NetException, which are also sent
// when no endpoint could be reached at all.
//
// Sending checks, in order (the first that fails refuses; a refused message is dropped):
//   a socket is held, it is connected, the network is available,
//   `Send` only: the session is online (logged in),
//   the type is registered.
// Frames are JSON text when every base address is a "wss://" one, else padded AES binary frames.
//
// Debug logging (editor or debug build) writes sent and received messages with their sensitive
// members masked, never the AES key, and skips the quiet types (the heartbeats).
// Main thread only: socket events are raised there by the socket package.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/mgr.h"
#include "framework/net/json_encrypt_util.h"
#include "framework/net/net_state.h"
#include "framework/net/protocol/json_proto.h"
#include "framework/net/ws_net_dispatcher.h"

namespace pelorim {

class IndexedWebSocketClient;
class WebSocketClient;

class WSNetMgr final : public BaseMgr<WSNetMgr> {
  public:
    static constexpr int MaxDispatchPerFrame = WSNetDispatcher::kDefaultMaxPerFrame;

    ~WSNetMgr() override;

    void Construct() override;
    // Listens for the native side's network-lost notice and sets up WSNetDispatcher.
    void Init() override;
    // Stops listening and drops the socket's callbacks (the socket itself stays open).
    void Dispose() override;

    // Registration, before any connection. The first class registered under a name wins.
    void RegisterC2SProto(const std::string& typeName, const proto::C2SProtoClass& cls);
    void RegisterS2CProto(const std::string& typeName, const proto::S2CProtoClass& cls);
    size_t SendTypeCount() const { return sendTypes_.size(); }
    size_t ReceiveTypeCount() const { return receiveTypes_.size(); }
    // Types whose sends / successful receipts are not logged.
    void IgnoreSendLog(const std::string& typeName);
    void IgnoreReceiveLog(const std::string& typeName);

    // Starts a connection; true when an endpoint selection was started. `onConnected` runs once
    // when the socket opens. Refused without network (NoNetwork) and while a selection runs.
    bool Connect(std::function<void()> onConnected);
    // Closes the socket in use (queuing the frames it had received and not raised yet); sets
    // Closed, clears the login flag, hands out the messages the link delivered and ends every
    // request still waiting for its reply after them, sends NetClosed when it had been connected.
    // A running endpoint selection goes on.
    void Close();
    void SetNetState(NetState state);
    // Whether every base address contains "wss://" (none counts); fixed once the endpoints are
    // built.
    bool IsTextMode();
    // Editor or debug build, asked on every call.
    static bool IsLogEnabled();

    NetState State() const { return state_; }
    const std::string& CurrentUrl() const { return currentUrl_; }
    bool IsConnectRequested() const { return isConnectRequested_; }
    bool IsConnecting() const { return isConnecting_; }
    bool IsConnected() const { return isConnected_; }
    const std::shared_ptr<IndexedWebSocketClient>& Socket() const { return socket_; }
    const std::vector<std::string>& Endpoints() const { return endpoints_; }

    // True when the message was written to the socket.
    bool Send(const proto::BaseC2SJsonProto& message);
    // The same without the logged-in check (the login request and the heartbeat).
    bool ImmediateSend(const proto::BaseC2SJsonProto& message);
    // `Send` with its request registered for its reply of `replyType` (pending_replies.h) first;
    // an empty handle (the registration withdrawn) when it did not go out.
    [[nodiscard]] PendingReply SendExpecting(const proto::BaseC2SJsonProto& message,
                                             const std::string& replyType, ReplyHandlers handlers);
    // Queues a locally made server message as if it had been received (its json is filled in
    // from the message when empty).
    void DispatchLocal(NetMessage message);

    // Receiving; installed on the socket in use.
    void OnTextMessage(WebSocketClient& client, const std::string& text);
    void OnBinaryMessage(WebSocketClient& client, const Bytes& bytes);
    void DecodeBinaryFrame(ByteSpan bytes);
    // Parses one server message and queues it; no text (a frame that did not decode) counts as
    // unparsable.
    void ReceiveProtoMsg(const std::optional<std::string>& text);

  private:
    // The native side reported the network lost: closes once a connection has been asked for.
    void OnNetworkDisconnected(const std::any&);

    enum class SendKind { Normal, Immediate };

    bool SendChecked(const proto::BaseC2SJsonProto& message, SendKind kind);
    void SendFrame(const proto::BaseC2SJsonProto& message, const proto::C2SProtoClass& cls);
    void StartProxyConnection();
    void OnProxyConnectionResult(std::shared_ptr<IndexedWebSocketClient> client);
    void OnWebSocketOpen();
    void OnWebSocketClose(WebSocketClient& client, uint16_t code, const std::string& message);
    void OnWebSocketError(WebSocketClient& client, const std::string& errorText);
    void ReleaseSocketCallbacks();
    // A received text that could not be turned into a message: dropped, the link stays up.
    void OnUnparsable(const std::optional<std::string>& typeName, const std::string& problem,
                      const std::optional<std::string>& text);
    bool IsQuietSend(const std::string& typeName) const;
    static FrameCodecSettings CodecSettings();

    NetState state_ = NetState::None;
    bool isConnectRequested_ = false;
    bool isConnecting_ = false;
    bool isConnected_ = false;
    bool endpointsBuilt_ = false;
    std::vector<std::string> endpoints_;
    std::string currentUrl_;
    std::shared_ptr<IndexedWebSocketClient> socket_;
    bool textMode_ = true;
    std::function<void()> onConnected_;
    std::map<std::string, proto::C2SProtoClass> sendTypes_;
    std::map<std::string, proto::S2CProtoClass> receiveTypes_;
    std::vector<std::string> quietSendTypes_;
    // Shared with WSNetDispatcher, which reads it when it logs a receipt.
    std::shared_ptr<std::vector<std::string>> quietReceiveTypes_ =
        std::make_shared<std::vector<std::string>>();
};

}  // namespace pelorim
