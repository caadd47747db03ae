#include "engine/ui/ui_package.h"

#include <algorithm>

#include "engine/ui/ui_runtime.h"

namespace engine::ui {

namespace {
auto& Packages() {
    return UiRuntime::Get().packages;
}
}  // namespace

void UIPackage::AddItem(std::string itemName, Builder builder, std::string userData) {
    auto info = std::make_shared<PackageItem>(PackageItem{
        name_, std::to_string(items_.size()), std::move(itemName), std::move(userData)});
    items_.push_back({std::move(info), std::move(builder)});
}

const UIPackage::Item* UIPackage::FindItem(const std::string& itemName) const {
    for (auto& item : items_)
        if (item.info->name == itemName) return &item;
    return nullptr;
}

std::shared_ptr<GObject> UIPackage::Build(const Item& item) {
    auto obj = item.builder ? item.builder() : std::make_shared<GComponent>();
    if (!obj) return nullptr;
    obj->name = item.info->name;
    obj->displayObject()->name = item.info->name;
    obj->set_packageItem(item.info);
    return obj;
}

UIPackage* UIPackage::AddPackage(std::string name, std::string id) {
    RemovePackage(name);
    Packages().push_back(std::make_unique<UIPackage>(std::move(name), std::move(id)));
    return Packages().back().get();
}

UIPackage* UIPackage::GetByName(const std::string& name) {
    for (auto& p : Packages())
        if (p->name_ == name) return p.get();
    return nullptr;
}

UIPackage* UIPackage::AddPackageFromResource(const std::string& resourcePath) {
    auto slash = resourcePath.find_last_of('/');
    return GetByName(slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1));
}

void UIPackage::RemovePackage(const std::string& name) {
    std::erase_if(Packages(), [&](const auto& p) { return p->name_ == name; });
}

void UIPackage::RemoveAllPackages() {
    Packages().clear();
}

int UIPackage::packageCount() {
    return static_cast<int>(Packages().size());
}

std::string UIPackage::GetItemURL(const std::string& packageName, const std::string& itemName) {
    const UIPackage* pkg = GetByName(packageName);
    const Item* item = pkg ? pkg->FindItem(itemName) : nullptr;
    return item ? "ui://" + pkg->id_ + item->info->id : std::string();
}

std::shared_ptr<GObject> UIPackage::CreateObject(const std::string& packageName,
                                                 const std::string& itemName) {
    const UIPackage* pkg = GetByName(packageName);
    const Item* item = pkg ? pkg->FindItem(itemName) : nullptr;
    return item ? Build(*item) : nullptr;
}

std::shared_ptr<GObject> UIPackage::CreateObjectFromURL(const std::string& url) {
    constexpr std::string_view scheme = "ui://";
    if (url.rfind(scheme, 0) != 0) return nullptr;
    std::string rest = url.substr(scheme.size());
    for (auto& pkg : Packages()) {
        if (rest.rfind(pkg->id_, 0) != 0) continue;
        std::string itemId = rest.substr(pkg->id_.size());
        for (auto& item : pkg->items_)
            if (item.info->id == itemId) return Build(item);
    }
    return nullptr;
}

}  // namespace engine::ui
