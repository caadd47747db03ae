/*
 * Shows the cash-out dialog for the PP balance: a row of friend slots, the redeem button and the
 * amounts. The controller requests the player's info when the lobby scene is shown and when the
 * dialog opens, and it reads records, settings and balance from the info and login models. Replies
 * carry no data to the view directly; they make it run init() again, which redraws from those
 * models. Tapping an open slot leads to the invite dialog, and the redeem button leads to the
 * login dialog unless the day's count is used up.
 */
#include "game/store/pp_redeem_ui.h"

#include <cmath>
#include <utility>

#include "engine/format.h"
#include "engine/ui/ui_package.h"
#include "framework/core/dispatchers.h"
#include "framework/core/listener.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/info_model.h"
#include "framework/net/login_model.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/module_mgr.h"
#include "framework/ui/ui_widget_util.h"
#include "game/board_ui/board_ui_common.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/shell/feature_switches.h"
#include "game/store/gift_wallet_ui.h"
#include "game/store/redeem_ctrl.h"

namespace pelorim {

namespace {

using AnyListener = Listener<std::any>;
using ItemType = proto::SpecCoinRedeenItemType;

constexpr const char* kPpRedeemPackage = "CS613_pp_redeem";
constexpr const char* kFriendIcon = "icon_friendnumber";
// A pre-friend's tap shows how many friends are still missing up to this count.
constexpr int kFriendsForFirstRedeem = 5;
// Compared with the number of friends plus one, so the hint appears for zero, one or two friends.
constexpr int kFriendsBeforeHint = 3;

// Accepts a missing controller, so callers can pass a component's member untested.
void Quietly(engine::ui::UiController* controller, int index) {
    if (controller) controller->SetSelectedIndexQuietly(index);
}

// The entry's icon is used as the address as it stands; a missing or empty one falls back to the
// package's own picture.
void ShowIcon(engine::ui::UiLoader* loader, const proto::FriendItem& entry) {
    if (!loader) return;
    const std::string icon = entry.icon.value_or("");
    loader->set_url(icon.empty() ? engine::ui::UiPackage::GetItemURL(kPpRedeemPackage, kFriendIcon)
                                 : icon);
}

void OpenInvite() {
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenInviteUI);
}

}  // namespace

// ---- slots

PPRedeemFriendSlot::PPRedeemFriendSlot(engine::ui::UiObject* object)
    : BaseItemView<CS613_pp_redeem::com_player>(object) {
    Construct();
}

void PPRedeemFriendSlot::Init(const proto::FriendItem& entry) {
    // Stored before the component test, so the data is there even when the object was not a
    // com_player.
    data = entry;
    if (!component) return;
    SetText(component->m_child2, entry.nick.value_or(""));
    ShowIcon(component->m_child1, entry);
    // A friend's slot uses page 1 of the component and an invite slot page 0.
    Quietly(component->m_controller0, 1);
}

PPRedeemInviteSlot::PPRedeemInviteSlot(engine::ui::UiObject* object)
    : BaseItemView<CS613_pp_redeem::com_player>(object) {
    Construct();
}

void PPRedeemInviteSlot::Init(const proto::FriendItem& entry) {
    data = entry;
    // Kept because OnInviteClick chooses by it later, when the entry passed here is gone.
    type_ = entry.type;
    if (!component) return;
    if (type_ == ItemType::robot) {
        SetText(component->m_child2, RobotName);
        if (component->m_child1)
            component->m_child1->set_url(
                engine::ui::UiPackage::GetItemURL(kPpRedeemPackage, kFriendIcon));
    } else if (type_ == ItemType::preFriend) {
        SetText(component->m_child2, entry.nick.value_or(""));
        ShowIcon(component->m_child1, entry);
        if (component->m_child7) SetText(component->m_child7->m_child1, InvitingText);
    }
    Quietly(component->m_controller0, 0);
    // The handler captures this slot, so the slot must live as long as its button can be clicked;
    // inviteSlots_ in the view holds it.
    if (component->m_child7) SetClick(component->m_child7, [this] { OnInviteClick(); });
}

// A robot slot opens the invite dialog at once. A pre-friend slot first tells how many friends are
// missing while there are few, and opens the same dialog after a delay.
void PPRedeemInviteSlot::OnInviteClick() {
    if (type_ == ItemType::robot) return OpenInvite();
    if (type_ != ItemType::preFriend) return;
    const proto::S2C_info_data* info = PlayerFacade::Instance()->GetInfoData();
    const proto::SPEC_COIN_records_PP* records =
        info && info->SPEC_COIN_records && info->SPEC_COIN_records->PP
            ? &*info->SPEC_COIN_records->PP
            : nullptr;
    // Without a friend list there is no number to show, so the hint is skipped.
    if (!records || !records->friends) return OpenInvite();
    const int n = static_cast<int>(records->friends->size());
    // With 2 friends, 2 + 1 is not above 3 and the toast says "Need 3 Friend to redeem $1", from 5
    // - 2. With 3 friends the invite dialog opens directly.
    if (n + 1 > kFriendsBeforeHint) return OpenInvite();
    PlayerFacade::Instance()->ShowToast("Need " + std::to_string(kFriendsForFirstRedeem - n) +
                                        " Friend to redeem $1");
    // A message only: it goes out even when the row is rebuilt in the meantime.
    if (Timer* timer = TimerUtil::GetTimer())
        timer->AddTimer(InviteDelaySeconds, [](TimerRecord&) { OpenInvite(); });
}

// ---- PPRedeemUI

void PPRedeemUI::OnConfig(UIConfig& config) {
    config.PackageName = kPpRedeemPackage;
    config.AssetName = "com_pp_redeem";
    config.Layer = UILayer::Top;
    config.IsModal = true;
    config.IsOpenAnim = true;
}

PPRedeemUICtrl* PPRedeemUI::Owner() const {
    return dynamic_cast<PPRedeemUICtrl*>(Ctrl());
}

void PPRedeemUI::OnBindView() {
    view_ = dynamic_cast<CS613_pp_redeem::com_pp_redeem*>(RootComponent());
}

void PPRedeemUI::OnOpenBefore(const std::any&) {
    init();
}

void PPRedeemUI::ReleaseRefs() {
    // The slots are built on objects inside the view, so they are dropped before the view pointer.
    friendSlots_.clear();
    inviteSlots_.clear();
    view_ = nullptr;
    BaseUI::ReleaseRefs();
}

// Runs on opening and again after replies while the view is open, so it must be repeatable. It
// fills everything anew instead of changing single values.
void PPRedeemUI::init() {
    PPRedeemUICtrl* owner = Owner();
    CS613_pp_redeem::com_giftRedeem* content = Content();
    if (!owner || !content) return;
    // The slots and the redeem button are filled just for the open page. The amounts and the close
    // buttons below are set for both pages.
    if (owner->IsPPSwitchOpen()) {
        Quietly(content->m_controller0, OpenPage);
        initList();
    } else {
        Quietly(content->m_controller0, ClosedPage);
    }
    SetText(content->m_child2, owner->GetMaxText());
    SetText(content->m_child3, owner->GetMaxText());
    SetText(content->m_child5, owner->GetRoundedBalanceText());
    SetText(content->m_child9, owner->GetBalanceText());
    SetClick(content->m_child6, [this] { RequestClose(); });
    // This button belongs to the outer component, not to the content. Content() was tested above,
    // view_ is used directly.
    SetClick(view_->m_child3, [this] { RequestClose(); });
    SetClick(content->m_child17, [] {
        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenGiftWalletUI,
                                                  std::any(RedeemCardKind::specCoin));
    });
}

// Friends come first, then pre-friends, then default entries up to SlotCount. When friends alone
// fill the row, no pre-friend is shown; surplus entries of either list are left out.
std::vector<proto::FriendItem> PPRedeemUI::SlotEntries(const proto::SPEC_COIN_records_PP& records) {
    std::vector<proto::FriendItem> entries;
    auto take = [&](const auto& list, ItemType type) {
        if (!list) return;
        for (const auto& entry : *list) {
            if (entries.size() >= static_cast<size_t>(SlotCount)) return;
            // A null entry becomes a blank item and still takes up a place.
            proto::FriendItem item = entry ? *entry : proto::FriendItem{};
            // The type comes from the list the entry was in and overwrites the one it carried,
            // because initList and the invite slot choose by it.
            item.type = type;
            entries.push_back(std::move(item));
        }
    };
    take(records.friends, ItemType::friend_);
    take(records.pre_friends, ItemType::preFriend);
    while (entries.size() < static_cast<size_t>(SlotCount)) entries.push_back({});
    return entries;
}

void PPRedeemUI::Redeem() {
    // Counts 0 to 3 pass and 4 is refused. The count is set back to 0 by the
    // PreferencesReadyNotice listener in the controller.
    if (PreferencesMgr::Instance()->GetSpecCoinRedeemTimes() > 3) {
        PlayerFacade::Instance()->ShowToast(DailyLimitText);
        return;
    }
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenRedeemLoginUI,
                                              std::any(PPRedeemRequest{}));
}

// Sets the redeem button first, then builds the row from nothing. It returns early without content
// or records, leaving what is on show untouched.
void PPRedeemUI::initList() {
    PPRedeemUICtrl* owner = Owner();
    CS613_pp_redeem::com_giftRedeem* content = Content();
    const proto::SPEC_COIN_records_PP* records = owner ? owner->Records() : nullptr;
    if (!content || !records) return;
    if (engine::ui::UiButton* redeem = content->m_child19) {
        const proto::SpecCoins_PP* config = owner->Config();
        const int32_t f = config && config->switch_pre ? config->switch_pre->friends : 0;
        // Earlier cash-outs each use up f friends, and f more must remain. With f = 5 and 12
        // friends, one cash-out leaves 12 - 5 = 7, which is enough; after two, 12 - 10 = 2 is not,
        // and the button is disabled.
        const bool enabled = records->friend_cnt - f * records->switch_cnt >= f;
        SetButtonEnabled(redeem, enabled);
        // This can run many times on the same button. When it is no longer enabled, the handler
        // from an earlier run has to be removed as well.
        if (enabled)
            SetClick(redeem, [this] { Redeem(); });
        else
            redeem->onClick.Clear();
    }
    engine::ui::UiList* row = content->m_child11;
    if (!row) return;
    // The old slots go before the row's children, since they are built on those objects.
    friendSlots_.clear();
    inviteSlots_.clear();
    while (row->numChildren() > 0) row->RemoveChild(row->GetChildAt(0), true);
    for (const proto::FriendItem& entry : SlotEntries(*records)) {
        std::shared_ptr<engine::ui::UiObject> object =
            engine::ui::UiPackage::CreateObjectFromURL(SlotUrl);
        // A slot that cannot be created is skipped, so the row can end up shorter than SlotCount.
        if (!object) continue;
        engine::ui::UiObject* added = row->AddChild(object);
        // Entries of the friend type get a friend slot; the rest go to an invite slot, which sorts
        // out robot and pre-friend itself.
        if (entry.type == ItemType::friend_) {
            friendSlots_.push_back(std::make_shared<PPRedeemFriendSlot>(added));
            friendSlots_.back()->Init(entry);
        } else {
            inviteSlots_.push_back(std::make_shared<PPRedeemInviteSlot>(added));
            inviteSlots_.back()->Init(entry);
        }
    }
}

// ---- PPRedeemUICtrl

PPRedeemUICtrl::PPRedeemUICtrl()
    : SingleViewUICtrl(UICtrlMsg::OpenPPRedeemUI, UICtrlMsg::ClosePPRedeemUI) {}

void PPRedeemUICtrl::OnInit() {
    // With the feature off both models stay null. Records() and Config() then return null and
    // Balance() returns 0, so the dialog shows its closed page.
    if (!FeatureSwitches().SpecCoinRedeemOn) return;
    ModuleMgr* modules = ModuleMgr::Instance();
    infoModel_ = dynamic_cast<InfoModel*>(modules->GetModel(InfoModel::Name));
    loginModel_ = dynamic_cast<LoginModel*>(modules->GetModel(LoginModel::Name));
}

void PPRedeemUICtrl::AddListener() {
    SingleViewUICtrl::AddListener();
    SubscriptionList& subs = Subscriptions();
    CtrlMsgDispatcher* ctrl = CtrlMsgDispatcher::Instance();
    // The day's cash-out count starts again when the login-day count changes: that notice comes
    // at once with the login, before the lobby is entered.
    subs += ctrl->Subscribe(CtrlMsg::PreferencesReadyNotice, AnyListener(this, [](const std::any&) {
                                // Redeem() reads this count before it opens the login dialog.
                                PreferencesMgr::Instance()->SetSpecCoinRedeemTimes(0);
                            }));
    subs += ctrl->Subscribe(CtrlMsg::LaunchShowScene,
                            AnyListener(this, &PPRedeemUICtrl::RequestPPInfo));
}

void PPRedeemUICtrl::AddNetListener() {
    SubscriptionList& subs = Subscriptions();
    WSNetDispatcher* net = WSNetDispatcher::Instance();
    subs += net->Subscribe(std::string(proto::S2C_info::TypeName),
                           WSNetDispatcher::Handler(this, [this](const NetMessage& message) {
                               // A failed info reply does not redraw. The open test must come
                               // first, because ViewNow() is followed without a null test.
                               if (message && message->err.empty() && IsViewOpen())
                                   ViewNow()->init();
                           }));
    subs += net->Subscribe(std::string(proto::S2C_redeem_spec_coin::TypeName),
                           WSNetDispatcher::Handler(this, [this](const NetMessage&) {
                               // Redraws after a redeem reply whether or not it carries an error,
                               // as the message is not looked at.
                               if (IsViewOpen()) ViewNow()->init();
                           }));
}

// The argument is unused; it is there so that the method can serve directly as the LaunchShowScene
// listener. The request names just the two fields listed here.
void PPRedeemUICtrl::RequestPPInfo(const std::any&) {
    proto::C2S_info info;
    info.data.emplace().fields = {"SPEC_COINs", "SPEC_COIN_records"};
    WSNetMgr::Instance()->Send(info);
}

void PPRedeemUICtrl::OnOpenUI(const std::any& arg) {
    // Sent before the view opens. The dialog first shows what the models already hold, and the
    // reply redraws it through init().
    RequestPPInfo();
    SingleViewUICtrl::OnOpenUI(arg);
}

// Null when the model, its records or their PP part is missing. The pointer leads into the model's
// own data, so fetch it anew for each use instead of keeping it.
const proto::SPEC_COIN_records_PP* PPRedeemUICtrl::Records() const {
    if (!infoModel_) return nullptr;
    const auto& records = infoModel_->infoData.SPEC_COIN_records;
    return records && records->PP ? &*records->PP : nullptr;
}

// Each level of the login data can be missing and is tested in turn. As with Records(), the result
// points into the model and must not be kept.
const proto::SpecCoins_PP* PPRedeemUICtrl::Config() const {
    if (!loginModel_ || !loginModel_->loginData || !loginModel_->loginData->conf) return nullptr;
    const auto& coins = loginModel_->loginData->conf->spec_coins;
    return coins && coins->PP ? &*coins->PP : nullptr;
}

// A missing model or missing balance counts as 0, so the text methods need no test of their own.
float PPRedeemUICtrl::Balance() const {
    if (!infoModel_) return 0.0f;
    const auto& basic = infoModel_->infoData.basic;
    return basic && basic->SPEC_COIN ? basic->SPEC_COIN->PP : 0.0f;
}

// Missing records count as a closed switch. When this is true, Records() is not null.
bool PPRedeemUICtrl::IsPPSwitchOpen() const {
    const proto::SPEC_COIN_records_PP* records = Records();
    return records && records->switch_open;
}

std::string PPRedeemUICtrl::GetMaxText() const {
    const proto::SpecCoins_PP* config = Config();
    return "$" + engine::Format("{0}", config ? config->switch_max : 0.0f);
}

// Formats the balance without rounding it, unlike GetRoundedBalanceText().
std::string PPRedeemUICtrl::GetBalanceText() const {
    return "You Cash : $" + engine::Format("{0}", Balance());
}

// A balance of 0.125 gives 12.5, which rounds to 12 and shows 0.12, while 0.375 gives 37.5, rounds
// to 38 and shows 0.38. The division by 100 turns the result back into the unit of the balance.
std::string PPRedeemUICtrl::GetRoundedBalanceText() const {
    // Cents of the balance taken as a double, halves to even.
    const double cents = std::nearbyint(static_cast<double>(Balance()) * 100.0) / 100.0;
    return "$" + engine::Format("{0}", cents);
}

}  // namespace pelorim
