// The local game server connection's member functions for its set-up: the TLS handshake where there
// is one, the accept delay and the WebSocket accept. Included only by the two files that
// instantiate them, one per kind of connection, so that the four halves compile side by side.
#pragma once

#include <iostream>

#include "server/game_server_session_impl.h"

namespace pelorim::server::session_detail {

template <bool Tls>
void SessionImpl<Tls>::Run(std::chrono::milliseconds acceptDelay) {
    auto self = this->shared_from_this();
    WatchLogin();
    if constexpr (Tls) {
        beast::get_lowest_layer(*ws_).expires_after(std::chrono::seconds(10));
        ws_->next_layer().async_handshake(ssl::stream_base::server,
                                          [self, acceptDelay](beast::error_code ec) {
                                              if (ec) return self->Kill();
                                              beast::get_lowest_layer(*self->ws_).expires_never();
                                              self->WaitThenAccept(acceptDelay);
                                          });
    } else {
        WaitThenAccept(acceptDelay);
    }
}

template <bool Tls>
void SessionImpl<Tls>::WaitThenAccept(std::chrono::milliseconds delay) {
    timer_.expires_after(delay);
    timer_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
        if (ec) return;
        auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::server);
        timeouts.idle_timeout = IdleTimeout(self->server_);
        self->ws_->set_option(timeouts);
        self->ws_->read_message_max(GameServer::kMaxFrameBytes);
        self->ws_->async_accept([self](beast::error_code e) {
            if (e) return self->Kill();
            self->open = true;
            Accepted(self->server_);
            self->Read();
        });
    });
}

template <bool Tls>
void SessionImpl<Tls>::WatchLogin() {
    if (!HasLoginCheck(server_)) return;
    const auto limit = LoginTimeLimit(server_);
    loginTimer_.expires_after(limit);
    loginTimer_.async_wait([self = this->shared_from_this(), limit](beast::error_code ec) {
        if (ec || self->ended_ || LoggedIn(self->server_, self->id_)) return;
        ConnectionLogScope scope(self->log_);
        LogLine(
            std::cerr,
            "game_server: [" + std::to_string(self->id_) + "] closed: not logged in within " +
                std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) +
                " s");
        // A close frame where the connection is open and not stuck behind a write.
        if (self->open && !self->writing_)
            self->StartClose(uint16_t(websocket::close_code::policy_error), "not logged in");
        else
            self->Kill();
    });
}

}  // namespace pelorim::server::session_detail
