// The broadcast ticker's view controller: it queues every "S2C_broadcast" (and every broadcast
// made inside the client, CtrlMsg 190012) in BroadcastModel, opens the strip while broadcasts are
// allowed and the application has focus, and scrolls the queued texts from right to left, two at
// most at a time, the next one starting once the last one has left its gap behind it. The strip
// slides out when the last text has left. Init and Dispose run only under the BroadcastOn switch.
// Main thread only.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "engine/ui/ui_widgets.h"
#include "framework/core/life_token.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/ui/base_ui_ctrl.h"
#include "game/lobby/broadcast_model.h"

namespace pelorim {

class BroadcastUI;

class BroadcastUICtrl final : public BaseUICtrl {
  public:
    static constexpr const char* Name = "BroadcastUICtrl";
    // Per-frame functions; each answers whether it keeps running.
    using Ticker = std::function<bool()>;

    void Init() override;
    void Dispose() override;
    uint32_t OpenMsgId() const override;
    uint32_t CloseMsgId() const override;

    void AddBroadcast(const BroadcastModel::Record* record);
    void Resume(const std::any& = {});
    void ShowNext();

    BroadcastUI* View() const { return view_.get(); }
    std::vector<Ticker>& Tickers() { return tickers_; }
    // Ends when the strip closes and its tickers are dropped.
    LifeToken::Watch TickersLife() const { return tickersLife_.watch(); }
    const std::vector<engine::ui::UiTextField*>& MovingTexts() const { return movingTexts_; }

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;
    void AddNetListener() override;
    void OnOpenUI(const std::any& arg) override;
    void OnCloseUI(const std::any& arg) override;

  private:
    void OnS2CBroadcast(const NetMessage& message);
    void OnClientBroadcast(const std::any& record);
    void AddNewBroadcast(engine::ui::UiTextField* field);
    bool MoveText(engine::ui::UiTextField* field);
    void Reopen();
    static bool HasFocus();

    BroadcastModel* model_ = nullptr;
    std::shared_ptr<BroadcastUI> view_;
    std::vector<Ticker> tickers_;
    LifeToken tickersLife_;
    std::vector<engine::ui::UiTextField*> movingTexts_;
};

}  // namespace pelorim
