#include "engine/ui/ui_object.h"

#include <algorithm>

#include "engine/tween.h"

namespace engine::ui {

DisplayObject::~DisplayObject() {
    if (parent_) parent_->RemoveChild(this);
    for (auto* c : children_) c->parent_ = nullptr;
}

void DisplayObject::AddChildAt(DisplayObject* child, int index) {
    if (!child || child == this) return;
    if (child->parent_) child->parent_->RemoveChild(child);
    index = std::clamp(index, 0, static_cast<int>(children_.size()));
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
}

void DisplayObject::RemoveChild(DisplayObject* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    child->parent_ = nullptr;
}

GObject::GObject() : display_(std::make_unique<DisplayObject>(this)) {}

GObject::GObject(std::unique_ptr<DisplayObject> display) : display_(std::move(display)) {
    display_->gOwner = this;
}

GObject::~GObject() = default;

void GObject::set_visible(bool on) {
    visible_ = on;
    display_->visible = on;
}

void GObject::set_touchable(bool on) {
    touchable_ = on;
    display_->touchable = on;
}

bool GObject::onStage() const {
    for (const DisplayObject* d = display_.get(); d; d = d->parent())
        if (d->isStage()) return true;
    return false;
}

void GObject::AddRelation(GObject* target, RelationType type, bool usePercent) {
    if (!target) return;
    relations_.push_back({target->weak_from_this(), type, usePercent});
}

std::shared_ptr<Tween> GObject::TweenScale(Vector2 end, float duration) {
    std::weak_ptr<GObject> self = weak_from_this();
    auto tween = Tweens::To(
        [self] {
            auto o = self.lock();
            return o ? o->scale() : Vector2{};
        },
        [self](Vector2 v) {
            if (auto o = self.lock(); o && !o->isDisposed()) o->SetScale(v.x, v.y);
        },
        end, duration);
    return tween;
}

void GObject::FireClick() {
    EventContext context;
    context.sender = this;
    onClick.Call(context);
}

void GObject::RemoveFromParent() {
    if (parent_) parent_->RemoveChild(this);
}

void GObject::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    // The parent's handle may be the last one; keep this object alive to the end of the call.
    auto keep = weak_from_this().lock();
    RemoveFromParent();
}

GComponent::~GComponent() {
    for (auto& c : children_) c->parent_ = nullptr;
}

GObject* GComponent::AddChild(std::shared_ptr<GObject> child) {
    return AddChildAt(std::move(child), numChildren());
}

GObject* GComponent::AddChildAt(std::shared_ptr<GObject> child, int index) {
    if (!child || child.get() == this) return nullptr;
    if (child->parent_) child->parent_->RemoveChild(child.get());
    index = std::clamp(index, 0, numChildren());
    GObject* raw = child.get();
    children_.insert(children_.begin() + index, std::move(child));
    raw->parent_ = this;
    displayObject()->AddChildAt(raw->displayObject(), index);
    return raw;
}

namespace {
void AnnounceRemoved(GObject* obj) {
    EventContext context;
    context.sender = obj;
    obj->onRemovedFromStage.Call(context);
    if (auto* com = dynamic_cast<GComponent*>(obj))
        for (auto& child : com->children()) AnnounceRemoved(child.get());
}
}  // namespace

std::shared_ptr<GObject> GComponent::RemoveChild(GObject* child, bool dispose) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    bool wasOnStage = child->onStage();
    auto handle = *it;
    children_.erase(it);
    child->parent_ = nullptr;
    displayObject()->RemoveChild(child->displayObject());
    if (wasOnStage) AnnounceRemoved(child);
    if (dispose) child->Dispose();
    return handle;
}

GObject* GComponent::GetChild(const std::string& childName) const {
    for (auto& c : children_)
        if (c->name == childName) return c.get();
    return nullptr;
}

GObject* GComponent::GetChildAt(int index) const {
    return index >= 0 && index < numChildren() ? children_[static_cast<size_t>(index)].get()
                                               : nullptr;
}

int GComponent::GetChildIndex(const GObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

Controller* GComponent::AddController(std::string controllerName, int pageCount) {
    controllers_.push_back(std::make_unique<Controller>(std::move(controllerName), pageCount));
    return controllers_.back().get();
}

Controller* GComponent::GetController(const std::string& controllerName) const {
    for (auto& c : controllers_)
        if (c->name == controllerName) return c.get();
    return nullptr;
}

Transition* GComponent::AddTransition(std::string transitionName) {
    transitions_.push_back(std::make_unique<Transition>(std::move(transitionName)));
    return transitions_.back().get();
}

Transition* GComponent::GetTransition(const std::string& transitionName) const {
    for (auto& t : transitions_)
        if (t->name == transitionName) return t.get();
    return nullptr;
}

const std::string& GComponent::GetUserData() {
    if (!userDataRead_) {
        userDataRead_ = true;
        if (packageItem()) userData_ = packageItem()->userData;
    }
    return userData_;
}

void GComponent::Dispose() {
    if (isDisposed()) return;
    auto kids = children_;
    for (auto& c : kids) c->Dispose();
    GObject::Dispose();
}

}  // namespace engine::ui
