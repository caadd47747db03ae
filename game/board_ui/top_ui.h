// The in-game top bar: score (rolling up as it grows), high score, the PayPal balance (only with
// the gifts switch on), the pause button and the reward bar with one marker per gift of the
// cycle. It plays the reward steps the rules queue, one at a time and in order; at a gift marker
// it opens the gift's pop-up (the choose-item pop-up for props, the receipt dialog for diamonds
// and PayPal cards), whose close lets the rules go on. The view exists while the board is shown.
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/renderer.h"
#include "engine/tween.h"
#include "game/board/board_types.h"
#include "game/board_ui/board_ui_common.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

class ChessData;
class GpWorld;

class TopCtrl final : public InstanceCtrl<TopCtrl> {};
class TopModel final : public EmptyModel {};

class TopUI final : public BaseUI {
  public:
    static constexpr float ProgressSpeed = 50;  // bar percent per second
    static constexpr float ScoreRollSeconds = 0.3f;

    TopUI() : BaseUI("TopUI") {}
    G003_top::com_top* View() const { return view_; }
    bool IsPlaying() const { return playing_; }
    const std::vector<std::shared_ptr<SubUIRecord>>& Markers() const { return markers_; }

    // Score from the value, or from the rules without one.
    void PlayScoreAnim(const std::any& value);
    void PlayNextStep();
    void PlayProgressAnim(const GiftPkgData& step);
    void RefreshBar();
    void LayoutMarkers(const ChessData& record);
    void EnsureMarkers(size_t n);
    // The picture "Atlas/giftType/" + the type's number, loaded once per type for the run.
    static std::shared_ptr<const engine::Sprite> GetGiftIcon(GiftType type);

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void OnClose() override;
    void AddListener() override;
    void RemoveListener() override;
    void ReleaseRefs() override;

  private:
    void RefreshHighScore();
    void RefreshPayPal();
    void OnStepDone(const GiftPkgData& step);
    void StopProgressAnim();
    static GpWorld* World();

    G003_top::com_top* view_ = nullptr;
    std::vector<std::shared_ptr<SubUIRecord>> markers_;
    bool playing_ = false;
    std::shared_ptr<engine::Tween> scoreRoll_;
    std::shared_ptr<engine::Tween> progressAnim_;
    SubscriptionList subs_;
};

class TopUICtrl final : public SingleViewUICtrl<TopUI> {
  public:
    TopUICtrl();

  protected:
    void AddListener() override;
};

}  // namespace pelorim
