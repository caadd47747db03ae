#include "framework/net/preferences_store.h"

#include "engine/engine.h"
#include "framework/net/basic_preferences_mgr.h"

namespace pelorim {

namespace {
// The installed store, held by the engine it was installed for.
struct InstalledPreferencesStore {
    PreferencesStore* store = nullptr;
};

InstalledPreferencesStore* Slot() {
    engine::Engine* current = engine::Engine::Current();
    return current ? &current->Service<InstalledPreferencesStore>() : nullptr;
}
}  // namespace

PreferencesStore* PreferencesStore::Get() {
    if (auto* slot = Slot(); slot && slot->store) return slot->store;
    return BasicPreferencesMgr::Instance();
}

void PreferencesStore::Install(PreferencesStore* store) {
    if (auto* slot = Slot()) slot->store = store;
}

void PreferencesStore::Uninstall(const PreferencesStore* store) {
    if (auto* slot = Slot(); slot && slot->store == store) slot->store = nullptr;
}

}  // namespace pelorim
