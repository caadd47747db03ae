// What the in-game dialogs share: the dark mask colour, the standard view controller (one view at
// a time, opened and closed by its two UICtrlMsg ids), the feature controllers and models that
// only exist to be registered, and the two questions the dialogs ask of the ad and purchase side
// (an interstitial after a dialog closes, whether the VIP offer may be shown).
//
// The offer test is the purchases' own gate. The interstitial policy and the statistics are
// installed by the application (`DialogServices::Install`), so a test can watch the requests;
// without them the interstitial goes through the channel manager
// (`PlayerFacade::TryShowInterstitial`) and a statistics event is only logged. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/math.h"
#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/listener.h"
#include "framework/ui/base_ctrl.h"
#include "framework/ui/base_model.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/base_ui_ctrl.h"
#include "game/shell/feature_switches.h"

namespace pelorim {

// Black with alpha 235 of 255: the mask behind every in-game dialog.
inline constexpr engine::Color DialogMaskColor{0, 0, 0, 0.92156863f};

struct DialogServices {
    // Asks for an interstitial ad, without a callback; the ad side applies its own gates.
    std::function<void()> showInterstitial;
    // Reports a PayPal statistics event ("PayPal_impression", "PayPal_click",
    // "PayPal_reward_success") to the statistics controller.
    std::function<void(const std::string&)> reportPayPalEvent;

    static void Install(DialogServices services);
    static void ShowInterstitial();
    // Whether the purchase offer (VIP subscription) may be shown: the purchases' own gate.
    static bool IsPurchaseOfferAllowed(int32_t minLoginDays, float minPayPalBalance);
    // Without a statistics controller installed the event is only logged.
    static void ReportPayPalEvent(const std::string& name);
};

// A view controller of one view at a time: its open id creates the view when none exists and
// opens it with the message's value (a second open while one exists is ignored); its close id
// closes the view unless it is closed already and forgets it, so the next open builds it anew.
template <class View>
class SingleViewUICtrl : public BaseUICtrl {
  public:
    SingleViewUICtrl(uint32_t openId, uint32_t closeId) : openId_(openId), closeId_(closeId) {}
    uint32_t OpenMsgId() const override { return openId_; }
    uint32_t CloseMsgId() const override { return closeId_; }
    const std::shared_ptr<View>& ViewNow() const { return view_; }
    bool IsViewOpen() const { return view_ && !view_->IsClose(); }

  protected:
    void OnInit() override {}
    void OnDispose() override {
        if (view_ && !view_->IsClose()) view_->Close();
        view_.reset();
    }
    void AddListener() override {
        UICtrlMsgDispatcher* d = UICtrlMsgDispatcher::Instance();
        Subscriptions() += d->Subscribe(
            openId_, Listener<std::any>(this, [this](const std::any& v) { OnOpenUI(v); }));
        Subscriptions() += d->Subscribe(
            closeId_, Listener<std::any>(this, [this](const std::any& v) { OnCloseUI(v); }));
    }
    void OnOpenUI(const std::any& arg) override {
        if (view_) return;
        BeforeCreate();
        view_ = BaseUI::Make<View>(this);
        view_->Open(arg);
    }
    void OnCloseUI(const std::any&) override {
        std::shared_ptr<View> view = std::move(view_);
        if (view && !view->IsClose()) view->Close();
    }
    // Runs before a new view is made (a log line of the feature).
    virtual void BeforeCreate() {}

  private:
    uint32_t openId_;
    uint32_t closeId_;
    std::shared_ptr<View> view_;
};

// The same controller behind a build switch of its feature: with the switch off its Init and
// Dispose do nothing, so it never listens for its ids and its view never opens.
template <class View, bool FeatureSwitchesTable::*Switch>
class SwitchedViewUICtrl : public SingleViewUICtrl<View> {
  public:
    using SingleViewUICtrl<View>::SingleViewUICtrl;
    static bool IsSwitchedOn() { return FeatureSwitches().*Switch; }
    void Init() override {
        if (IsSwitchedOn()) SingleViewUICtrl<View>::Init();
    }
    void Dispose() override {
        if (IsSwitchedOn()) SingleViewUICtrl<View>::Dispose();
    }
};

// A feature controller with no behaviour of its own: its engine's instance is itself from its
// init to its dispose.
template <class Self>
class InstanceCtrl : public BaseCtrl {
  public:
    static Self* Instance() { return Slot(); }

  protected:
    void OnInit() override { Slot() = static_cast<Self*>(this); }
    void OnDispose() override {
        if (Slot() == this) Slot() = nullptr;
    }

  private:
    struct Key {};
    static Self*& Slot() { return EngineSlot<Key, Self*>(); }
};

// A model with no data.
class EmptyModel : public BaseModel {
  protected:
    void OnInit() override {}
    void OnDispose() override {}
};

// Sets the click handler of a bound button, replacing an earlier one; nothing for a missing one.
inline void SetClick(engine::ui::UiObject* button, std::function<void()> fn) {
    if (!button) return;
    button->onClick.Set([fn = std::move(fn)](engine::ui::EventContext&) { fn(); });
}

}  // namespace pelorim
