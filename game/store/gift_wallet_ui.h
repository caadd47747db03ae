// The gift wallet: the player's past redeems of one kind with their date and state (gift cards,
// PayPal cash-outs of the cash balance, or PayPal cash-outs of the PayPal balance). An open asks
// the server for fresh records of its kind: the gift and cash records come back into the player's
// info record (and redraw on its merge), the PayPal-balance records to the wallet's controller,
// which keeps them across opens. Only with the redeem store's build switch on. Main thread only.
#pragma once

#include <any>
#include <memory>
#include <optional>
#include <vector>

#include "framework/net/protocol/proto_records.gen.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/ui/base_ui.h"
#include "game/board_ui/board_ui_common.h"
#include "game/shell/feature_switches.h"
#include "game/store/redeem_ui.h"

namespace pelorim {

// The wallet's kind (its open argument; the store sends its page index as a plain int).
enum class RedeemCardKind { diamondCard = 0, palPayCard = 1, specCoin = 2 };

class RedeemRecordItem final : public BaseItemView<C503_redeem::com_giftWalletIten> {
  public:
    explicit RedeemRecordItem(engine::ui::UiObject* component);
    void Show(const proto::GiftRecordData& record);
    void Show(const proto::CashRecordData& record);
    void Show(const proto::SpecCoinRecordData& record);
    // The status controller's page for the server's status; other values change nothing.
    void ShowStatus(int32_t status);
    static std::optional<int> StatusPage(int32_t status);

  private:
    void ShowLine(int64_t time, const std::string& title, int32_t status);
};

class GiftWalletUICtrl;

class GiftWalletUI final : public BaseUI {
  public:
    static constexpr const char* ViewName = "GiftWalletUI";

    GiftWalletUI() : BaseUI(ViewName) {}
    C503_redeem::com_giftWallet* View() const { return view_; }
    void RefreshList();
    std::shared_ptr<RedeemRecordItem> ItemOf(engine::ui::UiObject* entry);

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void ReleaseRefs() override;

  private:
    GiftWalletUICtrl* Owner() const;
    void Render(int index, engine::ui::UiObject* entry);

    C503_redeem::com_giftWallet* view_ = nullptr;
    std::unique_ptr<LazyDictionary<engine::ui::UiObject*, std::shared_ptr<RedeemRecordItem>>>
        items_;
};

class GiftWalletUICtrl final
    : public SwitchedViewUICtrl<GiftWalletUI, &FeatureSwitchesTable::RedeemOn> {
  public:
    static constexpr const char* Name = "GiftWalletUICtrl";

    GiftWalletUICtrl();

    std::optional<RedeemCardKind> Kind() const { return kind_; }
    const std::vector<proto::SpecCoinRecordData>& SpecCoinRecords() const { return specCoin_; }
    // The number of records of the kept kind; 0 for a missing list or another kind.
    size_t RecordCount() const;
    void OnRedeemHistory(const NetMessage& message);

  protected:
    void AddListener() override;
    void AddNetListener() override;
    // Keeps the kind and asks for its records before the view is made.
    void OnOpenUI(const std::any& arg) override;

  private:
    friend class GiftWalletUI;
    void ShowRecord(RedeemRecordItem& item, int index) const;

    std::optional<RedeemCardKind> kind_;
    std::vector<proto::SpecCoinRecordData> specCoin_;
};

}  // namespace pelorim
