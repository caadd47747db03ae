// What the three timer components share: the clock a timer reads and its informational name.
#pragma once

#include <cstdint>
#include <string>

#include "engine/object.h"

namespace pelorim {

enum class TimeSource : int32_t {
    Null = -1,                 // no clock: always 0
    Time = 0,                  // scaled game clock, the same value throughout a frame
    UnscaledTime = 1,          // unscaled clock, the same value throughout a frame
    RealtimeSinceStartup = 2,  // real seconds, read at the moment of the call
};

const char* TimeSourceName(TimeSource source);  // "Null", "Time", ...
// The clock's present reading in seconds.
float ReadClock(TimeSource source);

class TimerBase : public engine::Component {
  public:
    // timerName = name + "_" + the clock's name; the timer reads that clock from now on.
    void SetTimer(const std::string& name, TimeSource source);
    const std::string& timerName() const { return timerName_; }
    TimeSource source() const { return source_; }

    virtual void ClearAll() = 0;
    // Destroys this component (its object stays), at the end of the frame.
    void Destroy() { engine::Object::Destroy(this); }
    void OnDestroy() override { ClearAll(); }

  protected:
    float CurrentTime() const { return ReadClock(source_); }

  private:
    std::string timerName_;
    TimeSource source_ = TimeSource::Null;
};

}  // namespace pelorim
