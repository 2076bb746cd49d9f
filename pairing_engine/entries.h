// The pairing entries a pairing function produces, in the stored shapes.
#pragma once

#include "pairing_engine/json_read.h"

namespace quorvane {

// A game to be played: {white_id, black_id, result ""}.
Json game_entry(int white_id, int black_id);
// A pairing-allocated bye: {bye, type "pab"}.
Json pab_entry(int player_id);

}  // namespace quorvane
