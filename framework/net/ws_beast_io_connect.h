// The Beast connection's member functions for the connection's set-up: resolve, connect, the proxy
// tunnel, the TLS and WebSocket handshakes. Included only by the two files that instantiate them,
// one per kind of connection, so that the four halves of the connection compile side by side.
#pragma once

#include "framework/net/ws_beast_io_impl.h"

namespace pelorim::beast_io {

// First step of the set-up. With a proxy it looks up the proxy's host and port, and the server's
// name goes out unresolved in the CONNECT request.
template <bool Tls>
void IoImpl<Tls>::Resolve() {
    if (done_ || closing_) return;
    const std::string& host = cfg_.proxy ? cfg_.proxy->host : cfg_.url.host;
    uint16_t port = cfg_.proxy ? cfg_.proxy->port : cfg_.url.port;
    resolver_.async_resolve(
        host, std::to_string(port),
        [self = this->shared_from_this()](beast::error_code ec, tcp::resolver::results_type r) {
            self->OnResolve(ec, r);
        });
}

template <bool Tls>
void IoImpl<Tls>::OnResolve(beast::error_code ec, const tcp::resolver::results_type& results) {
    if (ec) return Fail(WsErrorKind::Resolve, "resolve", ec);
    // The deadline starts after the lookup and covers the tries of all addresses together.
    Lowest().expires_after(cfg_.connectTimeout);
    Lowest().async_connect(
        results, [self = this->shared_from_this()](beast::error_code e, const tcp::endpoint&) {
            if (e) return self->Fail(WsErrorKind::Connect, "connect", e);
            if (self->cfg_.proxy)
                self->Tunnel();
            else
                self->Secure();
        });
}

template <bool Tls>
void IoImpl<Tls>::Tunnel() {
    // Shared because async_write only refers to the request; the handler's copy keeps it until the
    // write ends. The target is host and port, such as example.com:443, or [::1]:443 for IPv6.
    auto request = std::make_shared<http::request<http::empty_body>>(http::verb::connect,
                                                                     HostHeader(cfg_.url), 11);
    request->set(http::field::host, HostHeader(cfg_.url));
    if (!cfg_.proxy->user.empty()) {
        std::string credentials = cfg_.proxy->user + ":" + cfg_.proxy->password;
        request->set(http::field::proxy_authorization,
                     "Basic " + Base64Util::Encode(ByteUtil::ToBytes(credentials)));
    }
    // Set once for both the write and the reply; Secure sets the next one.
    Lowest().expires_after(cfg_.requestTimeout);
    http::async_write(Lowest(), *request,
                      [self = this->shared_from_this(), request](beast::error_code ec, size_t) {
                          if (ec) return self->Fail(WsErrorKind::Proxy, "proxy", ec);
                          self->proxyReply_.emplace();
                          self->proxyReply_->skip(true);  // a CONNECT reply has no body
                          http::async_read(
                              self->Lowest(), self->buffer_, *self->proxyReply_,
                              [self](beast::error_code e, size_t) {
                                  if (e) return self->Fail(WsErrorKind::Proxy, "proxy", e);
                                  // Anything but 200, such as 407, ends the set-up. The status is
                                  // no error code, so connection_refused is reported in its place.
                                  if (self->proxyReply_->get().result() != http::status::ok)
                                      return self->Fail(
                                          WsErrorKind::Proxy, "proxy",
                                          beast::error_code(net::error::connection_refused));
                                  // The client speaks first in the handshake that follows, so
                                  // bytes after the reply header are no part of it.
                                  self->buffer_.consume(self->buffer_.size());
                                  self->Secure();
                              });
                      });
}

template <bool Tls>
void IoImpl<Tls>::Secure() {
    if (done_ || closing_) return;
    Lowest().expires_after(cfg_.requestTimeout);
    if constexpr (Tls) {
        // A trust store that failed to load was only recorded in the context; it stops the
        // connection here, before the handshake.
        if (tls_->trustError)
            return Fail(WsErrorKind::TrustStore, "tls: trust store", tls_->trustError);
        auto& tls = ws_->next_layer();
        tls.set_verify_mode(ssl::verify_peer);
        // The certificate must match the host from the URL, even when the socket leads to a proxy.
        tls.set_verify_callback(ssl::host_name_verification(cfg_.url.host));
        // Server name indication takes DNS names only, so an IP address is left out.
        if (!IsIpLiteral(cfg_.url.host))
            SSL_set_tlsext_host_name(tls.native_handle(), cfg_.url.host.c_str());
        tls.async_handshake(ssl::stream_base::client,
                            [self = this->shared_from_this()](beast::error_code e) {
                                if (e) return self->Fail(WsErrorKind::Tls, "tls", e);
                                self->Upgrade();
                            });
    } else {
        Upgrade();
    }
}

template <bool Tls>
void IoImpl<Tls>::Upgrade() {
    // The WebSocket stream has its own time-outs, and the TCP stream's timer must not run
    // alongside them.
    Lowest().expires_never();
    // The request time-out limits the opening and closing handshakes. The idle time-out and
    // Beast's own pings are off, as SchedulePing and ArmSilence do that work.
    websocket::stream_base::timeout timeouts{cfg_.requestTimeout, websocket::stream_base::none(),
                                             false};
    ws_->set_option(timeouts);
    ws_->set_option(websocket::stream_base::decorator(
        [](websocket::request_type& req) { req.set(http::field::user_agent, "Pelorim"); }));
    // Any control frame counts as the answer, not just a pong. The callback lives in ws_, so a
    // shared self here would be a cycle that keeps the connection alive.
    ws_->control_callback(
        [this](websocket::frame_type, beast::string_view) { awaitingPong_ = false; });
    ws_->async_handshake(HostHeader(cfg_.url), cfg_.url.target,
                         [self = this->shared_from_this()](beast::error_code ec) {
                             if (ec) return self->Fail(WsErrorKind::Handshake, "handshake", ec);
                             // A Close may have arrived while the handshake was under way; the
                             // open event is then not raised.
                             if (self->closing_ || self->done_) return;
                             // Sends made before this point wait in outbox_, and an early
                             // StartReceive only set receiving_; both are caught up below.
                             // PushOpen comes first, so the open event is queued before any
                             // message.
                             self->open_ = true;
                             self->events_->PushOpen();
                             self->Flush();
                             if (self->receiving_) self->BeginReceive();
                         });
}

}  // namespace pelorim::beast_io
