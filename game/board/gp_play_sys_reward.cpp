// GpPlaySys: the reward bar. Points move onto the bar one marker at a time; each step goes to the
// top bar as a GiftPkgData in the gift queue, and the top bar reports back when it has played it.
#include <algorithm>

#include "framework/core/dispatchers.h"
#include "framework/core/log_util.h"
#include "framework/net/game_msg_ids.gen.h"
#include "game/board/gp_play_sys.h"

namespace pelorim {

namespace {
constexpr const char* kRewardTag = "[GpPlaySys]";
}

float GpPlaySys::Progress() const {
    // A bar of no points (no usable schedule row) shows empty rather than dividing by zero.
    if (!chessData_ || chessData_->allRewardScore <= 0) return 0;
    return static_cast<float>(chessData_->rewardScore) /
           static_cast<float>(chessData_->allRewardScore);
}

float GpPlaySys::GetRewardProgress() const {
    return Progress();
}

bool GpPlaySys::IsRewardProgressEmpty() const {
    return chessData_ && chessData_->rewardScore <= 0;
}

void GpPlaySys::SetClaimCnt(int32_t count) {
    chessData_->claimCnt = count;
    GameMsgDispatcher::Instance()->Dispatch(GameMsg::ClaimCountChanged, std::any(count));
}

const BoardScheduleRow* GpPlaySys::UsableScheduleRow(int32_t id, bool gifts) const {
    const auto& rows = config_.schedule;
    if (rows.empty()) return nullptr;
    // The row of the id, else the last row (a claim count beyond the table keeps the last row).
    size_t chosen = rows.size() - 1;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].id == id) {
            chosen = i;
            break;
        }
    }
    if (rows[chosen].IsUsable(gifts)) return &rows[chosen];
    // A row of no interval or no markers would stop the bar: the last usable row before it
    // stands in, else the first usable row of the table.
    const BoardScheduleRow* fallback = nullptr;
    for (size_t i = 0; i < chosen; ++i)
        if (rows[i].IsUsable(gifts)) fallback = &rows[i];
    if (!fallback)
        for (size_t i = chosen + 1; i < rows.size() && !fallback; ++i)
            if (rows[i].IsUsable(gifts)) fallback = &rows[i];
    LogUtil::LogError(
        std::string(kRewardTag) + "Config Error: Schedule row " + std::to_string(rows[chosen].id) +
        " has no interval or no rewards; " +
        (fallback ? "using row " + std::to_string(fallback->id) : std::string("no usable row")));
    return fallback;
}

GiftType GpPlaySys::DrawGiftType(int32_t rewardTypeId) {
    const BoardRewardTypeRow* row = config_.GetRewardType(rewardTypeId);
    if (!row) return GiftType::None;
    std::vector<GiftType> candidates;
    if (row->giftPack == 1) candidates.push_back(GiftType::Prop);
    if (row->diamond == 1) candidates.push_back(GiftType::Diamond);
    if (row->ppCard == 1) candidates.push_back(GiftType::PpCard);
    if (candidates.empty()) {
        LogUtil::LogError(std::string(kRewardTag) + "Config Error: RewardType row " +
                          std::to_string(rewardTypeId) + " admits no gift");
        return GiftType::None;
    }
    int32_t index = draws_->UniformIndex(static_cast<int32_t>(candidates.size()));
    return candidates[static_cast<size_t>(std::max(index, 0))];
}

void GpPlaySys::SelectSchedule(int32_t count) {
    if (!chessData_) return;
    const bool gifts = player_->IsGiftsSwitchOn();
    const BoardScheduleRow* row = UsableScheduleRow(count + 1, gifts);
    if (row) {
        const std::vector<int32_t>& ids = row->Ids(gifts);
        std::vector<int32_t> types;
        for (int32_t id : ids) types.push_back(static_cast<int32_t>(DrawGiftType(id)));
        ChessData& data = *chessData_;
        data.giftInterval = row->Interval(gifts);
        data.rewardIds = ids;
        data.gift = gifts;
        data.allRewardScore = data.giftInterval * static_cast<int32_t>(ids.size());
        data.rewardType = std::move(types);
    }
    SaveGame();
}

std::vector<int32_t> GpPlaySys::GetThresholds(const ChessData& data) {
    auto& cache = data.gift ? giftThresholds_ : blackThresholds_;
    const size_t markers = data.rewardIds ? data.rewardIds->size() : 0;
    auto it = cache.find(data.claimCnt);
    // Built per claim count on first use; rebuilt when the record's bar is not the one cached (a
    // restored game made under other tables).
    if (it == cache.end() || it->second.size() != markers ||
        (markers > 0 && it->second.front() != data.giftInterval)) {
        std::vector<int32_t> thresholds;
        for (size_t k = 1; k <= markers; ++k)
            thresholds.push_back(static_cast<int32_t>(k) * data.giftInterval);
        it = cache.insert_or_assign(data.claimCnt, std::move(thresholds)).first;
    }
    return it->second;
}

void GpPlaySys::AddRewardScore(int32_t points) {
    if (points == 0 || !chessData_) return;
    LogUtil::Log(std::string(kRewardTag) + "AddRewardScore:" + std::to_string(points));
    chessData_->addRewardScore += points;
    AdvanceRewardProgress(1);
}

void GpPlaySys::QueueStep(bool isZero, float progress, GiftType type) {
    GiftPkgDataPtr step = GiftPkgDataPool::Get();
    step->isZero = isZero;
    step->progress = progress;
    step->giftType = type;
    giftQueue_.push_back(std::move(step));
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::RewardProgressChanged);
}

void GpPlaySys::AdvanceRewardProgress(int32_t mode) {
    if (isGameOver_ || !chessData_) return;
    ChessData& data = *chessData_;
    if (data.rewardScore >= data.allRewardScore && data.allRewardScore > 0) {
        data.rewardScore = 0;
        SetClaimCnt(data.claimCnt + 1);
    }
    if (data.addRewardScore == 0) {
        if (mode == 1) return;
        if (mode == 0) {
            QueueStep(data.rewardScore == 0, Progress(), GiftType::None);
            return;
        }
    }
    std::vector<int32_t> thresholds = GetThresholds(data);
    if (thresholds.empty()) {
        // A bar without markers (no usable schedule row) takes no points: they stay pending, and
        // only a start or a closed pop-up gets a step at the current fill.
        if (mode != 1) QueueStep(data.rewardScore == 0, Progress(), GiftType::None);
        return;
    }
    int32_t need = 0;
    size_t marker = 0;
    for (size_t i = 0; i < thresholds.size(); ++i) {
        if (thresholds[i] > data.rewardScore) {
            marker = i;
            need = thresholds[i] - data.rewardScore;
            break;
        }
    }
    const int32_t old = data.rewardScore;
    bool reached = false;
    if (data.addRewardScore < need) {
        data.rewardScore += data.addRewardScore;
        data.addRewardScore = 0;
    } else {
        data.rewardScore += need;
        data.addRewardScore -= need;
        reached = true;
    }
    GiftType type = GiftType::None;
    if (reached && data.rewardType && marker < data.rewardType->size())
        type = static_cast<GiftType>((*data.rewardType)[marker]);
    const float progress = Progress();
    LogUtil::Log(std::string(kRewardTag) + "算进度值:" + std::to_string(progress) + "," +
                 std::to_string(data.rewardScore) + "," + std::to_string(data.allRewardScore));
    QueueStep(old == 0, progress, type);
}

}  // namespace pelorim
