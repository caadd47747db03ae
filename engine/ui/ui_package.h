// UI packages of the toolkit stand-in and its object factory.
//
// A package is a named collection of items, each a template of a toolkit object with its user
// data, addressed by "ui://" + package id + item id. Packages come from our own JSON descriptors
// kept in the built-in resources ("UI/G001_main"), or are registered in code (tests).
//
// Descriptor:
//   { "id": "pk01", "name": "G001_main",            name: defaults to the path's last segment
//     "dependencies": ["A000_common"],
//     "items": [ { "id": "0", "name": "com_main", "kind": "component", "width": 720,
//                  "height": 1280, "userData": "...",
//                  "controllers": [ { "name": "c1", "pages": 2 } ],
//                  "transitions": [ { "name": "t0", "duration": 0.5,
//                                     "labels": { "show": 0.2 } } ],
//                  "children": [ { "name": "btn_close", "kind": "button", "x": 10, "y": 10 },
//                                { "name": "item", "item": "ui://pk011" },
//                                { "name": "list", "kind": "list", "defaultItem": "ui://pk011" },
//                                { "name": "title", "kind": "text", "text": "Hello" } ] } ] }
// Kinds: component, button, label, progressbar, list, text, richtext, input, image, loader,
// graph, group. A child with "item" is an instance of that item (of any package loaded).
//
// The object factory: a class registered for an item URL (`UiObjectFactory::RegisterExtension`)
// is made wherever that item is created (a view's root, a child inside another component, a
// list item); its construct hook runs once after its children exist.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/ui_object.h"

namespace engine {
class AssetBundle;
}

namespace engine::ui {

class UiPackage {
  public:
    using Builder = std::function<std::shared_ptr<UiObject>()>;

    UiPackage(std::string name, std::string id);
    ~UiPackage();
    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    const std::vector<std::string>& dependencies() const { return dependencies_; }
    // Adds an item built in code; its id is the package's running count ("0", "1", ...).
    void AddItem(std::string itemName, Builder builder, std::string userData = {});
    int itemCount() const { return static_cast<int>(items_.size()); }

    // Registers a package under its name; replaces an older one of that name.
    static UiPackage* AddPackage(std::string name, std::string id);
    // The package whose descriptor is the built-in resource at that path ("UI/G001_main"); one
    // already added under the path's last segment is returned as it is. Null, with an error line,
    // when the resource is missing or is no valid descriptor.
    static UiPackage* AddPackageFromResource(const std::string& resourcePath);
    // The package whose descriptor is the loaded bundle's text asset named after the package
    // with "_fui" after it ("G001_main_fui", as the build tools name it); one already added under
    // that name is returned as it is. Null, with an error line, when the bundle holds no such
    // asset (or is unloaded) or the descriptor is not valid.
    static UiPackage* AddPackage(AssetBundle& bundle);
    // Reads a descriptor; null with an error line when it is not valid.
    static UiPackage* AddPackageFromDescriptor(const std::string& text,
                                               const std::string& fallbackName);
    static UiPackage* GetByName(const std::string& name);
    static UiPackage* GetById(const std::string& id);
    static void RemovePackage(const std::string& name);
    static void RemoveAllPackages();
    static int packageCount();
    // Empty when the package or the item is unknown.
    static std::string GetItemURL(const std::string& packageName, const std::string& itemName);
    // A new object of the item, named after it, linked to its item and built; null when unknown.
    static std::shared_ptr<UiObject> CreateObject(const std::string& packageName,
                                                  const std::string& itemName);
    static std::shared_ptr<UiObject> Instantiate(const std::string& packageName,
                                                 const std::string& itemName) {
        return CreateObject(packageName, itemName);
    }
    static std::shared_ptr<UiObject> CreateObjectFromURL(const std::string& url);

  private:
    struct Item;
    const Item* FindItem(const std::string& itemName) const;
    static std::shared_ptr<UiObject> Build(const Item& item, const std::string& url, int depth);

    std::string name_;
    std::string id_;
    std::vector<std::string> dependencies_;
    std::vector<std::unique_ptr<Item>> items_;
};

class UiObjectFactory {
  public:
    using Creator = std::function<std::shared_ptr<UiObject>()>;
    // Every later creation of the item at `url` makes the creator's object (a second
    // registration of a URL replaces the first).
    static void RegisterExtension(const std::string& url, Creator creator);
    template <class T>
    static void RegisterExtension(const std::string& url) {
        RegisterExtension(url, [] { return std::make_shared<T>(); });
    }
    static bool HasExtension(const std::string& url);
    // The registered URLs in the order of their first registration.
    static const std::vector<std::string>& RegisteredURLs();
    static void Clear();
};

}  // namespace engine::ui
