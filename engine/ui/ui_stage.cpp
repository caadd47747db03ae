/*
 * Holds the UI's per-engine singletons and turns touches given by the host into toolkit events. A
 * touch names a display object; `OwnerOf` finds the toolkit object behind it, and `Bubble` calls
 * the handlers from there up through the parents. `Tap` joins begin, end and click into one
 * gesture, and the root's `ClickAt` feeds it from a hit test. Handlers may change the tree, so the
 * dispatch code walks weak references gathered beforehand. Stage and root are both reached through
 * `UiRuntime::Get`, so an engine must exist before either is used.
 */
#include "engine/ui/ui_stage.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui/ui_runtime.h"
#include "engine/ui/ui_widgets.h"

namespace engine::ui {

// Uses the new members directly, since `UiStage::inst()` and `UiRoot::inst()` would ask `Get` for
// the runtime that is still being constructed.
UiRuntime::UiRuntime() : stage(std::make_unique<UiStage>()), root(std::make_shared<UiRoot>()) {
    stage->name = "Stage";
    root->name = "UiRoot";
    root->displayObject()->name = "UiRoot";
    stage->AddChild(root->displayObject());
}

UiRuntime::~UiRuntime() = default;

UiRuntime& UiRuntime::Get() {
    return Engine::Get().Service<UiRuntime>();
}

ToolkitConfig& ToolkitConfig::Get() {
    return UiRuntime::Get().config;
}

// The search starts with the display object itself, so the nearest owner wins; a null display
// object gives null.
UiObject* OwnerOf(DisplayObject* display) {
    for (DisplayObject* d = display; d; d = d->parent())
        if (d->gOwner) return d->gOwner;
    return nullptr;
}

// ---- stage ----

UiStage& UiStage::inst() {
    return *UiRuntime::Get().stage;
}

// `weak_from_this` yields an empty reference for an object that no shared_ptr owns, so such an
// object would read back as no focus.
void UiStage::SetFocus(UiObject* target) {
    focus_ = target ? target->weak_from_this() : std::weak_ptr<UiObject>();
}

void UiStage::Bubble(DisplayObject* from, EventListener UiObject::*event, int touchId,
                     std::vector<UiObject*>* reached) {
    // The whole parent chain is recorded before the first handler runs. A handler can then remove
    // or dispose objects without breaking the walk; those gone or disposed by their turn are
    // skipped and the rest still hear the event.
    std::vector<std::weak_ptr<UiObject>> chain;
    for (UiObject* g = OwnerOf(from); g; g = g->parent()) chain.push_back(g->weak_from_this());
    EventContext context;
    context.inputEvent.touchId = touchId;
    for (auto& weak : chain) {
        auto g = weak.lock();
        if (!g || g->isDisposed()) continue;
        // Noted before the call, so an object whose handler stops the propagation still counts as
        // reached.
        if (reached) reached->push_back(g.get());
        context.sender = g.get();
        (g.get()->*event).Call(context);
        if (context.isPropagationStopped()) break;
    }
}

void UiStage::BeginTouch(int touchId, DisplayObject* target) {
    touchTarget_ = target;
    Bubble(target, &UiObject::onTouchBegin, touchId, nullptr);
}

void UiStage::EndTouch(int touchId, DisplayObject* target) {
    touchTarget_ = target;
    std::vector<UiObject*> reached;
    Bubble(target, &UiObject::onTouchEnd, touchId, &reached);
    // Monitors that the bubbling did not reach still hear the end; then the touch is over.
    auto monitors = monitors_;
    // Walks a copy because handlers may add or remove monitors. The fresh `IsTouchMonitoring`
    // check skips an object that an earlier handler has taken off the list.
    for (auto& m : monitors) {
        if (m.touchId != touchId) continue;
        auto g = m.target.lock();
        if (!g || !IsTouchMonitoring(g.get())) continue;
        // An object that is both on the bubbling path and a monitor hears the end once, not twice.
        if (std::find(reached.begin(), reached.end(), g.get()) != reached.end()) continue;
        EventContext context;
        context.sender = g.get();
        context.inputEvent.touchId = touchId;
        g->onTouchEnd.Call(context);
    }
    // Runs after all handlers, so a monitor added for this touch during its own end is dropped as
    // well.
    std::erase_if(monitors_, [touchId](const Monitor& m) { return m.touchId == touchId; });
}

// An object holds at most one entry, whatever the touch id: while it monitors touch 0, a request
// for touch 1 is ignored.
void UiStage::AddTouchMonitor(int touchId, UiObject* target) {
    if (!target || IsTouchMonitoring(target)) return;
    monitors_.push_back({touchId, target->weak_from_this()});
}

void UiStage::RemoveTouchMonitor(UiObject* target) {
    std::erase_if(monitors_,
                  [target](const Monitor& m) { return m.target.lock().get() == target; });
}

bool UiStage::IsTouchMonitoring(const UiObject* target) const {
    return std::any_of(monitors_.begin(), monitors_.end(),
                       [target](const Monitor& m) { return m.target.lock().get() == target; });
}

void UiStage::Drop(UiObject* target, std::any data) {
    if (!target) return;
    EventContext context;
    context.sender = target;
    context.data = std::move(data);
    target->onDrop.Call(context);
}

GameObject* UiStage::Instantiate() {
    if (GameObject* go = gameObject_.get()) return go;
    GameObject* go = GameObject::Create("Stage");
    DontDestroyOnLoad(go);
    gameObject_ = go;
    return go;
}

void UiStage::Tap(UiObject* target, int touchId) {
    if (!target) return;
    // Keeps the target alive through its own handlers, which may drop the last other owner. The
    // target must be owned by a shared_ptr, or `shared_from_this` throws.
    auto keep = target->shared_from_this();
    BeginTouch(touchId, target->displayObject());
    // A target disposed by its begin handlers gets neither the end nor the click.
    if (target->isDisposed()) return;
    EndTouch(touchId, target->displayObject());
    // The click chain is gathered after the touch events, so it follows the parents the target has
    // by then.
    std::vector<std::weak_ptr<UiObject>> chain;
    for (UiObject* g = target; g; g = g->parent()) chain.push_back(g->weak_from_this());
    EventContext context;
    context.inputEvent.touchId = touchId;
    for (auto& weak : chain) {
        auto g = weak.lock();
        if (!g || g->isDisposed()) continue;
        context.sender = g.get();
        g->onClick.Call(context);
        if (context.isPropagationStopped()) break;
    }
}

// The player gets an engine object of its own, apart from the one `Instantiate` makes under the
// same name, because `DisableSound` destroys the player's whole object.
void UiStage::EnableSound() {
    if (audio_) return;
    GameObject* go = GameObject::Create("Stage");
    DontDestroyOnLoad(go);
    auto* source = go->AddComponent<AudioSource>();
    source->set_playOnAwake(false);
    audio_ = Ref<AudioSource>(source);
}

void UiStage::DisableSound() {
    if (AudioSource* source = audio_.get()) Object::Destroy(source->gameObject());
    audio_.reset();
}

void UiStage::PlayOneShotSound(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    AudioSource* source = audio_.get();
    if (!source || !clip || soundVolume_ <= 0) return;
    // The two volumes multiply: a stage volume of 0.5 with a scale of 0.8 plays at 0.4.
    source->PlayOneShot(clip, soundVolume_ * volumeScale);
}

// ---- root ----

UiRoot& UiRoot::inst() {
    return *UiRuntime::Get().root;
}

void UiRoot::ShowPopup(UiObject* popup) {
    if (!popup) return;
    AddChild(popup->shared_from_this());
    // Showing a popup again adds no second entry to the list.
    if (!IsPopupShowing(popup)) popups_.push_back(popup->weak_from_this());
}

void UiRoot::HidePopup(UiObject* popup) {
    if (!popup) return;
    std::erase_if(popups_, [popup](const auto& w) { return w.lock().get() == popup; });
    // Comes last because the removal may release the popup's last owner; the pointer is not used
    // afterwards.
    if (popup->parent() == this) RemoveChild(popup);
}

bool UiRoot::IsPopupShowing(const UiObject* popup) const {
    return std::any_of(popups_.begin(), popups_.end(),
                       [popup](const auto& w) { return w.lock().get() == popup; });
}

void UiRoot::ShowWindow(UiWindow* window) {
    if (!window) return;
    // Holds the window while it is off the root, where the root's reference may have been the only
    // one.
    auto handle = window->shared_from_this();
    if (window->parent() == this) RemoveChild(window);
    int index = 0;
    for (int i = 0; i < numChildren(); ++i) {
        auto* other = dynamic_cast<UiWindow*>(GetChildAt(i));
        // Ends up just past the last child whose order is not higher. With children of orders 0, 1
        // and 3, a window of order 1 gets index 2, below the 3. Having been removed first, a
        // window shown again rises above its equals.
        if ((other ? other->sortingOrder : 0) <= window->sortingOrder) index = i + 1;
    }
    AddChildAt(std::move(handle), index);
}

void UiRoot::SetContentScaleFactor(int designWidth, int designHeight, ScreenMatchMode mode) {
    const auto& config = Engine::Get().config();
    float sw = static_cast<float>(config.screenWidth), sh = static_cast<float>(config.screenHeight);
    // A design side of 0 or less counts as ratio 1. Example: a 1080x2400 screen with a 720x1280
    // design gives 1.5 and 1.875; the default mode takes 1.5, and the root becomes 720x1600.
    float rx = designWidth > 0 ? sw / static_cast<float>(designWidth) : 1;
    float ry = designHeight > 0 ? sh / static_cast<float>(designHeight) : 1;
    switch (mode) {
        case ScreenMatchMode::MatchWidth:
            contentScaleFactor = rx;
            break;
        case ScreenMatchMode::MatchHeight:
            contentScaleFactor = ry;
            break;
        default:
            contentScaleFactor = std::min(rx, ry);
            break;
    }
    // A screen side of 0 would give factor 0 and a division by zero below.
    if (contentScaleFactor <= 0) contentScaleFactor = 1;
    SetSize(sw / contentScaleFactor, sh / contentScaleFactor);
}

// A hit on the root itself means that no view was hit, so it counts as none.
UiObject* UiRoot::HitTestAt(Vector2 rootPoint) {
    UiObject* hit = HitTest(rootPoint);
    return hit == this ? nullptr : hit;
}

UiObject* UiRoot::ClickAt(Vector2 rootPoint) {
    UiObject* hit = HitTestAt(rootPoint);
    if (hit) UiStage::inst().Tap(hit);
    return hit;
}

void UiRoot::HideWindow(UiWindow* window) {
    if (window && window->parent() == this) RemoveChild(window);
}

UiObject* UiRoot::touchTarget() const {
    UiObject* owner = OwnerOf(UiStage::inst().touchTarget());
    return owner == this ? nullptr : owner;
}

// With a factor of 1.5, screen point (300, 150) becomes (200, 100); `LocalToGlobal` is the
// inverse.
Vector2 UiRoot::GlobalToLocal(Vector2 screen) const {
    return contentScaleFactor > 0 ? screen / contentScaleFactor : screen;
}

Vector2 UiRoot::LocalToGlobal(Vector2 local) const {
    return contentScaleFactor > 0 ? local * contentScaleFactor : local;
}

}  // namespace engine::ui
