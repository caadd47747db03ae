/*
 * Keeps the game's single server connection and moves JSON messages across it. Connect has the
 * proxy manager pick an endpoint; the winning client becomes socket_, and its events come back
 * here through callbacks. Outgoing messages pass the link and registration checks before being
 * encoded as text or binary, while incoming frames are decoded, matched to a registered class and
 * queued on the dispatcher for its per-frame delivery. The state, the two connection flags and
 * socket_ change together, and Close ends the replies still awaited on the link.
 */
#include "framework/net/ws_net_mgr.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/application.h"
#include "engine/format.h"
#include "framework/core/app_const.h"
#include "framework/core/dispatchers.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/log_util.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/net_const.h"
#include "framework/core/session.h"
#include "framework/net/protocol/proto_redact.h"
#include "framework/net/websocket_client.h"
#include "framework/net/ws_endpoints.h"
#include "framework/net/ws_net_proxy_mgr.h"

namespace pelorim {

namespace {

void DispatchApp(uint32_t id) {
    AppMsgDispatcher::Instance()->Dispatch(id);
}

// The message as it may appear in a debug log.
json::Json LoggableJson(const proto::BaseC2SJsonProto& message) {
    return proto::RedactSensitive(message.ToJson());
}

}  // namespace

WSNetMgr::~WSNetMgr() {
    // Repeats what Dispose does, so the client's callbacks are cleared even if Dispose was not
    // called.
    ReleaseSocketCallbacks();
}

void WSNetMgr::Construct() {
    BaseMgr::Construct();
    OnlineState().IsSocketConnected = [] {
        // Looked up on each query instead of captured, so the question can still be asked when no
        // manager exists; the answer is then false.
        const WSNetMgr* self = WSNetMgr::Existing();
        return self && self->IsConnected();
    };
}

void WSNetMgr::Init() {
    BaseMgr::Init();
    if (auto* channel = ChannelDispatcher::Instance())
        channel->AddPriorityListener(
            ChannelRawMsg::NetworkDisconnected,
            ChannelDispatcher::ListenerType(this, &WSNetMgr::OnNetworkDisconnected));
    WebSocketClient::ApplyTimeouts();
    if (auto* dispatcher = WSNetDispatcher::Instance())
        dispatcher->Init(MaxDispatchPerFrame, quietReceiveTypes_);
}

void WSNetMgr::Dispose() {
    BaseMgr::Dispose();
    // The listener is built again from the same object and method as in Init, since removal needs
    // an equal one.
    if (auto* channel = ChannelDispatcher::Existing())
        channel->RemovePriorityListener(
            ChannelRawMsg::NetworkDisconnected,
            ChannelDispatcher::ListenerType(this, &WSNetMgr::OnNetworkDisconnected));
    ReleaseSocketCallbacks();
}

void WSNetMgr::ReleaseSocketCallbacks() {
    // The client is shared and may outlive this manager, so its callbacks are cleared and not left
    // to the release of socket_.
    if (socket_) socket_->ClearCallbacks();
}

// ---- registration ----

void WSNetMgr::RegisterC2SProto(const std::string& typeName, const proto::C2SProtoClass& cls) {
    // emplace keeps the first class registered under a name; registering the name again changes
    // nothing.
    sendTypes_.emplace(typeName, cls);
}

void WSNetMgr::RegisterS2CProto(const std::string& typeName, const proto::S2CProtoClass& cls) {
    receiveTypes_.emplace(typeName, cls);
}

void WSNetMgr::IgnoreSendLog(const std::string& typeName) {
    if (!IsQuietSend(typeName)) quietSendTypes_.push_back(typeName);
}

void WSNetMgr::IgnoreReceiveLog(const std::string& typeName) {
    // Edits the list in place because the dispatcher holds the same one; swapping in a new list
    // would leave it reading the old.
    auto& quiet = *quietReceiveTypes_;
    if (std::find(quiet.begin(), quiet.end(), typeName) == quiet.end()) quiet.push_back(typeName);
}

bool WSNetMgr::IsQuietSend(const std::string& typeName) const {
    return std::find(quietSendTypes_.begin(), quietSendTypes_.end(), typeName) !=
           quietSendTypes_.end();
}

// ---- state ----

void WSNetMgr::SetNetState(NetState state) {
    state_ = state;
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::NetStateChanged, std::any(state));
}

bool WSNetMgr::IsTextMode() {
    // Once the endpoints are built, the mode is frozen with them, so a later configuration change
    // cannot make the frames disagree with the URLs in use.
    if (endpointsBuilt_) return textMode_;
    return WSEndpoints::IsTextMode(FrameworkAppConfig().WsEndpoints);
}

bool WSNetMgr::IsLogEnabled() {
    return engine::Application::isEditor() || AppConst().IsDebugBuild;
}

FrameCodecSettings WSNetMgr::CodecSettings() {
    // Gathered anew for each binary frame, and used for both sending and receiving, so the two
    // directions draw on the same sources.
    return {CryptoKeys::Key(), CryptoKeys::IV(), FrameworkAppConfig().PackageName};
}

// ---- connection ----

bool WSNetMgr::Connect(std::function<void()> onConnected) {
    // Set before the checks, so that even a refused attempt makes OnNetworkDisconnected act from
    // now on.
    isConnectRequested_ = true;
    const bool netAvailable = NetConst().IsNetAvailable();
    if (IsLogEnabled())
        LogUtil::LogFormat(
            "[WSNetMgr]ConnectBefore IsNetAvailable:{0} isConnecting:{1} isConnected:{2}",
            netAvailable, isConnecting_, isConnected_);
    if (!netAvailable) {
        SetNetState(NetState::NoNetwork);
        return false;
    }
    // The running attempt goes on with its own callback; the one passed to this call is dropped.
    if (isConnecting_) return false;
    // The old link is closed fully first, which also ends its outstanding replies, before the
    // state is reset for the new attempt.
    if (isConnected_ || socket_) Close();
    SetNetState(NetState::None);
    onConnected_ = std::move(onConnected);
    StartProxyConnection();
    // True means only that an attempt has started; its outcome arrives later as NetConnected or
    // NetException.
    return true;
}

void WSNetMgr::StartProxyConnection() {
    // Built on the first attempt and reused by later ones. An empty list leaves currentUrl_ empty,
    // and the selection is still started so that it can report the failure.
    if (!endpointsBuilt_) {
        endpointsBuilt_ = true;
        const auto& bases = FrameworkAppConfig().WsEndpoints;
        textMode_ = WSEndpoints::IsTextMode(bases);
        endpoints_ = WSEndpoints::Build(bases, AppConst().IsDebugBuild);
        currentUrl_ = endpoints_.empty() ? std::string() : endpoints_.front();
    }
    SetNetState(NetState::Connecting);
    socket_.reset();
    isConnecting_ = true;
    isConnected_ = false;
    LogUtil::Log("[WSNetMgr]Start ProxyConnection");
    // Announced before the selection starts: a selection that fails at once (no endpoints) then
    // reports its failure after this, not before.
    DispatchApp(AppMsg::NetConnecting);
    // The result may arrive after this manager is gone, so the callback looks it up instead of
    // capturing it.
    WSNetProxyMgr::Instance()->Connect(endpoints_, [](std::shared_ptr<IndexedWebSocketClient> c) {
        if (auto* self = WSNetMgr::Existing()) self->OnProxyConnectionResult(std::move(c));
    });
}

void WSNetMgr::OnProxyConnectionResult(std::shared_ptr<IndexedWebSocketClient> client) {
    if (!client) {
        SetNetState(NetState::Exception);
        isConnecting_ = false;
        isConnected_ = false;
        LogUtil::Log("[WSNetMgr]ProxyConnection Fail");
        // Announced like an error on the socket, so that whoever waits for the connection (the
        // start-up, the reconnect logic) learns that nothing is left to wait for.
        DispatchApp(AppMsg::NetException);
        return;
    }
    SetNetState(NetState::Connected);
    isConnecting_ = false;
    isConnected_ = true;
    currentUrl_ = client->Url();
    // Must be set before the events below can arrive: the close and error handlers compare the
    // client with socket_ and would take this one for an earlier socket.
    socket_ = client;
    client->OnClosed.Add([](WebSocketClient& c, uint16_t code, const std::string& message) {
        if (auto* self = WSNetMgr::Existing()) self->OnWebSocketClose(c, code, message);
    });
    client->OnError.Add([](WebSocketClient& c, const WsError& error) {
        if (auto* self = WSNetMgr::Existing()) self->OnWebSocketError(c, error.text);
    });
    if (IsLogEnabled()) {
        LogUtil::Log("[WSNetMgr]ProxyConnection Complete: " + client->Url());
        WSNetProxyMgr::Instance()->DumpWeights();
    }
    client->StartReceive();
    client->OnBinary.Add([](WebSocketClient& c, const Bytes& bytes) {
        if (auto* self = WSNetMgr::Existing()) self->OnBinaryMessage(c, bytes);
    });
    client->OnMessage.Add([](WebSocketClient& c, const std::string& text) {
        if (auto* self = WSNetMgr::Existing()) self->OnTextMessage(c, text);
    });
    OnWebSocketOpen();
}

void WSNetMgr::OnWebSocketOpen() {
    LogUtil::Log("[WSNetMgr]OnWebSocketOpen");
    SetNetState(NetState::Connected);
    isConnecting_ = false;
    isConnected_ = true;
    // Moved out and cleared before the call, so it runs at most once, and a callback that calls
    // Connect again can store a new one without losing it.
    auto onConnected = std::move(onConnected_);
    onConnected_ = nullptr;
    // Whoever asked for the connection hears of it before the general NetConnected listeners.
    if (onConnected) onConnected();
    DispatchApp(AppMsg::NetConnected);
}

void WSNetMgr::Close() {
    LogUtil::Log("[WSNetMgr]Close");
    // What the socket received before the close is queued first, as the link's own messages: a
    // close made here must not lose answers the server already sent.
    if (auto socket = std::move(socket_)) {
        // With socket_ already empty, a close or error event raised by the call below is treated
        // as coming from an earlier socket and does not run this method again. Messages handed
        // over meanwhile are still queued, because the receiving handlers do not compare the
        // client. The local pointer keeps the client alive through the call.
        socket_.reset();
        socket->Close();
    }
    // Remembered because the flag is cleared before NetClosed is sent. The flags go first so that
    // a listener run by EndOutstandingReplies cannot send on the closed link: SendChecked already
    // refuses.
    const bool wasConnected = isConnected_;
    SetNetState(NetState::Closed);
    isConnecting_ = false;
    isConnected_ = false;
    OnlineState().IsLoggedIn = false;
    // What the closed link delivered still answers its requests; the rest can no longer be.
    if (auto* dispatcher = WSNetDispatcher::Existing()) dispatcher->EndOutstandingReplies();
    // Closing while still connecting, or closing twice, announces the Closed state but not
    // NetClosed.
    if (wasConnected) DispatchApp(AppMsg::NetClosed);
}

void WSNetMgr::OnWebSocketClose(WebSocketClient& client, uint16_t code,
                                const std::string& message) {
    // An event from a socket that has since been replaced must not take down the current link, so
    // further down just that client is closed.
    if (&client == socket_.get()) {
        LogUtil::LogFormat("[WSNetMgr]OnWebSocketClose code:{0} message:{1}", code, message);
        Close();
        return;
    }
    LogUtil::LogFormat(
        "[WSNetMgr]LastWebSocket OnWebSocketClose warning:Received the last socket close! "
        "code:{0}  message:{1}",
        code, message);
    client.Close();
}

void WSNetMgr::OnWebSocketError(WebSocketClient& client, const std::string& errorText) {
    if (&client == socket_.get()) {
        if (errorText.empty())
            LogUtil::LogError("[WSNetMgr]OnWebSocketError");
        else
            LogUtil::LogErrorFormat("[WSNetMgr]OnWebSocketError\n{0}", errorText);
        // Close comes first because it sets Closed itself; in the other order the error state
        // would be overwritten. Observers of a connected link get Closed, NetClosed, Exception and
        // NetException, in that order.
        Close();
        SetNetState(NetState::Exception);
        DispatchApp(AppMsg::NetException);
        return;
    }
    if (errorText.empty())
        LogUtil::Log("[WSNetMgr]LastWebSocket OnWebSocketError");
    else
        LogUtil::LogFormat("[WSNetMgr]LastWebSocket OnWebSocketError\n{0}", errorText);
    client.Close();
}

void WSNetMgr::OnNetworkDisconnected(const std::any&) {
    // Losing the network before the first Connect is ignored, as there is no link to close or
    // report.
    if (isConnectRequested_) Close();
}

// ---- sending ----

bool WSNetMgr::Send(const proto::BaseC2SJsonProto& message) {
    return SendChecked(message, SendKind::Normal);
}

PendingReply WSNetMgr::SendExpecting(const proto::BaseC2SJsonProto& message,
                                     const std::string& replyType, ReplyHandlers handlers) {
    // Registered before the send: a request that goes out always has its place, and one whose
    // reply nobody could take is not sent.
    WSNetDispatcher* dispatcher = WSNetDispatcher::Instance();
    // Without a dispatcher nothing is sent, and the caller gets an empty handle.
    if (!dispatcher) return {};
    PendingReply reply = dispatcher->Replies().Expect(replyType, std::move(handlers));
    // The handle is returned either way, so receiving one does not show that the message went out;
    // after a failed send its request has already been withdrawn.
    if (!SendChecked(message, SendKind::Normal)) dispatcher->Replies().Withdraw(reply);
    return reply;
}

bool WSNetMgr::ImmediateSend(const proto::BaseC2SJsonProto& message) {
    return SendChecked(message, SendKind::Immediate);
}

// True means the frame was handed to the socket, not that the server received it. Both kinds need
// a socket, the connected flag and a network; a normal send also needs IsOnline, which an
// immediate one skips. With the link up but IsOnline false, Send returns false while ImmediateSend
// goes on to the registration check.
bool WSNetMgr::SendChecked(const proto::BaseC2SJsonProto& message, SendKind kind) {
    const bool immediate = kind == SendKind::Immediate;
    const std::string& type = message.type;
    const bool hasSocket = socket_ != nullptr;
    const bool linkReady = hasSocket && isConnected_ && NetConst().IsNetAvailable();
    const bool ready = linkReady && (immediate || OnlineState().IsOnline());
    if (!ready) {
        if (IsLogEnabled() && !IsQuietSend(type)) {
            if (immediate)
                LogUtil::LogObjectJson(
                    engine::Format("[WSNetMgr]Can't ImmediateSend: {0} | Param: webSocket != "
                                   "null:{1} isConnected:{2} NetConst().IsNetAvailable:{3}",
                                   type, hasSocket, isConnected_, NetConst().IsNetAvailable()),
                    LoggableJson(message));
            else
                LogUtil::LogObjectJson(engine::Format("[WSNetMgr]Can't Send: {0} ", type),
                                       LoggableJson(message));
        }
        return false;
    }
    // Encoding needs the registered class, so an unregistered type is refused here. On a link that
    // is not ready, such a type is reported as "Can't Send" instead, because that check ran first.
    auto registered = sendTypes_.find(type);
    if (registered == sendTypes_.end()) {
        if (IsLogEnabled())
            LogUtil::LogErrorFormat(immediate ? "[WSNetMgr]ImmediateSend: {0} No Registered Message"
                                              : "[WSNetMgr]Send: {0} No Registered Message",
                                    type);
        return false;
    }
    try {
        SendFrame(message, registered->second);
        if (IsLogEnabled() && !IsQuietSend(type))
            LogUtil::LogObjectJson(
                engine::Format(immediate ? "[WSNetMgr]ImmediateSend: {0}" : "[WSNetMgr]Send: {0}",
                               type),
                LoggableJson(message));
        return true;
    } catch (const std::exception& e) {
        if (IsLogEnabled()) {
            std::string raw;
            // Serialising can fail for the same reason the send did; an exception thrown here
            // would otherwise escape to the caller, who expects false.
            try {
                raw = LoggableJson(message).dump();
            } catch (const std::exception&) {
                raw = "<not serialisable>";
            }
            LogUtil::LogErrorFormat(immediate
                                        ? "[WSNetMgr]ImmediateSend {0} Exception: {1}\nRawJson:{2}"
                                        : "[WSNetMgr]Send: {0} Exception: {1}\nRawJson:{2}",
                                    type, e.what(), raw);
        }
        return false;
    }
}

// Requires a non-null socket_, which SendChecked has tested. Only binary frames use the codec
// settings; text frames are encoded without them.
void WSNetMgr::SendFrame(const proto::BaseC2SJsonProto& message, const proto::C2SProtoClass& cls) {
    if (IsTextMode())
        socket_->Send(JsonEncryptUtil::EncodeText(message, cls));
    else
        socket_->Send(JsonEncryptUtil::EncodeBinary(message, cls, CodecSettings()));
}

void WSNetMgr::DispatchLocal(NetMessage message) {
    if (!message) return;
    // Received messages carry their raw text, and the dispatcher logs it when no envelope is set,
    // so a message built on the device gets its own serialised form. Text already present is kept.
    if (message->GetJson().empty()) message->SetJson(message->ToJson().dump());
    if (auto* dispatcher = WSNetDispatcher::Instance())
        dispatcher->DispatchLocal(std::move(message));
}

// ---- receiving ----

void WSNetMgr::OnTextMessage(WebSocketClient&, const std::string& text) {
    ReceiveProtoMsg(text);
}

void WSNetMgr::OnBinaryMessage(WebSocketClient&, const Bytes& bytes) {
    DecodeBinaryFrame(bytes);
}

void WSNetMgr::DecodeBinaryFrame(ByteSpan bytes) {
    // A frame that yields no text is passed on as an empty optional, so ReceiveProtoMsg reports it
    // like any other unreadable message.
    ReceiveProtoMsg(JsonEncryptUtil::DecodeBinaryFrame(bytes, CodecSettings()));
}

void WSNetMgr::ReceiveProtoMsg(const std::optional<std::string>& text) {
    // Declared outside the try block so that the handlers can name the type once it is known.
    // Broken JSON is reported without a name, but a registered "S2C_info" whose fields fail to
    // parse is reported with it.
    std::optional<std::string> typeName;
    try {
        if (!text) throw std::invalid_argument("the frame gave no text");
        json::Json envelope = json::Json::parse(*text);
        typeName = proto::ReadTypeName(envelope);
        if (!typeName) throw std::invalid_argument("the message has no \"type\" text");
        auto registered = receiveTypes_.find(*typeName);
        // An unknown type is not a parse failure: the message is dropped with at most a warning,
        // and the connection state does not change.
        if (registered == receiveTypes_.end()) {
            if (IsLogEnabled())
                LogUtil::LogWarningFormat(
                    "[WSNetMgr]ReceiveProtoMsg: {0} No Registered Message, Json:\n{1}", *typeName,
                    proto::RedactSensitive(envelope).dump());
            return;
        }
        // Has to run before the envelope is moved into the message below, since it still reads the
        // fields from it.
        NetMessage message = proto::ParseServerMessage(registered->second, envelope, *text);
        // The dispatcher's log line is made from the parsed envelope (no second parse).
        if (IsLogEnabled()) message->SetEnvelope(std::move(envelope));
        if (auto* dispatcher = WSNetDispatcher::Existing())
            dispatcher->Dispatch(std::move(message));
    } catch (const json::Json::parse_error& e) {
        // The parser's own text quotes the input it stopped at; only the position is logged.
        OnUnparsable(typeName, "not JSON (parse error at byte " + std::to_string(e.byte) + ")",
                     text);
    } catch (const std::exception& e) {
        // This handler must stay below the parse_error one: that type derives from std::exception
        // and would be caught here, putting the parser's quoted input in the log.
        OnUnparsable(typeName, e.what(), text);
    }
}

void WSNetMgr::OnUnparsable(const std::optional<std::string>& typeName, const std::string& problem,
                            const std::optional<std::string>& text) {
    // Before start-up is done, an unreadable message also changes the state and is announced.
    // Afterwards it is dropped with at most a log entry, and the link stays up.
    if (!OnlineState().IsStartUpDone) {
        SetNetState(NetState::PreferencesParseError);
        DispatchApp(AppMsg::PreferencesParseError);
    }
    if (IsLogEnabled())
        LogUtil::LogErrorFormat("[WSNetMgr]ReceiveProtoMsg: {0} Exception: {1} Json:\n{2}",
                                typeName.value_or(std::string()), problem,
                                text ? proto::RedactSensitiveText(*text) : std::string());
}

}  // namespace pelorim
