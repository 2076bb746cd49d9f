// The pairing engine's entry points: pairing the next round and the length of
// the fixed schedules.
//
// Every operation takes the tournament data (possibly null) and never changes it.
#pragma once

#include "pairing_engine/core.h"
#include "pairing_engine/errors.h"
#include "pairing_engine/systems.h"

#include <optional>

namespace quorvane {

// The next round (or the given one) in board order; nothing for an unknown or
// missing system. Players who asked for a bye in the round are left out of a Swiss
// round and their byes end it, after the pairing-allocated one; a round robin scores
// their games as forfeits. Throws PairingError when the system's function does, and
// for requests in a knockout.
std::optional<Json> generate_next_round(const Json& tournament_info,
                                        std::optional<int> round_no = std::nullopt);

// Rounds of a fixed schedule, or the tournament's planned `rounds` for the other systems.
std::optional<int> scheduled_rounds(const Json& tournament_info);

}  // namespace quorvane
