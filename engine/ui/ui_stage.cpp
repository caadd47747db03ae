#include "engine/ui/ui_stage.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui/ui_runtime.h"
#include "engine/ui/ui_widgets.h"

namespace engine::ui {

UiRuntime::UiRuntime() : stage(std::make_unique<Stage>()), root(std::make_shared<GRoot>()) {
    stage->name = "Stage";
    root->name = "GRoot";
    root->displayObject()->name = "GRoot";
    stage->AddChild(root->displayObject());
}

UiRuntime& UiRuntime::Get() {
    return Engine::Get().Service<UiRuntime>();
}

ToolkitConfig& ToolkitConfig::Get() {
    return UiRuntime::Get().config;
}

GObject* OwnerOf(DisplayObject* display) {
    for (DisplayObject* d = display; d; d = d->parent())
        if (d->gOwner) return d->gOwner;
    return nullptr;
}

// ---- stage ----

Stage& Stage::inst() {
    return *UiRuntime::Get().stage;
}

void Stage::Bubble(DisplayObject* from, EventListener GObject::*event, int touchId,
                   std::vector<GObject*>* reached) {
    std::vector<std::weak_ptr<GObject>> chain;
    for (GObject* g = OwnerOf(from); g; g = g->parent()) chain.push_back(g->weak_from_this());
    EventContext context;
    context.inputEvent.touchId = touchId;
    for (auto& weak : chain) {
        auto g = weak.lock();
        if (!g || g->isDisposed()) continue;
        if (reached) reached->push_back(g.get());
        context.sender = g.get();
        (g.get()->*event).Call(context);
        if (context.isPropagationStopped()) break;
    }
}

void Stage::BeginTouch(int touchId, DisplayObject* target) {
    touchTarget_ = target;
    Bubble(target, &GObject::onTouchBegin, touchId, nullptr);
}

void Stage::EndTouch(int touchId, DisplayObject* target) {
    touchTarget_ = target;
    std::vector<GObject*> reached;
    Bubble(target, &GObject::onTouchEnd, touchId, &reached);
    // Monitors that the bubbling did not reach still hear the end; then the touch is over.
    auto monitors = monitors_;
    for (auto& m : monitors) {
        if (m.touchId != touchId) continue;
        auto g = m.target.lock();
        if (!g || !IsTouchMonitoring(g.get())) continue;
        if (std::find(reached.begin(), reached.end(), g.get()) != reached.end()) continue;
        EventContext context;
        context.sender = g.get();
        context.inputEvent.touchId = touchId;
        g->onTouchEnd.Call(context);
    }
    std::erase_if(monitors_, [touchId](const Monitor& m) { return m.touchId == touchId; });
}

void Stage::AddTouchMonitor(int touchId, GObject* target) {
    if (!target || IsTouchMonitoring(target)) return;
    monitors_.push_back({touchId, target->weak_from_this()});
}

void Stage::RemoveTouchMonitor(GObject* target) {
    std::erase_if(monitors_,
                  [target](const Monitor& m) { return m.target.lock().get() == target; });
}

bool Stage::IsTouchMonitoring(const GObject* target) const {
    return std::any_of(monitors_.begin(), monitors_.end(),
                       [target](const Monitor& m) { return m.target.lock().get() == target; });
}

void Stage::Drop(GObject* target, std::any data) {
    if (!target) return;
    EventContext context;
    context.sender = target;
    context.data = std::move(data);
    target->onDrop.Call(context);
}

void Stage::EnableSound() {
    if (audio_) return;
    GameObject* go = GameObject::Create("Stage");
    DontDestroyOnLoad(go);
    auto* source = go->AddComponent<AudioSource>();
    source->set_playOnAwake(false);
    audio_ = Ref<AudioSource>(source);
}

void Stage::DisableSound() {
    if (AudioSource* source = audio_.get()) Object::Destroy(source->gameObject());
    audio_.reset();
}

void Stage::PlayOneShotSound(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    AudioSource* source = audio_.get();
    if (!source || !clip || soundVolume_ <= 0) return;
    source->PlayOneShot(clip, soundVolume_ * volumeScale);
}

// ---- root ----

GRoot& GRoot::inst() {
    return *UiRuntime::Get().root;
}

void GRoot::ShowPopup(GObject* popup) {
    if (!popup) return;
    AddChild(popup->shared_from_this());
    if (!IsPopupShowing(popup)) popups_.push_back(popup->weak_from_this());
}

void GRoot::HidePopup(GObject* popup) {
    if (!popup) return;
    std::erase_if(popups_, [popup](const auto& w) { return w.lock().get() == popup; });
    if (popup->parent() == this) RemoveChild(popup);
}

bool GRoot::IsPopupShowing(const GObject* popup) const {
    return std::any_of(popups_.begin(), popups_.end(),
                       [popup](const auto& w) { return w.lock().get() == popup; });
}

void GRoot::ShowWindow(Window* window) {
    if (window) AddChild(window->shared_from_this());
}

void GRoot::HideWindow(Window* window) {
    if (window && window->parent() == this) RemoveChild(window);
}

GObject* GRoot::touchTarget() const {
    GObject* owner = OwnerOf(Stage::inst().touchTarget());
    return owner == this ? nullptr : owner;
}

Vector2 GRoot::GlobalToLocal(Vector2 screen) const {
    return contentScaleFactor > 0 ? screen / contentScaleFactor : screen;
}

}  // namespace engine::ui
