/*
 * Keeps two trees in step: components own child objects through shared handles, while the matching
 * display objects link to each other by raw pointers, and adding or removing a child through a
 * component changes both. Stage membership is read from the display tree, whereas coordinates and
 * hit tests follow the component tree. Controllers store a page and then notify; transitions turn
 * a play into delayed calls that look up hooks by label name.
 */
#include "engine/ui/ui_object.h"

#include <algorithm>

#include "engine/debug.h"
#include "engine/format.h"
#include "engine/tween.h"

namespace engine::ui {

// Both directions are raw pointers, so both ends are cut. Otherwise a child destroyed later would
// call RemoveChild on freed memory.
DisplayObject::~DisplayObject() {
    if (parent_) parent_->RemoveChild(this);
    for (auto* c : children_) c->parent_ = nullptr;
}

void DisplayObject::AddChildAt(DisplayObject* child, int index) {
    if (!child || child == this) return;
    // Detached before the clamp because the child may already be in this list. Moving A to index 3
    // in [A, B, C] leaves [B, C], the index becomes 2, and the result is [B, C, A].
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

UiObject::UiObject() : display_(std::make_unique<DisplayObject>(this)) {}

UiObject::UiObject(std::unique_ptr<DisplayObject> display) : display_(std::move(display)) {
    display_->gOwner = this;
}

UiObject::~UiObject() = default;

void UiObject::set_visible(bool on) {
    visible_ = on;
    display_->visible = on;
}

void UiObject::set_touchable(bool on) {
    touchable_ = on;
    display_->touchable = on;
}

bool UiObject::onStage() const {
    for (const DisplayObject* d = display_.get(); d; d = d->parent())
        if (d->isStage()) return true;
    return false;
}

void UiObject::AddRelation(UiObject* target, RelationType type, bool usePercent) {
    if (!target) return;
    relations_.push_back({target->weak_from_this(), type, usePercent});
}

// The tween holds a weak handle, so it does not keep the object alive; once the object is gone,
// the setter does nothing. The object must already be owned by a shared_ptr, or the handle is
// empty from the start.
std::shared_ptr<Tween> UiObject::TweenScale(Vector2 end, float duration) {
    std::weak_ptr<UiObject> self = weak_from_this();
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

Vector2 UiObject::LocalToParent(Vector2 local) const {
    Vector2 pivotLocal{pivot_.x * width_, pivot_.y * height_};
    Vector2 pivotAt =
        pivotAsAnchor_ ? Vector2{x_, y_} : Vector2{x_ + pivotLocal.x, y_ + pivotLocal.y};
    // With size 100 x 100, pivot (0.5, 0.5), position (10, 20), scale 2 and no anchor, pivotAt is
    // (60, 70). Local (0, 0) gives d = (-50, -50) and lands at (-40, -30). As anchor, pivotAt is
    // (10, 20) and the result (-90, -80).
    Vector2 d = local - pivotLocal;
    return {pivotAt.x + d.x * scaleX_, pivotAt.y + d.y * scaleY_};
}

Vector2 UiObject::ParentToLocal(Vector2 point) const {
    Vector2 pivotLocal{pivot_.x * width_, pivot_.y * height_};
    Vector2 pivotAt =
        pivotAsAnchor_ ? Vector2{x_, y_} : Vector2{x_ + pivotLocal.x, y_ + pivotLocal.y};
    Vector2 d = point - pivotAt;
    // A zero scale is divided as 1, so on that axis the result does not undo LocalToParent.
    float sx = scaleX_ != 0 ? scaleX_ : 1, sy = scaleY_ != 0 ? scaleY_ : 1;
    return {pivotLocal.x + d.x / sx, pivotLocal.y + d.y / sy};
}

Vector2 UiObject::LocalToRoot(Vector2 local) const {
    Vector2 p = local;
    for (const UiObject* o = this; o && o->parent(); o = o->parent()) p = o->LocalToParent(p);
    return p;
}

Vector2 UiObject::RootToLocal(Vector2 point) const {
    std::vector<const UiObject*> chain;
    for (const UiObject* o = this; o && o->parent(); o = o->parent()) chain.push_back(o);
    Vector2 p = point;
    // Gathered from this object upwards, but ParentToLocal needs a point in the parent's space, so
    // the outermost level goes first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->ParentToLocal(p);
    return p;
}

UiObject* UiObject::HitTest(Vector2 local) {
    if (!visible_ || !touchable_ || disposed_) return nullptr;
    // Left and top edges count, right and bottom do not: at width 100, x = 0 hits and x = 100
    // misses.
    return local.x >= 0 && local.y >= 0 && local.x < width_ && local.y < height_ ? this : nullptr;
}

void UiObject::FireClick() {
    EventContext context;
    context.sender = this;
    onClick.Call(context);
}

void UiObject::RemoveFromParent() {
    // The returned handle is dropped here, so if the parent held the last one, this object is
    // destroyed before the call returns.
    if (parent_) parent_->RemoveChild(this);
}

void UiObject::Dispose() {
    if (disposed_) return;
    // Set before the removal, because onRemovedFromStage listeners run during it and may call
    // Dispose again; that inner call returns at once.
    disposed_ = true;
    // The parent's handle may be the last one; keep this object alive to the end of the call.
    auto keep = weak_from_this().lock();
    RemoveFromParent();
}

UiComponent::~UiComponent() {
    // children_ and then the base class's display object are destroyed after this body, so
    // children that die with the component can still unlink their display objects.
    for (auto& c : children_) c->parent_ = nullptr;
}

UiObject* UiComponent::AddChild(std::shared_ptr<UiObject> child) {
    return AddChildAt(std::move(child), numChildren());
}

UiObject* UiComponent::AddChildAt(std::shared_ptr<UiObject> child, int index) {
    if (!child || child.get() == this) return nullptr;
    // A child on the stage raises its removal event here, even when it moves within the same
    // component. The handle passed in keeps it alive meanwhile.
    if (child->parent_) child->parent_->RemoveChild(child.get());
    index = std::clamp(index, 0, numChildren());
    UiObject* raw = child.get();
    children_.insert(children_.begin() + index, std::move(child));
    raw->parent_ = this;
    displayObject()->AddChildAt(raw->displayObject(), index);
    return raw;
}

namespace {
void AnnounceRemoved(UiObject* obj) {
    EventContext context;
    context.sender = obj;
    obj->onRemovedFromStage.Call(context);
    if (auto* com = dynamic_cast<UiComponent*>(obj))
        for (auto& child : com->children()) AnnounceRemoved(child.get());
}
}  // namespace

std::shared_ptr<UiObject> UiComponent::RemoveChild(UiObject* child, bool dispose) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    bool wasOnStage = child->onStage();
    // The copy keeps the child alive past the erase, which may drop the last other handle. Dispose
    // below finds parent_ cleared and does not come back here.
    auto handle = *it;
    children_.erase(it);
    child->parent_ = nullptr;
    displayObject()->RemoveChild(child->displayObject());
    if (wasOnStage) AnnounceRemoved(child);
    if (dispose) child->Dispose();
    return handle;
}

UiObject* UiComponent::GetChild(const std::string& childName) const {
    for (auto& c : children_)
        if (c->name == childName) return c.get();
    return nullptr;
}

UiObject* UiComponent::HitTest(Vector2 local) {
    if (!visible() || !touchable() || isDisposed()) return nullptr;
    // Topmost first: the last child draws above the others.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        UiObject* child = it->get();
        // The component's own rectangle does not clip: a child reaching outside it can still be
        // hit.
        if (UiObject* hit = child->HitTest(child->ParentToLocal(local))) return hit;
    }
    return opaque ? UiObject::HitTest(local) : nullptr;
}

namespace {
void OutOfRange(const char* what, int index, int count, const std::string& owner) {
    Debug::LogError(
        Format("[UiComponent]{0} index {1} out of range ({2}) in {3}", what, index, count, owner));
}
}  // namespace

UiObject* UiComponent::ChildAt(int index) const {
    if (index < 0 || index >= numChildren()) {
        OutOfRange("Child", index, numChildren(), name);
        return nullptr;
    }
    return children_[static_cast<size_t>(index)].get();
}

UiController* UiComponent::ControllerAt(int index) const {
    if (index < 0 || index >= numControllers()) {
        OutOfRange("Controller", index, numControllers(), name);
        return nullptr;
    }
    return controllers_[static_cast<size_t>(index)].get();
}

UiTransition* UiComponent::TransitionAt(int index) const {
    if (index < 0 || index >= numTransitions()) {
        OutOfRange("Transition", index, numTransitions(), name);
        return nullptr;
    }
    return transitions_[static_cast<size_t>(index)].get();
}

UiObject* UiComponent::GetChildAt(int index) const {
    return index >= 0 && index < numChildren() ? children_[static_cast<size_t>(index)].get()
                                               : nullptr;
}

int UiComponent::GetChildIndex(const UiObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

UiController* UiComponent::AddController(std::string controllerName, int pageCount) {
    controllers_.push_back(std::make_unique<UiController>(std::move(controllerName), pageCount));
    return controllers_.back().get();
}

UiController* UiComponent::GetController(const std::string& controllerName) const {
    for (auto& c : controllers_)
        if (c->name == controllerName) return c.get();
    return nullptr;
}

UiTransition* UiComponent::AddTransition(std::string transitionName, float duration) {
    transitions_.push_back(std::make_unique<UiTransition>(std::move(transitionName), duration));
    return transitions_.back().get();
}

UiTransition* UiComponent::GetTransition(const std::string& transitionName) const {
    for (auto& t : transitions_)
        if (t->name == transitionName) return t.get();
    return nullptr;
}

const std::string& UiComponent::GetUserData() {
    if (!userDataRead_) {
        // A flag marks the read because user data may itself be empty. It is set even without a
        // package item, so one assigned after the first call is not picked up.
        userDataRead_ = true;
        if (packageItem()) userData_ = packageItem()->userData;
    }
    return userData_;
}

// ---- controller ----

bool UiController::Accept(int index) const {
    if (index >= 0 && index < pageCount) return true;
    Debug::LogError(
        Format("[UiController]Page index {0} out of range ({1}) in {2}", index, pageCount, name));
    return false;
}

void UiController::set_selectedIndex(int index) {
    // Equality is tested first, so choosing the current page again is silent. Going from 0 to 2
    // makes the previous page 0, and a second 2 leaves it at 0.
    if (index == selectedIndex_ || !Accept(index)) return;
    previousIndex_ = selectedIndex_;
    selectedIndex_ = index;
    EventContext context;
    context.data = this;
    onChanged.Call(context);
}

void UiController::SetSelectedIndexQuietly(int index) {
    if (index == selectedIndex_ || !Accept(index)) return;
    previousIndex_ = selectedIndex_;
    selectedIndex_ = index;
}

// ---- transition ----

UiTransition::~UiTransition() {
    if (tween_) tween_->Kill(false);
    for (auto& call : hookCalls_) call->Kill(false);
}

void UiTransition::Play(std::function<void()> onComplete, int times, float delay) {
    // Must precede the assignment below: stopping a running play clears onComplete_ and would take
    // the new callback with it.
    Stop(false);
    onComplete_ = std::move(onComplete);
    ++playCount_;
    int rounds = times < 1 ? 1 : times;
    // With duration 2, delay 0.5 and three rounds, a label at 1 fires at 1.5, 3.5 and 5.5, and the
    // completion at 6.5. Fewer than one round counts as one.
    for (int round = 0; round < rounds; ++round)
        for (auto& l : labels_) {
            if (!l.hook) continue;
            const std::string label = l.name;
            hookCalls_.push_back(Tweens::DelayedCall(
                delay + duration * static_cast<float>(round) + l.time, [this, label] {
                    for (auto& each : labels_)
                        if (each.name == label && each.hook) {
                            // A copy runs, since the hook may call SetHook on its own label.
                            // Returning right after avoids walking on through labels_ that the
                            // hook may have changed.
                            auto hook = each.hook;
                            hook();
                            return;
                        }
                }));
        }
    tween_ = Tweens::DelayedCall(delay + duration * static_cast<float>(rounds), [this] {
        // State is cleared before the callback runs, so a callback that calls Play again does not
        // have its new tween and completion wiped.
        tween_.reset();
        auto done = std::move(onComplete_);
        onComplete_ = nullptr;
        if (done) done();
    });
}

void UiTransition::Stop(bool runCompletion) {
    for (auto& call : hookCalls_) call->Kill(false);
    hookCalls_.clear();
    // After a natural end no tween is left, so the completion does not run a second time.
    if (!tween_) return;
    tween_->Kill(false);
    tween_.reset();
    auto done = std::move(onComplete_);
    onComplete_ = nullptr;
    if (runCompletion && done) done();
}

bool UiTransition::playing() const {
    return tween_ && tween_->IsActive();
}

bool UiTransition::HasLabel(const std::string& label) const {
    for (auto& l : labels_)
        if (l.name == label) return true;
    return false;
}

float UiTransition::GetLabelTime(const std::string& label) const {
    for (auto& l : labels_)
        if (l.name == label) return l.time;
    Debug::LogError(Format("[UiTransition]No label {0} in {1}", label, name));
    return -1;
}

void UiTransition::SetValue(const std::string& label, std::vector<float> values) {
    for (auto& l : labels_)
        if (l.name == label) {
            l.values = std::move(values);
            return;
        }
    Debug::LogError(Format("[UiTransition]No label {0} in {1}", label, name));
}

void UiTransition::SetHook(const std::string& label, std::function<void()> hook) {
    for (auto& l : labels_)
        if (l.name == label) {
            // A running play picks up a replacement, because its scheduled calls look the hook up
            // when due. A label without a hook at the time of Play has no call scheduled, so its
            // first hook waits for the next Play.
            l.hook = std::move(hook);
            return;
        }
    Debug::LogError(Format("[UiTransition]No label {0} in {1}", label, name));
}

std::vector<float> UiTransition::GetValue(const std::string& label) const {
    for (auto& l : labels_)
        if (l.name == label) return l.values;
    return {};
}

void UiComponent::Dispose() {
    if (isDisposed()) return;
    // Each child's Dispose takes it out of children_, so the loop needs a copy. The children leave
    // while the component is still in place and announce their own removal if it is on the stage.
    auto kids = children_;
    for (auto& c : kids) c->Dispose();
    UiObject::Dispose();
}

}  // namespace engine::ui
