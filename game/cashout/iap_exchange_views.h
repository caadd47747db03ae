// The fast-card cash-out's views: the hub (`IAPExchangeMainUI`), the card list
// (`IAPExchangeCardUI`) with one `IAPExchangeCardItem` per shown card, the six dialogs and the two
// record lists with their items. Each is opened and closed by its view controller
// (iap_exchange_screens.h). The hub and every card item own a one-second timer that goes with
// them. Main thread only.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/subscription.h"
#include "framework/core/timer.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/base_ui_item.h"
#include "game/data/shared_records.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

// Incomplete types are enough for the shared_ptr and raw pointer members here; code that reads a
// card's fields or calls the model needs the full definitions.
class FastCardVO;
class IAPExchangeModel;

namespace iap_ui = NewMakeup_inApp_purchase;

// A named one-second loop that ends with its owner.
class OwnedLoop {
  public:
    OwnedLoop() = default;
    // Not copyable: two loops holding one timer record would both stop it, and the copied tick
    // would still act on the first owner. A class with an OwnedLoop member therefore cannot be
    // copied either.
    OwnedLoop(const OwnedLoop&) = delete;
    OwnedLoop& operator=(const OwnedLoop&) = delete;
    // An owner destroyed without an explicit Stop would otherwise leave a tick behind that calls
    // into freed memory.
    ~OwnedLoop() { Stop(); }
    // The tick is a std::function, so whatever it captures, for instance the owner's `this`, must
    // stay valid until Stop. Making the loop a member of that owner ties the two lifetimes
    // together.
    void Start(const std::string& name, std::function<void()> tick);
    void Stop();
    // The record alone decides the answer: a loop that was never started holds null and reports
    // false.
    bool Running() const { return record_ != nullptr; }

  private:
    engine::Ref<Timer> timer_;
    TimerRecordPtr record_;
};

class IAPExchangeMainUI final : public BaseUI {
  public:
    static constexpr const char* ViewName = "IAPExchangeMainUI";
    IAPExchangeMainUI() : BaseUI(ViewName) {}
    // Starts out null, so a caller must allow for null when the view is not bound.
    iap_ui::com_inApp_purchase* View() const { return view_; }
    bool TimerRunning() const { return loop_.Running(); }
    void Tick();

  protected:
    void OnConfig(UIConfig& config) override;
    void OnInit() override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void OnClose() override;
    void AddListener() override;
    void RemoveListener() override;
    void ReleaseRefs() override;

  private:
    void RefreshTexts();
    void RefreshBalance();
    void RefreshAccountPages();
    void RefreshBadges();
    void OnFreeClicked();
    // Neither pointer owns what it points to: destroying the screen frees neither the component
    // nor the model.
    iap_ui::com_inApp_purchase* view_ = nullptr;
    IAPExchangeModel* model_ = nullptr;
    // Members are destroyed in reverse order: the subscriptions go first, then the loop, and only
    // then the pointers above that a tick may read.
    OwnedLoop loop_;
    SubscriptionList subs_;
};

class IAPExchangeCardItem final : public BaseUIItem<iap_ui::btn_cashOut_bar, const FastCardVO> {
  public:
    IAPExchangeCardItem() = default;
    // Ends the ticks before any member goes. As the last declared member, loop_ is also the first
    // one destroyed; keep it last when adding fields that Tick reads.
    ~IAPExchangeCardItem() override { loop_.Stop(); }
    void Init() override;
    void Dispose() override;
    // A FastCardVO binds the item; anything else unbinds it.
    void SetData(const std::any& data) override;
    void Refresh() override;
    void Tick();
    void OnClick();
    int32_t BoundState() const { return boundState_; }
    // This is a reference to the item's own pointer, which changes when the item is bound to
    // another card. Copy the shared_ptr to hold on to a card.
    const std::shared_ptr<const FastCardVO>& Card() const { return card_; }

  private:
    // The result is a plain pointer to data the item does not own, and no field keeps it: fetch it
    // again when it is needed rather than storing it.
    IAPCardData* CardData() const;
    int ButtonPage(const IAPCardData* data) const;
    void ShowStatePages(int32_t state);
    std::shared_ptr<const FastCardVO> card_;
    int32_t boundState_ = 0;
    OwnedLoop loop_;
};

class IAPExchangeCardUI final : public BaseUI {
  public:
    static constexpr const char* ViewName = "IAPExchangeCardUI";
    IAPExchangeCardUI() : BaseUI(ViewName) {}
    iap_ui::com_cashOut* View() const { return view_; }
    // A reference to the live list; copy the shared pointers to keep cards beyond the next change
    // of the list.
    const std::vector<std::shared_ptr<const FastCardVO>>& ShownCards() const { return cards_; }
    IAPExchangeCardItem* ItemOf(engine::ui::UiObject* entry) const;
    void InitItem();

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void OnClose() override;
    void AddListener() override;
    void RemoveListener() override;
    void ReleaseRefs() override;

  private:
    void RenderItem(int index, engine::ui::UiObject* entry);
    void RefreshBalance();
    iap_ui::com_cashOut* view_ = nullptr;
    std::vector<std::shared_ptr<const FastCardVO>> cards_;
    // Keyed by the row object's address; the map owns the items, not the rows. A row shown again
    // for another card keeps its address and so its item, which then needs the new card through
    // SetData.
    std::map<engine::ui::UiObject*, std::unique_ptr<IAPExchangeCardItem>> items_;
    SubscriptionList subs_;
};

// ---- dialogs

// The account and e-mail dialogs: each binds one address and pays its one-time reward.
class IAPExchangeBindUI : public BaseUI {
  public:
    // Plain pointers that copy no text: pass string literals, or text that outlives the dialog.
    struct Texts {
        const char* note;
        const char* blank;
        const char* notRight;
        const char* rewardKey;
    };
    // One base serves two component types, so it has a pointer for each. Both start null, and a
    // caller must check the one it asks for.
    iap_ui::com_paypalAccount* AccountView() const { return account_; }
    iap_ui::com_verifyMailbox* EmailView() const { return email_; }
    engine::ui::UiTextInput* Input() const;

  protected:
    // Protected, so a dialog exists only through a subclass that supplies the texts and the hooks
    // below. `component` is held as a pointer, not copied, and must outlive the dialog.
    IAPExchangeBindUI(std::string name, const char* component, Texts texts);
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void ReleaseRefs() override;
    // The three pure hooks carry what differs between the address dialogs: where the address goes,
    // which message is tied to saving it and how large the reward is. A further address dialog
    // must implement all three or it stays abstract.
    virtual void Store(const std::string& address) = 0;
    virtual uint32_t SavedMsg() const = 0;
    virtual int32_t Reward() const = 0;

  private:
    void OnConfirm();
    engine::ui::UiRichTextField* Note() const;
    const char* component_;
    Texts texts_;
    iap_ui::com_paypalAccount* account_ = nullptr;
    iap_ui::com_verifyMailbox* email_ = nullptr;
};

class IAPExchangeAccountUI final : public IAPExchangeBindUI {
  public:
    static constexpr const char* ViewName = "IAPExchangeAccountUI";
    IAPExchangeAccountUI();

  protected:
    void Store(const std::string& address) override;
    uint32_t SavedMsg() const override;
    int32_t Reward() const override;
};

class IAPExchangeEmailUI final : public IAPExchangeBindUI {
  public:
    static constexpr const char* ViewName = "IAPExchangeEmailUI";
    IAPExchangeEmailUI();

  protected:
    void Store(const std::string& address) override;
    uint32_t SavedMsg() const override;
    int32_t Reward() const override;
};

class IAPExchangeConfirmUI final : public BaseUI {
  public:
    static constexpr const char* ViewName = "IAPExchangeConfirmUI";
    IAPExchangeConfirmUI() : BaseUI(ViewName) {}
    iap_ui::com_cardPaypal* View() const { return view_; }

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void ReleaseRefs() override;

  private:
    void OnConfirm();
    iap_ui::com_cardPaypal* view_ = nullptr;
    // Shared ownership keeps the card valid for this dialog even when the list that offered it has
    // let it go.
    std::shared_ptr<const FastCardVO> card_;
    // A lifetime token that dies with the screen: a callback holding a weak_ptr to it can tell
    // that the screen is gone before touching `this`. A shared_ptr in the callback would keep the
    // token alive and defeat the test.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class IAPExchangeFreeTipsUI final : public BaseUI {
  public:
    static constexpr const char* ViewName = "IAPExchangeFreeTipsUI";
    IAPExchangeFreeTipsUI() : BaseUI(ViewName) {}
    iap_ui::com_freeTo_use* View() const { return view_; }

  protected:
    void OnConfig(UIConfig& config) override;
    void OnInit() override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void ReleaseRefs() override;

  private:
    iap_ui::com_freeTo_use* view_ = nullptr;
    IAPExchangeModel* model_ = nullptr;
};

class IAPExchangeSuccessTipsUI final : public BaseUI {
  public:
    static constexpr const char* ViewName = "IAPExchangeSuccessTipsUI";
    IAPExchangeSuccessTipsUI() : BaseUI(ViewName) {}
    iap_ui::com_successBar* View() const { return view_; }

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void ReleaseRefs() override;

  private:
    iap_ui::com_successBar* view_ = nullptr;
    std::shared_ptr<const FastCardVO> card_;
};

class IAPExchangeVIPTipsUI final : public BaseUI {
  public:
    static constexpr const char* ViewName = "IAPExchangeVIPTipsUI";
    IAPExchangeVIPTipsUI() : BaseUI(ViewName) {}
    iap_ui::com_becomeVip* View() const { return view_; }

  protected:
    void OnConfig(UIConfig& config) override;
    void OnInit() override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    // Of the dialogs, this is the one with subscriptions of its own. What is added here must be
    // dropped in RemoveListener, or a handler could run against a view that is already released.
    void AddListener() override;
    void RemoveListener() override;
    void ReleaseRefs() override;

  private:
    iap_ui::com_becomeVip* view_ = nullptr;
    IAPExchangeModel* model_ = nullptr;
    SubscriptionList subs_;
};

// ---- records

class IAPCardRecordItem final : public BaseUIItem<iap_ui::com_paypalRecord, IAPCardRecord> {
  public:
    void Refresh() override;
};

class IAPRewardRecordItem final : public BaseUIItem<iap_ui::com_rewardRecord, IAPRewardRecord> {
  public:
    void Refresh() override;
};

// A record list: the records as they are when it opens, oldest first; opening clears its badge.
template <class TCom, class TItem, class TRecord>
class IAPRecordListUI : public BaseUI {
  public:
    TCom* View() const { return view_; }
    // Null for a row object that has no item. The map keeps ownership, so the returned pointer is
    // good only as long as the list keeps its items.
    TItem* ItemOf(engine::ui::UiObject* entry) const {
        auto it = items_.find(entry);
        return it == items_.end() ? nullptr : it->second.get();
    }

  protected:
    using BaseUI::BaseUI;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void OnClose() override;
    void ReleaseRefs() override;
    // Returns the stored vector itself, not a copy. A push_back may move its elements, so a
    // pointer or reference to a single record must not be kept across one.
    virtual std::vector<TRecord>& Records() = 0;
    virtual void ClearBadge() = 0;
    // A virtual list recycles its rows (the reward list can grow with every bonus).
    virtual bool IsVirtualList() const { return false; }

  private:
    TCom* view_ = nullptr;
    std::vector<std::shared_ptr<TRecord>> shown_;
    std::map<engine::ui::UiObject*, std::unique_ptr<TItem>> items_;
};

// Leaves IsVirtualList at its default of false, so the rows of this list are not recycled.
class IAPExchangeCardRecordUI final
    : public IAPRecordListUI<iap_ui::com_exchangeRecord, IAPCardRecordItem, IAPCardRecord> {
  public:
    static constexpr const char* ViewName = "IAPExchangeCardRecordUI";
    IAPExchangeCardRecordUI() : IAPRecordListUI(ViewName) {}

  protected:
    void OnConfig(UIConfig& config) override;
    std::vector<IAPCardRecord>& Records() override;
    void ClearBadge() override;
};

class IAPExchangeRewardRecordUI final
    : public IAPRecordListUI<iap_ui::com_accountDetails, IAPRewardRecordItem, IAPRewardRecord> {
  public:
    static constexpr const char* ViewName = "IAPExchangeRewardRecordUI";
    IAPExchangeRewardRecordUI() : IAPRecordListUI(ViewName) {}

  protected:
    void OnConfig(UIConfig& config) override;
    std::vector<IAPRewardRecord>& Records() override;
    void ClearBadge() override;
    // With recycling, one row object stands for several records in turn: a list of 200 records may
    // need only a dozen rows. ItemOf then tells what a row shows now, not what it showed before
    // scrolling.
    bool IsVirtualList() const override { return true; }
};

}  // namespace pelorim
