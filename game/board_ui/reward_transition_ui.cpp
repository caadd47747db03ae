/*
 * Flies copies of a reward icon to a balance display and counts the shown number up to its new
 * value. The controller makes a view for an open message; the view resolves the request into a
 * position, text and icon, falling back on shared defaults that the layout message fills. Missing
 * labels are added to the transition first, then landing points, sounds, the count's start and the
 * closing are tied to them, and only then does it play. Closing runs the request's callback, drops
 * a count that has not started and puts changed layers back.
 */
#include "game/board_ui/reward_transition_ui.h"

#include <algorithm>

#include "engine/format.h"
#include "engine/ui/ui_package.h"
#include "framework/components/audio_mgr.h"
#include "framework/core/number_format_util.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/ui_mgr.h"
#include "game/data/reward_helper.h"
#include "game/shell/feature_switches.h"
#include "game/shell/ui_globals.h"

namespace pelorim {

using engine::ui::UiObject;
using engine::ui::UiTextField;

namespace {

// The timeline points of the package's fly-in. A package without them gets these: the count
// starts as the icons leave, they land one after another, the view closes at the end.
constexpr const char* StartLabel = "startMove";
constexpr const char* EndLabel = "EndAni";
constexpr float StartTime = 0.1f;
constexpr float FirstLanding = 0.24f;
constexpr float LandingStep = 0.04f;

std::string LandingLabel(int i) {
    return "endMove" + std::to_string(i);
}

// An exact zero vector stands for "no position given", so a request cannot ask for the root's
// origin as its own target.
bool IsZero(engine::Vector3 v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

}  // namespace

MoneyBarDefaults& MoneyBarDefaults::Get() {
    return PerEngine<MoneyBarDefaults>();
}

// The pointer form of any_cast gives null unless the stored type matches exactly, so every
// accepted pointer type needs its own test. The result is a plain pointer that owns nothing;
// whoever needs it later must take a weak handle, as SetTextAni does.
UiTextField* TextFieldOf(const std::any& handle) {
    // A weak handle answers only while its text lives and is not disposed.
    if (const auto* p = std::any_cast<std::weak_ptr<UiObject>>(&handle)) {
        std::shared_ptr<UiObject> live = p->lock();
        return live && !live->isDisposed() ? dynamic_cast<UiTextField*>(live.get()) : nullptr;
    }
    if (const auto* p = std::any_cast<std::shared_ptr<UiTextField>>(&handle)) return p->get();
    if (const auto* p = std::any_cast<std::shared_ptr<UiObject>>(&handle))
        return dynamic_cast<UiTextField*>(p->get());
    if (const auto* p = std::any_cast<UiTextField*>(&handle)) return *p;
    return nullptr;
}

// Same exact-type matching as TextFieldOf, but weak handles are not among the accepted types and
// give null.
UiObject* ObjectOf(const std::any& handle) {
    if (const auto* p = std::any_cast<std::shared_ptr<UiObject>>(&handle)) return p->get();
    if (const auto* p = std::any_cast<std::shared_ptr<engine::ui::UiComponent>>(&handle))
        return p->get();
    if (const auto* p = std::any_cast<UiObject*>(&handle)) return *p;
    if (const auto* p = std::any_cast<engine::ui::UiComponent*>(&handle)) return *p;
    return nullptr;
}

// The request's own position wins, then the default of its kind. Until a layout has been applied
// the three money defaults are empty and the result is {0, 0}.
engine::Vector2 GetTargetPosition(const RewardFlyRequest& request) {
    if (!IsZero(request.position)) return {request.position.x, request.position.y};
    const MoneyBarDefaults& d = MoneyBarDefaults::Get();
    switch (request.kind) {
        case CurrencyKind::Coin:
            return d.coinPosition.value_or(engine::Vector2{});
        case CurrencyKind::Diamond:
            return d.diamondPosition.value_or(engine::Vector2{});
        case CurrencyKind::Cash:
            return d.cashPosition.value_or(engine::Vector2{});
        case CurrencyKind::Other:
            return request.target ? request.target->position : engine::Vector2{};
    }
    return {};
}

UiTextField* GetTargetText(const RewardFlyRequest& request) {
    // An own handle that yields no text, such as a weak one whose text was disposed, falls through
    // to the default of the kind.
    if (UiTextField* own = TextFieldOf(request.textObject)) return own;
    const MoneyBarDefaults& d = MoneyBarDefaults::Get();
    switch (request.kind) {
        case CurrencyKind::Coin:
            return TextFieldOf(d.coinText);
        case CurrencyKind::Diamond:
            return TextFieldOf(d.diamondText);
        case CurrencyKind::Cash:
            return TextFieldOf(d.cashText);
        case CurrencyKind::Other:
            return request.target ? TextFieldOf(request.target->textObject) : nullptr;
    }
    return nullptr;
}

std::string GetFlyIconUrl(const RewardFlyRequest& request) {
    const MoneyBarDefaults& d = MoneyBarDefaults::Get();
    // The three money kinds store item names that must be looked up in the common package; the
    // icon name of the Other kind is handed on unchanged.
    auto common = [](const std::string& name) {
        return engine::ui::UiPackage::GetItemURL("A000_common", name);
    };
    switch (request.kind) {
        case CurrencyKind::Coin:
            return common(d.coinIcon);
        case CurrencyKind::Diamond:
            return common(d.diamondIcon);
        case CurrencyKind::Cash:
            return common(d.cashIcon);
        case CurrencyKind::Other:
            return request.target ? request.target->iconName : std::string();
    }
    return d.diamondIcon;
}

// Writes a value in the style of its kind, with a reported format taking precedence over the
// built-in one. Without one, a diamond value of 12.4 shows as "12" and a cash value of 3.5 as
// "3.50".
void SetNumberText(const RewardFlyRequest& request, double value, UiTextField* text) {
    if (!text) return;
    const MoneyBarDefaults& d = MoneyBarDefaults::Get();
    switch (request.kind) {
        case CurrencyKind::Coin:
            text->text =
                d.coinFormat ? d.coinFormat(value) : NumberFormatUtil::ToUnitString(value, 2);
            return;
        case CurrencyKind::Diamond:
            text->text = d.diamondFormat ? d.diamondFormat(value) : engine::Format("{0:f0}", value);
            return;
        case CurrencyKind::Cash:
            text->text = engine::Format("{0:f2}", value);
            if (d.cashFormat) text->text = d.cashFormat(value);
            return;
        case CurrencyKind::Other:
            // There is no built-in style here: without a format from the target the text keeps
            // what it shows, during the whole count as well.
            if (request.target && request.target->format)
                text->text = request.target->format(value);
            return;
    }
}

std::optional<MoneyBarView> FindOpenMoneyBar(const std::string& uiName) {
    pelorim::UIMgr* mgr = pelorim::UIMgr::Instance();
    if (!mgr) return std::nullopt;
    std::shared_ptr<BaseUI> view = mgr->GetDynamicUI(uiName);
    // An empty result means that no such view is open. An open view with another kind of root
    // still gives a result, with the name set and both items empty.
    if (!view || view->IsClose()) return std::nullopt;
    MoneyBarView bar;
    bar.uiName = uiName;
    auto* top = dynamic_cast<G001_main::com_top*>(view->RootComponent());
    if (!top) return bar;
    auto item = [](auto* balance) -> std::optional<MoneyBarItem> {
        if (!balance) return std::nullopt;
        MoneyBarItem out;
        // Shares ownership with the toolkit object, so the component outlives its view for as long
        // as the returned item is held.
        out.component = std::static_pointer_cast<UiObject>(balance->shared_from_this());
        if (balance->m_child1)
            out.textObject =
                std::static_pointer_cast<UiObject>(balance->m_child1->shared_from_this());
        // Without an icon child the balance component itself gives the place; either way it is the
        // local origin, converted to root coordinates.
        const UiObject* icon = balance->m_child2 ? static_cast<UiObject*>(balance->m_child2)
                                                 : static_cast<UiObject*>(balance);
        out.iconPosition = icon->LocalToRoot(engine::Vector2{0, 0});
        return out;
    };
    bar.paypal = item(top->m_child0);
    bar.diamonds = item(top->m_child1);
    return bar;
}

// ---- the view ----

void RewardTransitionUI::OnConfig(UIConfig& config) {
    config.PackageName = "C506_rewardAni";
    config.AssetName = "com_rewardAni";
    config.Layer = UILayer::Animation;
    config.OpenMsgId = UICtrlMsg::OpenRewardTransitionUI;
    config.CloseMsgId = UICtrlMsg::CloseRewardTransitionUI;
    config.IsUpdate = true;
    config.IsModal = UIGlobals::TransitionAllowed();
}

void RewardTransitionUI::OnBindView() {
    view_ = dynamic_cast<C506_rewardAni::com_rewardAni*>(RootComponent());
}

RewardTransitionUICtrl* RewardTransitionUI::Owner() const {
    return dynamic_cast<RewardTransitionUICtrl*>(Ctrl());
}

void RewardTransitionUI::OnOpenBefore(const std::any&) {
    loaders_.clear();
    if (!view_) return;
    // The loaders "gld_reward1" to "gld_reward7" are the component's children 0 to 6.
    for (engine::ui::UiLoader* loader :
         {view_->m_child0, view_->m_child1, view_->m_child2, view_->m_child3, view_->m_child4,
          view_->m_child5, view_->m_child6})
        loaders_.push_back(loader);
    // The end hook below is tied to a label that the package may lack, so the labels are completed
    // first.
    EnsureLabels();
    if (engine::ui::UiTransition* t = view_->m_transition0) {
        std::weak_ptr<BaseUI> self = weak_from_this();
        // The weak handle keeps the hook from holding the view alive, and a view already closed
        // sends no second close message.
        t->SetHook(EndLabel, [self] {
            auto view = self.lock();
            if (!view || view->IsClose()) return;
            UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::CloseRewardTransitionUI,
                                                      std::any(view));
        });
    }
}

void RewardTransitionUI::EnsureLabels() {
    engine::ui::UiTransition* t = view_ ? view_->m_transition0 : nullptr;
    if (!t) return;
    if (!t->HasLabel(StartLabel)) t->AddLabel(StartLabel, StartTime);
    // Default landings run from 0.24 s for icon 1 to 0.48 s for icon 7. They are capped at the
    // transition's length: with a duration of 0.3 s, icons 1 and 2 land at 0.24 and 0.28 and the
    // other five at 0.3.
    for (int i = 1; i <= IconCount; ++i)
        if (!t->HasLabel(LandingLabel(i)))
            t->AddLabel(
                LandingLabel(i),
                std::min(t->duration, FirstLanding + LandingStep * static_cast<float>(i - 1)));
    if (!t->HasLabel(EndLabel)) t->AddLabel(EndLabel, t->duration);
}

void RewardTransitionUI::OnOpen(const std::any& arg) {
    const auto* request = std::any_cast<RewardFlyRequest>(&arg);
    if (!request) return;
    // Copied because the steps below and OnClose read it after the message's argument may be gone.
    request_ = *request;
    SetPosition();
    SetIcons();
    SetTextAni();
    RaiseTarget();
    // Played last, so the landing points and the hooks are in place before the first label is
    // passed.
    if (view_ && view_->m_transition0) view_->m_transition0->Play();
}

void RewardTransitionUI::OnClose() {
    if (request_ && request_->callback) {
        // Moved out and cleared before the call, so the callback cannot run twice even if it leads
        // back into closing this view. The explicit null is needed because a moved-from
        // std::function has no guaranteed state.
        auto callback = std::move(request_->callback);
        request_->callback = nullptr;
        callback();
    }
    // A count that never started (closed before its start label) would wait forever.
    if (countUp_ && countUp_->IsActive() && !countUp_->IsPlaying()) countUp_->Kill(false);
    // Gives up only this view's reference. A count started through the controller stays in its map
    // and runs on to the final value after the view has closed.
    countUp_.reset();
    RestoreLayers();
}

void RewardTransitionUI::ReleaseRefs() {
    view_ = nullptr;
    loaders_.clear();
    BaseUI::ReleaseRefs();
}

void RewardTransitionUI::SetPosition() {
    engine::ui::UiTransition* t = view_ ? view_->m_transition0 : nullptr;
    if (!t || !request_) return;
    const engine::Vector2 p = GetTargetPosition(*request_);
    // The request's text field is used as the sound name here. If both it and the default are
    // empty, the icons land silently.
    const std::string sound =
        request_->text.empty() ? MoneyBarDefaults::Get().defaultSound : request_->text;
    for (int i = 1; i <= IconCount; ++i) {
        t->SetValue(LandingLabel(i), {p.x, p.y});
        // The sound name is captured by value, so the hook does not depend on the view or its
        // request.
        t->SetHook(LandingLabel(i), [sound] {
            if (sound.empty()) return;
            if (AudioMgr* audio = AudioMgr::Instance()) audio->PlayOnceEffect(sound);
        });
    }
}

void RewardTransitionUI::SetIcons() {
    if (!request_) return;
    const std::string url = GetFlyIconUrl(*request_);
    for (engine::ui::UiLoader* loader : loaders_)
        if (loader) loader->set_url(url);
}

void RewardTransitionUI::SetTextAni() {
    if (!request_) return;
    UiTextField* text = GetTargetText(*request_);
    if (!text) return;
    // The old value is written at once, so the text already shows the starting number while the
    // icons are in flight.
    SetNumberText(*request_, request_->from, text);
    // The count writes through a weak handle: a text that goes first is left alone.
    std::weak_ptr<UiObject> textRef = text->shared_from_this();
    // Counted in double: a float would end a large count or a cash amount off its last digits.
    auto value = std::make_shared<double>(request_->from);
    // A running count can outlive the view, so it formats from its own copy of the request. The
    // callback is dropped from that copy so the tween does not keep alive whatever the callback
    // captured.
    RewardFlyRequest format = *request_;
    format.callback = nullptr;
    std::shared_ptr<engine::Tween> tween =
        engine::Tweens::To(std::function<double()>([value] { return *value; }),
                           std::function<void(double)>([value, textRef, format](double v) {
                               *value = v;
                               auto live = textRef.lock();
                               if (live && !live->isDisposed())
                                   SetNumberText(format, v, static_cast<UiTextField*>(live.get()));
                           }),
                           request_->to, MoneyBarDefaults::Get().countUpSeconds);
    tween->SetUpdate(true);
    // Held until the start label is passed, so the number begins to move as the icons leave.
    tween->Pause();
    countUp_ = tween;
    engine::ui::UiTransition* t = view_ ? view_->m_transition0 : nullptr;
    if (!t) return;
    RewardTransitionUICtrl* owner = Owner();
    // The text pointer is passed on only as a key for the controller's map and is not dereferenced
    // there. Without an owning controller the count simply plays, and no earlier count on that
    // text is stopped.
    t->SetHook(StartLabel, [owner, text, tween] {
        if (owner)
            owner->StartCountUp(text, tween);
        else
            tween->Play();
    });
}

void RewardTransitionUI::RaiseTarget() {
    pelorim::UIMgr* mgr = pelorim::UIMgr::Instance();
    if (!mgr || !request_) return;
    // A component named by the request is raised alone, and the panel is then left where it is.
    // Otherwise the whole default panel is lifted.
    if (UiObject* component = ObjectOf(request_->component)) {
        raised_.push_back(component);
        mgr->SetObjectUILayer(static_cast<int>(UILayer::System), {component});
        return;
    }
    const std::string& panelName = MoneyBarDefaults::Get().uiName;
    // The name is empty until a layout has been applied, so before that no panel is lifted.
    if (panelName.empty()) return;
    std::shared_ptr<BaseUI> panel = mgr->GetDynamicUI(panelName);
    if (!panel) return;
    liftedPanel_ = panelName;
    // Remembered for RestoreLayers, where a set value also serves as the sign that a panel was
    // lifted.
    liftedPanelLayer_ = panel->Config().Layer;
    mgr->SetUILayerAddTop(panel, static_cast<int>(UILayer::Animation));
}

// Undoes whichever raise took place. Both records are cleared afterwards, so a second call changes
// nothing.
void RewardTransitionUI::RestoreLayers() {
    pelorim::UIMgr* mgr = pelorim::UIMgr::Instance();
    if (!mgr) return;
    if (!raised_.empty()) mgr->ResetObjectUILayer(raised_);
    raised_.clear();
    if (liftedPanelLayer_) {
        // Looked up again by name, not kept as a pointer, because the panel may have gone during
        // the flight.
        if (std::shared_ptr<BaseUI> panel = mgr->GetDynamicUI(liftedPanel_))
            mgr->SetUILayerAddBottom(panel, static_cast<int>(*liftedPanelLayer_));
        liftedPanelLayer_.reset();
    }
}

// ---- the controller ----

uint32_t RewardTransitionUICtrl::OpenMsgId() const {
    return UICtrlMsg::OpenRewardTransitionUI;
}

uint32_t RewardTransitionUICtrl::CloseMsgId() const {
    return UICtrlMsg::CloseRewardTransitionUI;
}

void RewardTransitionUICtrl::Init() {
    if (FeatureSwitches().RewardFlyOn) BaseUICtrl::Init();
}

void RewardTransitionUICtrl::Dispose() {
    if (FeatureSwitches().RewardFlyOn) BaseUICtrl::Dispose();
}

void RewardTransitionUICtrl::OnInit() {
    // The finder is a free function that uses nothing of this controller, so it can stay
    // registered after OnDispose.
    RewardHelper::SetMoneyBarFinder(&FindOpenMoneyBar);
}

void RewardTransitionUICtrl::OnDispose() {
    for (auto& [text, tween] : countUps_) tween->Kill(false);
    countUps_.clear();
    // The list is emptied before the views close, because closing runs request callbacks and these
    // may reach this controller while the loop is running.
    std::vector<std::shared_ptr<RewardTransitionUI>> views = std::move(views_);
    for (auto& view : views)
        if (!view->IsClose()) view->Close();
    UIGlobals::SetUIAnimationPlaying(false);
}

void RewardTransitionUICtrl::AddListener() {
    UICtrlMsgDispatcher* ui = UICtrlMsgDispatcher::Instance();
    Subscriptions() += ui->Subscribe(
        OpenMsgId(), Listener<std::any>(this, [this](const std::any& v) { OnOpenUI(v); }));
    Subscriptions() += ui->Subscribe(
        CloseMsgId(), Listener<std::any>(this, [this](const std::any& v) { OnCloseUI(v); }));
    Subscriptions() += CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::ApplyMoneyBarLayout, Listener<std::any>(this, [this](const std::any& v) {
            if (const auto* layout = std::any_cast<MoneyBarLayout>(&v))
                ApplyMoneyBarLayout(*layout);
        }));
}

void RewardTransitionUICtrl::OnOpenUI(const std::any& arg) {
    auto view = BaseUI::Make<RewardTransitionUI>(this);
    // Listed before Open, so that a close message for this view can find it from the start.
    views_.push_back(view);
    UIGlobals::SetUIAnimationPlaying(true);
    view->Open(arg);
}

void RewardTransitionUICtrl::OnCloseUI(const std::any& arg) {
    const auto* which = std::any_cast<std::shared_ptr<BaseUI>>(&arg);
    if (!which) return;
    auto it = std::find_if(views_.begin(), views_.end(),
                           [&](const auto& v) { return v.get() == which->get(); });
    if (it == views_.end()) return;
    // Keeps the view alive through Close after the erase has taken it off the list.
    std::shared_ptr<RewardTransitionUI> view = *it;
    views_.erase(it);
    view->Close();
    // Tested after Close, so a callback that opens another fly-in keeps the flag on. With two
    // views open, closing the first leaves one listed and the flag unchanged.
    if (views_.empty()) UIGlobals::SetUIAnimationPlaying(false);
}

void RewardTransitionUICtrl::StartCountUp(UiTextField* text, std::shared_ptr<engine::Tween> tween) {
    // Finished counts are dropped first. The keys are plain pointers, so an old entry could
    // otherwise be taken for a new text at the same address.
    for (auto it = countUps_.begin(); it != countUps_.end();)
        it = it->second->IsActive() ? std::next(it) : countUps_.erase(it);
    auto& slot = countUps_[text];
    // A new key starts with an empty slot, and the same tween passed twice must not kill itself.
    // If a count from 100 to 150 is still running when one from 150 to 200 starts, the first stops
    // where it is and the second ends at 200.
    if (slot && slot != tween) slot->Kill(false);
    slot = tween;
    tween->Play();
}

// Replaces the positions, texts, panel name and formats even with empty values, so a layout must
// be complete in these. An empty icon name keeps the icon already set; the count's duration and
// the default sound are not touched.
void RewardTransitionUICtrl::ApplyMoneyBarLayout(const MoneyBarLayout& layout) {
    MoneyBarDefaults& d = MoneyBarDefaults::Get();
    d.coinPosition = layout.coinPosition;
    d.diamondPosition = layout.diamondPosition;
    d.cashPosition = layout.cashPosition;
    d.coinText = layout.coinText;
    d.diamondText = layout.diamondText;
    d.cashText = layout.cashText;
    d.uiName = layout.uiName;
    d.coinFormat = layout.coinFormat;
    d.diamondFormat = layout.diamondFormat;
    d.cashFormat = layout.cashFormat;
    if (!layout.coinIcon.empty()) d.coinIcon = layout.coinIcon;
    if (!layout.diamondIcon.empty()) d.diamondIcon = layout.diamondIcon;
    if (!layout.cashIcon.empty()) d.cashIcon = layout.cashIcon;
}

}  // namespace pelorim
