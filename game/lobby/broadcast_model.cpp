/*
 * Sorts broadcasts on arrival, so taking the next is just removing the front, and words check-in
 * texts by the gifts switch as they are taken.
 */
#include "game/lobby/broadcast_model.h"

#include <algorithm>

#include "game/data/player_facade.h"

namespace pelorim {

void BroadcastModel::AddBroadcast(const Record& record) {
    // The strict comparison passes over equal priorities: with 5, 3, 3, 1 queued, a new 3 goes in
    // before the 1.
    auto lower = std::find_if(queue_.begin(), queue_.end(),
                              [&](const Record& queued) { return queued.pri < record.pri; });
    queue_.insert(lower, record);
}

std::optional<std::string> BroadcastModel::TakeNextText() {
    if (queue_.empty()) return std::nullopt;
    Record next = std::move(queue_.front());
    queue_.erase(queue_.begin());
    // A record without text gives an empty string; only an empty queue gives nullopt.
    std::string text = next.msg && next.msg->def ? *next.msg->def : std::string();
    return FormatText(text);
}

std::string BroadcastModel::FormatText(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t slash = text.find('/', start);
        // Without a further slash the count is huge, and substr stops at the text's end.
        parts.push_back(text.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (parts.size() < 2 || parts[0] != "Check In") return text;
    const bool gifts = PlayerFacade::Instance()->IsGiftsSwitchOn();
    return "Congratulations on " + parts[1] + (gifts ? " get $1 cash gift" : " get 18000 diamonds");
}

}  // namespace pelorim
