/*
 * Fills the three prop icons when the pop-up opens and hands out props from two buttons, one
 * directly and one after a video. Both buttons end in Grant, which announces each prop and passes
 * one map to PropModel, and then ask for the close. The models are looked up once in OnInit and
 * used through plain pointers until ReleaseRefs.
 */
#include "game/board_ui/choose_item_ui.h"

#include <string>

#include "engine/resources.h"
#include "framework/core/log_util.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/module_mgr.h"
#include "game/board/prop_model.h"
#include "game/board_world/gp_world.h"
#include "game/data/player_facade.h"
#include "game/data/reward_helper.h"

namespace pelorim {

// The result is stored even when it is null, so a face whose picture or renderer is missing is
// looked up in the resources once and then answered with null from the map.
std::shared_ptr<const engine::Sprite> ChooseItemModel::GetDiceTexture(DiceType face) {
    if (auto it = textures_.find(face); it != textures_.end()) return it->second;
    const std::string path = "Atlas/dice/" + std::string(DiceTypeName(face)) + "_2x";
    std::shared_ptr<const engine::Sprite> sprite;
    if (auto tpl = engine::Resources::Load<engine::GameObject>(path))
        if (auto* r = tpl->GetComponent<engine::SpriteRenderer>()) sprite = r->sprite;
    return textures_[face] = sprite;
}

void ChooseItemUI::OnConfig(UIConfig& config) {
    config.PackageName = "G006_chooseItem";
    config.AssetName = "com_chooseItem";
    config.Layer = UILayer::Normal;
    config.OpenMsgId = UICtrlMsg::OpenChooseItemUI;
    config.CloseMsgId = UICtrlMsg::CloseChooseItemUI;
    config.IsModal = true;
    config.MaskColor = DialogMaskColor;
    config.IsClickMaskClose = false;
    config.IsOpenAnim = true;
}

void ChooseItemUI::OnInit() {
    ModuleMgr* modules = ModuleMgr::Instance();
    // The cast gives null when the module manager returns no model or one of another type, so uses
    // of these pointers have to test them.
    model_ = dynamic_cast<ChooseItemModel*>(modules->GetModel(ChooseItemModel::Name));
    propModel_ = dynamic_cast<PropModel*>(modules->GetModel(PropModel::Name));
}

void ChooseItemUI::OnBindView() {
    view_ = dynamic_cast<G006_chooseItem::com_chooseItem*>(RootComponent());
    if (!view_) return;
    SetClick(view_->m_child2, [this] {
        Grant(1);
        RequestClose();
    });
    SetClick(view_->m_child4, [this] {
        // The video reports back later, when the view may already be destroyed. A weak pointer
        // neither keeps the view alive nor leaves the callback with a dangling this.
        std::weak_ptr<BaseUI> self = weak_from_this();
        RewardHelper::WatchVideoSucceed([self] {
            auto view = std::static_pointer_cast<ChooseItemUI>(self.lock());
            // A view that is gone or closed by then grants nothing.
            if (!view || view->IsClose()) return;
            view->Grant(2);
            view->RequestClose();
        });
    });
}

void ChooseItemUI::OnOpen(const std::any&) {
    if (!view_) return;
    const bool gifts = PlayerFacade::Instance()->IsGiftsSwitchOn();
    G006_chooseItem::btn_choose1* items[] = {view_->m_child5, view_->m_child6, view_->m_child7};
    // Paired by index with items above: m_child5 shows Bomb, m_child6 Skip and m_child7 Universal.
    // A change to one array needs the same change in the other.
    const PropType props[] = {PropType::Bomb, PropType::Skip, PropType::Universal};
    for (size_t i = 0; i < 3; ++i)
        if (items[i] && items[i]->m_child3)
            items[i]->m_child3->texture = PropIcons::GetSmallPropSprite(props[i], gifts);
}

void ChooseItemUI::ReleaseRefs() {
    view_ = nullptr;
    model_ = nullptr;
    propModel_ = nullptr;
    BaseUI::ReleaseRefs();
}

// The tips go out inside the loop, before the inventory changes; with n = 2 each text ends in "
// x2". Collecting the counts in a map first lets AddProps save once instead of three times.
void ChooseItemUI::Grant(int32_t n) {
    std::map<PropType, int32_t> props;
    for (PropType type : {PropType::Universal, PropType::Skip, PropType::Bomb}) {
        props[type] = n;
        UICtrlMsgDispatcher::Instance()->Dispatch(
            UICtrlMsg::OpenRewardTipUI,
            std::any(std::string(PropTypeName(type)) + " x" + std::to_string(n)));
    }
    if (propModel_) propModel_->AddProps(props);
}

ChooseItemUICtrl::ChooseItemUICtrl()
    : SingleViewUICtrl(UICtrlMsg::OpenChooseItemUI, UICtrlMsg::CloseChooseItemUI) {}

// Called only when no view exists yet, so an open message that is ignored logs nothing.
void ChooseItemUICtrl::BeforeCreate() {
    LogUtil::Log("打开领取界面!!!");
}

}  // namespace pelorim
