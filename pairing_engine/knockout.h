// Knockout brackets: single elimination and double elimination. Nothing is
// stored between rounds; each call rebuilds the bracket from the recorded rounds.
#pragma once

#include "pairing_engine/core.h"

#include <vector>

namespace quorvane {

// The smallest power of two not below the number of players (1 for 0 or 1).
int bracket_size(int players);

// Seeds in bracket position order: adjacent positions meet in the first round,
// seeds 1 and 2 only in the final.
std::vector<int> seed_order(int size);

// The loser of each match is out. Throws PairingError when a recorded match has no winner.
Json single_elimination(const Json& tournament_info, StateMap& states, int round_no);

// Out after the second defeat; the first moves a player to the losers' bracket.
Json double_elimination(const Json& tournament_info, StateMap& states, int round_no);

}  // namespace quorvane
