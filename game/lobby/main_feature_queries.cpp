/*
 * Hands out the engine's single query table by reference, so an answer written into it is seen by
 * later callers.
 */
#include "game/lobby/main_feature_queries.h"

#include "framework/core/engine_state.h"

namespace pelorim {

LobbyFeatureQueries& LobbyFeatureQueries::Current() {
    return PerEngine<LobbyFeatureQueries>();
}

}  // namespace pelorim
