// FrameInfo: facts about frames and threads: the main thread, the loads started per frame, a lag
// test, the smoothed frame rate and a few device queries.
#pragma once

#include <cstdint>
#include <string>
#include <thread>

namespace engine {
class SynchronizationContext;
}

namespace pelorim {

class FrameInfo {
  public:
    // The load pipeline starts at most this many requests per frame.
    static constexpr int32_t LoadsPerFrame = 6;

    // The thread that first used FrameInfo (the program does so on the main thread at start-up).
    static std::thread::id MainThreadId();
    // Any thread.
    static bool IsMainThread() { return std::this_thread::get_id() == MainThreadId(); }

    // Real time since start-up runs more than 0.05 s ahead of the scaled game clock.
    static bool IsFrameLagging();
    // 1 / the smoothed frame duration (0 before the first frame); the text is rounded to a whole
    // number.
    static float GetSmoothFps();
    static std::string GetSmoothFpsText();

    static int32_t GetProcessorCount();
    static int32_t GetProcessorCountPlusOne() { return GetProcessorCount() + 1; }
    template <class A, class B>
    static bool IsSameObject(const A* a, const B* b) {
        return static_cast<const void*>(a) == static_cast<const void*>(b);
    }
    // The calling thread's synchronisation context: the engine's main-thread context on the main
    // thread, null on a thread without one. Any thread.
    static engine::SynchronizationContext* GetSynchronizationContext();
    // A plain vibration of the device.
    static void Vibrate();
};

}  // namespace pelorim
