// The redeem store's screen: three tabs over the one "com_redeem" layout (the gift-card catalogue
// bought with diamonds, the PayPal card amounts paid from the cash balance, and the diamond-to-
// cash conversion) and a wallet button that opens the gift wallet on the current page's kind.
// Choosing a card opens the e-mail step with it; the conversion goes to RedeemCtrl directly. The
// screen keeps no data of its own: every refresh reads the models and the player's records as
// they are. Only with the redeem store's build switch on. Main thread only.
#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/small_collections.h"
#include "framework/ui/base_ui.h"
#include "game/board_ui/board_ui_common.h"
#include "game/shell/base_item_view.h"
#include "game/shell/feature_switches.h"
#include "game/store/redeem_ctrl.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

// The page the store opens on (its open argument; a plain int of the same value also serves).
enum class RedeemPageType { gift = 0, paypal = 1, cash = 2 };

// ---- list items

class GiftCardItem final : public BaseItemView<C503_redeem::com_card> {
  public:
    explicit GiftCardItem(engine::ui::UiObject* component);
    // The price button's page for the provider (exact text), or none.
    static std::optional<int> PriceButtonPage(const std::string& provider);
    void AddListeners() override;
    void Refresh() override;
};

class PayPalCardItem final : public BaseItemView<C503_redeem::com_payPal> {
  public:
    explicit PayPalCardItem(engine::ui::UiObject* component);
    void AddListeners() override;
    void Refresh() override;
};

// Forgets the item views of objects that are no longer among the list's first `keep` children:
// a list disposes the objects it drops, and a later object may be made at a freed one's address.
template <class Map>
void PruneItemViews(Map& views, const engine::ui::UiList* list, int keep) {
    for (auto it = views.begin(); it != views.end();) {
        const int index = list ? list->GetChildIndex(it->first) : -1;
        if (index < 0 || index >= keep)
            it = views.erase(it);
        else
            ++it;
    }
}

// One item view per list object, made on first use; index i gets record i, an index past the end
// gets nothing and keeps what it shows.
template <class TItem>
class ItemViews {
  public:
    // Sets the list's count, with the views of dropped objects forgotten first.
    void Resize(engine::ui::UiList* list, int count) {
        if (!list) return;
        PruneItemViews(items_.Dictionary(), list, count);
        list->set_numItems(count);
    }
    size_t Count() { return items_.Dictionary().size(); }
    ItemViews()
        : items_(
              [](engine::ui::UiObject* const& entry) { return std::make_shared<TItem>(entry); }) {}
    template <class Records>
    void Render(engine::ui::UiObject* entry, int index, const Records& records) {
        if (!entry) return;
        std::shared_ptr<TItem>& item = items_.Get(entry);
        if (index >= 0 && index < static_cast<int>(records.size()))
            item->SetData(std::any(records[static_cast<size_t>(index)]));
    }
    std::shared_ptr<TItem> Find(engine::ui::UiObject* entry) {
        auto& map = items_.Dictionary();
        auto it = map.find(entry);
        return it == map.end() ? nullptr : it->second;
    }

  private:
    LazyDictionary<engine::ui::UiObject*, std::shared_ptr<TItem>> items_;
};

// ---- the three tabs: behaviour classes, and the classes that bind the generated components

class GiftCardPanel : public BaseItemView<engine::ui::UiComponent> {
  public:
    explicit GiftCardPanel(engine::ui::UiObject* component)
        : BaseItemView<engine::ui::UiComponent>(component) {}
    // Diamonds, the flag and the name of the catalogue's country.
    void RefreshInfo();
    // One item per offer of the catalogue.
    void RefreshList();
    engine::ui::UiList* List() const { return list_; }
    ItemViews<GiftCardItem>& Items() { return items_; }

  protected:
    void HookList();
    engine::ui::UiTextField* diamondText_ = nullptr;
    engine::ui::UiLoader* flagLoader_ = nullptr;
    engine::ui::UiTextField* countryText_ = nullptr;
    engine::ui::UiList* list_ = nullptr;
    ItemViews<GiftCardItem> items_;
};

class GiftCardWalletPanel final : public GiftCardPanel {
  public:
    explicit GiftCardWalletPanel(engine::ui::UiObject* component);
    void BindComponent() override;
};

class PayPalCardPanel : public BaseItemView<engine::ui::UiComponent> {
  public:
    explicit PayPalCardPanel(engine::ui::UiObject* component)
        : BaseItemView<engine::ui::UiComponent>(component) {}
    // Currency, cash balance, the flag and the name of the redeem country.
    void RefreshInfo();
    // One item per PayPal card (the trial card first while the trial offers it).
    void RefreshCardList();
    engine::ui::UiList* List() const { return list_; }
    ItemViews<PayPalCardItem>& Items() { return items_; }

  protected:
    void HookList();
    engine::ui::UiTextField* currencyText_ = nullptr;
    engine::ui::UiTextField* cashText_ = nullptr;
    engine::ui::UiLoader* flagLoader_ = nullptr;
    engine::ui::UiTextField* countryText_ = nullptr;
    engine::ui::UiList* list_ = nullptr;
    ItemViews<PayPalCardItem> items_;
};

class PayPalCardWalletPanel final : public PayPalCardPanel {
  public:
    explicit PayPalCardWalletPanel(engine::ui::UiObject* component);
    void BindComponent() override;
};

class CashRedeemPanel : public BaseItemView<engine::ui::UiComponent> {
  public:
    static constexpr const char* NotEnoughDiamondsText = "NOT ENOUGH DIAMONDS";
    explicit CashRedeemPanel(engine::ui::UiObject* component)
        : BaseItemView<engine::ui::UiComponent>(component) {}
    void RefreshInfo();
    // The diamonds of one lot, its cash value and the currency.
    void RefreshExchange();
    // Asks RedeemCtrl for the conversion when a whole lot of diamonds is there.
    void Convert();
    void AddListeners() override;

  protected:
    engine::ui::UiTextField* diamondText_ = nullptr;
    engine::ui::UiTextField* cashText_ = nullptr;
    engine::ui::UiTextField* currencyText_ = nullptr;
    engine::ui::UiTextField* lotDiamondText_ = nullptr;
    engine::ui::UiTextField* lotCashText_ = nullptr;
    engine::ui::UiTextField* lotCurrencyText_ = nullptr;
    engine::ui::UiButton* convertButton_ = nullptr;
};

class CashRedeemWalletPanel final : public CashRedeemPanel {
  public:
    explicit CashRedeemWalletPanel(engine::ui::UiObject* component);
    void BindComponent() override;
};

// ---- the view

class RedeemUICtrl;

// The store's view. Its widget members are filled by the subclass that binds "com_redeem"
// (RedeemUIImpl); each may be missing, and a missing one is skipped wherever it is used.
class RedeemUI : public BaseUI {
  public:
    static constexpr const char* ViewName = "RedeemUI";
    static constexpr const char* GiftTitle = "Gift";
    static constexpr const char* PayPalTitle = "PayPal";
    static constexpr const char* EmptyWalletTitle = "GIFT WALLET";

    C503_redeem::com_redeem* View() const { return view_; }
    engine::ui::UiController* PageController() const { return pageController_; }
    engine::ui::UiButton* GiftTabButton() const { return giftTab_; }
    engine::ui::UiButton* PayPalTabButton() const { return payPalTab_; }
    engine::ui::UiButton* CashTabButton() const { return cashTab_; }
    engine::ui::UiButton* WalletButton() const { return walletButton_; }
    // Read through the kept root: the binding's subclass does not copy it.
    engine::ui::UiButton* CloseButton() const { return view_ ? view_->m_child3 : nullptr; }
    GiftCardPanel* GiftTab() const { return gift_.get(); }
    PayPalCardPanel* PayPalTab() const { return payPal_.get(); }
    CashRedeemPanel* CashTab() const { return cash_.get(); }

    void RefreshAll();
    void RefreshGiftTab();
    void RefreshPayPalTab();
    void RefreshCash();
    // "Gift" or "PayPal": the first record of that kind, or "GIFT WALLET" when there is none.
    void SetWalletTitle(const std::string& kind);
    // The selected page; 0 without a page controller.
    int GetPage() const;
    void SetPage(int index);
    // The wallet title's text for the kind, from the player's records.
    static std::string WalletTitle(const std::string& kind);

  protected:
    RedeemUI() : BaseUI(ViewName) {}
    void OnConfig(UIConfig& config) override;
    // Keeps the root as its binding class.
    void OnBindView() override;
    void OnOpenBefore(const std::any& arg) override;
    void OnOpen(const std::any& arg) override;
    void ReleaseRefs() override;

    engine::ui::UiController* pageController_ = nullptr;
    engine::ui::UiButton* giftTab_ = nullptr;
    engine::ui::UiButton* payPalTab_ = nullptr;
    engine::ui::UiButton* cashTab_ = nullptr;
    engine::ui::UiButton* walletButton_ = nullptr;
    engine::ui::UiComponent* giftPage_ = nullptr;
    engine::ui::UiComponent* payPalPage_ = nullptr;
    engine::ui::UiComponent* cashPage_ = nullptr;

  private:
    RedeemUICtrl* Owner() const;

    C503_redeem::com_redeem* view_ = nullptr;
    std::unique_ptr<GiftCardWalletPanel> gift_;
    std::unique_ptr<PayPalCardWalletPanel> payPal_;
    std::unique_ptr<CashRedeemWalletPanel> cash_;
};

// The store's view as its controller makes it: the bind step copies the tab hosts, the tab and
// wallet buttons and the page controller of "com_redeem" into the view's widgets.
class RedeemUIImpl final : public RedeemUI {
  public:
    RedeemUIImpl() = default;

  protected:
    void OnBindView() override;
};

class RedeemUICtrl final
    : public SwitchedViewUICtrl<RedeemUIImpl, &FeatureSwitchesTable::RedeemOn> {
  public:
    static constexpr const char* Name = "RedeemUICtrl";
    static constexpr const char* ClosedText = "Function not open";

    RedeemUICtrl();
    // The gift wallet on the kind of the current page.
    void OpenWallet();

  protected:
    void AddListener() override;
    // With the gifts switch off only a toast; the first open also asks RedeemCtrl for records.
    void OnOpenUI(const std::any& arg) override;
};

}  // namespace pelorim
