// The shop: the board game's three props in three kinds of offer, the rows of the Paid table.
// Gift packs (type 1) and single props (type 2) are bought with money through the purchase
// controller, whose verified delivery (CtrlMsg 21) gives the row's props; props of type 3 are
// bought with diamonds, given once the server has accepted the spend.
//
// `ShopModel` starts the purchases and gives the props (the client adds them to the save record;
// the purchase controller has already verified a payment); `ShopUI` shows the three lists on three
// tabs; `ShopUICtrl` opens and closes it. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/core/subscription.h"
#include "framework/net/ws_net_dispatcher.h"
#include "game/board_ui/board_ui_common.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

class IAPVO;
class PaidVO;
class PropModel;

namespace data {
struct PurchaseIAPItem;
}

class ShopModel final : public BaseModel {
  public:
    static constexpr const char* Name = "ShopModel";
    enum class PaidType : int32_t { GiftPack = 1, Prop = 2, DiamondProp = 3 };

    // Starts the money purchase of the row: false, logged, when no IAP row sells it; otherwise
    // the purchase controller's answer (false when billing is not ready).
    bool BuyPaidItem(const PaidVO& row);
    // The first IAP row selling the Paid row / selling the product (by the build's product id).
    std::shared_ptr<const IAPVO> FindIAPVOByShopId(int32_t paidId) const;
    std::shared_ptr<const IAPVO> FindIAPVOByProductId(const std::string& productId) const;
    // Shows a tip for every prop of the row and adds the props of the three known kinds at once.
    void DeliverPaidItem(const PaidVO& row);
    // The CtrlMsg 21 handler: a delivered purchase gives the Paid row its IAP row names.
    void OnPurchaseDelivered(const data::PurchaseIAPItem& item);

    // The diamond purchase of a type 3 row. Too few diamonds: the toast "not diamond value!" and
    // nothing else. Otherwise the spend goes to the server and the save record is flushed; the
    // props come when the server accepts this spend (its answer also sets the balance, with the
    // change event). The answer is the reply to this spend's own request (pending_replies.h): the
    // answers to the other credit changes of the game (rewards, raffle) give or take nothing here.
    // One diamond purchase waits for its answer at a time: a tap meanwhile, or a spend the
    // connection refused, gives nothing. A link that drops while the spend is out ends the wait
    // with nothing given; the balance comes back with the next login. Whether the server took that
    // spend stays unknown, so the same item is not bought again for the rest of the run.
    enum class DiamondBuy { NotEnough, Busy, NotSent, Sent };
    DiamondBuy BuyWithDiamonds(std::shared_ptr<const PaidVO> row);
    bool IsDiamondPurchasePending() const { return diamondReply_.IsAwaited(); }

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;
    void RemoveListener() override;

  private:
    void OnCreditAnswer(const PaidVO& row, const NetMessage& message);

    PropModel* propModel_ = nullptr;
    // The diamond purchase's spend; its answer's handler holds the row it pays for.
    PendingReply diamondReply_;
    // The rows whose spend went out and whose link dropped before its answer.
    std::set<int32_t> unansweredRows_;
    SubscriptionList subs_;
};

class ShopUI final : public BaseUI {
  public:
    static constexpr const char* ViewName = "ShopUI";
    ShopUI() : BaseUI(ViewName) {}
    G011_shop::com_shop* View() const { return view_; }

    // The Paid rows of a type, in table order.
    static std::vector<std::shared_ptr<const PaidVO>> GetPaidRows(ShopModel::PaidType type);
    void RefreshGiftList();
    void RefreshPropList();
    virtual void RefreshDiamondList();
    // The sprite "Atlas/ShopIcon/" + the row id, loaded once per id while the view lives.
    std::shared_ptr<const engine::Sprite> GetShopIcon(int32_t paidId);

    engine::ui::UiList* GiftList() const { return view_ ? view_->m_child10 : nullptr; }
    engine::ui::UiList* PropList() const { return view_ ? view_->m_child9 : nullptr; }
    engine::ui::UiList* DiamondList() const { return view_ ? view_->m_child13 : nullptr; }

  protected:
    void OnConfig(UIConfig& config) override;
    void OnInit() override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void OnClose() override;
    void ReleaseRefs() override;

  private:
    void GiftListRenderer(int index, engine::ui::UiObject* entry);
    void PropListRenderer(int index, engine::ui::UiObject* entry);
    void DiamondListRenderer(int index, engine::ui::UiObject* entry);
    // Fills a money list when billing is ready; otherwise empties it with "initialization failed".
    bool FillMoneyList(engine::ui::UiList* list, ShopModel::PaidType type,
                       std::vector<std::shared_ptr<const PaidVO>>& rows);
    void SetMoneyLayout(bool open);
    std::shared_ptr<const IAPVO> FindIAPRow(int32_t paidId) const;

    G011_shop::com_shop* view_ = nullptr;
    ShopModel* model_ = nullptr;
    std::vector<std::shared_ptr<const PaidVO>> giftRows_, propRows_, diamondRows_;
    std::map<int32_t, std::shared_ptr<const engine::Sprite>> shopIcons_;
};

class ShopUICtrl final : public SingleViewUICtrl<ShopUI> {
  public:
    static constexpr const char* Name = "ShopUICtrl";
    ShopUICtrl();
};

}  // namespace pelorim
