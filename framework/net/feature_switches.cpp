/*
 * Returns the engine's own switch table by reference, so writes stay.
 */
#include "framework/net/feature_switches.h"

#include "framework/core/engine_state.h"

namespace pelorim {

ConnectionFeatureSwitchesTable& ConnectionFeatureSwitches() {
    return PerEngine<ConnectionFeatureSwitchesTable>();
}

}  // namespace pelorim
