#include "pairing_engine/requests.h"

#include "pairing_engine/engine.h"

#include <algorithm>

namespace quorvane {

bool is_requestable_bye(const std::string& kind) { return kind == BYE_HALF || kind == BYE_ZERO; }

std::optional<std::string> requested_bye(const Json& player_record, int round_no) {
    for (const Json& request : list_or_empty(player_record, REQUESTED_BYES)) {
        if (int_or(request, "round", 0) != round_no) continue;
        const std::string kind = text_or(request, "type", "");
        if (is_requestable_bye(kind)) return kind;
    }
    return std::nullopt;
}

RoundRequests round_requests(const Json& tournament_info, int round_no) {
    RoundRequests requests;
    for (const Json& record : list_or_empty(tournament_info, "lop")) {
        const std::optional<int> id = player_id(member(record, "id"));
        if (!id || flag_or(record, "withdrawn", false)) continue;
        if (auto kind = requested_bye(record, round_no)) requests.emplace_back(*id, *kind);
    }
    std::sort(requests.begin(), requests.end());
    requests.erase(std::unique(requests.begin(), requests.end(),
                               [](const auto& a, const auto& b) { return a.first == b.first; }),
                   requests.end());
    return requests;
}

void leave_out_requests(StateMap& states, const RoundRequests& requests) {
    for (const auto& [id, kind] : requests)
        if (PlayerState* state = states.find(id)) state->absent = true;
}

Json requested_bye_entries(const RoundRequests& requests) {
    Json entries = Json::array();
    for (const auto& [id, kind] : requests) entries.push_back(Json{{"bye", id}, {"type", kind}});
    return entries;
}

namespace {

bool requested(const RoundRequests& requests, const Json& player) {
    const std::optional<int> id = player_id(player);
    return id && std::any_of(requests.begin(), requests.end(), [&](const auto& r) { return r.first == *id; });
}

}  // namespace

Json forfeit_requested_games(const Json& pairings, const RoundRequests& requests) {
    Json entries = Json::array();
    for (Json entry : list_or_empty(pairings)) {
        if (!bye_type_of(entry)) {
            const bool white_away = requested(requests, member(entry, "white_id"));
            const bool black_away = requested(requests, member(entry, "black_id"));
            if (white_away || black_away)
                entry["result"] = white_away && black_away ? DOUBLE_FORFEIT
                                  : white_away             ? BLACK_FORFEIT_WIN
                                                           : WHITE_FORFEIT_WIN;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string knockout_request_refusal() {
    return "A knockout cannot leave a player out of a round: clear the requested bye or withdraw the player.";
}

std::vector<std::string> request_notes(const Json& tournament_info, int round_no) {
    std::vector<std::string> notes;
    if (request_handling(system_key(tournament_info).value_or("")) != RequestHandling::Forfeit) return notes;
    for (const auto& [id, kind] : round_requests(tournament_info, round_no)) {
        std::string name = std::to_string(id);
        for (const Json& record : list_or_empty(tournament_info, "lop"))
            if (player_id(member(record, "id")) == id) name = text_or(record, "name", name);
        notes.push_back(name + " asked to miss round " + std::to_string(round_no) +
                        "; a round robin cannot leave a player out of its schedule, so the game is scored "
                        "as a forfeit loss.");
    }
    return notes;
}

}  // namespace quorvane
