#include "pairing_engine/engine.h"

#include "pairing_engine/acceleration.h"
#include "pairing_engine/dutch/dutch.h"
#include "pairing_engine/knockout.h"
#include "pairing_engine/prohibited.h"
#include "pairing_engine/requests.h"
#include "pairing_engine/round_robin.h"
#include "pairing_engine/scandinavian.h"

#include <algorithm>
#include <limits>

namespace quorvane {

const std::map<std::string, PairingFunction>& PAIRING_FUNCTIONS() {
    static const std::map<std::string, PairingFunction> registry = {
        {"swiss_dutch", swiss_dutch},
        {"swiss_monrad", swiss_monrad},
        {"swiss_danish", swiss_danish},
        {"round_robin", round_robin},
        {"double_round_robin", double_round_robin},
        {"scheveningen", scheveningen},
        {"single_elimination", single_elimination},
        {"double_elimination", double_elimination},
    };
    return registry;
}

const std::vector<std::pair<std::string, std::string>>& SYSTEM_NAMES() {
    static const std::vector<std::pair<std::string, std::string>> names = {
        {"swiss_dutch", "Swiss System \u2013 Dutch / FIDE"},
        {"swiss_monrad", "Swiss System \u2013 Monrad"},
        {"swiss_danish", "Swiss System \u2013 Danish"},
        {"round_robin", "Round Robin"},
        {"double_round_robin", "Double Round Robin"},
        {"scheveningen", "Scheveningen System"},
        {"single_elimination", "Single Elimination (Knockout)"},
        {"double_elimination", "Double Elimination"},
    };
    return names;
}

Json pairing_system_record(const std::string& key) {
    for (const auto& [known, name] : SYSTEM_NAMES())
        if (known == key) return Json{{"key", known}, {"name", name}};
    return nullptr;
}

bool is_swiss_system(const std::string& key) {
    return std::find(SWISS_SYSTEMS.begin(), SWISS_SYSTEMS.end(), key) != SWISS_SYSTEMS.end();
}

std::optional<std::string> system_key(const Json& tournament_info) {
    const Json& key = member(member(tournament_info, "pairing_system"), "key");
    if (key.is_string()) return key.get<std::string>();
    return std::nullopt;
}

std::optional<Json> generate_next_round(const Json& tournament_info, std::optional<int> round_no) {
    const std::optional<std::string> key = system_key(tournament_info);
    if (!key) return std::nullopt;
    const auto entry = PAIRING_FUNCTIONS().find(*key);
    if (entry == PAIRING_FUNCTIONS().end()) return std::nullopt;

    StateMap states = build_states(tournament_info);
    const int round = round_no.value_or(next_round_number(tournament_info));
    const RoundRequests requests = round_requests(tournament_info, round);
    const RequestHandling handling = request_handling(*key);
    if (handling == RequestHandling::Refuse && !requests.empty()) throw PairingError(knockout_request_refusal());
    // The acceleration groups are those of the whole field, absentees included.
    if (is_swiss_system(*key)) apply_acceleration(tournament_info, states, round);
    if (!ignores_prohibitions(*key)) apply_prohibitions(tournament_info, states, round);
    if (handling == RequestHandling::LeaveOut) leave_out_requests(states, requests);
    number_colours(states);
    const Json pairings = entry->second(tournament_info, states, round);
    if (handling == RequestHandling::Forfeit) return sort_boards(forfeit_requested_games(pairings, requests), states);
    Json round_entries = sort_boards(pairings, states);
    if (round_entries.empty()) return round_entries;
    for (Json& bye : requested_bye_entries(requests)) round_entries.push_back(std::move(bye));
    return round_entries;
}

std::optional<int> scheduled_rounds(const Json& tournament_info) {
    const int players = static_cast<int>(list_or_empty(tournament_info, "lop").size());
    const std::string key = system_key(tournament_info).value_or("");
    if (key == "round_robin") return round_robin_rounds(players);
    if (key == "double_round_robin") return 2 * round_robin_rounds(players);
    if (key == "scheveningen") return players / 2;
    if (key == "single_elimination") {
        int rounds = 0;
        for (int size = bracket_size(players); size > 1; size /= 2) ++rounds;
        return rounds;
    }
    auto planned = to_integer(member(tournament_info, "rounds"));
    if (!planned || *planned < std::numeric_limits<int>::min() || *planned > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*planned);
}

}  // namespace quorvane
