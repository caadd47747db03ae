/*
 * Reuses scene objects by switching them off and on instead of destroying them. The list of
 * references is the pool's record of its copies, and activeSelf alone tells a free one from one in
 * use, so code that deactivates a held object also makes it available to Get. The group builds a
 * pool per path on demand and gives it the roots, loader and callbacks set at that moment.
 */
#include "framework/components/component_pool.h"

#include "framework/res/dynamic_asset_loader.h"

namespace pelorim {

void SceneObjectPool::Init(DynamicAssetLoader* loader, const std::string& templatePath,
                           engine::Transform* releaseParent, engine::Transform* getParent) {
    Init(loader ? loader->SyncLoadTemplate(templatePath) : nullptr, releaseParent, getParent);
}

void SceneObjectPool::Init(engine::GameObject* templateObject, engine::Transform* releaseParent,
                           engine::Transform* getParent) {
    template_ = templateObject;
    // Read once here, so moving the template to another parent later does not change where copies
    // go.
    templateParent_ = detail::ParentOf(templateObject);
    releaseParent_ = detail::OwnerOf(releaseParent);
    getParent_ = detail::OwnerOf(getParent);
}

void SceneObjectPool::SetCallbacks(Callback onNew, Callback onGet, Callback onRelease) {
    onNew_ = std::move(onNew);
    onGet_ = std::move(onGet);
    onRelease_ = std::move(onRelease);
}

// A destroyed entry is not counted as free, though it stays in CountAll until a walk drops it.
int SceneObjectPool::CountInactive() const {
    return static_cast<int>(std::count_if(objects_.begin(), objects_.end(),
                                          [](auto& o) { return o && !o->activeSelf(); }));
}

engine::GameObject* SceneObjectPool::Get() {
    engine::GameObject* obj = nullptr;
    // Walking backwards lets an entry be erased without skipping one, since only places already
    // visited shift. With three entries i takes 2, 1, 0; the walk stops at the first free object,
    // so destroyed entries before it remain for a later walk.
    for (size_t i = objects_.size(); i-- > 0;) {
        if (!objects_[i]) {
            objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!objects_[i]->activeSelf()) {
            obj = objects_[i].get();
            break;
        }
    }
    if (!obj) {
        // Checked only when nothing is free, so a pool that lost its template can still hand out
        // the copies it holds.
        if (!template_) return nullptr;
        obj = engine::GameObject::Instantiate(template_.get());
        objects_.emplace_back(obj);
        if (onNew_) onNew_(obj);
    }
    // The get parent wins, then the template's own parent. With neither, a reused object stays
    // where it was, which may be under the release parent.
    if (engine::GameObject* parent = getParent_ ? getParent_.get() : templateParent_.get())
        EngineObjectUtil::SetParent(obj, parent);
    // Runs before activation, so a reused object can be set up while it is still inactive.
    if (onGet_) onGet_(obj);
    obj->SetActive(true);
    return obj;
}

void SceneObjectPool::Release(engine::GameObject* obj) {
    // The activeSelf test makes a second release do nothing, so onRelease runs once for each time
    // the object is handed back.
    if (!obj || !Contains(obj) || !obj->activeSelf()) return;
    if (releaseParent_) EngineObjectUtil::SetParent(obj, releaseParent_.get());
    obj->SetActive(false);
    if (onRelease_) onRelease_(obj);
}

bool SceneObjectPool::Contains(const engine::GameObject* obj) const {
    // Without the null test, a null argument could match an entry whose reference no longer yields
    // an object.
    return obj &&
           std::any_of(objects_.begin(), objects_.end(), [obj](auto& o) { return o.get() == obj; });
}

void SceneObjectPool::ReleaseAll() {
    for (size_t i = objects_.size(); i-- > 0;) {
        if (!objects_[i])
            objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(i));
        else if (objects_[i]->activeSelf())
            Release(objects_[i].get());
    }
}

void SceneObjectPool::Destroy(engine::GameObject* obj) {
    if (obj) engine::Object::Destroy(obj);
}

void SceneObjectPool::Clear() {
    // Objects in use are destroyed too, and onRelease is not called. The template, parents and
    // callbacks stay, so a later Get can make new copies.
    for (size_t i = objects_.size(); i-- > 0;)
        if (objects_[i]) engine::Object::Destroy(objects_[i].get());
    objects_.clear();
}

void SceneObjectPoolGroup::SetRoots(engine::Transform* releaseParent,
                                    engine::Transform* getParent) {
    releaseParent_ = detail::OwnerOf(releaseParent);
    getParent_ = detail::OwnerOf(getParent);
}

void SceneObjectPoolGroup::SetCallbacks(SceneObjectPool::Callback onNew,
                                        SceneObjectPool::Callback onGet,
                                        SceneObjectPool::Callback onRelease) {
    onNew_ = std::move(onNew);
    onGet_ = std::move(onGet);
    onRelease_ = std::move(onRelease);
}

engine::GameObject* SceneObjectPoolGroup::Get(const std::string& path) {
    // Indexing inserts an empty pointer for a new path, which marks first use. The template is
    // loaded only then: a path that does not resolve keeps its pool without a template and gives
    // null until Clear removes it.
    auto& pool = pools_[path];
    if (!pool) {
        pool = std::make_unique<SceneObjectPool>();
        auto transformOf = [](const engine::Ref<engine::GameObject>& g) {
            return g ? g->transform() : nullptr;
        };
        pool->Init(loader_, path, transformOf(releaseParent_), transformOf(getParent_));
        // Passed as copies, because the group needs its callbacks again for the next path.
        pool->SetCallbacks(onNew_, onGet_, onRelease_);
    }
    return pool->Get();
}

void SceneObjectPoolGroup::Release(const std::string& path, engine::GameObject* obj) {
    auto it = pools_.find(path);
    if (it != pools_.end()) it->second->Release(obj);
}

void SceneObjectPoolGroup::Release(engine::GameObject* obj) {
    // Searches pool by pool through their lists; the overload with a path goes straight to one
    // pool.
    for (auto& [path, pool] : pools_)
        if (pool->Contains(obj)) {
            pool->Release(obj);
            return;
        }
}

int SceneObjectPoolGroup::CountAll() const {
    int sum = 0;
    for (auto& [path, pool] : pools_) sum += pool->CountAll();
    return sum;
}

void SceneObjectPoolGroup::Clear() {
    for (auto& [path, pool] : pools_) pool->Clear();
    // With the pools gone, the next Get for a path loads its template again and picks up the
    // group's current settings.
    pools_.clear();
}

}  // namespace pelorim
