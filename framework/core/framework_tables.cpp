/*
 * Gives out the launch switches and turns layer and animator state names into engine numbers, each
 * looked up on the first call and kept in a function-local static.
 */
#include "framework/core/framework_tables.h"

#include "engine/layers.h"
#include "framework/core/engine_state.h"

namespace pelorim {

AssistSettingsTable& AssistSettings() {
    return PerEngine<AssistSettingsTable>();
}

namespace {}  // namespace

// Looked up once, at first use.
int LayerIds::Everything() {
    // A -1 is kept too, so the layer must exist by the first call.
    static const int id = engine::LayerMask::NameToLayer("Everything");
    return id;
}
int LayerIds::Default() {
    static const int id = engine::LayerMask::NameToLayer("Default");
    return id;
}
int LayerIds::UI() {
    static const int id = engine::LayerMask::NameToLayer("UI");
    return id;
}

// Idle defines AnimHashes::Idle(), which hashes IdleName; a new state needs both in the header.
#define PELORIM_ANIM_HASH(State)                                        \
    int AnimHashes::State() {                                           \
        static const int h = engine::AnimatorStringToHash(State##Name); \
        return h;                                                       \
    }
PELORIM_ANIM_HASH(Idle)
PELORIM_ANIM_HASH(Move)
PELORIM_ANIM_HASH(Atk)
PELORIM_ANIM_HASH(Skill)
PELORIM_ANIM_HASH(Dizzy)
PELORIM_ANIM_HASH(Rise)
#undef PELORIM_ANIM_HASH

}  // namespace pelorim
