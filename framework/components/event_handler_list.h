// A handler field of the input listeners: any number of targets, called in the order added. An
// empty field is skipped without error.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/event_data.h"

namespace pelorim {

template <class Arg>
class EventHandlerList {
  public:
    using Handler = std::function<void(Arg)>;

    void Add(Handler h) {
        if (h) handlers_.push_back(std::move(h));
    }
    EventHandlerList& operator+=(Handler h) {
        Add(std::move(h));
        return *this;
    }
    void Clear() { handlers_.clear(); }
    bool HasHandler() const { return !handlers_.empty(); }
    size_t count() const { return handlers_.size(); }

    // A handler may change the field while it runs; the call goes to the targets held at its
    // start.
    void Invoke(Arg arg) const {
        if (handlers_.empty()) return;
        auto targets = handlers_;
        for (auto& h : targets) h(arg);
    }

  private:
    std::vector<Handler> handlers_;
};

using BaseEventHandler = EventHandlerList<engine::BaseEventData&>;
using PointerEventHandler = EventHandlerList<engine::PointerEventData&>;
using EngineObjectHandler = EventHandlerList<engine::GameObject*>;

}  // namespace pelorim
