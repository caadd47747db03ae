#include "framework/core/singleton_mono.h"

#include "framework/core/engine_object_util.h"
#include "framework/core/frame_objects.h"

namespace pelorim::detail {

namespace {
engine::GameObject* FindDirectChild(engine::GameObject* parent, const char* name) {
    for (auto& child : parent->children())
        if (!child->IsDestroyed() && child->name() == name) return child.get();
    return nullptr;
}

void RecordGroup(engine::GameObject* group) {
    const std::string& name = group->name();
    if (name == FrameObjectsTable::MonoManagerName)
        FrameObjects().MonoManager = group;
    else if (name == FrameObjectsTable::DispatcherName)
        FrameObjects().Dispatcher = group;
    else if (name == FrameObjectsTable::LoaderName)
        FrameObjects().Loader = group;
}
}  // namespace

void PlaceSingletonObject(engine::GameObject* obj, const char* groupName) {
    engine::GameObject* root = FrameObjects().EngineSingleton.get();
    if (!root) return;
    if (!groupName) {
        EngineObjectUtil::SetParent(obj, root);
        return;
    }
    engine::GameObject* group = FindDirectChild(root, groupName);
    if (!group) {
        group = engine::GameObject::Create(groupName);
        RecordGroup(group);
        EngineObjectUtil::SetParent(group, root);
    }
    EngineObjectUtil::SetParent(obj, group);
}

}  // namespace pelorim::detail
