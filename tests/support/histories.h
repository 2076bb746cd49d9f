// Small hand-made tournament histories for the report and tie-break tests.
#pragma once

#include "pairing_engine/core.h"
#include "pairing_engine/json_read.h"

#include <string>
#include <vector>

namespace quorvane::test {

// A game entry (the result empty for a proposed board) and a bye entry.
Json game(int white, int black, const std::string& result = "");
Json bye(int player, const std::string& kind = "pab");

// The `rounds_played` list: each round's entries recorded as rounds 1, 2, ...
Json recorded_rounds(const std::vector<Json>& rounds);

// A fresh state for player `tpn` with a played-colour history and a score.
PlayerState state_with(int tpn, const std::string& colours = "", double score = 0.0);

// Players 1..count named "P<id>", unrated, with the given rounds (each a list of
// entries) recorded as rounds 1, 2, ...; `planned` null leaves the number of rounds unset.
Json history(int count, const std::vector<std::vector<Json>>& rounds, const Json& planned = nullptr);

}  // namespace quorvane::test
