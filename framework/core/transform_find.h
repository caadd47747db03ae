// Searches below a transform (breadth-first, depth-first, by path, by tag) and one-coordinate
// transform setters. The name and tag searches compare exactly (case-sensitive) and log an error
// when nothing matches.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/object.h"
#include "framework/core/log_util.h"

namespace pelorim {

class TransformFind {
  public:
    // Breadth-first: the root first, then level by level in child order; the shallowest match
    // wins. A result counts as found when it is not null and differs from `def`.
    template <class R, class Test, class A>
    static R SearchBFS(engine::Transform* root, Test&& test, const A& arg, R def) {
        if (R r = test(root, arg); Found(r, def)) return r;
        std::deque<engine::Transform*> queue{root};
        while (!queue.empty()) {
            engine::Transform* t = queue.front();
            queue.pop_front();
            for (int i = 0; i < t->childCount(); ++i) {
                engine::Transform* child = t->GetChild(i);
                if (R r = test(child, arg); Found(r, def)) return r;
                queue.push_back(child);
            }
        }
        return def;
    }

    // Depth-first: the first match in pre-order, the root included.
    template <class R, class Test, class A>
    static R SearchDFS(engine::Transform* root, Test&& test, const A& arg, R def) {
        std::vector<engine::Transform*> stack{root};
        while (!stack.empty()) {
            engine::Transform* t = stack.back();
            stack.pop_back();
            if (R r = test(t, arg); Found(r, def)) return r;
            for (int i = t->childCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i));
        }
        return def;
    }

    template <class T>
    static T* FindComponent_BFS(engine::Transform* root, const std::string& name) {
        return ComponentOf<T>(FindChild_BFS(root, name));
    }
    template <class T>
    static T* FindComponent_DFS(engine::Transform* root, const std::string& name) {
        return ComponentOf<T>(FindChild_DFS(root, name));
    }
    static engine::Transform* FindChild_ByTag(engine::Transform* root, const std::string& tag);
    static engine::Transform* FindChild_BFS(engine::Transform* root, const std::string& name);
    static engine::Transform* FindChild_DFS(engine::Transform* root, const std::string& name);
    static engine::GameObject* FindChildObject_BFS(engine::GameObject* root,
                                                   const std::string& name);
    static engine::GameObject* FindChildObject_DFS(engine::GameObject* root,
                                                   const std::string& name);

    // Child names joined by "/", each step among the direct children of the previous one.
    template <class T>
    static T* FindComponentByPath(engine::Transform* root, const std::string& path,
                                  bool log = true) {
        engine::Transform* t = root->Find(path);
        if (!t) {
            if (log) LogUtil::LogError("Transform is null, name = " + path);
            return nullptr;
        }
        T* c = t->gameObject()->GetComponent<T>();
        if (!c && log) LogUtil::LogError("Component is null, type = " + engine::TypeName<T>());
        return c;
    }

    // Recursive name search below the root (never the root itself). Without includeInactive,
    // nothing is searched below a root that is not active itself.
    static engine::Transform* FindChildDeep(engine::Transform* root, const std::string& name,
                                            bool includeInactive = true);

    // ownWalk false: the engine's collection, the root first, parents before children, every
    // component of each object. ownWalk true: at most one component per object, children before
    // their parent (the deepest first, the root last); without includeInactive an object that is
    // not active itself is skipped with its subtree.
    template <class T>
    static std::vector<T*> GetComponentsDeep(engine::Transform* root, bool ownWalk = true,
                                             bool includeInactive = true) {
        if (!ownWalk) return root->gameObject()->GetComponentsInChildren<T>(includeInactive);
        std::vector<T*> out;
        CollectDeep<T>(root, includeInactive, out);
        return out;
    }

    // The transform's own component, else the first one found upward through its ancestors.
    template <class T>
    static T* GetComponentUpward(engine::Transform* t) {
        if (!t) return nullptr;
        if (T* own = t->gameObject()->GetComponent<T>()) return own;
        engine::GameObject* parent = t->gameObject()->parent();
        return parent ? parent->GetComponentInParent<T>() : nullptr;
    }

    static void ResetLocal(engine::Transform* t);
    static void SetWorldPose(engine::Transform* t, engine::Vector3 position,
                             engine::Quaternion rotation);
    static void SetPositionX(engine::Transform* t, float v);
    static void SetPositionY(engine::Transform* t, float v);
    static void SetPositionZ(engine::Transform* t, float v);
    static void SetLocalPositionX(engine::Transform* t, float v);
    static void SetLocalPositionY(engine::Transform* t, float v);
    static void SetLocalPositionZ(engine::Transform* t, float v);
    static void SetLocalScaleX(engine::Transform* t, float v);
    static void SetLocalScaleY(engine::Transform* t, float v);
    static void SetLocalScaleZ(engine::Transform* t, float v);
    // The angle is first brought into [0, 360] (360 stays 360).
    static void SetLocalEulerX(engine::Transform* t, float degrees);
    static void SetLocalEulerY(engine::Transform* t, float degrees);
    static void SetLocalEulerZ(engine::Transform* t, float degrees);
    // World Euler angles, not normalised.
    static void SetEulerX(engine::Transform* t, float degrees);
    static void SetEulerY(engine::Transform* t, float degrees);
    static void SetEulerZ(engine::Transform* t, float degrees);
    static float NormalizeAngle(float degrees);

  private:
    template <class R>
    static bool Found(const R& r, const R& def) {
        return r != R{} && r != def;
    }
    template <class T>
    static T* ComponentOf(engine::Transform* t) {
        if (!t) return nullptr;
        T* c = t->gameObject()->GetComponent<T>();
        if (!c) LogUtil::LogError("Component is null, type = " + engine::TypeName<T>());
        return c;
    }
    template <class T>
    static void CollectDeep(engine::Transform* t, bool includeInactive, std::vector<T*>& out) {
        if (!includeInactive && !t->gameObject()->activeSelf()) return;
        for (int i = 0; i < t->childCount(); ++i)
            CollectDeep<T>(t->GetChild(i), includeInactive, out);
        if (T* c = t->gameObject()->GetComponent<T>()) out.push_back(c);
    }
};

}  // namespace pelorim
