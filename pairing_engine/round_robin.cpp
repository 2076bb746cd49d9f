#include "pairing_engine/round_robin.h"

#include "pairing_engine/entries.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

namespace quorvane {

namespace {

int positive_mod(int value, int modulus) { return ((value % modulus) + modulus) % modulus; }

bool by_tpn(const PlayerState* a, const PlayerState* b) { return a->tpn < b->tpn; }

std::vector<const PlayerState*> active_by_tpn(const StateMap& states) {
    std::vector<const PlayerState*> players = active_states(states);
    std::sort(players.begin(), players.end(), by_tpn);
    return players;
}

// The round of a cycle of m rounds whose table is played, with the double round
// robin's exchange of the first cycle's last two rounds (keeps anybody from three
// equal colours in a row across the cycle boundary).
int table_round(int round_in_cycle, int cycle, int m, bool swap_last_two) {
    if (!swap_last_two || cycle != 0 || m < 2) return round_in_cycle;
    if (round_in_cycle == m - 1) return m;
    if (round_in_cycle == m) return m - 1;
    return round_in_cycle;
}

Json _schedule(const StateMap& states, int round_no, int cycles, bool swap_last_two) {
    Json entries = Json::array();
    const std::vector<const PlayerState*> players = active_by_tpn(states);
    const int n = static_cast<int>(players.size());
    if (n < 2 || round_no < 1) return entries;
    const int slots = n % 2 == 0 ? n : n + 1;
    const int m = slots - 1;
    const int cycle = (round_no - 1) / m;
    if (cycle >= cycles) return entries;
    const int round_in_cycle = (round_no - 1) % m + 1;

    for (auto [white, black] : berger_pairs(slots, table_round(round_in_cycle, cycle, m, swap_last_two))) {
        if (cycle == 1) std::swap(white, black);
        if (white > n)
            entries.push_back(pab_entry(players[black - 1]->tpn));
        else if (black > n)
            entries.push_back(pab_entry(players[white - 1]->tpn));
        else
            entries.push_back(game_entry(players[white - 1]->tpn, players[black - 1]->tpn));
    }
    return entries;
}

}  // namespace

std::vector<SlotPair> berger_pairs(int slots, int round_no) {
    if (slots < 2 || slots % 2 != 0)
        throw std::invalid_argument("berger_pairs needs an even number of slots");
    const int m = slots - 1;
    const int r = positive_mod(round_no - 1, m) + 1;
    // The anchor meets the fixed slot: 2a = r + 1 (mod m).
    int anchor = positive_mod(r + 1, m) * ((m + 1) / 2) % m;
    if (anchor == 0) anchor = m;

    std::vector<SlotPair> boards;
    boards.reserve(static_cast<std::size_t>(slots / 2));
    boards.push_back(r % 2 == 1 ? SlotPair{anchor, slots} : SlotPair{slots, anchor});
    for (int k = 1; k <= (m - 1) / 2; ++k)
        boards.push_back({positive_mod(anchor + k - 1, m) + 1, positive_mod(anchor - k - 1, m) + 1});
    return boards;
}

int round_robin_rounds(int players) {
    if (players < 2) return 0;
    return players % 2 == 0 ? players - 1 : players;
}

Json round_robin(const Json&, StateMap& states, int round_no) {
    return _schedule(states, round_no, 1, false);
}

Json double_round_robin(const Json&, StateMap& states, int round_no) {
    return _schedule(states, round_no, 2, true);
}

Teams split_teams(std::vector<const PlayerState*> players) {
    std::sort(players.begin(), players.end(), by_tpn);
    std::set<std::string> names;
    for (const PlayerState* player : players)
        if (player->team && !player->team->empty()) names.insert(*player->team);

    Teams teams;
    if (names.size() == 2) {
        const std::string& first = *names.begin();
        const std::string& second = *names.rbegin();
        for (const PlayerState* player : players) {
            if (!player->team) continue;
            if (*player->team == first) teams.a.push_back(player);
            if (*player->team == second) teams.b.push_back(player);
        }
        return teams;
    }
    const auto middle = players.begin() + static_cast<std::ptrdiff_t>(players.size() / 2);
    teams.a.assign(players.begin(), middle);
    teams.b.assign(middle, players.end());
    return teams;
}

Json scheveningen(const Json&, StateMap& states, int round_no) {
    Json entries = Json::array();
    const std::vector<const PlayerState*> players = active_by_tpn(states);
    const Teams teams = split_teams(players);
    const int z = static_cast<int>(std::min(teams.a.size(), teams.b.size()));
    if (z == 0 || round_no < 1 || round_no > z) return entries;

    std::set<int> paired;
    for (int i = 0; i < z; ++i) {
        const int j = (i + round_no - 1) % z;
        const PlayerState* a = teams.a[static_cast<std::size_t>(i)];
        const PlayerState* b = teams.b[static_cast<std::size_t>(j)];
        entries.push_back((i + j) % 2 == 0 ? game_entry(a->tpn, b->tpn) : game_entry(b->tpn, a->tpn));
        paired.insert(a->tpn);
        paired.insert(b->tpn);
    }
    for (const PlayerState& state : states)
        if (!state.withdrawn && !paired.count(state.tpn)) entries.push_back(pab_entry(state.tpn));
    return entries;
}

}  // namespace quorvane
