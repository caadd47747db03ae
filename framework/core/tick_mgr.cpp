/*
 * Keeps callbacks in one plain list and in a table of phases by priority level, and calls them
 * from the component's frame, late and fixed-step hooks. Level lists are borrowed from ListPool
 * when the first action arrives and returned when the last one leaves, so a null slot means an
 * empty level. The walks go by index and copy each action before calling it, because callbacks may
 * add or remove entries meanwhile.
 */
#include "framework/core/tick_mgr.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

#include "framework/core/log_util.h"
#include "framework/core/object_pool.h"

namespace pelorim {

namespace {
void RemoveFirst(std::vector<Action>& list, const Action& action) {
    // Equality of Action decides the match; an action that is not in the list is ignored, and of
    // duplicates one goes per call.
    auto it = std::find(list.begin(), list.end(), action);
    if (it != list.end()) list.erase(it);
}
}  // namespace

void TickMgr::Add(Action action) {
    plain_.push_back(std::move(action));
}

void TickMgr::Remove(const Action& action) {
    RemoveFirst(plain_, action);
}

std::shared_ptr<TickMgr::List>& TickMgr::Slot(TickPhase phase, int priority) {
    const int p = static_cast<int>(phase);
    if (p < 1 || p > 3)
        throw std::invalid_argument("[TickMgr]Unknown tick phase " + std::to_string(p));
    if (priority < 0)
        throw std::out_of_range("[TickMgr]Negative priority " + std::to_string(priority));
    // Phase values 1 to 3 map to rows 0 to 2, and a priority of 12 lands in level 9. The caller
    // gets a reference to the slot itself so that it can fill or reset it.
    return phases_[static_cast<size_t>(p - 1)]
                  [static_cast<size_t>(std::min(priority, PriorityLevels - 1))];
}

void TickMgr::Add(Action action, TickPhase phase, int priority) {
    auto& slot = Slot(phase, priority);
    if (!slot) slot = ListPool<Action>::Get();
    slot->push_back(std::move(action));
}

void TickMgr::Remove(const Action& action, TickPhase phase, int priority) {
    auto& slot = Slot(phase, priority);
    if (!slot) return;
    RemoveFirst(*slot, action);
    if (slot->empty()) {
        ListPool<Action>::Release(std::move(slot));
        // The slot must be null after the release, since Add borrows a new list only for a null
        // slot and RunPhase uses the change to end its walk.
        slot.reset();
    }
}

void TickMgr::RunGuarded(const Action& action) {
    try {
        if (action) action();
    } catch (const std::exception& e) {
        LogUtil::LogErrorFormat("[TickMgr]Tick action failed: {0}", e.what());
    } catch (...) {
        LogUtil::LogError("[TickMgr]Tick action failed");
    }
}

void TickMgr::RunPhase(TickPhase phase) {
    Slots& slots = phases_[static_cast<size_t>(phase) - 1];
    for (auto& slot : slots) {
        // The slot may be emptied (and its list pooled) by an action of this very walk.
        const std::shared_ptr<List> list = slot;
        // The local pointer keeps the list alive, and comparing it with the slot stops the walk
        // once the level has been emptied.
        for (size_t i = 0; list && slot == list && i < list->size(); ++i) {
            // Copied because the action may remove itself or append to the list, which could
            // invalidate a reference into the vector.
            Action action = (*list)[i];
            RunGuarded(action);
        }
    }
}

void TickMgr::Update() {
    for (size_t i = 0; i < plain_.size(); ++i) {
        Action action = plain_[i];
        RunGuarded(action);
    }
    RunPhase(TickPhase::Frame);
}

void TickMgr::LateUpdate() {
    RunPhase(TickPhase::LateFrame);
}

void TickMgr::FixedUpdate() {
    RunPhase(TickPhase::FixedStep);
}

// Hands the borrowed level lists back to the pool, leaving each slot null.
void TickMgr::OnDestroy() {
    plain_.clear();
    for (auto& slots : phases_)
        for (auto& slot : slots)
            if (slot) {
                ListPool<Action>::Release(std::move(slot));
                slot.reset();
            }
}

}  // namespace pelorim
