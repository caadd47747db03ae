// Stack state machines: a stack of states whose top is current. StackStateMachine is stepped by
// its owner; StackMachineComponent is a component stepped by the engine. States are not owned.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "engine/engine.h"
#include "framework/core/state_machine.h"

namespace pelorim {

enum class StackOp : int32_t { Push = 0, Pop = 1, Stop = 2 };

// The element type of StackStateMachine. For stack states param1 of OnEnter and OnLeave holds
// the StackOp and param2 the caller's parameter.
class IStackState : public IState {};

// What both stack machines share: the stack, its switches and its per-frame steps. The stack
// keeps `Handle`s: raw pointers for plain states, weak engine references for component states,
// so that a destroyed state reads as null and is skipped instead of called.
template <class TState, class Handle = TState*>
class StackMachineCore {
  public:
    StackMachineCore() { stack_.reserve(4); }
    StackMachineCore(const StackMachineCore&) = delete;
    StackMachineCore& operator=(const StackMachineCore&) = delete;
    virtual ~StackMachineCore() = default;

    TState* CurrentState() const { return stack_.empty() ? nullptr : Raw(stack_.back()); }
    TState* UnderState() const {
        return stack_.size() < 2 ? nullptr : Raw(stack_[stack_.size() - 2]);
    }
    int32_t StateNum() const { return static_cast<int32_t>(stack_.size()); }
    // Counted from the bottom; null past the top.
    TState* GetState(int32_t index) const {
        return index >= 0 && index < StateNum() ? Raw(stack_[static_cast<size_t>(index)]) : nullptr;
    }
    double CurrentStateTime() const { return currentStateTime_; }
    // Called on every push and pop with (from, to, operation, parameter).
    StateChangeHandler BetweenSwitchState;

    // Throws std::invalid_argument for a null state, leaving the stack as it was.
    void Push(TState* state, const std::any& param = {}) {
        if (!state) throw std::invalid_argument("压入堆栈的状态不能是空状态");
        TState* previous = CurrentState();
        if (previous) previous->OnLeave(state, StackOp::Push, param);
        if (BetweenSwitchState) BetweenSwitchState(previous, state, StackOp::Push, param);
        currentStateTime_ = 0;
        stack_.push_back(state);
        state->OnRegister(this);
        state->OnEnter(previous, StackOp::Push, param);
    }

    // Pops `count` states; the state below them (if any) enters again. CurrentStateTime keeps
    // counting from the last push. Throws std::out_of_range for more states than there are.
    void Pop(int32_t count, const std::any& param = {}) {
        if (count > StateNum()) throw std::out_of_range("要弹出的个数超出总个数");
        if (count < 0) throw std::out_of_range("Pop needs a count of 0 or more");
        TState* newTop = count < StateNum() ? GetState(StateNum() - count - 1) : nullptr;
        TState* lastRemoved = nullptr;
        for (int32_t i = 0; i < count; ++i) {
            TState* top = CurrentState();
            if (top) {
                top->OnLeave(newTop, StackOp::Pop, param);
                top->OnRemove(this);
            }
            stack_.pop_back();
            lastRemoved = top;
        }
        if (newTop) newTop->OnEnter(lastRemoved, StackOp::Pop, param);
        if (BetweenSwitchState) BetweenSwitchState(lastRemoved, newTop, StackOp::Pop, param);
    }

  protected:
    void TickStep() {
        if (!stack_.empty()) {
            currentStateTime_ += engine::Time::deltaTime();
            if (TState* top = CurrentState()) top->OnTick();
        }
        OnMachineTick();
    }
    void FixedTickStep() {
        if (TState* top = CurrentState()) top->OnFixedTick();
        OnMachineFixedTick();
    }
    void LateTickStep() {
        if (TState* top = CurrentState()) top->OnLateTick();
        OnMachineLateTick();
    }
    // The top state leaves with Stop; the stack is emptied without further calls.
    void StopAll() {
        if (TState* top = CurrentState()) top->OnLeave(nullptr, StackOp::Stop, std::any());
        stack_.clear();
    }
    virtual void OnMachineTick() {}
    virtual void OnMachineLateTick() {}
    virtual void OnMachineFixedTick() {}

  private:
    static TState* Raw(const Handle& h) {
        if constexpr (std::is_pointer_v<Handle>)
            return h;
        else
            return h.get();
    }
    std::vector<Handle> stack_;
    double currentStateTime_ = 0;
};

template <class TState>
requires std::is_base_of_v<IStackState, TState>
class StackStateMachine : public StackMachineCore<TState> {
  public:
    void Tick() { this->TickStep(); }
    void FixedTick() { this->FixedTickStep(); }
    void LateTick() { this->LateTickStep(); }
    virtual void Dispose() { this->StopAll(); }
};

// A plain stack state: the StackOp of enter and leave is unboxed for the typed hooks.
class BaseStackState : public IStackState {
  public:
    uint32_t StateId() const override { return 0; }
    void OnEnter(IState* other, const std::any& op, const std::any& param) override {
        OnStackEnter(other, std::any_cast<StackOp>(op), param);
    }
    void OnLeave(IState* other, const std::any& op, const std::any& param) override {
        OnStackLeave(other, std::any_cast<StackOp>(op), param);
    }

  protected:
    virtual void OnStackEnter(IState* other, StackOp op, const std::any& param) = 0;
    virtual void OnStackLeave(IState* other, StackOp op, const std::any& param) = 0;
};

// A component stack state whose enter and leave also raise event lists of
// (other state, operation, parameter).
class BaseStackStateComponent : public engine::Component, public IStackState {
  public:
    using StackStateEvent = StateEventList<IState*, StackOp, const std::any&>;

    uint32_t StateId() const override { return 0; }
    void OnEnter(IState* other, const std::any& op, const std::any& param) override;
    void OnLeave(IState* other, const std::any& op, const std::any& param) override;
    void OnTick() override {}
    void OnFixedTick() override {}
    void OnLateTick() override {}
    void OnDestroy() override;

    int AddOnEnterListener(StackStateEvent::Listener listener);
    void RemoveOnEnterListener(int id);
    int AddOnLeaveListener(StackStateEvent::Listener listener);
    void RemoveOnLeaveListener(int id);

  protected:
    virtual void OnStackEnter(IState* other, StackOp op, const std::any& param) = 0;
    virtual void OnStackLeave(IState* other, StackOp op, const std::any& param) = 0;

  private:
    std::unique_ptr<StackStateEvent> _OnEnter;  // the enter list (OnEentEvent)
    std::unique_ptr<StackStateEvent> _OnLeave;  // the leave list (OnLeaveEvent)
};

// The stack machine as a component: the engine runs its steps (update, physics, late update);
// when it is destroyed the top state leaves with Stop.
template <class TState>
requires std::is_base_of_v<BaseStackStateComponent, TState>
class StackMachineComponent : public engine::Component,
                              public StackMachineCore<TState, engine::Ref<TState>> {
  public:
    void Update() override { this->TickStep(); }
    void FixedUpdate() override { this->FixedTickStep(); }
    void LateUpdate() override { this->LateTickStep(); }
    void OnDestroy() override { this->StopAll(); }
};

}  // namespace pelorim
