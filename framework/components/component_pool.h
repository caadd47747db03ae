// Pools of engine objects copied from a template object: `ComponentPool<T>` hands out `Poolable`
// items that each stand for one copy; `SceneObjectPool` hands out the copies themselves, and
// `SceneObjectPoolGroup` keeps one `SceneObjectPool` per template path.
//
// A free item (or object) is one not in use (not active). An item whose engine object was
// destroyed elsewhere is dropped when a walk meets it. The counts are read from the list, so they
// always agree with it: `CountAll` is the number of items held, `CountInactive` the free ones.
// A release of something the pool did not make, or of an item that is already free, changes
// nothing. Main thread only.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/object.h"
#include "framework/core/engine_object_util.h"
#include "framework/core/pool_bases.h"

namespace pelorim {

class DynamicAssetLoader;

namespace detail {
inline engine::GameObject* OwnerOf(engine::Transform* t) {
    return t ? t->gameObject() : nullptr;
}
inline engine::GameObject* ParentOf(engine::GameObject* obj) {
    return obj && obj->transform()->parent() ? obj->transform()->parent()->gameObject() : nullptr;
}
}  // namespace detail

template <class T>
requires std::is_base_of_v<Poolable, T>
class ComponentPool {
  public:
    ComponentPool(engine::Component* templateComponent, engine::Transform* releaseParent,
                  engine::Transform* getParent)
        : ComponentPool(templateComponent ? templateComponent->gameObject() : nullptr,
                        releaseParent, getParent) {}
    ComponentPool(engine::GameObject* templateObject, engine::Transform* releaseParent,
                  engine::Transform* getParent)
        : template_(templateObject),
          templateParent_(detail::ParentOf(templateObject)),
          releaseParent_(detail::OwnerOf(releaseParent)),
          getParent_(detail::OwnerOf(getParent)) {}
    ComponentPool(const ComponentPool&) = delete;
    ComponentPool& operator=(const ComponentPool&) = delete;
    ~ComponentPool() = default;

    int CountAll() const { return static_cast<int>(items_.size()); }
    int CountInactive() const {
        return static_cast<int>(
            std::count_if(items_.begin(), items_.end(), [](auto& i) { return !i->InUse(); }));
    }

    // The last free item, else a new one made from a copy of the template; null without a
    // template. Valid until the pool destroys it.
    T* Get() {
        T* item = nullptr;
        for (size_t i = items_.size(); i-- > 0;) {
            if (!items_[i]->gameObject()) {
                items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (!items_[i]->InUse()) {
                item = items_[i].get();
                break;
            }
        }
        if (!item) {
            if (!template_) return nullptr;
            auto made = std::make_unique<T>();
            made->SetGameObject(engine::GameObject::Instantiate(template_.get()));
            item = made.get();
            items_.push_back(std::move(made));
            item->Construct();
        }
        if (engine::GameObject* parent = getParent_ ? getParent_.get() : templateParent_.get())
            EngineObjectUtil::SetParent(item->gameObject(), parent);
        item->Get();
        if (engine::GameObject* obj = item->gameObject()) obj->SetActive(true);
        return item;
    }

    void Release(T* item) {
        if (!Contains(item) || !item->InUse()) return;
        if (engine::GameObject* obj = item->gameObject()) {
            if (releaseParent_) EngineObjectUtil::SetParent(obj, releaseParent_.get());
            obj->SetActive(false);
        }
        item->Release();
    }

    bool Contains(const T* item) const { return IndexOf(item) < items_.size(); }

    // Drops destroyed items and releases the ones in use, from the last to the first.
    void ReleaseAll() {
        for (size_t i = items_.size(); i-- > 0;) {
            if (!items_[i]->gameObject())
                items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
            else if (items_[i]->InUse())
                Release(items_[i].get());
        }
    }

    // Destroys every free item, from the last to the first.
    void DestroyUnused() {
        for (size_t i = items_.size(); i-- > 0;)
            if (!items_[i]->InUse()) Destroy(items_[i].get());
    }

    // Removes the item, destroys its engine object and disposes it.
    void Destroy(T* item) {
        size_t index = IndexOf(item);
        if (index >= items_.size()) return;
        std::unique_ptr<T> owned = std::move(items_[index]);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        engine::Object::Destroy(owned->gameObject());
        owned->Dispose();
    }

    // Destroys every item.
    void Clear() {
        for (size_t i = items_.size(); i-- > 0;) Destroy(items_[i].get());
        items_.clear();
    }

    void Dispose() {
        Clear();
        items_.shrink_to_fit();
        template_.reset();
    }

  private:
    // The item's place in the list; the list's size when the pool did not make it.
    size_t IndexOf(const T* item) const {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].get() == item) return i;
        return items_.size();
    }

    std::vector<std::unique_ptr<T>> items_;
    engine::Ref<engine::GameObject> template_;
    engine::Ref<engine::GameObject> templateParent_;
    engine::Ref<engine::GameObject> releaseParent_;
    engine::Ref<engine::GameObject> getParent_;
};

class SceneObjectPool {
  public:
    using Callback = std::function<void(engine::GameObject*)>;

    SceneObjectPool() = default;
    SceneObjectPool(const SceneObjectPool&) = delete;
    SceneObjectPool& operator=(const SceneObjectPool&) = delete;

    // Takes the template from the loader's synchronous template load (dynamic cache, preload
    // cache, else a load through the resource facade); without a loader, or when the path does
    // not resolve, the pool has no template and hands out nothing.
    void Init(DynamicAssetLoader* loader, const std::string& templatePath,
              engine::Transform* releaseParent, engine::Transform* getParent);
    void Init(engine::GameObject* templateObject, engine::Transform* releaseParent,
              engine::Transform* getParent);
    void SetCallbacks(Callback onNew, Callback onGet, Callback onRelease);

    int CountAll() const { return static_cast<int>(objects_.size()); }
    int CountInactive() const;
    int CountActive() const { return CountAll() - CountInactive(); }

    engine::GameObject* Get();
    void Release(engine::GameObject* obj);
    bool Contains(const engine::GameObject* obj) const;
    void ReleaseAll();
    // Destroys the object (it is dropped from the list when a later walk meets it).
    void Destroy(engine::GameObject* obj);
    void Clear();

  private:
    std::vector<engine::Ref<engine::GameObject>> objects_;
    engine::Ref<engine::GameObject> template_;
    engine::Ref<engine::GameObject> templateParent_;
    engine::Ref<engine::GameObject> releaseParent_;
    engine::Ref<engine::GameObject> getParent_;
    Callback onNew_, onGet_, onRelease_;
};

class SceneObjectPoolGroup {
  public:
    SceneObjectPoolGroup() = default;
    SceneObjectPoolGroup(const SceneObjectPoolGroup&) = delete;
    SceneObjectPoolGroup& operator=(const SceneObjectPoolGroup&) = delete;

    // The settings below apply to pools made afterwards.
    void SetRoots(engine::Transform* releaseParent, engine::Transform* getParent);
    // The loader of the templates; it must outlive the group.
    void SetLoader(DynamicAssetLoader* loader) { loader_ = loader; }
    void SetCallbacks(SceneObjectPool::Callback onNew, SceneObjectPool::Callback onGet,
                      SceneObjectPool::Callback onRelease);

    // The path's pool, made on first use, hands out an object.
    engine::GameObject* Get(const std::string& path);
    // The path's pool releases the object; an unknown path changes nothing.
    void Release(const std::string& path, engine::GameObject* obj);
    // The first pool that made the object releases it.
    void Release(engine::GameObject* obj);
    int CountAll() const;
    void Clear();

  private:
    std::map<std::string, std::unique_ptr<SceneObjectPool>> pools_;
    DynamicAssetLoader* loader_ = nullptr;
    engine::Ref<engine::GameObject> releaseParent_;
    engine::Ref<engine::GameObject> getParent_;
    SceneObjectPool::Callback onNew_, onGet_, onRelease_;
};

}  // namespace pelorim
