// The arbiter's word on who will miss a round: requested byes before a round is
// paired, and the byes of a player who joins after the first rounds.
#pragma once

#include "document/tournament.h"

#include <optional>
#include <string>

namespace quorvane {

// The first round that is neither recorded nor being played.
int first_unpaired_round(const Json& tournament_info);

// Records that the player asks for a bye of `kind` ("half" or "zero") in the round,
// replacing an earlier request for that round. Answers the sentence that refuses it
// (an unknown or withdrawn player, a round already paired or beyond the planned
// ones, a knockout) and changes nothing then.
Refusal set_requested_bye(Tournament& tournament, int id, int round_no,
                                             const std::string& kind);
// Takes back the player's request for the round; refused only for a round already paired.
Refusal clear_requested_bye(Tournament& tournament, int id, int round_no);

// The round from which a withdrawal now takes the player out at once: the next one to be
// played, which may be paired already.
int first_round_to_withdraw_from(const Tournament& tournament);
// Whether the player can be withdrawn from a round after that one: a Swiss event with
// its rounds planned, which leaves out a player who asked to miss a round.
bool can_withdraw_later(const Tournament& tournament);
// Withdraws the player from `from_round` on; the rounds before stay as they are played.
// From the next round to be played, at once (`withdrawn`, so that round is paired without
// him); from a later one, by a zero-point bye asked for in each round from it to the last
// planned one, as a report records a withdrawal. Answers the sentence that refuses it.
std::optional<std::string> withdraw_from_round(Tournament& tournament, int id, int from_round);

// Gives a player who joined late a bye of `kind` ("half" or "zero") in every recorded
// round he has no entry in. Answers how many rounds were given one.
int record_missed_rounds(Tournament& tournament, int id, const std::string& kind);

}  // namespace quorvane
