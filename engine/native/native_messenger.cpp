/*
 * Moves each message through two lists guarded by one mutex: Send appends to queue_, and a frame
 * hook runs Deliver, which empties queue_, calls the receivers and appends the message with its
 * outcome to handled_. The lock covers only the list operations, so receivers run without it.
 */
#include "engine/native/native_messenger.h"

#include <exception>

#include "engine/debug.h"
#include "engine/engine.h"

namespace engine::native {

NativeMessenger::NativeMessenger(Engine& engine) : engine_(engine) {
    // The hook captures this, so the destructor has to remove it before the messenger goes away.
    hook_ = engine_.AddFrameHook(FramePhase::EarlyUpdate, [this] { Deliver(); });
}

NativeMessenger::~NativeMessenger() {
    engine_.RemoveFrameHook(hook_);
}

NativeMessenger& NativeMessenger::Get() {
    return Engine::Get().Service<NativeMessenger>();
}

void NativeMessenger::Post(std::string object, std::string method, std::string argument) {
    Get().Send(std::move(object), std::move(method), std::move(argument));
}

void NativeMessenger::Send(std::string object, std::string method, std::string argument) {
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(object), std::move(method), std::move(argument)});
}

size_t NativeMessenger::pendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

std::vector<NativeMessage> NativeMessenger::handled() const {
    std::lock_guard lock(mutex_);
    return handled_;
}

void NativeMessenger::ClearHandled() {
    std::lock_guard lock(mutex_);
    handled_.clear();
}

void NativeMessenger::Deliver() {
    std::vector<NativeMessage> batch;
    {
        std::lock_guard lock(mutex_);
        // Swapping under the lock leaves queue_ empty, so a receiver can call Send without
        // deadlocking, and its message waits for the next Deliver. With three messages queued,
        // pendingCount() reads 0 while the first is handled.
        batch.swap(queue_);
    }
    for (auto& message : batch) {
        GameObject* target = GameObject::Find(message.object);
        if (target == nullptr) {
            message.outcome = NativeMessage::Outcome::NoObject;
            Debug::LogWarning("SendMessage: no object named \"" + message.object + "\" for " +
                              message.method);
        } else {
            bool known = false;
            bool failed = false;
            // A receiver may destroy components or objects: take the list before calling.
            std::vector<std::weak_ptr<Component>> receivers;
            for (const auto& c : target->components())
                if (dynamic_cast<NativeMessageReceiver*>(c.get()) != nullptr)
                    receivers.push_back(c);
            for (auto& weak : receivers) {
                // The locked pointer keeps the component alive through its own call, even if that
                // call destroys it.
                auto c = weak.lock();
                if (!c || c->IsDestroyed()) continue;
                try {
                    // The call stands left of || so that it runs even when known is already true;
                    // the other way round, the first receiver to answer true would silence the
                    // rest.
                    known = dynamic_cast<NativeMessageReceiver*>(c.get())->ReceiveNativeMessage(
                                message.method, message.argument) ||
                            known;
                } catch (const std::exception& e) {
                    failed = true;
                    Debug::LogException(message.object + "." + message.method + ": " + e.what());
                } catch (...) {
                    failed = true;
                    Debug::LogException(message.object + "." + message.method + ": unknown error");
                }
            }
            // Failure outranks success: if one receiver answers true and another throws, the
            // outcome is Failed.
            if (failed) {
                message.outcome = NativeMessage::Outcome::Failed;
            } else if (!known) {
                message.outcome = NativeMessage::Outcome::NoReceiver;
                Debug::LogWarning("SendMessage " + message.method + " has no receiver on \"" +
                                  message.object + "\"");
            } else {
                message.outcome = NativeMessage::Outcome::Delivered;
            }
        }
        std::lock_guard lock(mutex_);
        handled_.push_back(std::move(message));
    }
}

}  // namespace engine::native
