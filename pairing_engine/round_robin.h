// Fixed schedules: round robin and double round robin on the Berger tables
// (FIDE Handbook C.05 Annex 1), and the Scheveningen team format.
#pragma once

#include "pairing_engine/core.h"

#include <utility>
#include <vector>

namespace quorvane {

// (White slot, Black slot), 1-based.
using SlotPair = std::pair<int, int>;

// The boards of one round of the Berger table for an even number of slots, the
// fixed slot's board first. Throws std::invalid_argument for an odd count or fewer than 2.
std::vector<SlotPair> berger_pairs(int slots, int round_no);

// Rounds of one full cycle: n - 1 for even n, n for odd n; none for fewer than 2 players.
int round_robin_rounds(int players);

// Every active player meets every other once; a phantom slot makes the odd player's bye.
Json round_robin(const Json& tournament_info, StateMap& states, int round_no);
// Two cycles, colours reversed in the second, the first cycle's last two rounds exchanged.
Json double_round_robin(const Json& tournament_info, StateMap& states, int round_no);

struct Teams {
    std::vector<const PlayerState*> a, b;
};
// Two team names split by name; anything else splits the TPN order down the middle.
Teams split_teams(std::vector<const PlayerState*> players);

// Every member of one team meets every member of the other; the rest get byes.
Json scheveningen(const Json& tournament_info, StateMap& states, int round_no);

}  // namespace quorvane
