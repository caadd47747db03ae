/*
 * Queues the whole recording as a list of steps with waits, which Start builds and Update works
 * through against the engine's time. The steps leave their results in the status text and the log
 * path, and OnGUI draws the status. The last step destroys the view, so that StartRecording can
 * add a new one to the same keeper.
 */
#include "framework/components/profiler_log_recorder.h"

#include "engine/application.h"
#include "engine/format.h"
#include "engine/gui.h"
#include "engine/profiler.h"
#include "framework/core/date_id_util.h"
#include "framework/core/engine_state.h"

namespace pelorim {

namespace {
constexpr int kCountdownSeconds = 5;
constexpr float kDoneSeconds = 10;

engine::Ref<engine::GameObject>& KeeperSlot() {
    struct Holder {
        engine::Ref<engine::GameObject> value{};
    };
    return PerEngine<Holder>().value;
}
}  // namespace

engine::GameObject* ProfilerLogRecorder::Keeper() {
    auto& slot = KeeperSlot();
    if (!slot) {
        auto* keeper = engine::GameObject::Create(KeeperName);
        engine::DontDestroyOnLoad(keeper);
        slot = keeper;
    }
    return slot.get();
}

void ProfilerLogRecorder::StartRecording() {
    engine::GameObject* keeper = Keeper();
    if (!keeper->GetComponent<ProfilerLogRecorderView>())
        keeper->AddComponent<ProfilerLogRecorderView>();
}

void ProfilerLogRecorderView::Start() {
    // `n` is captured by value, so the labels count 5, 4, 3, 2, 1, a second apart.
    for (int n = kCountdownSeconds; n >= 1; --n)
        steps_.push_back({[this, n] {
                              status_ = engine::Format(
                                  "<color=blue>{0}s后开始保存Profiler日志</color>", n);
                          },
                          1});
    // The path is built when this step runs, so its stamp is the recording's start, not the
    // countdown's. The zero wait lets the red countdown begin in the same pass.
    steps_.push_back({[this] {
                          // A 24-hour stamp: recordings twelve hours apart keep their own files.
                          path_ = engine::Application::persistentDataPath() +
                                  "/Profiler/ProfilerDostorer_" + DateIdUtil::LocalTimeStamp() +
                                  ".log";
                          engine::Profiler::set_logFile(path_);
                          engine::Profiler::set_enabled(true);
                          engine::Profiler::set_enableBinaryLog(true);
                      },
                      0});
    for (int n = kCountdownSeconds; n >= 1; --n)
        steps_.push_back({[this, n] {
                              status_ = engine::Format(
                                  "<color=red>{0}s后结束保存Profiler日志</color>", n);
                          },
                          1});
    steps_.push_back({[this] {
                          engine::Profiler::set_enableBinaryLog(false);
                          status_ = engine::Format("保存完毕:{0}", path_);
                      },
                      kDoneSeconds});
    // Runs ten seconds after the save message, because that wait belongs to the step before.
    steps_.push_back({[this] { engine::Object::Destroy(this); }, 0});
    due_ = engine::Time::time();
    RunDueSteps();
}

void ProfilerLogRecorderView::Update() {
    RunDueSteps();
}

// Each step runs once the previous one's wait (in scaled seconds) is over.
void ProfilerLogRecorderView::RunDueSteps() {
    while (next_ < steps_.size() && engine::Time::time() >= due_) {
        Step& step = steps_[next_++];
        // Added to the old due time, not to the current time: a step due at 1.0 but run at 1.03
        // still leaves the next one due at 2.0.
        due_ += step.waitSeconds;
        step.action();
    }
}

void ProfilerLogRecorderView::OnGUI() {
    engine::GUI::Label(engine::Format("<size=50>{0}</size>", status_));
}

}  // namespace pelorim
