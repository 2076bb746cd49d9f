// Small tournament documents written by hand for the engine tests.
#pragma once

#include "support/histories.h"

#include <string>
#include <vector>

namespace quorvane::test {

// Tournament data in the file's shape: `players` entries named by `player_name`,
// rated from 2000 downwards, with the given recorded rounds.
Json tournament(const std::string& system, int players, const std::vector<Json>& rounds = {},
                int planned_rounds = 9);

// The player names used by `tournament`, by id.
std::string player_name(int id);

}  // namespace quorvane::test
