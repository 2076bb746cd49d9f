// Small tournament documents written by hand for the engine tests.
#pragma once

#include "pairing_engine/json_read.h"

#include <string>
#include <vector>

namespace quorvane::test {

// A game entry; the result is empty for a proposed board.
Json game(int white, int black, const std::string& result = "");
Json bye(int player, const std::string& kind = "pab");

// Tournament data in the file's shape: `players` entries named by `names`
// (then "Player N"), rated from 2000 downwards, with the given recorded rounds.
Json tournament(const std::string& system, int players, const std::vector<Json>& rounds = {},
                int planned_rounds = 9);

// The player names used by `tournament`, by id.
std::string player_name(int id);

}  // namespace quorvane::test
