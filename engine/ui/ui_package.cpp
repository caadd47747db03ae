/*
 * Keeps the loaded UI packages in the runtime's shared list and builds object trees from their
 * items. A package is filled by AddItem or parsed from a JSON descriptor. Creation finds an item
 * by name or URL and hands it to Build, which picks a maker, applies the descriptor, adds
 * controllers, transitions and children, and then calls OnConstruct. Nested items go through
 * CreateObjectFromURL, so it and Build recurse into each other.
 */
#include "engine/ui/ui_package.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "engine/asset_bundle.h"
#include "engine/asset_types.h"
#include "engine/debug.h"
#include "engine/resources.h"
#include "engine/ui/ui_runtime.h"
#include "engine/ui/ui_widgets.h"

namespace engine::ui {

using nlohmann::json;

// Packages hold items by unique_ptr, so a descriptor's address stays put as more items are added.
// The info handle is shared with the objects built from the item and can outlive the package.
struct UiPackage::Item {
    std::shared_ptr<PackageItem> info;
    Builder builder;
    json descriptor;  // null for items built in code
};

namespace {

// Nested items deeper than this are taken for a loop of items that contain each other.
constexpr int MaxDepth = 32;

auto& Packages() {
    return UiRuntime::Get().packages;
}

// An unknown kind gives null and leaves the reaction to Build: an item fails with an error line, a
// child becomes an empty placeholder.
std::shared_ptr<UiObject> MakeOfKind(const std::string& kind) {
    if (kind == "component") return std::make_shared<UiComponent>();
    if (kind == "button") return std::make_shared<UiButton>();
    if (kind == "label") return std::make_shared<UiLabel>();
    if (kind == "progressbar") return std::make_shared<UiProgressBar>();
    if (kind == "list") return std::make_shared<UiList>();
    if (kind == "text") return std::make_shared<UiTextField>();
    if (kind == "richtext") return std::make_shared<UiRichTextField>();
    if (kind == "input") return std::make_shared<UiTextInput>();
    if (kind == "image") return std::make_shared<UiImage>();
    if (kind == "loader") return std::make_shared<UiLoader>();
    if (kind == "graph") return std::make_shared<UiGraph>();
    if (kind == "group") return std::make_shared<UiGroup>();
    return nullptr;
}

// A key that is missing or has another type gives the fallback, where the library's own value()
// would throw on a type mismatch.
float Num(const json& j, const char* key, float fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

std::string Str(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Sets what the descriptor says of the object's placement and content.
void Apply(UiObject& obj, const json& j) {
    // Current values are the fallbacks, so a second Apply changes just the placement keys it
    // names. An item of 200 by 50, placed by a child entry with width 120, ends up 120 by 50.
    obj.SetXY(Num(j, "x", obj.x()), Num(j, "y", obj.y()));
    obj.SetSize(Num(j, "width", obj.width()), Num(j, "height", obj.height()));
    obj.SetScale(Num(j, "scaleX", obj.scaleX()), Num(j, "scaleY", obj.scaleY()));
    // The pivot is replaced as a whole: pivotX 0.5 alone sets (0.5, 0) and turns the anchor off
    // unless pivotAsAnchor is given. That key has no effect without a pivot coordinate.
    if (j.contains("pivotX") || j.contains("pivotY"))
        obj.SetPivot(Num(j, "pivotX", 0), Num(j, "pivotY", 0), j.value("pivotAsAnchor", false));
    obj.set_alpha(Num(j, "alpha", obj.alpha()));
    if (auto it = j.find("visible"); it != j.end() && it->is_boolean()) obj.set_visible(*it);
    if (auto it = j.find("touchable"); it != j.end() && it->is_boolean()) obj.set_touchable(*it);
    if (auto* text = dynamic_cast<UiTextField*>(&obj)) {
        text->text = Str(j, "text");
        if (auto* input = dynamic_cast<UiTextInput*>(&obj)) input->promptText = Str(j, "prompt");
    }
    if (auto* button = dynamic_cast<UiButton*>(&obj)) {
        if (j.contains("title")) button->title = Str(j, "title");
        if (j.contains("icon")) button->icon = Str(j, "icon");
    }
    if (auto* label = dynamic_cast<UiLabel*>(&obj)) {
        if (j.contains("title")) label->title = Str(j, "title");
        if (j.contains("icon")) label->icon = Str(j, "icon");
    }
    if (auto* bar = dynamic_cast<UiProgressBar*>(&obj)) {
        bar->min = Num(j, "min", static_cast<float>(bar->min));
        bar->max = Num(j, "max", static_cast<float>(bar->max));
        bar->set_value(Num(j, "value", static_cast<float>(bar->value())));
    }
    if (auto* list = dynamic_cast<UiList*>(&obj)) list->defaultItem = Str(j, "defaultItem");
    if (auto* loader = dynamic_cast<UiLoader*>(&obj)) {
        if (j.contains("url")) loader->set_url(Str(j, "url"));
    }
}

}  // namespace

UiPackage::UiPackage(std::string name, std::string id)
    : name_(std::move(name)), id_(std::move(id)) {}
UiPackage::~UiPackage() = default;

void UiPackage::AddItem(std::string itemName, Builder builder, std::string userData) {
    // The position serves as the id, so the third item gets "2".
    auto info = std::make_shared<PackageItem>(PackageItem{
        name_, std::to_string(items_.size()), std::move(itemName), std::move(userData)});
    items_.push_back(std::make_unique<Item>(Item{std::move(info), std::move(builder), nullptr}));
}

const UiPackage::Item* UiPackage::FindItem(const std::string& itemName) const {
    for (auto& item : items_)
        if (item->info->name == itemName) return item.get();
    return nullptr;
}

std::shared_ptr<UiObject> UiPackage::Build(const Item& item, const std::string& url, int depth) {
    // An item that contains itself would recurse without end. From CreateObject at depth 0, nested
    // builds run at 1, 2 and so on up to 32; the one at 33 stops here, and its parent puts in a
    // placeholder.
    if (depth > MaxDepth) {
        Debug::LogError("[UiPackage]Items nested too deep at " + url);
        return nullptr;
    }
    std::shared_ptr<UiObject> obj;
    auto& extensions = UiRuntime::Get().extensions;
    // An extension for this exact URL wins over the item's builder and kind, but the descriptor is
    // still applied to what it makes. An empty creator is passed over.
    if (auto ext = extensions.find(url); ext != extensions.end() && ext->second) {
        obj = ext->second();
    } else if (item.builder) {
        obj = item.builder();
    } else if (item.descriptor.is_object()) {
        obj = MakeOfKind(item.descriptor.value("kind", std::string("component")));
    } else {
        obj = std::make_shared<UiComponent>();
    }
    if (!obj) {
        Debug::LogError("[UiPackage]Cannot make item " + item.info->name + " (" + url + ")");
        return nullptr;
    }
    obj->name = item.info->name;
    obj->displayObject()->name = item.info->name;
    obj->set_packageItem(item.info);
    auto* com = dynamic_cast<UiComponent*>(obj.get());
    const json& desc = item.descriptor;
    if (desc.is_object()) {
        Apply(*obj, desc);
        if (com) {
            for (auto& c : desc.value("controllers", json::array())) {
                auto* controller = com->AddController(Str(c, "name"), c.value("pages", 0));
                for (auto& page : c.value("pageNames", json::array()))
                    if (page.is_string()) controller->pageNames.push_back(page.get<std::string>());
            }
            for (auto& t : desc.value("transitions", json::array())) {
                auto* transition = com->AddTransition(Str(t, "name"), Num(t, "duration", 0));
                // Needs a name: items() refers to the object it was called on, and a temporary in
                // the loop header could be gone before the first pass.
                const json labels = t.value("labels", json::object());
                for (auto& [label, time] : labels.items())
                    if (time.is_number()) transition->AddLabel(label, time.get<float>());
            }
            for (auto& c : desc.value("children", json::array())) {
                std::shared_ptr<UiObject> child;
                if (std::string childUrl = Str(c, "item"); !childUrl.empty()) {
                    child = CreateObjectFromURL(childUrl);
                } else {
                    child = MakeOfKind(c.value("kind", std::string()));
                }
                // A child that cannot be made keeps its index with an empty object, so that the
                // indexes of the others stay those of the package.
                if (!child) {
                    Debug::LogError("[UiPackage]Cannot make child " + Str(c, "name") + " of " +
                                    item.info->name);
                    child = std::make_shared<UiObject>();
                }
                if (c.contains("name")) {
                    child->name = Str(c, "name");
                    child->displayObject()->name = child->name;
                }
                // Comes after the item's own descriptor, so the placement given here wins. A
                // component child made from an item has already had OnConstruct called and saw the
                // values without these overrides.
                Apply(*child, c);
                com->AddChild(child);
            }
        }
    }
    if (com) {
        UiXml xml;
        // Points into the package's item, so a hook must not keep it beyond the package's life.
        // Items built in code pass null.
        xml.data = desc.is_object() ? &desc : nullptr;
        com->OnConstruct(xml);
    }
    return obj;
}

UiPackage* UiPackage::AddPackage(std::string name, std::string id) {
    // A package of the same name is destroyed first, and pointers to it become invalid. The new
    // pointer holds until its package is removed, as the list stores unique_ptrs.
    RemovePackage(name);
    Packages().push_back(std::make_unique<UiPackage>(std::move(name), std::move(id)));
    return Packages().back().get();
}

UiPackage* UiPackage::AddPackageFromResource(const std::string& resourcePath) {
    auto slash = resourcePath.find_last_of('/');
    // The last path segment is the name: "ui/Shop" gives "Shop". If that package is loaded, the
    // resource is not read again.
    std::string name = slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1);
    if (UiPackage* loaded = GetByName(name)) return loaded;
    std::optional<std::string> text = Resources::LoadText(resourcePath);
    if (!text) {
        Debug::LogError("[UiPackage]Package not found: " + resourcePath);
        return nullptr;
    }
    return AddPackageFromDescriptor(*text, name);
}

UiPackage* UiPackage::AddPackage(AssetBundle& bundle) {
    constexpr std::string_view kSuffix = "_fui";
    for (const std::string& asset : bundle.GetAllAssetNames()) {
        // "Shop_fui" gives "Shop", while a bare "_fui" is passed over because it would leave an
        // empty name. The first match decides: if it cannot be loaded, later assets are not tried.
        if (asset.size() <= kSuffix.size() || !asset.ends_with(kSuffix)) continue;
        std::string name = asset.substr(0, asset.size() - kSuffix.size());
        if (UiPackage* loaded = GetByName(name)) return loaded;
        std::shared_ptr<TextAsset> text = bundle.LoadAsset<TextAsset>(asset);
        if (!text) break;
        return AddPackageFromDescriptor(text->text, name);
    }
    Debug::LogError("[UiPackage]No package descriptor in bundle: " + bundle.path().string());
    return nullptr;
}

UiPackage* UiPackage::AddPackageFromDescriptor(const std::string& text,
                                               const std::string& fallbackName) {
    // With exceptions off, bad text parses to a discarded value, which is not an object and is
    // refused below. That test must come first because value() throws on anything but an object.
    json doc = json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("id") || !doc["id"].is_string() ||
        !doc.value("items", json::array()).is_array()) {
        Debug::LogError("[UiPackage]Invalid package descriptor: " + fallbackName);
        return nullptr;
    }
    std::string name = Str(doc, "name");
    if (name.empty()) name = fallbackName;
    auto pkg = std::make_unique<UiPackage>(name, doc["id"].get<std::string>());
    for (auto& dep : doc.value("dependencies", json::array()))
        if (dep.is_string()) pkg->dependencies_.push_back(dep.get<std::string>());
    // A descriptor without items passes the check above; operator[] then adds a null, and looping
    // over null does nothing.
    for (auto& desc : doc["items"]) {
        if (!desc.is_object()) continue;
        std::string id = Str(desc, "id");
        // Counts accepted items: in a list of an object, a number and another object, none with an
        // id, the objects get "0" and "1".
        if (id.empty()) id = std::to_string(pkg->items_.size());
        auto info = std::make_shared<PackageItem>(
            PackageItem{name, id, Str(desc, "name"), Str(desc, "userData")});
        pkg->items_.push_back(std::make_unique<Item>(Item{std::move(info), nullptr, desc}));
    }
    // The old package goes once the new one is complete, so a refused descriptor leaves it loaded.
    RemovePackage(name);
    Packages().push_back(std::move(pkg));
    return Packages().back().get();
}

UiPackage* UiPackage::GetByName(const std::string& name) {
    for (auto& p : Packages())
        if (p->name_ == name) return p.get();
    return nullptr;
}

UiPackage* UiPackage::GetById(const std::string& id) {
    for (auto& p : Packages())
        if (p->id_ == id) return p.get();
    return nullptr;
}

// Objects already built keep their shared PackageItem, but pointers to the package and its
// descriptors end here.
void UiPackage::RemovePackage(const std::string& name) {
    std::erase_if(Packages(), [&](const auto& p) { return p->name_ == name; });
}

void UiPackage::RemoveAllPackages() {
    Packages().clear();
}

int UiPackage::packageCount() {
    return static_cast<int>(Packages().size());
}

std::string UiPackage::GetItemURL(const std::string& packageName, const std::string& itemName) {
    const UiPackage* pkg = GetByName(packageName);
    const Item* item = pkg ? pkg->FindItem(itemName) : nullptr;
    return item ? "ui://" + pkg->id_ + item->info->id : std::string();
}

std::shared_ptr<UiObject> UiPackage::CreateObject(const std::string& packageName,
                                                  const std::string& itemName) {
    const UiPackage* pkg = GetByName(packageName);
    const Item* item = pkg ? pkg->FindItem(itemName) : nullptr;
    return item ? Build(*item, "ui://" + pkg->id_ + item->info->id, 0) : nullptr;
}

std::shared_ptr<UiObject> UiPackage::CreateObjectFromURL(const std::string& url) {
    constexpr std::string_view scheme = "ui://";
    if (url.rfind(scheme, 0) != 0) return nullptr;
    std::string rest = url.substr(scheme.size());
    // Nested creations count towards the depth through the runtime's counter.
    auto& depth = UiRuntime::Get().buildDepth;
    for (auto& pkg : Packages()) {
        if (rest.rfind(pkg->id_, 0) != 0) continue;
        std::string itemId = rest.substr(pkg->id_.size());
        for (auto& item : pkg->items_)
            if (item->info->id == itemId) {
                ++depth;
                auto obj = Build(*item, url, depth);
                --depth;
                return obj;
            }
    }
    return nullptr;
}

void UiObjectFactory::RegisterExtension(const std::string& url, Creator creator) {
    UiRuntime& runtime = UiRuntime::Get();
    // Tested before operator[] inserts the URL. Registering again replaces the creator and keeps
    // the URL's place in the order.
    if (!runtime.extensions.count(url)) runtime.extensionOrder.push_back(url);
    runtime.extensions[url] = std::move(creator);
}

const std::vector<std::string>& UiObjectFactory::RegisteredURLs() {
    return UiRuntime::Get().extensionOrder;
}

bool UiObjectFactory::HasExtension(const std::string& url) {
    return UiRuntime::Get().extensions.count(url) != 0;
}

void UiObjectFactory::Clear() {
    // Cleared together: with the order list left behind, registering a URL again would list it
    // twice.
    UiRuntime::Get().extensions.clear();
    UiRuntime::Get().extensionOrder.clear();
}

}  // namespace engine::ui
