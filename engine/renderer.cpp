#include "engine/renderer.h"

namespace engine {

GameObject* CreatePrimitive(PrimitiveType type) {
    static const char* names[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"};
    const char* name = names[static_cast<int>(type)];
    GameObject* obj = GameObject::Create(name);
    obj->AddComponent<MeshRenderer>()->mesh = name;
    return obj;
}

}  // namespace engine
