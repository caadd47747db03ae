// The reward fly-in: seven copies of a reward's icon fly to where that balance is shown, a sound
// plays as each lands, and the shown number counts up from the old to the new value. Each fly-in
// is its own view; several may run at once. A second count-up on the same text kills the first
// (without completing it) when its own count starts, so the text ends at the newest value. The
// request's callback (where a reward is booked) runs once, when the view closes.
//
// The basic-info strip reports where its balances are (CtrlMsg::ApplyMoneyBarLayout with a
// MoneyBarLayout); those places are the defaults of a request without its own. Main thread only.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/tween.h"
#include "game/board_ui/board_ui_common.h"
#include "game/data/reward_records.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

using NumberText = std::function<std::string(double)>;

// Where the basic-info strip shows its three balances.
struct MoneyBarLayout {
    engine::Vector2 coinPosition;
    std::any coinText;
    engine::Vector2 diamondPosition;
    std::any diamondText;
    engine::Vector2 cashPosition;
    std::any cashText;
    std::string uiName = "BasicInfoUI";
    std::string coinIcon;
    std::string diamondIcon;
    std::string cashIcon;
    NumberText coinFormat;
    NumberText diamondFormat;
    NumberText cashFormat;
};

// The defaults of a fly-in, per engine; filled by the reported layout.
struct MoneyBarDefaults {
    std::string coinIcon = "icon_coins";
    std::string diamondIcon = "img_rewardDiamond";
    std::string cashIcon = "img_cash";
    std::optional<engine::Vector2> coinPosition, diamondPosition, cashPosition;
    std::any coinText, diamondText, cashText;
    float countUpSeconds = 0.5f;
    std::string defaultSound;
    std::string uiName;
    NumberText coinFormat, diamondFormat, cashFormat;

    static MoneyBarDefaults& Get();
};

// The derived values of a request.
engine::Vector2 GetTargetPosition(const RewardFlyRequest& request);
engine::ui::UiTextField* GetTargetText(const RewardFlyRequest& request);
std::string GetFlyIconUrl(const RewardFlyRequest& request);
// The text of a counted value for the kind (see the fly-in's number formats).
void SetNumberText(const RewardFlyRequest& request, double value, engine::ui::UiTextField* text);

// The toolkit text inside an opaque handle (a shared, weak or plain toolkit pointer); null
// otherwise, and null for a weak handle whose text is gone or disposed.
engine::ui::UiTextField* TextFieldOf(const std::any& handle);
engine::ui::UiObject* ObjectOf(const std::any& handle);

// The open money bar ("MoneyViewUI" or "TopUI") as the reward helpers' fly-ins see it: its two
// balance items when its root is the main package's top bar, else none.
std::optional<MoneyBarView> FindOpenMoneyBar(const std::string& uiName);

class RewardTransitionUICtrl;

class RewardTransitionUI final : public BaseUI {
  public:
    static constexpr int IconCount = 7;
    RewardTransitionUI() : BaseUI("RewardTransitionUI") {}
    C506_rewardAni::com_rewardAni* View() const { return view_; }
    const std::optional<RewardFlyRequest>& Request() const { return request_; }

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpenBefore(const std::any& arg) override;
    void OnOpen(const std::any& arg) override;
    void OnClose() override;
    void ReleaseRefs() override;

  private:
    void EnsureLabels();
    void SetPosition();
    void SetIcons();
    void SetTextAni();
    void RaiseTarget();
    void RestoreLayers();
    RewardTransitionUICtrl* Owner() const;

    C506_rewardAni::com_rewardAni* view_ = nullptr;
    std::vector<engine::ui::UiLoader*> loaders_;
    std::optional<RewardFlyRequest> request_;
    std::shared_ptr<engine::Tween> countUp_;
    std::vector<engine::ui::UiObject*> raised_;
    std::optional<UILayer> liftedPanelLayer_;
    std::string liftedPanel_;
};

class RewardTransitionUICtrl final : public BaseUICtrl {
  public:
    static constexpr const char* Name = "RewardTransitionUICtrl";
    uint32_t OpenMsgId() const override;
    uint32_t CloseMsgId() const override;
    const std::vector<std::shared_ptr<RewardTransitionUI>>& OpenViews() const { return views_; }
    // Registers the count-up of a text, killing (without completing) one already running on it.
    void StartCountUp(engine::ui::UiTextField* text, std::shared_ptr<engine::Tween> tween);
    void ApplyMoneyBarLayout(const MoneyBarLayout& layout);
    // Both run only with the fly-in switch on.
    void Init() override;
    void Dispose() override;

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;
    void OnOpenUI(const std::any& arg) override;
    void OnCloseUI(const std::any& arg) override;

  private:
    std::vector<std::shared_ptr<RewardTransitionUI>> views_;
    std::map<engine::ui::UiTextField*, std::shared_ptr<engine::Tween>> countUps_;
};

}  // namespace pelorim
