// The records that carry a reward to the views: the fly-in request and its target, the
// congratulation request, the reward-receipt request, the reward situations, and the two things
// the reward helpers ask of views they do not own (the receipt pop-up's received flag and the
// money bar's balance items).
//
// UI toolkit objects (a balance text, a component) travel as opaque handles (`std::any` holding
// the toolkit's shared handle): the game data passes them from the money bar to the fly-in view
// and never looks inside.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/math.h"
#include "framework/ui/base_model.h"
#include "game/data/shared_records.h"

namespace pelorim {

class BaseVO;

// What a fly-in carries.
enum class CurrencyKind : int32_t { Coin = 1, Diamond = 2, Cash = 3, Other = 4 };

// Where a fly-in of kind Other lands and how it counts.
struct RewardFlyTarget {
    // The landing point in UI root coordinates.
    engine::Vector2 position;
    std::string iconName;
    // The balance text that counts up.
    std::any textObject;
    // The counted value as the text shows it.
    std::function<std::string(double)> format;
    // Runs when the fly-in ends.
    std::function<void()> callback;
};

// One fly-in, sent with GameUICtrlMsg::OpenRewardTransitionUI.
struct RewardFlyRequest {
    CurrencyKind kind = CurrencyKind::Diamond;
    double from = 0;
    double to = 0;
    // Zero: the default target of the kind.
    engine::Vector3 position;
    std::any textObject;
    std::any component;
    std::string text;
    std::optional<RewardFlyTarget> target;
    // None: nothing runs at the end.
    std::function<void()> callback;
    bool flag = true;
};

// A congratulation view, sent with GameUICtrlMsg::ShowCongratulate.
struct RewardTransitionRequest {
    std::string iconName;
    int32_t amount = 0;
    std::string text;
    std::function<void()> callback;
};

// What opens the reward-receipt pop-up (GameUICtrlMsg::OpenResReceiveUI).
struct ResReceiveRequest {
    RewardKind rewardKind = RewardKind::Diamond;
    float amount = 0;
    // The configuration row behind the amount and its column, the money request's tag.
    std::shared_ptr<const BaseVO> row;
    std::string tag;
    bool isVideo = false;
    int32_t extra = 0;
    // Run by the pop-up after the grant.
    std::function<void()> callback;
};

// The situation of a PayPal-card reward and of a diamond reward.
enum class PpRewardSituation : int32_t { Normal = 1, GameOver = 2 };
enum class DiamondRewardSituation : int32_t { Universal = 0 };

// The model of the reward-receipt pop-up, registered as "ResReceiveModel", as the reward helpers
// see it: a reward is offered only when its received flag equals the caller's flag.
class ResReceiveModelBase : public BaseModel {
  public:
    virtual bool IsReceived() const = 0;
};

// One balance item of the money bar ("com_paypal", "com_diamonds") as a fly-in needs it.
struct MoneyBarItem {
    std::any component;
    std::any textObject;
    // The origin of the item's icon in UI root coordinates.
    engine::Vector2 iconPosition;
};

// An open money bar: the lobby's "MoneyViewUI" or the in-game "TopUI".
struct MoneyBarView {
    std::string uiName;
    // Set only when the view's root is the main package's top bar, whose two balance items the
    // fly-ins land on; a bar of another layout has none.
    std::optional<MoneyBarItem> paypal;
    std::optional<MoneyBarItem> diamonds;
};

// Answers, for a view name, the open dynamic view of that name as a money bar; none when no such
// view is open. The UI layer installs it; until then there is no money bar.
using MoneyBarFinder = std::function<std::optional<MoneyBarView>(const std::string& uiName)>;

}  // namespace pelorim
