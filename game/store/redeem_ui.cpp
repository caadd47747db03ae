/*
 * Draws the redeem store's screen from GiftCardModel, PayPalCardModel and PlayerFacade, and turns
 * its clicks into dispatcher messages. RedeemUICtrl opens the view, asks for the records and
 * passes later data messages to the view's refresh methods. The view hands those on to its panels,
 * and a card panel's list renderer gives one record to each item view. Widgets have to be bound
 * before a refresh can show anything, which fixes the order inside the panel constructors and
 * RedeemUIImpl::OnBindView.
 */
#include "game/store/redeem_ui.h"

#include <cmath>
#include <utility>

#include "engine/format.h"
#include "framework/core/dispatchers.h"
#include "framework/core/listener.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/module_mgr.h"
#include "framework/ui/ui_widget_util.h"
#include "game/board_ui/board_ui_common.h"
#include "game/data/player_facade.h"
#include "game/data/vo_tables.gen.h"
#include "game/lobby/session_common_icon_url.h"

namespace pelorim {

namespace {

using AnyListener = Listener<std::any>;

// Prints the amount without a fixed number of decimals, unlike the two-decimal format used for
// cash values.
std::string Number(double value) {
    return engine::Format("{0}", value);
}

// A country without a flag url leaves the loader on the picture it already has.
void ShowFlag(engine::ui::UiLoader* loader, const std::string& country) {
    if (!loader) return;
    if (std::optional<std::string> url = CommonIconUrl::Instance()->GetNationFlagUrl(country))
        loader->set_url(*url);
}

// Looks the model up by its name on every call, so no pointer is kept. An absent model, or one of
// another class, comes back as null and every caller has to test for it.
template <class T>
T* ModelOf() {
    return dynamic_cast<T*>(ModuleMgr::Instance()->GetModel(T::Name));
}

// Three cases give null: no list, an empty list, and a first entry without a value. Later entries
// are not tried. The pointer leads into the list itself, so use it before the player's records can
// change.
template <class Records>
const typename Records::value_type::value_type* FirstRecord(const std::optional<Records>& list) {
    if (!list || list->empty() || !list->front()) return nullptr;
    return &*list->front();
}

}  // namespace

// ---- GiftCardItem

GiftCardItem::GiftCardItem(engine::ui::UiObject* component)
    : BaseItemView<C503_redeem::com_card>(component) {
    // Called here and not in the base constructor, because a virtual call made from there would
    // not reach this class's overrides.
    Construct();
}

std::optional<int> GiftCardItem::PriceButtonPage(const std::string& provider) {
    static const std::pair<const char*, int> pages[] = {
        {"Amazon", 0}, {"Xbox Live", 0},           {"PayPal", 1},       {"Google play", 1},
        {"iTunes", 1}, {"Playstation Network", 2}, {"Steam Wallet", 2},
    };
    // The provider is compared as exact text: "Google play" gives page 1, "Google Play" gives
    // none.
    for (const auto& [name, page] : pages)
        if (provider == name) return page;
    // There is no default page; Refresh then leaves the price button on the page it is on.
    return std::nullopt;
}

void GiftCardItem::AddListeners() {
    SetClick(component, [this] {
        // The offer is read at click time and not captured, so an entry given another record opens
        // the dialog with the one it shows now. The message carries its own copy of the offer.
        if (const auto* offer = std::any_cast<GiftCardOffer>(&data))
            uiCtrlMsgDispatcher_->Dispatch(UICtrlMsg::OpenRedeemLoginUI, std::any(*offer));
    });
}

void GiftCardItem::Refresh() {
    // The pointer form of any_cast gives null for empty data or another type instead of throwing,
    // so an item without an offer stays as it is.
    const auto* offer = std::any_cast<GiftCardOffer>(&data);
    if (!component || !offer) return;
    SetText(component->m_child5, offer->label);
    SetText(component->m_child6, Number(offer->amount));
    // The card's picture: the page of the item's controller named after the provider.
    if (engine::ui::UiController* pictures = component->m_controller0)
        for (size_t i = 0; i < pictures->pageNames.size(); ++i)
            if (pictures->pageNames[i] == offer->provider)
                pictures->SetSelectedIndexQuietly(static_cast<int>(i));
    if (C503_redeem::btn_card* price = component->m_child4) {
        SetText(price->m_child4, std::to_string(offer->credit));
        if (std::optional<int> page = PriceButtonPage(offer->provider);
            page && price->m_controller0)
            price->m_controller0->SetSelectedIndexQuietly(*page);
    }
}

// ---- PayPalCardItem

PayPalCardItem::PayPalCardItem(engine::ui::UiObject* component)
    : BaseItemView<C503_redeem::com_payPal>(component) {
    Construct();
}

void PayPalCardItem::AddListeners() {
    SetClick(component, [this] {
        // Two tests: the first that the data holds this exact pointer type, the second that the
        // pointer is not null. The cast does not convert, so a record stored as a pointer to a
        // non-const RedeemVO would not be found.
        if (const auto* row = std::any_cast<std::shared_ptr<const RedeemVO>>(&data); row && *row)
            uiCtrlMsgDispatcher_->Dispatch(UICtrlMsg::OpenRedeemLoginUI, std::any(*row));
    });
}

void PayPalCardItem::Refresh() {
    const auto* row = std::any_cast<std::shared_ptr<const RedeemVO>>(&data);
    if (!component || !row || !*row) return;
    PlayerFacade* player = PlayerFacade::Instance();
    // The row's amount is in dollars and is shown in the player's currency: an amount of 10 at a
    // rate of 1.5 gives the currency text followed by 15.00.
    const std::string value = player->GetRedeemCurrency() +
                              engine::Format("{0:f2}", player->GetUsdRate() * (*row)->amount);
    SetText(component->m_child1,
            engine::Format("reach [color=#FFFF00]{0}[/color] to cash out to paypal", value));
}

// ---- GiftCardPanel

void GiftCardPanel::HookList() {
    if (!list_) return;
    // The renderer captures this panel, so the panel has to stay alive while the list can still
    // ask for entries.
    list_->itemRenderer = [this](int index, engine::ui::UiObject* entry) {
        GiftCardModel* model = ModelOf<GiftCardModel>();
        // The offers are read again for every entry. If there are fewer than when the count was
        // set, Render skips an index past the end.
        if (model) items_.Render(entry, index, model->GetOffers());
    };
}

void GiftCardPanel::RefreshInfo() {
    GiftCardModel* model = ModelOf<GiftCardModel>();
    const std::string country = model ? model->Country() : std::string();
    SetText(diamondText_, Number(PlayerFacade::Instance()->GetDiamonds()));
    ShowFlag(flagLoader_, country);
    SetText(countryText_, country);
}

void GiftCardPanel::RefreshList() {
    GiftCardModel* model = ModelOf<GiftCardModel>();
    // Only the count is set here; the entries get their offers through the renderer. Without a
    // model the list is emptied.
    items_.Resize(list_, model ? static_cast<int>(model->GetOffers().size()) : 0);
}

GiftCardWalletPanel::GiftCardWalletPanel(engine::ui::UiObject* component)
    : GiftCardPanel(component) {
    // Binding comes before the two refreshes, which would otherwise find null widgets and show
    // nothing.
    Construct();
    RefreshInfo();
    RefreshList();
}

void GiftCardWalletPanel::BindComponent() {
    auto* view = dynamic_cast<C503_redeem::com_giftRedeem*>(component);
    // A component of another class leaves the widgets null and the list without a renderer.
    if (!view) return;
    diamondText_ = view->m_child3;
    flagLoader_ = view->m_child5;
    countryText_ = view->m_child6;
    list_ = view->m_child7;
    // Comes after list_ is set, since HookList does nothing without a list.
    HookList();
}

// ---- PayPalCardPanel

void PayPalCardPanel::HookList() {
    if (!list_) return;
    list_->itemRenderer = [this](int index, engine::ui::UiObject* entry) {
        if (PayPalCardModel* model = ModelOf<PayPalCardModel>())
            items_.Render(entry, index, model->GetCards());
    };
}

void PayPalCardPanel::RefreshInfo() {
    PlayerFacade* player = PlayerFacade::Instance();
    // The country comes from the player here, while the gift tab shows the country of its
    // catalogue.
    const std::string country = player->GetRedeemCountry();
    SetText(currencyText_, player->GetRedeemCurrency());
    SetText(cashText_, player->GetLocalCashText());
    ShowFlag(flagLoader_, country);
    SetText(countryText_, country);
}

void PayPalCardPanel::RefreshCardList() {
    PayPalCardModel* model = ModelOf<PayPalCardModel>();
    items_.Resize(list_, model ? static_cast<int>(model->GetCards().size()) : 0);
}

PayPalCardWalletPanel::PayPalCardWalletPanel(engine::ui::UiObject* component)
    : PayPalCardPanel(component) {
    Construct();
    RefreshInfo();
    RefreshCardList();
}

void PayPalCardWalletPanel::BindComponent() {
    auto* view = dynamic_cast<C503_redeem::com_payPalRedeem*>(component);
    if (!view) return;
    currencyText_ = view->m_child2;
    cashText_ = view->m_child3;
    flagLoader_ = view->m_child5;
    countryText_ = view->m_child6;
    list_ = view->m_child7;
    HookList();
}

// ---- CashRedeemPanel

void CashRedeemPanel::AddListeners() {
    SetClick(convertButton_, [this] { Convert(); });
}

// Shows what the player owns; the figures of one lot are filled separately by RefreshExchange.
void CashRedeemPanel::RefreshInfo() {
    PlayerFacade* player = PlayerFacade::Instance();
    SetText(diamondText_, player->GetDiamondsText());
    SetText(cashText_, player->GetLocalCashText());
    SetText(currencyText_, player->GetRedeemCurrency());
}

void CashRedeemPanel::RefreshExchange() {
    PlayerFacade* player = PlayerFacade::Instance();
    SetText(lotDiamondText_, Number(player->GetGiftExchangeCost()));
    SetText(lotCashText_, engine::Format("{0:f2}", player->GetGiftExchangeCashValue()));
    SetText(lotCurrencyText_, player->GetRedeemCurrency());
}

void CashRedeemPanel::Convert() {
    PlayerFacade* player = PlayerFacade::Instance();
    // The rate is cut to a whole number before the test: a rate of 100.7 makes a lot of 100, so
    // 100 diamonds are enough and 99 are not.
    const double lot = std::trunc(player->GetGiftCreditExchangeRate());
    if (player->GetDiamonds() < lot) {
        player->ShowToast(NotEnoughDiamondsText);
        return;
    }
    // The message carries no amount; this method only decides whether the request goes out.
    ctrlMsgDispatcher_->Dispatch(CtrlMsg::ConvertCreditToUsd);
}

CashRedeemWalletPanel::CashRedeemWalletPanel(engine::ui::UiObject* component)
    : CashRedeemPanel(component) {
    Construct();
    RefreshInfo();
}

void CashRedeemWalletPanel::BindComponent() {
    auto* view = dynamic_cast<C503_redeem::com_cashRedeem*>(component);
    if (!view) return;
    diamondText_ = view->m_child3;
    cashText_ = view->m_child5;
    currencyText_ = view->m_child6;
    lotDiamondText_ = view->m_child14;
    lotCashText_ = view->m_child15;
    lotCurrencyText_ = view->m_child16;
    convertButton_ = view->m_child17;
}

// ---- RedeemUI

void RedeemUI::OnConfig(UIConfig& config) {
    config.PackageName = "C503_redeem";
    config.AssetName = "com_redeem";
    config.Layer = UILayer::Top;
    config.IsModal = true;
}

RedeemUICtrl* RedeemUI::Owner() const {
    return dynamic_cast<RedeemUICtrl*>(Ctrl());
}

void RedeemUI::OnBindView() {
    view_ = dynamic_cast<C503_redeem::com_redeem*>(RootComponent());
}

void RedeemUIImpl::OnBindView() {
    // Has to run first: it sets view_, which View() returns, and without it no widget below would
    // be filled.
    RedeemUI::OnBindView();
    C503_redeem::com_redeem* com = View();
    if (!com) return;
    giftPage_ = com->m_child10;
    payPalPage_ = com->m_child11;
    cashPage_ = com->m_child12;
    // The tabs are numbered against the pages: child 7 belongs to the gift page (child 10) and
    // child 5 to the cash page (child 12).
    giftTab_ = com->m_child7;
    payPalTab_ = com->m_child6;
    cashTab_ = com->m_child5;
    walletButton_ = com->m_child13;
    pageController_ = com->m_controller0;
}

void RedeemUI::OnOpenBefore(const std::any&) {
    // The page controller follows the tab buttons in the layout; the clicks only refresh.
    SetClick(walletButton_, [this] {
        if (RedeemUICtrl* owner = Owner()) owner->OpenWallet();
    });
    SetClick(giftTab_, [this] {
        SetWalletTitle(GiftTitle);
        RefreshGiftTab();
    });
    SetClick(payPalTab_, [this] {
        SetWalletTitle(PayPalTitle);
        RefreshPayPalTab();
    });
    // The cash tab has no wallet title of its own, so the button keeps the title it had.
    SetClick(cashTab_, [this] { RefreshCash(); });
    SetClick(CloseButton(), [this] { RequestClose(); });
}

// Panels are built once and kept until ReleaseRefs drops them. The cash panel also needs
// RefreshExchange here, because its constructor fills only the balances.
void RedeemUI::OnOpen(const std::any& arg) {
    if (!gift_ && giftPage_) gift_ = std::make_unique<GiftCardWalletPanel>(giftPage_);
    if (!payPal_ && payPalPage_) payPal_ = std::make_unique<PayPalCardWalletPanel>(payPalPage_);
    if (!cash_ && cashPage_) {
        cash_ = std::make_unique<CashRedeemWalletPanel>(cashPage_);
        cash_->RefreshExchange();
    }
    SetWalletTitle(GiftTitle);
    // The argument holds one type at most, so only one of the two casts can succeed.
    // RedeemPageType::paypal and a plain 1 both select page 1; a 3, or an argument of another
    // type, leaves the page alone.
    std::optional<int> page;
    if (const auto* type = std::any_cast<RedeemPageType>(&arg)) page = static_cast<int>(*type);
    if (const auto* index = std::any_cast<int>(&arg)) page = *index;
    if (page && *page >= 0 && *page <= 2) SetPage(*page);
}

void RedeemUI::ReleaseRefs() {
    // The panels hold raw pointers to widgets of this view, so they go together with the view's
    // own pointers. Their being null makes the next OnOpen build new ones.
    gift_.reset();
    payPal_.reset();
    cash_.reset();
    view_ = nullptr;
    pageController_ = nullptr;
    giftTab_ = payPalTab_ = cashTab_ = walletButton_ = nullptr;
    giftPage_ = payPalPage_ = cashPage_ = nullptr;
    BaseUI::ReleaseRefs();
}

// Refreshes texts only; the two card lists are refilled by their own messages and tab clicks. The
// title is rebuilt because it is made from the player's records, except on the cash page.
void RedeemUI::RefreshAll() {
    if (gift_) gift_->RefreshInfo();
    if (payPal_) payPal_->RefreshInfo();
    RefreshCash();
    const int page = GetPage();
    if (page == 1)
        SetWalletTitle(PayPalTitle);
    else if (page == 0)
        SetWalletTitle(GiftTitle);
}

void RedeemUI::RefreshGiftTab() {
    if (!gift_) return;
    gift_->RefreshList();
    gift_->RefreshInfo();
}

void RedeemUI::RefreshPayPalTab() {
    if (!payPal_) return;
    payPal_->RefreshCardList();
    payPal_->RefreshInfo();
}

void RedeemUI::RefreshCash() {
    if (!cash_) return;
    cash_->RefreshInfo();
    cash_->RefreshExchange();
}

std::string RedeemUI::WalletTitle(const std::string& kind) {
    const proto::S2C_info_data* info = PlayerFacade::Instance()->GetInfoData();
    if (!info) return EmptyWalletTitle;
    // Any kind other than "Gift" is answered from the cash records.
    if (kind == GiftTitle) {
        const auto* gift = FirstRecord(info->gifts);
        if (!gift) return EmptyWalletTitle;
        // Missing parts count as empty text. Provider "Steam", type "Card", currency "$" and
        // amount 25.5 give "Steam Card $25.5".
        return gift->provider.value_or("") + " " + gift->type.value_or("") + " " +
               gift->currency.value_or("") + Number(gift->amount);
    }
    const auto* cash = FirstRecord(info->redeem_cashes);
    if (!cash) return EmptyWalletTitle;
    return "cash redeem" + cash->currency.value_or("") + Number(cash->amount);
}

void RedeemUI::SetWalletTitle(const std::string& kind) {
    if (walletButton_) walletButton_->title = WalletTitle(kind);
}

int RedeemUI::GetPage() const {
    return pageController_ ? pageController_->selectedIndex() : 0;
}

void RedeemUI::SetPage(int index) {
    if (pageController_) pageController_->set_selectedIndex(index);
}

// ---- RedeemUICtrl

RedeemUICtrl::RedeemUICtrl()
    : SwitchedViewUICtrl(UICtrlMsg::OpenRedeemUI, UICtrlMsg::CloseRedeemUI) {}

void RedeemUICtrl::AddListener() {
    SwitchedViewUICtrl::AddListener();
    SubscriptionList& subs = Subscriptions();
    CtrlMsgDispatcher* ctrl = CtrlMsgDispatcher::Instance();
    subs += ctrl->Subscribe(CtrlMsg::InfoMerged, AnyListener(this, [this](const std::any&) {
                                // The data can change while the store is closed, so each of these
                                // listeners tests for an open view before using it.
                                if (IsViewOpen()) ViewNow()->RefreshAll();
                            }));
    subs +=
        ctrl->Subscribe(CtrlMsg::RedeemRecordsChanged, AnyListener(this, [this](const std::any&) {
                            if (IsViewOpen()) ViewNow()->RefreshGiftTab();
                        }));
    subs += ctrl->Subscribe(CtrlMsg::RedeemViewRefresh, AnyListener(this, [this](const std::any&) {
                                if (IsViewOpen()) ViewNow()->RefreshPayPalTab();
                            }));
}

void RedeemUICtrl::OnOpenUI(const std::any& arg) {
    PlayerFacade* player = PlayerFacade::Instance();
    if (!player->IsGiftsSwitchOn()) {
        player->ShowToast(ClosedText);
        return;
    }
    // A second open while the view exists does nothing, so the records are not requested again.
    if (ViewNow()) return;
    SwitchedViewUICtrl::OnOpenUI(arg);
    // Sent after the view is open: the refresh listeners ignore messages that come while it is
    // closed, so an answer arriving earlier would not be shown.
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::RedeemLoadRecords);
}

void RedeemUICtrl::OpenWallet() {
    // The page number doubles as the wallet's kind; without a view it is 0, the gift kind.
    const int page = ViewNow() ? ViewNow()->GetPage() : 0;
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenGiftWalletUI, std::any(page));
}

}  // namespace pelorim
