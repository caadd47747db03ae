// Messages from the native side to named engine objects: the native code names an object, a
// method and one text argument; the engine delivers the message on the main thread at the start
// of the next frame (never inside the call that sent it) to every component of the first active
// object of that name that takes native messages.
//
// A component takes them by deriving from `NativeMessageReceiver` and answering whether it knows
// the method. A message whose object is missing, or that no component knows, is logged as a
// warning and dropped; an exception escaping a receiver is logged as an exception and the other
// receivers and messages still run. Messages sent while the queue is delivered wait for the next
// frame.
//
// Threads: `Send` may be called from any thread once the messenger exists (the first `Get` on the
// main thread makes it); delivery is on the main thread.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace engine::native {

class NativeMessageReceiver {
  public:
    // Runs the method of that name with the argument; false when the name is not one of its own.
    virtual bool ReceiveNativeMessage(std::string_view method, std::string_view argument) = 0;

  protected:
    ~NativeMessageReceiver() = default;
};

struct NativeMessage {
    enum class Outcome { Pending, Delivered, NoObject, NoReceiver, Failed };
    std::string object;
    std::string method;
    std::string argument;
    Outcome outcome = Outcome::Pending;
};

class NativeMessenger {
  public:
    explicit NativeMessenger(Engine& engine);
    ~NativeMessenger();
    NativeMessenger(const NativeMessenger&) = delete;
    NativeMessenger& operator=(const NativeMessenger&) = delete;

    static NativeMessenger& Get();
    // Get().Send(...).
    static void Post(std::string object, std::string method, std::string argument);

    void Send(std::string object, std::string method, std::string argument);
    size_t pendingCount() const;
    // Every message handled so far with its outcome, in delivery order (for tests).
    std::vector<NativeMessage> handled() const;
    void ClearHandled();

  private:
    void Deliver();

    Engine& engine_;
    int hook_ = 0;
    mutable std::mutex mutex_;
    std::vector<NativeMessage> queue_;
    std::vector<NativeMessage> handled_;
};

}  // namespace engine::native
