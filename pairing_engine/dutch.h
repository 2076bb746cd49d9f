// The FIDE Dutch system (C.04.3): bye choice, score brackets from the top down,
// a bounded search per bracket and backtracking across brackets.
#pragma once

#include "pairing_engine/core.h"

namespace quorvane {

// The pairing function registered under "swiss_dutch": boards in bracket order,
// then the pairing-allocated bye if any; empty when nothing can be paired.
Json swiss_dutch(const Json& tournament_info, StateMap& states, int round_no);

}  // namespace quorvane
