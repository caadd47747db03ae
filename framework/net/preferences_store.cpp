#include "framework/net/preferences_store.h"

#include "framework/core/engine_state.h"
#include "framework/net/basic_preferences_mgr.h"

namespace pelorim {

namespace {
// The installed store belongs to the engine it was installed for.
PreferencesStore*& InstalledStore() {
    return EngineSlot<PreferencesStore, PreferencesStore*>();
}
}  // namespace

PreferencesStore* PreferencesStore::Get() {
    if (PreferencesStore* store = InstalledStore()) return store;
    return BasicPreferencesMgr::Instance();
}

void PreferencesStore::Install(PreferencesStore* store) {
    InstalledStore() = store;
}

void PreferencesStore::Uninstall(const PreferencesStore* store) {
    if (InstalledStore() == store) InstalledStore() = nullptr;
}

}  // namespace pelorim
