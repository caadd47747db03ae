// The invitation rewards view and its step items.
#include <algorithm>
#include <string>
#include <utility>

#include "engine/format.h"
#include "framework/core/dispatchers.h"
#include "framework/core/listener.h"
#include "framework/core/log_util.h"
#include "framework/net/channel.h"
#include "framework/net/channel_mgr.h"
#include "framework/net/login_model.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/ui/module_mgr.h"
#include "framework/ui/ui_widget_util.h"
#include "game/cashout/redeem_request.h"
#include "game/data/player_facade.h"
#include "game/data/vo_tables.gen.h"
#include "game/lobby/session_invite_helper.h"
#include "game/store/new_makeup_invite.h"

namespace pelorim {

namespace {

using AnyListener = Listener<std::any>;

// Null when the module is not registered under this name or has another type, so callers check the
// result.
NewMakeup_InviteModel* InviteModel() {
    return dynamic_cast<NewMakeup_InviteModel*>(
        ModuleMgr::Instance()->GetModel(NewMakeup_InviteModel::Name));
}

NewMakeup_InviteUICtrl* MakeupInviteCtrl() {
    // Looked up at the time of the click, so the button's handler holds no controller pointer.
    return dynamic_cast<NewMakeup_InviteUICtrl*>(
        ModuleMgr::Instance()->GetUICtrl(NewMakeup_InviteUICtrl::Name));
}

// The login reply's "b" flag (false before a login).
bool LoginFlagB() {
    auto* login = dynamic_cast<LoginModel*>(ModuleMgr::Instance()->GetModel(LoginModel::Name));
    return login && login->loginData && login->loginData->b;
}

}  // namespace

// ---- InviteRewardItem

InviteRewardItem::InviteRewardItem() : model_(InviteModel()) {}

void InviteRewardItem::Init() {
    BaseUIItem::Init();
    // The handler captures the item itself, which is why Dispose has to take it off the button
    // again.
    if (invite_ui::com_card* view = View(); view && view->m_child2)
        view->m_child2->onClick.Add(this, [this](engine::ui::EventContext&) { OnClaimClick(); });
}

void InviteRewardItem::Dispose() {
    // The entry may outlive the item until its view is destroyed.
    if (invite_ui::com_card* view = View(); view && view->m_child2) view->m_child2->onClick.Clear();
    // The base call comes last because the view is still needed to reach the button.
    BaseUIItem::Dispose();
}

void InviteRewardItem::Refresh() {
    invite_ui::com_card* view = View();
    const std::shared_ptr<const InviteVO>& row = Data();
    if (!view || !row || !model_) return;
    // The page and the button are decided separately: a pending step stays on the noRedeem page,
    // but CanClaim disables its button.
    const bool claimed = model_->IsClaimed(*row);
    SetPage(view->m_controller0,
            static_cast<int>(claimed ? InviteRewardState::redeemed : InviteRewardState::noRedeem));
    SetText(view->m_child3, "$" + engine::Format("{0:N0}", row->PayPalCardPrice));
    SetText(view->m_child4, engine::Format("{0:N0}", row->InviteNum));
    // The bar takes a percentage: 3 invited of 4 gives 0.75 and so 75. Past the target the value
    // is not capped here, so 6 of 4 passes 150.
    if (view->m_child5) view->m_child5->set_value(model_->GetProgress(*row) * 100.0);
    SetText(view->m_child6,
            std::to_string(model_->InvitedCount()) + "/" + std::to_string(row->InviteNum));
    SetButtonEnabled(view->m_child2, model_->CanClaim(*row));
}

void InviteRewardItem::OnClaimClick() {
    const std::shared_ptr<const InviteVO>& row = Data();
    // Checked again on the click, because the button shows the state of the last Refresh and a
    // claim may have been sent since.
    if (!row || !model_ || !model_->CanClaim(*row)) return;
    RedeemRequest request;
    request.redeemType = RedeemType::inviteRedeem;
    request.itemId = row->id;
    request.amount = static_cast<float>(row->PayPalCardPrice);
    // The step shows as claimed only once the server accepted the claim.
    request.callback = [id = row->id](bool accepted) {
        // The answer is recorded before the refresh message, since the redraw reads the claim
        // state from the model.
        if (NewMakeup_InviteModel* model = InviteModel()) model->OnClaimAnswered(id, accepted);
        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::NewMakeupInviteRefresh);
    };
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenMakeupProcedure_EmailUI,
                                              std::any(std::move(request)));
}

// ---- NewMakeup_InviteUI

void NewMakeup_InviteUI::OnConfig(UIConfig& config) {
    // This pair has to name the component that OnBindView casts to com_invite; otherwise view_
    // stays null.
    config.PackageName = "NewMakeup_invite";
    config.AssetName = "com_invite";
    config.Layer = UILayer::Top;
    config.IsModal = true;
}

void NewMakeup_InviteUI::OnInit() {
    model_ = InviteModel();
}

void NewMakeup_InviteUI::OnBindView() {
    view_ = dynamic_cast<invite_ui::com_invite*>(RootComponent());
    // The screen is not closed here; the methods that use view_ return early when it is null.
    if (!view_) LogUtil::LogError("[NewMakeup_InviteUI]the view is not com_invite");
}

void NewMakeup_InviteUI::OnOpen(const std::any&) {
    RefreshAll();
}

void NewMakeup_InviteUI::RefreshAll() {
    BindButtons();
    RefreshView();
    // On the first open rows_ is still empty here, so this asks for 0 entries; SetUpList then
    // loads the table and sets the real count.
    RefreshStates();
    SetUpList();
}

void NewMakeup_InviteUI::BindButtons() {
    if (!view_) return;
    SetClick(view_->m_child9, [] {
        // The invite code is read when the button is pressed, not when it is bound, so a code that
        // arrives later is the one copied.
        Channel::Current().copy(InviteHelper::Instance()->GetInviteCode(), "Copy code succeed!");
    });
    SetClick(view_->m_child10, [] {
        Channel::Current().copy(InviteHelper::Instance()->GetShareLink(), "Copy link succeed!");
    });
    SetClick(view_->m_child22, [this] { RequestClose(); });
    SetClick(view_->m_child8, [] {
        ChannelMgr* channel = ChannelMgr::Instance();
        // The second argument is true before a login too, because LoginFlagB is false then.
        channel->Share(InviteHelper::Instance()->GetInviteCode(), !LoginFlagB());
        channel->LogEvent("invite_ui_distribution_btn_get_click");
    });
    if (invite_ui::com_noincited* panel = view_->m_child16) {
        engine::ui::UiTextInput* input = panel->m_child3;
        SetClick(panel->m_child1, [input] {
            if (NewMakeup_InviteUICtrl* ctrl = MakeupInviteCtrl())
                ctrl->SubmitCode(input ? input->text : std::string());
        });
    }
}

void NewMakeup_InviteUI::RefreshView() {
    if (!view_) return;
    InviteHelper* invite = InviteHelper::Instance();
    SetText(view_->m_child11, invite->GetInviteCode());
    SetText(view_->m_child12, invite->GetShareLink());
    SetText(view_->m_child13, std::to_string(invite->GetWakeupCount()));
}

void NewMakeup_InviteUI::RefreshStates() {
    if (!view_) return;
    // Setting the count again, even unchanged, makes the list draw its entries anew, which brings
    // claim buttons and progress up to date.
    if (view_->m_child15) view_->m_child15->set_numItems(static_cast<int>(rows_.size()));
    if (view_->m_child16)
        SetPage(view_->m_child16->m_controller0, InviteHelper::Instance()->IsInvited() ? 1 : 0);
    SetPage(view_->m_controller0, PlayerFacade::Instance()->IsGiftsSwitchOn() ? 0 : 1);
}

void NewMakeup_InviteUI::RefreshListCount() {
    if (view_ && view_->m_child15) view_->m_child15->set_numItems(static_cast<int>(rows_.size()));
}

void NewMakeup_InviteUI::SetUpList() {
    if (!view_ || !view_->m_child15) return;
    engine::ui::UiList* list = view_->m_child15;
    // The renderer is set and rows_ filled before the count, because RenderItem draws from rows_
    // and ignores an index outside it.
    list->itemRenderer = [this](int index, engine::ui::UiObject* entry) {
        RenderItem(index, entry);
    };
    // A copy: the table keeps its own order for everyone else.
    const auto& table = InviteVOModel::Instance()->GetVOList();
    rows_.assign(table.begin(), table.end());
    list->set_numItems(static_cast<int>(rows_.size()));
}

int NewMakeup_InviteUI::CompareSteps(const NewMakeup_InviteModel& model, const InviteVO& a,
                                     const InviteVO& b) {
    // A pending step is neither claimable nor claimed, so it sorts with the steps not reached.
    // With step 1 claimed, step 2 claimable and step 3 pending, the order is 2, 3, 1.
    const bool claimA = model.CanClaim(a), claimB = model.CanClaim(b);
    if (claimA != claimB) return claimA ? -1 : 1;
    const bool doneA = model.IsClaimed(a), doneB = model.IsClaimed(b);
    if (doneA != doneB) return doneA ? 1 : -1;
    return a.id < b.id ? -1 : (a.id > b.id ? 1 : 0);
}

void NewMakeup_InviteUI::RenderItem(int index, engine::ui::UiObject* entry) {
    if (!entry || index < 0 || index >= static_cast<int>(rows_.size())) return;
    // Sorting happens once per drawing pass, when entry 0 is rendered, so the later indices read
    // the new order. This relies on the list rendering index 0 before the others; sorting at other
    // indices could show one step twice and miss another.
    if (index == 0 && model_) {
        const NewMakeup_InviteModel& model = *model_;
        std::stable_sort(rows_.begin(), rows_.end(), [&model](const auto& a, const auto& b) {
            return a && b && CompareSteps(model, *a, *b) < 0;
        });
    }
    // An entry the list uses again keeps its item and only gets new data. For a new entry
    // operator[] inserts an empty pointer, which is filled below.
    auto& item = items_[entry];
    if (!item) {
        try {
            item = InviteRewardItem::Make<InviteRewardItem>(this, entry->shared_from_this());
        } catch (const std::bad_cast&) {
            LogUtil::LogError("[NewMakeup_InviteUI]list entry is not a step card");
            // The empty slot has to go, because DisposeItems calls Dispose on each stored item
            // without a null check. The reference item is dead after this, hence the return.
            items_.erase(entry);
            return;
        }
    }
    item->SetIndex(index);
    item->SetData(std::any(rows_[static_cast<size_t>(index)]));
}

InviteRewardItem* NewMakeup_InviteUI::ItemOf(engine::ui::UiObject* entry) const {
    auto it = items_.find(entry);
    return it == items_.end() ? nullptr : it->second.get();
}

void NewMakeup_InviteUI::AddListener() {
    // GiftsSwitchChanged can change the screen's page, so it needs RefreshStates; the two claim
    // messages affect only the steps and redraw just the list.
    auto states = AnyListener(this, [this](const std::any&) { RefreshStates(); });
    subs_ += CtrlMsgDispatcher::Instance()->Subscribe(CtrlMsg::GiftsSwitchChanged, states);
    auto redraw = [this](const std::any&) { RefreshListCount(); };
    UICtrlMsgDispatcher* ui = UICtrlMsgDispatcher::Instance();
    subs_ += ui->Subscribe(UICtrlMsg::NewMakeupInviteRefresh, AnyListener(this, redraw));
    subs_ += ui->Subscribe(UICtrlMsg::NewMakeupInviteEmailDone, AnyListener(this, redraw));
}

void NewMakeup_InviteUI::RemoveListener() {
    subs_.Clear();
}

void NewMakeup_InviteUI::AddNetListener() {
    netSubs_ += WSNetDispatcher::Instance()->Subscribe(
        std::string(proto::S2C_invited::TypeName),
        WSNetDispatcher::Handler(this, [this](const NetMessage&) { RefreshStates(); }));
}

void NewMakeup_InviteUI::RemoveNetListener() {
    netSubs_.Clear();
}

void NewMakeup_InviteUI::DisposeItems() {
    // Each item removes its click handler before it is destroyed; a handler left on a surviving
    // entry would call into a deleted item.
    for (auto& [entry, item] : items_) item->Dispose();
    items_.clear();
}

void NewMakeup_InviteUI::OnClose() {
    // Only the items go. view_, model_ and rows_ stay, and the next OnOpen creates items again as
    // the entries are rendered.
    DisposeItems();
}

void NewMakeup_InviteUI::ReleaseRefs() {
    // Subscriptions end first, so no message triggers a redraw while the references are being
    // released. The items go before view_ is dropped; if OnClose already removed them, the map is
    // empty and the call does nothing.
    subs_.Clear();
    netSubs_.Clear();
    DisposeItems();
    view_ = nullptr;
    model_ = nullptr;
    BaseUI::ReleaseRefs();
}

}  // namespace pelorim
