// Standings, cross-table and colour-balance report: plain JSON structures
// computed afresh from the tournament data (FIDE C.07 for the ranking).
#pragma once

#include "pairing_engine/core.h"
#include "pairing_engine/tiebreaks.h"

#include <string>
#include <utility>
#include <vector>

namespace quorvane {

// Cross-table symbol of a player's points; any other value has none.
inline const std::vector<std::pair<double, std::string>> RESULT_SYMBOL = {
    {1.0, "1"}, {0.5, "="}, {0.0, "0"}};
std::string result_symbol(double points);

// The context every calculator receives.
TiebreakContext _context(const Json& tournament_info);

// The tie-breaks a tournament ranks by when the caller names none: its configured
// keys that the registry knows, or the default list of its system.
std::vector<std::string> _default_tiebreaks(const Json& tournament_info);

// Standings rows in rank order: every player, withdrawn ones included. `keys` is used
// as given when not empty; `states`, when given, spares the replay.
Json compute_standings(const Json& tournament_info, const std::vector<std::string>& keys = {},
                       const StateMap* states = nullptr);

// {rounds, rounds_played, tiebreak_keys, rows}: the standings rows with one cell per
// round and the colour history of each player.
Json build_crosstable(const Json& tournament_info, const std::vector<std::string>& keys = {});

// One row per player by descending score, then TPN: colours, streak, preference, byes.
Json colour_balance_report(const Json& tournament_info);

}  // namespace quorvane
