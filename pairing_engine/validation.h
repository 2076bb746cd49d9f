// Rule check of a proposed round against the basic rules of C.04.1.
//
// The problems come back as English sentences in the order found; the caller
// shows them and lets the arbiter save anyway after confirming.
#pragma once

#include "pairing_engine/core.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvane {

// The problems of `pairings` (a round not yet recorded) against the history in
// `tournament_info`. The switches default to the system's row (no repeats reported
// where it meets opponents again, no colour limits where it has its own colours, no
// unpaired players or byes checked where it pairs part of the field); `states`
// defaults to the replayed history. A board the tournament's prohibited pairings
// forbid is named, except under the systems that ignore them. Never throws on
// malformed entries.
std::vector<std::string> validate_round(const Json& tournament_info, const Json& pairings,
                                        std::optional<bool> allow_rematch = std::nullopt,
                                        std::optional<bool> allow_colour_exceptions = std::nullopt,
                                        const StateMap* states = nullptr);

}  // namespace quorvane
