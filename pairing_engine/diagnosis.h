// Why a round could not be paired: which players block a Swiss round, and what
// blocks each of them, in one sentence the arbiter can act on.
#pragma once

#include "pairing_engine/core.h"
#include "pairing_engine/dutch/bracket.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvane {

// The sentence that explains an empty pairing, or nothing when nothing specific is
// wrong (a finished schedule, or a complete legal pairing exists). Only the Swiss
// systems are diagnosed. `states` defaults to the replayed history with the
// round's requested byes left out and its prohibited pairings applied, and the
// round number to the next one.
std::optional<std::string> explain_failure(const Json& tournament_info, const StateMap* states = nullptr,
                                           std::optional<int> round_no = std::nullopt);

// What keeps one player from an opponent among the others of the field: earlier
// meetings, prohibited pairings and clashes of absolute colour preferences.
std::string _blocking_reason(const PlayerState& player, const std::vector<const PlayerState*>& others,
                             const DutchContext& context);

}  // namespace quorvane
