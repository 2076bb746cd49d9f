#include "pairing_engine/prohibited.h"

#include <algorithm>
#include <limits>

namespace quorvane {

namespace {

int round_bound(const Json& entry, const char* key, int fallback) {
    const std::optional<long long> value = to_integer(member(entry, key));
    if (!value) return fallback;
    return static_cast<int>(std::clamp<long long>(*value, 0, std::numeric_limits<int>::max()));
}

void add_unique(std::vector<int>& ids, int id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

}  // namespace

bool ProhibitedPairing::holds(int player) const {
    return std::find(players.begin(), players.end(), player) != players.end();
}

std::optional<ProhibitedPairing> prohibited_pairing_of(const Json& entry) {
    ProhibitedPairing prohibition;
    prohibition.first_round = round_bound(entry, "first_round", 1);
    prohibition.last_round = round_bound(entry, "last_round", std::numeric_limits<int>::max());
    for (const Json& player : list_or_empty(entry, "players"))
        if (const std::optional<int> id = player_id(player)) add_unique(prohibition.players, *id);
    if (prohibition.players.size() < 2) return std::nullopt;
    return prohibition;
}

std::vector<ProhibitedPairing> prohibited_pairings(const Json& tournament_info) {
    std::vector<ProhibitedPairing> prohibitions;
    for (const Json& entry : list_or_empty(tournament_info, PROHIBITED_PAIRINGS_KEY.c_str()))
        if (std::optional<ProhibitedPairing> prohibition = prohibited_pairing_of(entry))
            prohibitions.push_back(std::move(*prohibition));
    return prohibitions;
}

Json prohibited_pairing_json(const ProhibitedPairing& prohibition) {
    return Json{{"first_round", prohibition.first_round},
                {"last_round", prohibition.last_round},
                {"players", prohibition.players}};
}

const ProhibitedPairing* prohibition_between(const std::vector<ProhibitedPairing>& prohibitions, int round, int a,
                                             int b) {
    for (const ProhibitedPairing& prohibition : prohibitions)
        if (a != b && prohibition.covers(round) && prohibition.holds(a) && prohibition.holds(b)) return &prohibition;
    return nullptr;
}

void apply_prohibitions(const Json& tournament_info, StateMap& states, int round) {
    const std::vector<ProhibitedPairing> prohibitions = prohibited_pairings(tournament_info);
    for (std::size_t position = 0; position < prohibitions.size(); ++position) {
        if (!prohibitions[position].covers(round)) continue;
        // A group is kept as its position on each member, so that a large one costs its size, not its square.
        for (int id : prohibitions[position].players)
            if (PlayerState* state = states.find(id)) state->prohibitions.push_back(static_cast<int>(position));
    }
}

}  // namespace quorvane
