// The broadcast ticker's queue: server broadcasts (and ones made inside the client) by priority,
// highest first, equal priorities in arrival order; texts taken are not requeued. Also the
// ticker's constants: 200 units per second, a 250-unit gap after the last text before the next
// starts. Nothing stored.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/net/protocol/proto_records.gen.h"
#include "framework/ui/base_model.h"

namespace pelorim {

class BroadcastModel final : public BaseModel {
  public:
    static constexpr const char* Name = "BroadcastModel";
    using Record = proto::S2C_broadcast_data;

    const float scrollSpeed = 200.0f;
    const float gap = 250.0f;

    // Before the first queued record of a lower priority; at the end when there is none.
    void AddBroadcast(const Record& record);
    // The next record's shown text ("def"), taken off the queue; none when the queue is empty.
    std::optional<std::string> TakeNextText();
    // "Check In/<name>" becomes a congratulation on that player's check-in reward.
    static std::string FormatText(const std::string& text);

    size_t QueuedCount() const { return queue_.size(); }

  protected:
    void OnInit() override { queue_.clear(); }
    void OnDispose() override {}

  private:
    std::vector<Record> queue_;
};

}  // namespace pelorim
