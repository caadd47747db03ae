/*
 * Keeps the object tree linked and derives world placement and active state from it. Parent and
 * child links live in GameObject, and Transform walks them through its owner, so nothing computed
 * from the chain is cached. Roots are handed to the Engine, while children are held by their
 * parent's list. A change that may switch an object on or off first records the old
 * activeInHierarchy, then alters the tree or flag, then calls PropagateActive, which runs the
 * hooks just where the state really changed. The awoken_ and enabledCalled_ flags of a component
 * record which hooks it has had, so that Awake runs once and OnEnable and OnDisable alternate.
 */
#include "engine/object.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "engine/debug.h"
#include "engine/engine.h"
#include "engine/hook_guard.h"

namespace engine {

using detail::SafeHook;

namespace {
// Ids start at 1, and the atomic increment gives objects made on different threads different ids.
std::atomic<int64_t> g_nextInstanceId{1};

}  // namespace

Object::Object() : id_(g_nextInstanceId++) {}
Object::Object(std::string name) : name_(std::move(name)), id_(g_nextInstanceId++) {}

void Object::Destroy(Object* obj, float delay) {
    // Null and an already destroyed object are ignored, so callers need no check of their own.
    if (!obj || obj->destroyed_) return;
    Engine::Get().ScheduleDestroy(obj, delay);
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj || obj->destroyed_) return;
    Engine::Get().DestroyNow(obj);
}

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // With a null buffer the function allocates the result by malloc, hence the std::free below,
    // which also accepts the null of a failed call.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string full = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Drop template arguments and namespaces: "ns::UIMgr" -> "UIMgr".
    if (auto lt = full.find('<'); lt != std::string::npos) full = full.substr(0, lt);
    // Must come after the cut at "<": "a::Box<b::Item>" becomes "a::Box" and then "Box", whereas
    // cutting at the last "::" first would leave "Item>".
    if (auto colon = full.rfind("::"); colon != std::string::npos) full = full.substr(colon + 2);
    return full;
}

// ---- Transform ----

Transform* Transform::parent() const {
    return owner_->parent_ ? owner_->parent_->transform() : nullptr;
}

// Moves the object from its old list to the end of the new parent's children, or to the engine's
// roots when newParent is null. Setting the parent it already has changes nothing, not even the
// sibling order.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* self = owner_;
    GameObject* target = newParent ? newParent->gameObject() : nullptr;
    if (target == self->parent_) return;
    // The walk starts at the target itself, so an object cannot be its own parent either. It runs
    // before any change, so a throw leaves the tree as it was; a cycle would make the loops up the
    // parent chain endless.
    for (GameObject* g = target; g; g = g->parent_)
        if (g == self)
            throw std::logic_error("SetParent: a transform cannot become its own descendant");
    // World values and active state depend on the parent chain, so they are read before the links
    // change.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    bool wasActive = self->activeInHierarchy();
    Engine& eng = Engine::Get();
    std::shared_ptr<GameObject> holder;
    if (self->parent_) {
        auto& sib = self->parent_->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == self; });
        // Holds the object alive while it is in neither list; erasing the list's pointer could
        // otherwise destroy it.
        holder = *it;
        sib.erase(it);
        self->parent_ = nullptr;
    } else {
        holder = eng.DetachRoot(self);
    }
    if (target) {
        self->parent_ = target;
        target->children_.push_back(holder);
    } else {
        eng.AddRoot(holder);
    }
    if (worldPositionStays) {
        // The setters convert through the new parent, so they must run after relinking.
        set_position(wp);
        set_rotation(wr);
        // World scale is divided by the parent's, axis by axis: world 6 under a parent of 2 gives
        // local 3. Where the parent's scale is 0 the world value is stored undivided.
        Vector3 ps = parent() ? parent()->lossyScale() : Vector3::one();
        localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                       ps.z != 0 ? ws.z / ps.z : ws.z};
    }
    // Comes last so that hooks see the final parent and placement.
    self->PropagateActive(wasActive);
}

Quaternion Transform::rotation() const {
    Quaternion r = localRotation_;
    // Each ancestor is multiplied on the left, because the child's rotation applies first.
    for (Transform* p = parent(); p; p = p->parent()) r = p->localRotation_ * r;
    return r;
}

void Transform::set_rotation(Quaternion world) {
    Transform* p = parent();
    // World is parent times local, so local is the parent's inverse times world.
    localRotation_ = p ? p->rotation().Inverse() * world : world;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    // A plain product per axis that ignores rotation: 3 under a parent of 2 gives 6.
    for (Transform* p = parent(); p; p = p->parent()) s = Vector3::Scale(p->localScale_, s);
    return s;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 v = local;
    // Each level scales, rotates, then moves, going from this transform up to the root. With scale
    // 2, no rotation and position (1,0,0) on a root, the point (3,0,0) becomes (7,0,0).
    for (const Transform* t = this; t; t = t->parent())
        v = t->localRotation_ * Vector3::Scale(t->localScale_, v) + t->localPosition_;
    return v;
}

Vector3 Transform::position() const {
    Transform* p = parent();
    // localPosition_ is already in the parent's space, so the conversion starts at the parent and
    // the transform's own rotation and scale play no part.
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

// Undoes TransformPoint in reverse: the recursion first strips the ancestors from the root down,
// then this level takes off position, rotation and scale. With scale 2, no rotation and position
// (1,0,0) on a root, (7,0,0) returns to (3,0,0). An axis with scale 0 is left undivided.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Transform* p = parent();
    Vector3 inParent = p ? p->InverseTransformPoint(world) : world;
    Vector3 v = localRotation_.Inverse() * (inParent - localPosition_);
    return {localScale_.x != 0 ? v.x / localScale_.x : v.x,
            localScale_.y != 0 ? v.y / localScale_.y : v.y,
            localScale_.z != 0 ? v.z / localScale_.z : v.z};
}

void Transform::set_position(Vector3 world) {
    Transform* p = parent();
    localPosition_ = p ? p->InverseTransformPoint(world) : world;
}

int Transform::childCount() const {
    return static_cast<int>(owner_->children_.size());
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount())
        throw std::out_of_range("Transform child out of bounds");
    return owner_->children_[static_cast<size_t>(index)]->transform();
}

// Goes down one level per path part and takes the first live child of that name without trying
// later namesakes. An empty path returns this transform, and "a/" gives the same result as "a".
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        Transform* next = nullptr;
        for (auto& ch : cur->owner_->children_)
            if (!ch->IsDestroyed() && ch->name() == part) {
                next = ch->transform();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        // The last part has no slash; without this break slash + 1 would wrap to 0 and the same
        // part would be looked up again one level down.
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    GameObject* self = owner_;
    // A root's index is its place in the engine's root list.
    const auto& list = self->parent_ ? self->parent_->children_ : Engine::Get().roots();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == self) return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* self = owner_;
    // Roots are not reordered; the call does nothing for them.
    if (!self->parent_) return;
    auto& list = self->parent_->children_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == self; });
    auto holder = *it;
    list.erase(it);
    // Clamped after the removal, so the highest index means the end: moving A to 2 in A, B, C
    // leaves B, C and inserts at 2, giving B, C, A.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, holder);
}

void Transform::SetAsLastSibling() {
    // Relies on the clamp in SetSiblingIndex to turn a huge index into the end of the list.
    SetSiblingIndex(1 << 30);
}

// A transform counts as a child of itself, and a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

// ---- Component ----

Transform* Component::transform() const {
    return owner_ ? owner_->transform() : nullptr;
}

const std::string& Component::name() const {
    // Static because the function returns a reference, which must outlive the call when there is
    // no owner.
    static const std::string empty;
    return owner_ ? owner_->name() : empty;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy();
}

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The new setting is already stored; an inactive or not yet awoken component gets no hook now,
    // and PropagateActive reads enabled_ when the object becomes active.
    if (!owner_ || !owner_->activeInHierarchy() || !awoken_) return;
    if (on && !enabledCalled_) {
        // Set before the hook runs, so a hook that disables the component again gets its matching
        // OnDisable.
        enabledCalled_ = true;
        SafeHook(this, "OnEnable", [&] { OnEnable(); });
    } else if (!on && enabledCalled_) {
        enabledCalled_ = false;
        SafeHook(this, "OnDisable", [&] { OnDisable(); });
    }
}

// ---- GameObject ----

GameObject::GameObject(std::string name) : Object(std::move(name)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) {
    Engine& eng = Engine::Get();
    // The constructor is private, so std::make_shared cannot reach it.
    std::shared_ptr<GameObject> obj(new GameObject(std::move(name)));
    GameObject* raw = obj.get();
    eng.AddRoot(std::move(obj));
    return raw;
}

// Not added to the engine's roots: the returned pointer is the owning one, and the object lives as
// long as somebody holds it.
std::shared_ptr<GameObject> GameObject::CreateTemplate(std::string name) {
    std::shared_ptr<GameObject> obj(new GameObject(std::move(name)));
    obj->template_ = true;
    return obj;
}

bool GameObject::isTemplate() const {
    // The mark is read from the root, so whatever is parented below a template counts as one too.
    const GameObject* g = this;
    while (g->parent_) g = g->parent_;
    return g->template_;
}

GameObject* GameObject::Find(std::string_view name) {
    for (GameObject* g : Engine::Get().AllObjects())
        if (g->name() == name && g->activeInHierarchy() && !g->IsDestroyed()) return g;
    return nullptr;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (!g->activeSelf_) return false;
    return true;
}

const std::string& GameObject::scene() const {
    // Only the root's scene_ counts; a value stored on a child is not read.
    const GameObject* g = this;
    while (g->parent_) g = g->parent_;
    return g->scene_;
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    bool was = activeInHierarchy();
    activeSelf_ = on;
    PropagateActive(was);
}

// Expects the state from before the change. Nothing runs when the effective state is the same, as
// when a child is switched on under an inactive parent. Components of this object get their hooks
// before the children do.
void GameObject::PropagateActive(bool wasActive) {
    if (isTemplate()) return;
    bool now = activeInHierarchy();
    if (now == wasActive) return;
    // Snapshot: hooks may add or remove components and children.
    auto comps = components_;
    for (auto& c : comps) {
        if (c->IsDestroyed()) continue;
        if (now) {
            if (!c->awoken_) {
                c->awoken_ = true;
                SafeHook(c.get(), "Awake", [&] { c->Awake(); });
            }
            // Checked afresh because Awake may have disabled or destroyed the component, or
            // already caused its OnEnable through set_enabled.
            if (c->enabled_ && !c->enabledCalled_ && !c->IsDestroyed()) {
                c->enabledCalled_ = true;
                SafeHook(c.get(), "OnEnable", [&] { c->OnEnable(); });
            }
        } else if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            SafeHook(c.get(), "OnDisable", [&] { c->OnDisable(); });
        }
    }
    // A child with activeSelf_ set had the same effective state as this object, so wasActive holds
    // for it too; one switched off itself stays inactive either way and is skipped.
    auto kids = children_;
    for (auto& ch : kids)
        if (ch->activeSelf_ && !ch->IsDestroyed()) ch->PropagateActive(wasActive);
}

void GameObject::AttachComponent(std::shared_ptr<Component> c) {
    if (IsDestroyed()) throw std::logic_error("AddComponent on a destroyed object");
    // The owner is set before the hooks so that Awake can reach its object and siblings. On an
    // inactive object or a template no hook runs here; PropagateActive calls Awake on first
    // activation.
    c->owner_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (activeInHierarchy() && !isTemplate()) {
        raw->awoken_ = true;
        SafeHook(raw, "Awake", [&] { raw->Awake(); });
        if (raw->enabled_ && !raw->IsDestroyed()) {
            raw->enabledCalled_ = true;
            SafeHook(raw, "OnEnable", [&] { raw->OnEnable(); });
        }
    }
}

GameObject* GameObject::Instantiate(const GameObject* original, Transform* parent,
                                    bool worldPositionStays) {
    if (!original) return nullptr;
    // A std::function because the lambda calls itself for the children; top is true for the
    // outermost object, which alone gets the "(Clone)" suffix.
    std::function<GameObject*(const GameObject*, Transform*, bool)> copy =
        [&](const GameObject* src, Transform* into, bool top) -> GameObject* {
        GameObject* dst = Create(top ? src->name() + "(Clone)" : src->name());
        dst->activeSelf_ = false;  // hooks run once the copy is complete
        dst->layer_ = src->layer_;
        dst->tag_ = src->tag_;
        dst->transform_.localPosition_ = src->transform_.localPosition_;
        dst->transform_.localRotation_ = src->transform_.localRotation_;
        dst->transform_.localScale_ = src->transform_.localScale_;
        // Passing false keeps the local placement just copied.
        if (into) dst->transform_.SetParent(into, false);
        for (auto& c : src->components_) {
            if (c->IsDestroyed()) continue;
            auto cl = c->Clone();
            if (!cl) {
                Debug::LogWarning("[Instantiate]Component " + TypeNameOf(*c) +
                                  " cannot be copied; left out");
                continue;
            }
            cl->owner_ = dst;
            // The copy has had no hooks yet, whatever the source went through.
            cl->awoken_ = cl->started_ = cl->enabledCalled_ = false;
            // Cloneable's copy constructor builds a fresh Base, so enabled_ must be carried over
            // by hand.
            cl->enabled_ = c->enabled_;
            dst->components_.push_back(std::move(cl));
        }
        for (auto& ch : src->children_) {
            GameObject* k = copy(ch.get(), dst->transform(), false);
            // Sets the flag directly without hooks; the inactive copy above keeps the child
            // inactive for now.
            k->activeSelf_ = ch->activeSelf_;
        }
        return dst;
    };
    GameObject* result = copy(original, nullptr, true);
    if (parent) {
        // The copy is still a root here, so with worldPositionStays the original's local placement
        // is kept as the world placement.
        result->transform_.SetParent(parent, worldPositionStays);
    }
    // False at this point, since the copy is still switched off; PropagateActive then wakes the
    // finished tree at once, provided its parents are active.
    bool was = result->activeInHierarchy();
    result->activeSelf_ = original->activeSelf_;
    if (result->activeSelf_) result->PropagateActive(was);
    return result;
}

void DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    // The scene is kept on the root, so a call on a child keeps the whole tree above and beside it
    // as well.
    GameObject* root = obj;
    while (root->parent_) root = root->parent_;
    if (root != obj)
        Debug::LogWarning("DontDestroyOnLoad only works for root objects; keeping its root " +
                          root->name());
    root->scene_ = "DontDestroyOnLoad";
}

}  // namespace engine
