/*
 * Stores the engine's boards beside the kept round, and compares rounds by who plays whom with
 * which colour. keep_engine_round sets the round and then records the proposal with a fingerprint
 * of the tournament; proposal_is_current recomputes that fingerprint to see whether anything
 * relevant has changed since. The comparisons reduce each pairing to a Board tuple, so entered
 * results and the order of boards make no difference to them.
 */
#include "app/round_proposal.h"

#include "pairing_engine/core.h"

#include <algorithm>
#include <functional>
#include <set>
#include <tuple>

namespace quorvane {

namespace {

// A board as the rules decide it: the players and their colours, or the bye and its kind.
using Board = std::tuple<int, int, std::string>;

// A bye keeps its player in the first place and its kind in the last; a game leaves the kind
// empty. A missing id becomes 0.
Board board_of(const Json& entry) {
    if (const std::optional<std::string> kind = bye_type_of(entry))
        return {player_id(bye_player_of(entry)).value_or(0), 0, *kind};
    return {player_id(member(entry, "white_id")).value_or(0), player_id(member(entry, "black_id")).value_or(0), ""};
}

std::multiset<Board> boards_of(const Json& pairings) {
    std::multiset<Board> boards;
    for (const Json& entry : list_or_empty(pairings)) boards.insert(board_of(entry));
    return boards;
}

Json& pending_record(Tournament& tournament) { return tournament.get_info()["pending_round"]; }

}  // namespace

std::string pairing_basis(const Json& tournament_info) {
    Json basis = tournament_info;
    // Where the file lies and the round on screen have no part in what the engine pairs.
    if (basis.is_object()) {
        // The fingerprint is itself stored under this key, so hashing it too would make every
        // proposal look outdated as soon as it was recorded.
        basis.erase("pending_round");
        basis.erase("path");
    }
    return std::to_string(std::hash<std::string>{}(basis.dump()));
}

void keep_engine_round(Tournament& tournament, const Json& pairings) {
    // The round has to be set first, as renew_proposal does nothing without a kept one.
    tournament.set_pending_round(pairings);
    renew_proposal(tournament, pairings);
}

void renew_proposal(Tournament& tournament, const Json& engine_pairings) {
    if (!tournament.pending_round()) return;
    Json& pending = pending_record(tournament);
    pending[PROPOSED_KEY] = engine_pairings;
    pending[PAIRED_FROM_KEY] = pairing_basis(tournament.get_info());
}

const Json* proposed_boards(const Tournament& tournament) {
    if (!tournament.pending_round()) return nullptr;
    const Json& proposed = member(member(tournament.get_info(), "pending_round"), PROPOSED_KEY);
    return proposed.is_array() ? &proposed : nullptr;
}

bool proposal_is_current(const Tournament& tournament) {
    if (!proposed_boards(tournament)) return false;
    const Json& paired_from = member(member(tournament.get_info(), "pending_round"), PAIRED_FROM_KEY);
    // A round without a recorded fingerprint yields an empty text, which equals no hash, so it
    // counts as outdated.
    return text_or(paired_from, "") == pairing_basis(tournament.get_info());
}

bool same_boards(const Json& pairings, const Json& other) { return boards_of(pairings) == boards_of(other); }

std::vector<int> boards_changed_by_hand(const Json& pairings, const Json& proposed) {
    const std::multiset<Board> engine = boards_of(proposed);
    std::vector<int> changed;
    int position = 0;
    for (const Json& entry : list_or_empty(pairings)) {
        // Swapped colours count as a change: if the engine has 5 against 9, a board 9 against 5
        // gives another tuple and is reported.
        if (!bye_type_of(entry) && engine.count(board_of(entry)) == 0) changed.push_back(position);
        // Byes advance the position too, so the numbers are indexes into the whole list: with a
        // bye at 0 and a changed game at 1, the result is 1.
        ++position;
    }
    return changed;
}

int entered_results(const Json& pairings) {
    int entered = 0;
    for (const Json& entry : list_or_empty(pairings))
        if (!bye_type_of(entry) && !normalise_result(member(entry, "result")).empty()) ++entered;
    return entered;
}

}  // namespace quorvane
