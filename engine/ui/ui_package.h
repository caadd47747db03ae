// UI packages of the toolkit stand-in: named collections of items registered in code, each item
// a component template with its user data, addressed by "ui://" + package id + item id.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/ui_object.h"

namespace engine::ui {

class UIPackage {
  public:
    using Builder = std::function<std::shared_ptr<GObject>()>;

    UIPackage(std::string name, std::string id) : name_(std::move(name)), id_(std::move(id)) {}
    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    // Adds an item; its id is the package's running count ("0", "1", ...).
    void AddItem(std::string itemName, Builder builder, std::string userData = {});

    // Registers a package under its name; replaces an older one of that name.
    static UIPackage* AddPackage(std::string name, std::string id);
    static UIPackage* GetByName(const std::string& name);
    // The package kept in the built-in resources at that path ("UI/G001_main"). The stand-in's
    // packages are registered in code under their name, so this is the registered package named
    // by the path's last segment; null when there is none.
    static UIPackage* AddPackageFromResource(const std::string& resourcePath);
    static void RemovePackage(const std::string& name);
    static void RemoveAllPackages();
    static int packageCount();
    // Empty when the package or the item is unknown.
    static std::string GetItemURL(const std::string& packageName, const std::string& itemName);
    // A new object of the item, named after it and linked to its item; null when unknown.
    static std::shared_ptr<GObject> CreateObject(const std::string& packageName,
                                                 const std::string& itemName);
    static std::shared_ptr<GObject> CreateObjectFromURL(const std::string& url);

  private:
    struct Item {
        std::shared_ptr<PackageItem> info;
        Builder builder;
    };
    const Item* FindItem(const std::string& itemName) const;
    static std::shared_ptr<GObject> Build(const Item& item);

    std::string name_;
    std::string id_;
    std::vector<Item> items_;
};

}  // namespace engine::ui
