// Requested byes: a player who tells the arbiter before a round is paired that he
// will miss it (FIDE C.04.2 on absences and requested byes).
//
// A player record holds them under `requested_byes` as {"round": R, "type":
// "half"|"zero"}. The Swiss systems leave such a player out of round R and give him
// the bye he asked for; a round robin keeps its schedule and scores his game as a
// forfeit; a knockout cannot leave a player out at all.
#pragma once

#include "pairing_engine/core.h"
#include "pairing_engine/systems.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvane {

inline constexpr const char* REQUESTED_BYES = "requested_byes";

// The bye kinds a player may ask for.
bool is_requestable_bye(const std::string& kind);

// The kind of bye the player record asks for in the round, if any.
std::optional<std::string> requested_bye(const Json& player_record, int round_no);

// (id, kind) of every player not withdrawn who asked to miss the round, in
// pairing-number order.
using RoundRequests = std::vector<std::pair<int, std::string>>;
RoundRequests round_requests(const Json& tournament_info, int round_no);

// Marks the requesting players' states absent, so the pairing leaves them out.
void leave_out_requests(StateMap& states, const RoundRequests& requests);

// The requested byes as pairing entries, in pairing-number order.
Json requested_bye_entries(const RoundRequests& requests);

// The games of a fixed schedule with every requesting player's game scored as his
// forfeit loss ("-:-" when both sides asked to be away).
Json forfeit_requested_games(const Json& pairings, const RoundRequests& requests);

// What the arbiter is told about the requests of a round a system cannot leave
// anyone out of: one sentence per requesting player.
std::vector<std::string> request_notes(const Json& tournament_info, int round_no);

// The sentence that refuses requests in a knockout.
std::string knockout_request_refusal();

}  // namespace quorvane
