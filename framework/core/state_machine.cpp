#include "framework/core/state_machine.h"

#include "engine/engine.h"
#include "framework/core/log_util.h"

namespace pelorim {

bool StateMachine::RegisterState(IState* state) {
    if (!state) {
        LogUtil::LogError("注册状态 不能为空");
        return false;
    }
    if (states_.count(state->StateId())) {
        LogUtil::LogError("这个状态已经注册过了 不能重复注册" + std::to_string(state->StateId()));
        return false;
    }
    states_[state->StateId()] = state;
    state->OnRegister(this);
    return true;
}

bool StateMachine::RemoveState(uint32_t id) {
    auto it = states_.find(id);
    if (it == states_.end()) return false;
    IState* state = it->second;
    state->OnRemove(this);
    states_.erase(id);
    if (current_ == state) current_ = nullptr;
    return true;
}

IState* StateMachine::GetState(uint32_t id) const {
    auto it = states_.find(id);
    return it == states_.end() ? nullptr : it->second;
}

bool StateMachine::ChangeState(uint32_t id, const std::any& param1, const std::any& param2) {
    if (current_ && current_->StateId() == id) return false;
    IState* next = GetState(id);
    if (!next) return false;
    IState* previous = current_;
    // The new state is already current while the previous one leaves.
    current_ = next;
    if (previous) previous->OnLeave(next, param1, param2);
    next->OnEnter(previous, param1, param2);
    OnStateChanged(next, previous, param1, param2);
    return true;
}

void StateMachine::Stop(const std::any& param1, const std::any& param2) {
    if (!current_) return;
    IState* leaving = current_;
    leaving->OnLeave(nullptr, param1, param2);
    current_ = nullptr;
}

void StateMachine::OnStateChanged(IState* newState, IState* previous, const std::any& param1,
                                  const std::any& param2) {
    currentStateTime_ = 0;
    if (handler_) handler_(previous, newState, param1, param2);
}

void StateMachine::Tick() {
    if (current_) {
        currentStateTime_ += engine::Time::deltaTime();
        current_->OnTick();
    }
    OnMachineTick();
}

void StateMachine::FixedTick() {
    if (current_) current_->OnFixedTick();
    OnMachineFixedTick();
}

void StateMachine::LateTick() {
    if (current_) current_->OnLateTick();
    OnMachineLateTick();
}

void StateMachine::Dispose() {
    handler_ = nullptr;
    states_.clear();
    Stop();
}

void BaseComponentState::OnEnter(IState* other, const std::any& param1, const std::any& param2) {
    if (_OnEnter) _OnEnter->Invoke(other, param1, param2);
}

void BaseComponentState::OnLeave(IState* other, const std::any& param1, const std::any& param2) {
    if (_OnLeave) _OnLeave->Invoke(other, param1, param2);
}

int BaseComponentState::AddOnEnterListener(StateEvent::Listener listener) {
    if (!_OnEnter) _OnEnter = std::make_unique<StateEvent>();
    return _OnEnter->AddListener(std::move(listener));
}

void BaseComponentState::RemoveOnEnterListener(int id) {
    if (_OnEnter) _OnEnter->RemoveListener(id);
}

int BaseComponentState::AddOnLeaveListener(StateEvent::Listener listener) {
    if (!_OnLeave) _OnLeave = std::make_unique<StateEvent>();
    return _OnLeave->AddListener(std::move(listener));
}

void BaseComponentState::RemoveOnLeaveListener(int id) {
    if (_OnLeave) _OnLeave->RemoveListener(id);
}

}  // namespace pelorim
