// The Beast connection's member functions for the open connection's work: reads, writes, pings, the
// silence watch and the close. Included only by the two files that instantiate them, one per kind
// of connection, so that the four halves of the connection compile side by side.
#pragma once

#include "framework/net/ws_beast_io_impl.h"

namespace pelorim::beast_io {

// The closing handshake needs an open WebSocket, so a connection that is not open yet goes
// straight to Shutdown. Otherwise Shutdown runs once the handshake ends, whatever its result. From
// here on closing_ makes OnRead and both timer handlers return without reporting an error.
template <bool Tls>
void IoImpl<Tls>::CloseNow(uint16_t code, const std::string& reason) {
    if (closing_ || done_) return;
    closing_ = true;
    outbox_.clear();
    if (!open_) return Shutdown();
    ws_->async_close(websocket::close_reason(websocket::close_code(code), reason),
                     [self = this->shared_from_this()](beast::error_code) { self->Shutdown(); });
}

template <bool Tls>
void IoImpl<Tls>::BeginReceive() {
    // Beast permits one pending read per stream, so a second call must not start a second read
    // loop.
    if (reading_ || done_) return;
    reading_ = true;
    Read();
    SchedulePing();
}

template <bool Tls>
void IoImpl<Tls>::Read() {
    ws_->async_read(buffer_, [self = this->shared_from_this()](beast::error_code ec, size_t) {
        self->OnRead(ec);
    });
}

template <bool Tls>
void IoImpl<Tls>::OnRead(beast::error_code ec) {
    if (ec) {
        if (done_ || closing_) return;
        if (ec == websocket::error::closed) {
            const auto& reason = ws_->reason();
            events_->PushClosed(uint16_t(reason.code), std::string(reason.reason.c_str()));
            return Shutdown();
        }
        return Fail(WsErrorKind::Read, "read", ec);
    }
    // A data message of either kind counts as a sign of life and stands the silence watch down,
    // not just a pong.
    awaitingPong_ = false;
    auto data = buffer_.cdata();
    auto* begin = static_cast<const uint8_t*>(data.data());
    if (ws_->got_text())
        events_->PushText(std::string(begin, begin + data.size()));
    else
        events_->PushBinary(Bytes(begin, begin + data.size()));
    // async_read appends to the buffer; without this the next message would begin with the bytes
    // of this one.
    buffer_.consume(buffer_.size());
    Read();
}

// Rearms itself on each tick but sends no new ping while one is unanswered, so the silence
// deadline stays tied to the first. With a ping every 10 s and a limit of 30 s, a ping at 10 s
// fixes the deadline at 40 s, and the ticks at 20 s and 30 s leave it there.
template <bool Tls>
void IoImpl<Tls>::SchedulePing() {
    pingTimer_.expires_after(cfg_.pingEvery);
    pingTimer_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
        if (ec || self->done_ || self->closing_) return;
        if (!self->awaitingPong_) {
            self->awaitingPong_ = true;
            self->pingSentAt_ = Clock::now();
            self->ArmSilence();
            if (!self->pinging_) {
                self->pinging_ = true;
                self->ws_->async_ping({}, [self](beast::error_code) { self->pinging_ = false; });
            }
        }
        self->SchedulePing();
    });
}

template <bool Tls>
void IoImpl<Tls>::ArmSilence() {
    // Setting a new expiry cancels the wait left from an earlier ping, whose handler then gets an
    // error and returns.
    silenceTimer_.expires_at(pingSentAt_ + cfg_.silenceLimit);
    silenceTimer_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
        if (ec || self->done_ || self->closing_ || !self->awaitingPong_) return;
        auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(self->cfg_.silenceLimit).count();
        self->events_->PushError(
            {WsErrorKind::Silence,
             "no message received for " + std::to_string(ms) + " ms after a ping"});
        self->Shutdown();
    });
}

template <bool Tls>
void IoImpl<Tls>::Flush() {
    // Beast permits one pending message write, so writing_ holds later calls back and the
    // completion handler starts the next message.
    if (writing_ || outbox_.empty() || done_) return;
    writing_ = true;
    ws_->text(outbox_.front().second);
    ws_->async_write(net::buffer(outbox_.front().first),
                     [self = this->shared_from_this()](beast::error_code ec, size_t) {
                         self->writing_ = false;
                         if (ec) return self->Fail(WsErrorKind::Write, "write", ec);
                         if (!self->outbox_.empty()) self->outbox_.pop_front();
                         self->Flush();
                     });
}

}  // namespace pelorim::beast_io
