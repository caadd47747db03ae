/*
 * Turns a parsed JSON description into a tree of game objects by recursive descent. ReadTemplate
 * makes the root, then ReadObject sets an object's layer, tag and transform, adds its components
 * and calls itself for each child. Absent members take defaults, while malformed ones end in Fail.
 * The where string grows on the way down, so an error names its place in the tree, such as
 * "ppCard/shine".
 */
#include "engine/template_reader.h"

#include <stdexcept>

#include "engine/renderer.h"

namespace engine {

namespace {

using nlohmann::json;

// Being noreturn lets Member end in a Fail call without a return after its catch block.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw std::invalid_argument(where + ": " + what);
}

template <class T>
T Member(const json& j, const char* key, T fallback, const std::string& where) {
    // On anything but an object, find answers end() and the fallback would hide the mistake, so
    // callers check is_object first.
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    try {
        // Numbers convert between kinds, so 2.7 read as an int becomes 2 without an error. A
        // string or null in place of a number throws, and Fail rewords it with the member's name
        // and place.
        return it->get<T>();
    } catch (const json::exception&) {
        Fail(where, std::string("\"") + key + "\" has the wrong type");
    }
}

Vector3 VectorMember(const json& j, const char* key, Vector3 fallback, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    // The size is tested before the elements, since indexing a const array past its end is
    // undefined; [0, 1] fails here.
    if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
        !(*it)[2].is_number())
        Fail(where, std::string("\"") + key + "\" must be three numbers");
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

std::shared_ptr<Sprite> ReadSprite(const json& j, const std::string& where) {
    auto sprite = std::make_shared<Sprite>();
    // The short form sets only the name, leaving the sizes and pixelsPerUnit at the Sprite's own
    // defaults.
    if (j.is_string()) {
        sprite->name = j.get<std::string>();
        return sprite;
    }
    if (!j.is_object()) Fail(where, "\"sprite\" must be a name or an object");
    sprite->name = Member<std::string>(j, "name", "", where);
    sprite->pixelWidth = Member<float>(j, "width", 0, where);
    sprite->pixelHeight = Member<float>(j, "height", 0, where);
    sprite->pixelsPerUnit = Member<float>(j, "pixelsPerUnit", 100, where);
    if (sprite->pixelsPerUnit <= 0) Fail(where, "\"pixelsPerUnit\" must be above 0");
    return sprite;
}

void ReadRenderer(const json& j, Renderer& r, const std::string& where) {
    r.sortingOrder = Member<int>(j, "sortingOrder", 0, where);
    r.sortingLayerName = Member<std::string>(j, "sortingLayer", "Default", where);
}

void ReadComponent(const json& j, GameObject& obj, const std::string& where) {
    if (!j.is_object()) Fail(where, "a component must be an object");
    // A missing type becomes the empty string, which matches no branch and ends in the unknown
    // component error.
    const std::string type = Member<std::string>(j, "type", "", where);
    const std::string at = where + "/" + type;
    if (type == "SpriteRenderer") {
        auto* r = obj.AddComponent<SpriteRenderer>();
        ReadRenderer(j, *r, at);
        // A null sprite counts as absent here, whereas null for a member read through Member is an
        // error.
        if (auto it = j.find("sprite"); it != j.end() && !it->is_null())
            r->sprite = ReadSprite(*it, at);
    } else if (type == "MeshRenderer") {
        auto* r = obj.AddComponent<MeshRenderer>();
        ReadRenderer(j, *r, at);
        r->mesh = Member<std::string>(j, "mesh", "", at);
    } else {
        Fail(where, "unknown component \"" + type + "\"");
    }
}

void ReadObject(const json& j, GameObject& obj, const std::string& where) {
    if (!j.is_object()) Fail(where, "an object must be a JSON object");
    obj.set_layer(Member<int>(j, "layer", 0, where));
    obj.set_tag(Member<std::string>(j, "tag", "Untagged", where));
    Transform* t = obj.transform();
    t->set_localPosition(VectorMember(j, "position", Vector3::zero(), where));
    t->set_localEulerAngles(VectorMember(j, "rotation", Vector3::zero(), where));
    t->set_localScale(VectorMember(j, "scale", Vector3::one(), where));
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) Fail(where, "\"components\" must be a list");
        for (const auto& c : *it) ReadComponent(c, obj, where);
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) Fail(where, "\"children\" must be a list");
        for (const auto& c : *it) {
            // Checked here as well as in ReadObject, because the name and active flag are read
            // from the child before that call.
            if (!c.is_object()) Fail(where, "a child must be an object");
            std::string name = Member<std::string>(c, "name", "GameObject", where);
            // Parented first, so that its components are added inside the template.
            GameObject* child = GameObject::Create(name);
            child->transform()->SetParent(obj.transform(), false);
            // Set before ReadObject adds components, so they join an object already in its
            // described active state; the root follows the same order.
            child->SetActive(Member<bool>(c, "active", true, where + "/" + name));
            ReadObject(c, *child, where + "/" + name);
        }
    }
}

}  // namespace

std::shared_ptr<GameObject> ReadTemplate(const nlohmann::json& description,
                                         const std::string& defaultName) {
    if (!description.is_object()) Fail(defaultName, "a template must be a JSON object");
    auto root = GameObject::CreateTemplate(
        Member<std::string>(description, "name", defaultName, defaultName));
    root->SetActive(Member<bool>(description, "active", true, defaultName));
    // Errors up to here carry the default name, as the name member itself may be the bad one; from
    // here on they start with the root's own name.
    ReadObject(description, *root, root->name());
    return root;
}

}  // namespace engine
