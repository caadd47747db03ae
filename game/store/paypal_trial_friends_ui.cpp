// The trial's friends list and its items.
#include <typeinfo>
#include <utility>

#include "framework/core/log_util.h"
#include "framework/net/channel.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/module_mgr.h"
#include "game/data/remote_sprite_cache.h"
#include "game/store/paypal_trial_ui.h"

namespace pelorim {

// ---- PayPalTrialFriendItem

void PayPalTrialFriendItem::Init() {
    BaseUIItem::Init();
    trial_ui::com_friendItem* view = View();
    if (!view || !view->m_child2) return;
    // However often Init runs, the button keeps one handler.
    view->m_child2->onClick.Remove(this, WakeUpHandler{this});
    view->m_child2->onClick.Add(this, WakeUpHandler{this});
}

void PayPalTrialFriendItem::Dispose() {
    // The list's entry may outlive the item (a disposed one has let its children go).
    if (trial_ui::com_friendItem* view = View(); view && !view->isDisposed() && view->m_child2)
        view->m_child2->onClick.Remove(this, WakeUpHandler{this});
    BaseUIItem::Dispose();
}

void PayPalTrialFriendItem::Refresh() {
    const std::shared_ptr<const PayPalTrialFriend>& data = Data();
    trial_ui::com_friendItem* view = View();
    if (!data || !view) return;
    if (view->m_child1) view->m_child1->text = data->nick;
    askedAvatar_.clear();
    // The address comes from another player's profile: only a web address is fetched.
    if (!BaseChannel::IsWebAddress(data->icon)) return;
    askedAvatar_ = data->icon;
    // Avatars are many and short-lived: none is kept. The cache caps the size and the time of
    // each download.
    RemoteSpriteCache::Instance()->DownloadSprite(
        data->icon,
        [this, alive = std::weak_ptr<bool>(alive_),
         url = data->icon](std::shared_ptr<const engine::Sprite> sprite) {
            // A later friend on this item asked for another picture: this one is not shown.
            if (!alive.expired() && url == askedAvatar_) OnAvatarLoaded(std::move(sprite));
        },
        false);
}

void PayPalTrialFriendItem::OnAvatarLoaded(std::shared_ptr<const engine::Sprite> sprite) {
    trial_ui::com_friendItem* view = View();
    if (view && view->m_child4 && sprite) view->m_child4->texture = std::move(sprite);
}

void PayPalTrialFriendItem::OnWakeUpClick() {
    // Waking a friend up asks nothing of the server yet, so nothing claims a success; the
    // item only shows that it was pressed.
    trial_ui::com_friendItem* view = View();
    if (view && view->m_controller0) view->m_controller0->SetSelectedIndexQuietly(1);
}

// ---- PayPalTrialFriendsUI

void PayPalTrialFriendsUI::OnConfig(UIConfig& config) {
    config.PackageName = "CS610_paypalTrial";
    config.AssetName = "com_paypalTrialFriends";
    config.Layer = UILayer::Normal;
    config.IsModal = true;
    config.IsOpenAnim = true;
}

void PayPalTrialFriendsUI::OnInit() {
    ModuleMgr* modules = ModuleMgr::Instance();
    friendsModel_ =
        dynamic_cast<PayPalTrialFriendsModel*>(modules->GetModel(PayPalTrialFriendsModel::Name));
    model_ = dynamic_cast<PayPalTrialModel*>(modules->GetModel(PayPalTrialModel::Name));
}

void PayPalTrialFriendsUI::OnBindView() {
    view_ = dynamic_cast<trial_ui::com_paypalTrialFriends*>(RootComponent());
    if (!view_) return;
    auto* ctrl = dynamic_cast<PayPalTrialFriendsUICtrl*>(Ctrl());
    if (ctrl) SetClick(view_->m_child3, [ctrl] { ctrl->CloseView(); });
}

void PayPalTrialFriendsUI::OnOpen(const std::any&) {
    SetUpList();
    RefreshView();
}

void PayPalTrialFriendsUI::SetUpList() {
    if (!view_ || !view_->m_child5) return;
    view_->m_child5->SetVirtual();
    view_->m_child5->itemRenderer = [this](int index, engine::ui::UiObject* entry) {
        RenderItem(index, entry);
    };
}

void PayPalTrialFriendsUI::RefreshView() {
    if (!view_ || !view_->m_child5) return;
    const int count =
        model_ && model_->GetFriends() ? static_cast<int>(model_->GetFriends()->size()) : 0;
    view_->m_child5->set_numItems(count);
}

void PayPalTrialFriendsUI::RenderItem(int index, engine::ui::UiObject* entry) {
    if (!entry || !model_ || !model_->GetFriends() || index < 0 ||
        index >= static_cast<int>(model_->GetFriends()->size()))
        return;
    auto& item = items_[entry];
    if (!item) {
        try {
            item =
                PayPalTrialFriendItem::Make<PayPalTrialFriendItem>(this, entry->shared_from_this());
        } catch (const std::bad_cast&) {
            LogUtil::LogError("[PayPalTrialFriendsUI]list entry is not a friend item");
            items_.erase(entry);
            return;
        }
    }
    item->SetIndex(index);
    item->SetData(std::any((*model_->GetFriends())[static_cast<size_t>(index)]));
}

PayPalTrialFriendItem* PayPalTrialFriendsUI::ItemOf(engine::ui::UiObject* entry) const {
    auto it = items_.find(entry);
    return it == items_.end() ? nullptr : it->second.get();
}

void PayPalTrialFriendsUI::ReleaseRefs() {
    for (auto& [entry, item] : items_) item->Dispose();
    items_.clear();
    view_ = nullptr;
    model_ = nullptr;
    friendsModel_ = nullptr;
    BaseUI::ReleaseRefs();
}

// ---- PayPalTrialFriendsUICtrl

PayPalTrialFriendsUICtrl::PayPalTrialFriendsUICtrl()
    : SwitchedViewUICtrl(UICtrlMsg::OpenPayPalTrialFriendsUI,
                         UICtrlMsg::ClosePayPalTrialFriendsUI) {}

void PayPalTrialFriendsUICtrl::OnInit() {
    model_ = dynamic_cast<PayPalTrialFriendsModel*>(
        ModuleMgr::Instance()->GetModel(PayPalTrialFriendsModel::Name));
}

}  // namespace pelorim
