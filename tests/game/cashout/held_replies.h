// Server answers that wait until the test lets them go. The server handles each message as it
// comes (its books change then) but keeps the answers of the held type back; they go out oldest
// first, one per Release, so the client sees them in the order its requests were sent, only later.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "server/game_server.h"
#include "tests/support/memory_game_server.h"

namespace pelorim::test {

class HeldReplies {
  public:
    // `then`'s answer to each message, kept back until released.
    server::Handler Hold(server::Handler then) {
        std::weak_ptr<std::deque<Answer>> held = held_;
        return [held, then = std::move(then)](const server::ReceivedMessage& m) {
            std::vector<server::ServerAction> rest;
            for (auto& action : then(m)) {
                auto queue = held.lock();
                if (queue && action.kind == server::ServerAction::Kind::Send)
                    queue->push_back({m.session, std::move(action.json), action.frame});
                else
                    rest.push_back(std::move(action));
            }
            return rest;
        };
    }
    size_t Held() const { return held_->size(); }
    // Sends the oldest answer kept back; false when none is.
    bool Release(MemoryGameServer& server) {
        if (held_->empty()) return false;
        Answer answer = std::move(held_->front());
        held_->pop_front();
        return server.Push(answer.session, std::move(answer.json), answer.frame);
    }

  private:
    struct Answer {
        int session = 0;
        std::string json;
        server::FrameKind frame = server::FrameKind::Text;
    };
    std::shared_ptr<std::deque<Answer>> held_ = std::make_shared<std::deque<Answer>>();
};

}  // namespace pelorim::test
