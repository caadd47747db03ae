// Records the profiler's log for five seconds into "<persistent data>/Profiler/ProfilerDostorer_"
// + local time (yyyyMMddHHmmss) + ".log", after a five-second countdown shown on screen, then
// shows where it saved for ten seconds. The view lives on the keeper object
// "[ProfilerOfflineDostorer]", kept across scene loads.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"

namespace pelorim {

class ProfilerLogRecorder {
  public:
    static constexpr const char* KeeperName = "[ProfilerOfflineDostorer]";

    // Adds the view to the keeper unless it has one: a recording under way is not restarted.
    static void StartRecording();
    static engine::GameObject* Keeper();
};

class ProfilerLogRecorderView : public engine::Component {
  public:
    const std::string& statusText() const { return status_; }
    const std::string& logPath() const { return path_; }

    void Start() override;
    void Update() override;
    void OnGUI() override;

  private:
    struct Step {
        std::function<void()> action;
        float waitSeconds;
    };
    void RunDueSteps();

    std::string status_;
    std::string path_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    float due_ = 0;
};

}  // namespace pelorim
