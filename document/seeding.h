// The FIDE initial order of the entry list and renumbering the players by it.
#pragma once

#include "document/tournament.h"

#include <vector>

namespace quorvane {

// The ids of the entry list in initial order (FIDE C.04.2): rating descending,
// then title (GM, IM, WGM, FM, WIM, CM, WFM, WCM, none), then name ignoring case; the list's
// own order among players equal in all three.
std::vector<int> initial_order(const Json& tournament_info);

// True when the players are numbered 1, 2, 3 ... in initial order, listed in that order.
bool follows_initial_order(const Json& tournament_info);

// Numbers the players 1, 2, 3 ... in initial order and lists them so; every pairing
// entry of the recorded rounds and of the round in progress follows the new numbers.
void renumber_by_initial_order(Tournament& tournament);

}  // namespace quorvane
