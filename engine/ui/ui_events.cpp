/*
 * Looks up, removes and calls the handlers of a listener list, matching them by owner and callable
 * type.
 */
#include "engine/ui/ui_events.h"

#include <algorithm>

namespace engine::ui {

std::vector<EventListener::Entry>::const_iterator EventListener::Find(const void* owner,
                                                                      std::type_index kind) const {
    return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        // Anonymous entries have a null owner and never match; among duplicates the earliest is
        // found.
        return e.owner && e.owner == owner && e.kind == kind;
    });
}

void EventListener::RemoveKey(const void* owner, std::type_index kind) {
    auto it = Find(owner, kind);
    if (it != entries_.end()) entries_.erase(it);
}

void EventListener::Call(EventContext& context) const {
    auto copy = entries_;
    for (auto& e : copy) e.fn(context);
}

}  // namespace engine::ui
