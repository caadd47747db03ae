// The game's module registry: every model, view, controller and view controller, created at
// start-up (before any manager's Init) and handed to the module manager under its class name, in
// registration order. The lists are generated from game/shell/module_registry.json. A listed module
// whose feature is not built yet is reported as not present; nothing stands in for it.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace pelorim {

enum class ModuleKind { Model, View, Ctrl, UICtrl };

class ModuleSetup {
  public:
    struct Entry {
        const char* name;
        bool present;
    };

    // Called in this order by the start-up registries.
    static void RegisterModels();
    static void RegisterUIs();
    static void RegisterCtrls();
    static void RegisterUICtrls();

    // Every listed name of a kind, in registration order, and whether it is built.
    static std::span<const Entry> Entries(ModuleKind kind);
    // The listed names of a kind that are not built yet.
    static std::vector<std::string> NotPresent(ModuleKind kind);

  private:
    // One line per kind: "[ModuleSetup]Not yet present: {count} {kind}s".
    static void ReportNotPresent(ModuleKind kind);
};

}  // namespace pelorim
