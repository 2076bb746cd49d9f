#include "pairing_engine/engine.h"

#include "pairing_engine/acceleration.h"
#include "pairing_engine/prohibited.h"
#include "pairing_engine/requests.h"

#include <limits>

namespace quorvane {

std::optional<Json> generate_next_round(const Json& tournament_info, std::optional<int> round_no) {
    const PairingSystemRow* system = system_of(tournament_info);
    if (!system) return std::nullopt;

    StateMap states = build_states(tournament_info);
    const int round = round_no.value_or(next_round_number(tournament_info));
    const RoundRequests requests = round_requests(tournament_info, round);
    const RequestHandling handling = system->requests;
    if (handling == RequestHandling::Refuse && !requests.empty()) throw PairingError(knockout_request_refusal());
    // The acceleration groups are those of the whole field, absentees included.
    if (system->acceleration) apply_acceleration(tournament_info, states, round);
    if (system->prohibited_pairings) apply_prohibitions(tournament_info, states, round);
    if (handling == RequestHandling::LeaveOut) leave_out_requests(states, requests);
    number_colours(states);
    const Json pairings = system->pair(tournament_info, states, round);
    if (handling == RequestHandling::Forfeit) return sort_boards(forfeit_requested_games(pairings, requests), states);
    Json round_entries = sort_boards(pairings, states);
    if (round_entries.empty()) return round_entries;
    for (Json& bye : requested_bye_entries(requests)) round_entries.push_back(std::move(bye));
    return round_entries;
}

std::optional<int> scheduled_rounds(const Json& tournament_info) {
    const int players = static_cast<int>(list_or_empty(tournament_info, "lop").size());
    const PairingSystemRow* system = system_of(tournament_info);
    if (system && system->fixed_rounds) return system->fixed_rounds(players);
    auto planned = to_integer(member(tournament_info, "rounds"));
    if (!planned || *planned < std::numeric_limits<int>::min() || *planned > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*planned);
}

}  // namespace quorvane
