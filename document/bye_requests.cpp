/*
 * Edits the tournament's JSON to say who sits out which rounds. Byes asked for ahead are kept in
 * the player's own record, while byes for rounds already played go straight into those rounds'
 * pairings. The functions that take a request or a withdrawal check first and answer with a
 * sentence when they refuse, or with nothing when they accept. A request list is never edited in
 * place: it is copied without the round in question, extended if needed and stored again in round
 * order. A withdrawal from a later round goes down that same path, round by round.
 */
#include "document/bye_requests.h"

#include "pairing_engine/requests.h"

#include <algorithm>

namespace quorvane {

// A pending round counts as paired although it is not recorded yet: with next round 4 and a
// pending round 4 the answer is 5. Without a pending round the number reads as 0, which leaves 4.
int first_unpaired_round(const Json& tournament_info) {
    const int next = next_round_number(tournament_info);
    const Json& pending = member(tournament_info, "pending_round");
    return int_or(pending, "round", 0) == next ? next + 1 : next;
}

namespace {

std::string below_first_round(int round_no) {
    return "Round " + std::to_string(round_no) + " is out of range: round numbers start at 1.";
}

Refusal round_refusal(const Tournament& tournament, int round_no) {
    const Json& info = tournament.get_info();
    if (round_no < first_unpaired_round(info))
        return round_no < 1 ? below_first_round(round_no)
                            : "Round " + std::to_string(round_no) + " is already paired.";
    // A missing or zero "rounds" means no planned length, so there is no upper limit to check.
    const long long planned = int_or(info, "rounds", 0);
    if (planned > 0 && round_no > planned) return "The tournament has only " + std::to_string(planned) + " rounds.";
    return std::nullopt;
}

Refusal player_refusal(const Tournament& tournament, int id) {
    const Json* player = tournament.player_by_id(id);
    if (!player) return "There is no player with the number " + std::to_string(id) + ".";
    if (tournament.is_withdrawn(id)) return text_or(*player, "name", "") + " has withdrawn.";
    return std::nullopt;
}

// The player's requests without the one for the round.
Json requests_without(const Json& player, int round_no) {
    Json kept = Json::array();
    for (const Json& request : list_or_empty(player, REQUESTED_BYES))
        if (int_or(request, "round", 0) != round_no) kept.push_back(request);
    return kept;
}

void store_requests(Json& player, Json requests) {
    // The last request takes the key with it, so a player without requests has no empty list in
    // the record.
    if (requests.empty()) {
        if (player.is_object()) player.erase(REQUESTED_BYES);
        return;
    }
    std::stable_sort(requests.begin(), requests.end(), [](const Json& a, const Json& b) {
        return int_or(a, "round", 0) < int_or(b, "round", 0);
    });
    player[REQUESTED_BYES] = std::move(requests);
}

}  // namespace

Refusal set_requested_bye(Tournament& tournament, int id, int round_no,
                                             const std::string& kind) {
    if (request_handling(tournament.system_key().value_or("")) == RequestHandling::Refuse)
        return knockout_request_refusal();
    if (!is_requestable_bye(kind)) return "A requested bye is a half-point or a zero-point bye.";
    if (auto refusal = player_refusal(tournament, id)) return refusal;
    if (auto refusal = round_refusal(tournament, round_no)) return refusal;
    // player_refusal has already turned away an unknown number, so the lookup cannot give null
    // here.
    Json& player = *tournament.player_by_id(id);
    Json requests = requests_without(player, round_no);
    requests.push_back(Json{{"round", round_no}, {"type", kind}});
    store_requests(player, std::move(requests));
    return std::nullopt;
}

// Asks less than set_requested_bye: a withdrawn player's request, or one beyond the planned
// rounds, can still be taken back. Having no request for the round is not an error.
Refusal clear_requested_bye(Tournament& tournament, int id, int round_no) {
    Json* player = tournament.player_by_id(id);
    if (!player) return "There is no player with the number " + std::to_string(id) + ".";
    if (round_no < 1) return below_first_round(round_no);
    if (round_no < first_unpaired_round(tournament.get_info()))
        return "Round " + std::to_string(round_no) + " is already paired.";
    if (has_member(*player, REQUESTED_BYES)) store_requests(*player, requests_without(*player, round_no));
    return std::nullopt;
}

namespace {

// An entry is read either as a bye, with one player, or as a game, with two; black is looked up
// only for a game.
bool takes_part(const Json& pairings, int id) {
    for (const Json& entry : list_or_empty(pairings)) {
        const bool bye = bye_type_of(entry).has_value();
        const Json& first = bye ? bye_player_of(entry) : member(entry, "white_id");
        if (player_id(first) == id) return true;
        if (!bye && player_id(member(entry, "black_id")) == id) return true;
    }
    return false;
}

}  // namespace

int record_missed_rounds(Tournament& tournament, int id, const std::string& kind) {
    if (!is_requestable_bye(kind) || !tournament.player_by_id(id)) return 0;
    int given = 0;
    for (int round_no = 1; round_no <= tournament.played_rounds(); ++round_no) {
        Json* round = tournament.round(round_no);
        if (!round || !round->is_object()) continue;
        // The subscript adds a null member when "pairings" is missing, and the next line turns
        // that, or any other non-array, into a list that can be appended to.
        Json& pairings = (*round)["pairings"];
        if (!pairings.is_array()) pairings = Json::array();
        if (takes_part(pairings, id)) continue;
        pairings.push_back(Json{{"bye", id}, {"type", kind}});
        ++given;
    }
    return given;
}

int first_round_to_withdraw_from(const Tournament& tournament) { return tournament.played_rounds() + 1; }

// With 4 rounds played the next is 5, so 9 planned rounds allow a later withdrawal; with 5 planned
// there is no round after the next one.
bool can_withdraw_later(const Tournament& tournament) {
    return request_handling(tournament.system_key().value_or("")) == RequestHandling::LeaveOut &&
           int_or(tournament.get_info(), "rounds", 0) > first_round_to_withdraw_from(tournament);
}

std::optional<std::string> withdraw_from_round(Tournament& tournament, int id, int from_round) {
    if (const std::optional<std::string> refusal = player_refusal(tournament, id)) return refusal;
    const int first = first_round_to_withdraw_from(tournament);
    if (from_round < first)
        return from_round < 1 ? below_first_round(from_round)
                              : "Round " + std::to_string(from_round) + " is already played.";
    if (from_round == first) {
        tournament.set_withdrawn(id, true);
        return std::nullopt;
    }
    const int planned = static_cast<int>(int_or(tournament.get_info(), "rounds", 0));
    if (!can_withdraw_later(tournament) || from_round > planned)
        return "A withdrawal from round " + std::to_string(from_round) + " cannot be recorded ahead.";
    // With 9 rounds planned, a withdrawal from round 7 asks for zero-point byes in 7, 8 and 9. A
    // half-point request already there is replaced, since each round holds one request.
    for (int round_no = from_round; round_no <= planned; ++round_no)
        if (const std::optional<std::string> refusal = set_requested_bye(tournament, id, round_no, "zero"))
            return refusal;
    return std::nullopt;
}

}  // namespace quorvane
