#include "framework/core/stack_state_machine.h"

namespace pelorim {

void BaseStackStateComponent::OnEnter(IState* other, const std::any& op, const std::any& param) {
    StackOp stackOp = std::any_cast<StackOp>(op);
    if (_OnEnter) _OnEnter->Invoke(other, stackOp, param);
    OnStackEnter(other, stackOp, param);
}

void BaseStackStateComponent::OnLeave(IState* other, const std::any& op, const std::any& param) {
    StackOp stackOp = std::any_cast<StackOp>(op);
    if (_OnLeave) _OnLeave->Invoke(other, stackOp, param);
    OnStackLeave(other, stackOp, param);
}

void BaseStackStateComponent::OnDestroy() {
    _OnEnter.reset();
    _OnLeave.reset();
}

int BaseStackStateComponent::AddOnEnterListener(StackStateEvent::Listener listener) {
    if (!_OnEnter) _OnEnter = std::make_unique<StackStateEvent>();
    return _OnEnter->AddListener(std::move(listener));
}

void BaseStackStateComponent::RemoveOnEnterListener(int id) {
    if (_OnEnter) _OnEnter->RemoveListener(id);
}

int BaseStackStateComponent::AddOnLeaveListener(StackStateEvent::Listener listener) {
    if (!_OnLeave) _OnLeave = std::make_unique<StackStateEvent>();
    return _OnLeave->AddListener(std::move(listener));
}

void BaseStackStateComponent::RemoveOnLeaveListener(int id) {
    if (_OnLeave) _OnLeave->RemoveListener(id);
}

}  // namespace pelorim
