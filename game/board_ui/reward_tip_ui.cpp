/*
 * Shows queued reward texts, giving each one its own short-lived view. An open message appends its
 * text to the controller's queue; the pump, run at once and again by a loop timer, moves the
 * oldest text into a new view when the gap since the last start is over. When its animation ends,
 * the view dispatches the close message with itself as the argument, so the controller can tell it
 * from other open tips, drop it and close it.
 */
#include "game/board_ui/reward_tip_ui.h"

#include "engine/engine.h"
#include "framework/core/log_util.h"
#include "framework/core/timer_mgr.h"
#include "framework/net/game_msg_ids.gen.h"

namespace pelorim {

void RewardTipUI::OnConfig(UIConfig& config) {
    config.PackageName = "G009_number";
    config.AssetName = "com_number";
    config.Layer = UILayer::Tips;
    config.OpenMsgId = UICtrlMsg::OpenRewardTipUI;
    config.CloseMsgId = UICtrlMsg::CloseRewardTipUI;
}

void RewardTipUI::OnBindView() {
    view_ = dynamic_cast<G009_number::com_number*>(RootComponent());
}

void RewardTipUI::OnOpen(const std::any& arg) {
    LogUtil::Log("打开领取提示");
    if (!view_) return;
    const auto* text = std::any_cast<std::string>(&arg);
    if (view_->m_child0 && text) view_->m_child0->text = *text;
    if (!view_->m_transition0) return;
    // The tip closes itself when its animation ends; a tip closed earlier (its controller went)
    // is not reached any more.
    std::weak_ptr<BaseUI> self = weak_from_this();
    view_->m_transition0->Play([self] {
        std::shared_ptr<BaseUI> tip = self.lock();
        if (!tip || tip->IsClose()) return;
        LogUtil::Log("关闭界面!");
        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::CloseRewardTipUI, std::any(tip));
    });
}

void RewardTipUI::ReleaseRefs() {
    view_ = nullptr;
    BaseUI::ReleaseRefs();
}

RewardTipUICtrl::~RewardTipUICtrl() {
    if (pumpTimer_) pumpTimer_->Dispose();
}

uint32_t RewardTipUICtrl::OpenMsgId() const {
    return UICtrlMsg::OpenRewardTipUI;
}

uint32_t RewardTipUICtrl::CloseMsgId() const {
    return UICtrlMsg::CloseRewardTipUI;
}

void RewardTipUICtrl::OnDispose() {
    if (pumpTimer_) pumpTimer_->Dispose();
    pumpTimer_.reset();
    for (auto& tip : openTips_)
        if (!tip->IsClose()) tip->Close();
    openTips_.clear();
    pending_.clear();
}

void RewardTipUICtrl::AddListener() {
    UICtrlMsgDispatcher* d = UICtrlMsgDispatcher::Instance();
    Subscriptions() += d->Subscribe(
        OpenMsgId(), Listener<std::any>(this, [this](const std::any& v) { OnOpenUI(v); }));
    Subscriptions() += d->Subscribe(
        CloseMsgId(), Listener<std::any>(this, [this](const std::any& v) { OnCloseUI(v); }));
}

void RewardTipUICtrl::OnOpenUI(const std::any& arg) {
    // Created on the first open message and kept; if no timer service exists yet, the next message
    // tries again.
    if (!pumpTimer_)
        if (Timer* timer = TimerUtil::GetTimer())
            pumpTimer_ = timer->AddLoopTimer(PumpInterval, [this](TimerRecord&) { Pump(); });
    const auto* text = std::any_cast<std::string>(&arg);
    if (!text || text->empty()) return;
    pending_.push_back(*text);
    Pump();
}

void RewardTipUICtrl::OnCloseUI(const std::any& arg) {
    const auto* which = std::any_cast<std::shared_ptr<BaseUI>>(&arg);
    if (!which) return;
    for (auto it = openTips_.begin(); it != openTips_.end(); ++it) {
        if (it->get() != which->get()) continue;
        // This copy keeps the tip alive after the erase, which may drop the last other reference.
        std::shared_ptr<RewardTipUI> tip = *it;
        openTips_.erase(it);
        tip->Close();
        return;
    }
}

void RewardTipUICtrl::Pump() {
    if (pending_.empty()) return;
    const float now = engine::Time::time();
    // A start at 10.0 sets the next time to 10.3; a pump at exactly 10.3 still waits because of
    // the <=.
    if (now <= nextShowTime_) return;
    std::string text = std::move(pending_.front());
    pending_.pop_front();
    auto tip = BaseUI::Make<RewardTipUI>(this);
    // Listed, with the gap already set, before Open, so a close message sent while opening would
    // find the tip.
    openTips_.push_back(tip);
    nextShowTime_ = now + MinGap;
    tip->Open(std::any(std::move(text)));
}

}  // namespace pelorim
