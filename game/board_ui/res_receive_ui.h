// The reward receipt dialog: one PayPal-card amount or a number of diamonds, claimed directly or
// after a rewarded video. Claiming closes the dialog and starts the fly-in to the top bar; the
// reward is booked when the fly-in ends, and only through the server's money request
// (RewardHelper::ReceiveDiamond / ReceivePpCard): the dialog never changes a balance itself, the
// balance moves when the server answers. With the video flag a close button appears 1.5 s after
// opening; it closes without booking. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>

#include "engine/renderer.h"
#include "game/board_ui/board_ui_common.h"
#include "game/data/reward_records.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

class ResReceiveCtrl final : public InstanceCtrl<ResReceiveCtrl> {};

class ResReceiveModel final : public ResReceiveModelBase {
  public:
    static constexpr const char* Name = "ResReceiveModel";
    bool IsReceived() const override { return received_; }
    // The icon of a kind: "Atlas/receiveIcon/" and the kind's number, loaded on the first request
    // of the kind and kept for the run (null when there is no such picture).
    std::shared_ptr<const engine::Sprite> GetIcon(RewardKind kind);
    int LoadCount() const { return loads_; }

  protected:
    void OnInit() override {}
    void OnDispose() override {}

  private:
    std::map<RewardKind, std::shared_ptr<const engine::Sprite>> icons_;
    bool received_ = false;
    int loads_ = 0;
};

class ResReceiveUI final : public BaseUI {
  public:
    static constexpr float CloseDelay = 1.5f;
    ResReceiveUI() : BaseUI("ResReceiveUI") {}
    G007_congratulations::com_congratulations* View() const { return view_; }
    const std::optional<float>& CloseDeadline() const { return closeDeadline_; }
    void OnRefresh() override;

  protected:
    void OnConfig(UIConfig& config) override;
    void OnInit() override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void ReleaseRefs() override;

  private:
    void OnClaim();
    void OnCloseButton();
    void Grant();
    G007_congratulations::com_congratulations* view_ = nullptr;
    ResReceiveModel* model_ = nullptr;
    std::optional<ResReceiveRequest> request_;
    std::optional<float> closeDeadline_;
};

class ResReceiveUICtrl final : public SingleViewUICtrl<ResReceiveUI> {
  public:
    ResReceiveUICtrl();
};

}  // namespace pelorim
