// The local game server connection's member functions for its work on the open connection: reads,
// the scripted actions, writes and the close. Included only by the two files that instantiate them,
// one per kind of connection, so that the four halves compile side by side.
#pragma once

#include <iostream>

#include "server/game_server_session_impl.h"

namespace pelorim::server::session_detail {

template <bool Tls>
void SessionImpl<Tls>::End() {
    open = false;
    // While a request's actions are running or waiting this does nothing. ReadOn clears busy_ once
    // they finish and calls End again. ended_ then stops a second pass, as when Kill and the
    // failed read it causes both arrive here.
    if (busy_ || ended_) return;
    ended_ = true;
    // The pending wait holds a shared_ptr to the session, so cancelling it frees the session now
    // and not at the login limit.
    loginTimer_.cancel();
    notReading = false;
    heldForUnsent = false;
    LogLeftOut(std::cerr, log_);
    Closed(server_, id_);
}

template <bool Tls>
void SessionImpl<Tls>::ReadOn() {
    // Cleared first, because End returns early while busy_ is set.
    busy_ = false;
    if (!open) return End();
    if (outboxBytes_ > GameServer::kMaxUnsentBytes) {
        // The client does not read its replies: no more requests until they drain, and not
        // for ever.
        heldForUnsent_ = true;
        heldForUnsent = true;
        notReading = true;
        timer_.expires_after(GameServer::kUnsentDrainLimit);
        timer_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
            // A wait that has already expired can't be cancelled, so its handler may still run
            // without an error after Flush lifted the hold. The flag tells the two cases apart.
            if (ec || !self->heldForUnsent_) return;
            ConnectionLogScope scope(self->log_);
            LogLine(std::cerr, "game_server: [" + std::to_string(self->id_) + "] closed: " +
                                   std::to_string(self->outboxBytes_) + " bytes of replies unread");
            self->Kill();
        });
        return;
    }
    Read();
}

// One read is pending at a time: the next one starts from ReadOn or, after a hold, from Flush. A
// client's requests are therefore handled one after another, in order.
template <bool Tls>
void SessionImpl<Tls>::Read() {
    if (stalled_) return;
    if (!open) return End();
    notReading = false;
    ws_->async_read(buffer_, [self = this->shared_from_this()](beast::error_code ec, size_t) {
        self->notReading = true;
        if (ec) {
            self->Drop();
            return self->End();
        }
        self->OnFrame();
    });
}

template <bool Tls>
void SessionImpl<Tls>::OnFrame() {
    // Whatever this frame makes the server log counts against this connection's lines.
    ConnectionLogScope scope(log_);
    ReceivedMessage m;
    m.session = id_;
    m.binary = !ws_->got_text();
    auto data = buffer_.cdata();
    auto* begin = static_cast<const uint8_t*>(data.data());
    // A binary frame that fails to decode still goes on with no text: its parse gives a discarded
    // value, and it is recorded and handed to a handler like the others.
    if (m.binary) {
        std::string problem;
        if (auto text = JsonEncryptUtil::DecodeOtherFrame(ByteSpan(begin, data.size()),
                                                          Codec(server_), problem))
            m.json = std::move(*text);
        else
            LogLine(std::cerr, "game_server: [" + std::to_string(id_) +
                                   "] binary frame not decoded: " + problem);
    } else {
        m.json.assign(begin, begin + data.size());
    }
    // `data` and `begin` point into buffer_, so this must come after the text has been copied or
    // decoded into m.json.
    buffer_.consume(buffer_.size());
    // A large frame's room is given back; a small one's is kept for the next.
    if (buffer_.capacity() > kKeptReadBuffer) buffer_.shrink_to_fit();
    readBufferBytes = buffer_.capacity();
    // Set before the parse, so that a connection dropped meanwhile isn't ended until Handle is
    // back on the strand.
    busy_ = true;
    // Parsed once, here or on the parse threads: the handlers read this parse.
    if (m.json.size() > GameServer::kParseAsideBytes) {
        // The parse thread touches only this shared message. The session's own state is used again
        // only after the post to the strand.
        auto aside = std::make_shared<ReceivedMessage>(std::move(m));
        ParseAside(server_, [self = this->shared_from_this(), aside] {
            aside->request =
                std::make_shared<RequestText>(ParseRequest(aside->json, Script::kMaxNesting));
            net::post(self->ws_->get_executor(),
                      [self, aside] { self->Handle(std::move(*aside)); });
        });
        return;
    }
    m.request = std::make_shared<RequestText>(ParseRequest(m.json, Script::kMaxNesting));
    Handle(std::move(m));
}

template <bool Tls>
void SessionImpl<Tls>::Handle(ReceivedMessage m) {
    ConnectionLogScope scope(log_);
    // Dropped while its request was parsed: nobody is left to answer.
    if (!open) {
        busy_ = false;
        return End();
    }
    const auto& request = m.request;
    // The value may be discarded or not an object, and "type" may be no string, as in {"type": 5};
    // m.type is then left as it was.
    if (request->value.is_object())
        if (auto type = request->value.find("type");
            type != request->value.end() && type->is_string())
            m.type = type->get<std::string>();
    Record(server_, m);
    for (auto& action : Script::Handle(HandlerFor(server_, m.type), m))
        pending_.push_back(std::move(action));
    RunActions();
}

// Runs until an action has to wait, then returns; that action's callback calls this again. For
// Send, Delay, Send, the first call queues one frame and starts the timer, and the second queues
// the other frame and reaches ReadOn.
template <bool Tls>
void SessionImpl<Tls>::RunActions() {
    while (!pending_.empty()) {
        ServerAction action = std::move(pending_.front());
        pending_.pop_front();
        switch (action.kind) {
            case ServerAction::Kind::Send:
                Queue(EncodeFrame(action.json, action.frame));
                break;
            case ServerAction::Kind::Delay:
                timer_.expires_after(action.delay);
                timer_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
                    if (!ec) return self->RunActions();
                    // Dropped while waiting: the rest is not run.
                    self->pending_.clear();
                    self->ReadOn();
                });
                return;
            case ServerAction::Kind::Close:
                pending_.clear();
                // No ReadOn follows a close, so busy_ is cleared here; otherwise End would keep
                // returning early.
                busy_ = false;
                return StartClose(action.closeCode, action.closeReason);
            case ServerAction::Kind::Await:
                if (action.awaitOutcome) {
                    auto orElse =
                        std::make_shared<std::vector<ServerAction>>(std::move(action.orElse));
                    action.awaitOutcome([self = this->shared_from_this(), orElse](bool ok) {
                        // The outcome may be reported from another thread, so the queue is touched
                        // only on the strand. A false outcome replaces the remaining actions with
                        // orElse; a true one carries on with them.
                        net::post(self->ws_->get_executor(), [self, orElse, ok] {
                            if (!ok)
                                self->pending_.assign(std::make_move_iterator(orElse->begin()),
                                                      std::make_move_iterator(orElse->end()));
                            self->RunActions();
                        });
                    });
                    return;
                }
                action.await([self = this->shared_from_this()] {
                    net::post(self->ws_->get_executor(), [self] { self->RunActions(); });
                });
                return;
            case ServerAction::Kind::Stall:
                pending_.clear();
                stalled_ = true;
                busy_ = false;
                // The session owns itself from here on, until Kill resets the pointer.
                keepAlive_ =
                    this->shared_from_this();  // nothing else waits on a stalled connection
                return;
        }
    }
    ReadOn();
}

template <bool Tls>
void SessionImpl<Tls>::Queue(std::pair<std::string, bool> frame) {
    if (!open) return;
    // Counts the frame being written too, as it leaves the outbox only when its write is done:
    // with frames of 300 and 200 bytes the total is 500, then 200 after the first write.
    outboxBytes_ += frame.first.size();
    unsentBytes = outboxBytes_;
    outbox_.push_back(std::move(frame));
    Flush();
}

template <bool Tls>
void SessionImpl<Tls>::Flush() {
    // Beast allows one write at a time on a stream; frames queued meanwhile are sent from the
    // write's handler.
    if (writing_ || outbox_.empty() || !open) return;
    writing_ = true;
    ws_->text(outbox_.front().second);
    // The buffer refers to the string inside the outbox without copying it. Appending to a deque
    // leaves its elements in place, and the front is popped only in the handler.
    ws_->async_write(net::buffer(outbox_.front().first), [self = this->shared_from_this()](
                                                             beast::error_code ec, size_t) {
        self->writing_ = false;
        if (ec) {
            self->Drop();
            return self->End();
        }
        self->outboxBytes_ -= self->outbox_.front().first.size();
        self->unsentBytes = self->outboxBytes_;
        self->outbox_.pop_front();
        // A close asked for during the write goes out now, and frames still queued are not sent.
        if (self->closeCode_) return self->SendClose();
        if (self->heldForUnsent_ && self->outboxBytes_ <= GameServer::kMaxUnsentBytes) {
            self->heldForUnsent_ = false;
            self->heldForUnsent = false;
            self->timer_.cancel();
            self->Read();
        }
        self->Flush();
    });
}

template <bool Tls>
void SessionImpl<Tls>::StartClose(uint16_t code, const std::string& reason) {
    // The first close wins: a later code and reason are ignored.
    if (!open || closeCode_) return;
    closeCode_ = code;
    closeReason_ = reason;
    if (!writing_) SendClose();
}

template <bool Tls>
void SessionImpl<Tls>::SendClose() {
    // Cleared before the close starts, so that Queue and Flush begin no write behind the close
    // frame.
    open = false;
    ws_->async_close(websocket::close_reason(websocket::close_code(*closeCode_), closeReason_),
                     [self = this->shared_from_this()](beast::error_code) {
                         self->Drop();
                         self->End();
                     });
}

}  // namespace pelorim::server::session_detail
