// State machines. IState is the one interface of every state; StateMachine keeps registered
// states by id with one current state and is stepped by its owner. Machines do not own their
// states: a state must stay alive while it is registered or on a stack.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/object.h"

namespace pelorim {

class IState {
  public:
    virtual ~IState() = default;
    virtual uint32_t StateId() const = 0;
    // The state joined / left `machine` (a pointer to the machine, held in the any).
    virtual void OnRegister(const std::any& machine) = 0;
    virtual void OnRemove(const std::any& machine) = 0;
    // `other` is the state current before (on enter) or after (on leave); may be null.
    virtual void OnEnter(IState* other, const std::any& param1, const std::any& param2) = 0;
    virtual void OnLeave(IState* other, const std::any& param1, const std::any& param2) = 0;
    virtual void OnTick() = 0;
    virtual void OnFixedTick() = 0;
    virtual void OnLateTick() = 0;
};

using StateChangeHandler =
    std::function<void(IState* from, IState* to, const std::any& param1, const std::any& param2)>;

// A list of listeners that scene set-up or code can fill; listeners are removed by the id that
// AddListener gave.
template <class... Args>
class StateEventList {
  public:
    using Listener = std::function<void(Args...)>;
    int AddListener(Listener listener) {
        listeners_.emplace_back(nextId_, std::move(listener));
        return nextId_++;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }
    void Invoke(Args... args) const {
        // A copy, so that a listener may add or remove listeners.
        auto copy = listeners_;
        for (auto& [id, listener] : copy) listener(args...);
    }

  private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

class StateMachine {
  public:
    StateMachine() = default;
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;
    virtual ~StateMachine() = default;

    // False (with an error line) for a null state or an id already registered.
    bool RegisterState(IState* state);
    // Removing the current state leaves no current state, without OnLeave or the handler.
    bool RemoveState(uint32_t id);
    IState* GetState(uint32_t id) const;
    // False for the current state's own id or an id not registered.
    bool ChangeState(uint32_t id, const std::any& param1 = {}, const std::any& param2 = {});
    // The current state leaves toward no state; the change handler is not called.
    void Stop(const std::any& param1 = {}, const std::any& param2 = {});
    bool IsInState(uint32_t id) const { return current_ && current_->StateId() == id; }
    uint32_t CurrentStateId() const { return current_ ? current_->StateId() : 0; }
    IState* CurrentState() const { return current_; }
    double CurrentStateTime() const { return currentStateTime_; }
    void SetChangeHandler(StateChangeHandler handler) { handler_ = std::move(handler); }

    // Per-frame steps for the owner to call: the current state's step, then the machine's hook.
    // Tick also counts the scaled frame time into CurrentStateTime.
    void Tick();
    void FixedTick();
    void LateTick();

    // Drops the handler and the states (without OnRemove), then stops.
    virtual void Dispose();

  protected:
    // By default resets CurrentStateTime and calls the change handler with (previous, new).
    virtual void OnStateChanged(IState* newState, IState* previous, const std::any& param1,
                                const std::any& param2);
    virtual void OnMachineTick() {}
    virtual void OnMachineFixedTick() {}
    virtual void OnMachineLateTick() {}

  private:
    double currentStateTime_ = 0;
    std::map<uint32_t, IState*> states_;
    IState* current_ = nullptr;
    StateChangeHandler handler_;
};

// A component state whose enter and leave also raise event lists. The lists exist once a
// listener was added to them.
class BaseComponentState : public engine::Component, public IState {
  public:
    using StateEvent = StateEventList<IState*, const std::any&, const std::any&>;

    void OnEnter(IState* other, const std::any& param1, const std::any& param2) override;
    void OnLeave(IState* other, const std::any& param1, const std::any& param2) override;

    int AddOnEnterListener(StateEvent::Listener listener);
    void RemoveOnEnterListener(int id);
    int AddOnLeaveListener(StateEvent::Listener listener);
    void RemoveOnLeaveListener(int id);

  private:
    std::unique_ptr<StateEvent> _OnEnter;
    std::unique_ptr<StateEvent> _OnLeave;
};

}  // namespace pelorim
