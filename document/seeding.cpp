/*
 * Works out the starting order of the players and gives them new numbers by it. Player records are
 * first reduced to small sort keys, which one sort turns into a list of ids. The check compares
 * that list with 1, 2, 3 and so on, and the renumbering turns it into a map from old to new ids.
 * That one map is then applied to the player list, the recorded rounds, the pending round and the
 * lists that name players, so all of them change together.
 */
#include "document/seeding.h"

#include "pairing_engine/core.h"
#include "pairing_engine/point_adjustments.h"
#include "pairing_engine/prohibited.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <utility>

namespace quorvane {

namespace {

// Lower ranks first; untitled players after every title.
int title_rank(const std::string& title) {
    // The position in this array is the rank, so "wgm" gives 2, and text that matches no title
    // gives 8, behind "WCM" with 7.
    static const std::array<const char*, 8> TITLES = {"GM", "IM", "WGM", "FM", "WIM", "CM", "WFM", "WCM"};
    std::string upper;
    for (char c : trim(title)) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    for (std::size_t rank = 0; rank < TITLES.size(); ++rank)
        if (upper == TITLES[rank]) return static_cast<int>(rank);
    return static_cast<int>(TITLES.size());
}

// Names are compared without regard to case, as the setup wizard sorts them.
std::string lower_case(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The sort keys of one player, worked out once so that the comparison need not read the record
// again.
struct Seed {
    int id;
    long long rating;
    int title;
    std::string name;
};

// Keeps the order of the list and passes over entries without a readable id, so the result can be
// shorter than `lop`.
std::vector<Seed> seeds_of(const Json& tournament_info) {
    std::vector<Seed> seeds;
    for (const Json& record : list_or_empty(tournament_info, "lop")) {
        const std::optional<int> id = player_id(member(record, "id"));
        if (!id) continue;
        seeds.push_back({*id, int_or(record, "rating", 0), title_rank(text_or(record, "title", "")),
                         lower_case(text_or(record, "name", ""))});
    }
    return seeds;
}

// Each field is looked up once by its old id, so numbers can be exchanged: with 1 to 2 and 2 to 1,
// white 1 against black 2 becomes white 2 against black 1. Ids missing from the map stay as they
// are.
void renumber_entry(Json& entry, const std::map<int, int>& new_ids) {
    if (!entry.is_object()) return;
    for (const char* key : {"white_id", "black_id", "bye"}) {
        if (!entry.contains(key)) continue;
        const std::optional<int> id = player_id(entry[key]);
        if (!id) continue;
        auto found = new_ids.find(*id);
        if (found != new_ids.end()) entry[key] = found->second;
    }
}

void renumber_pairings(Json& round_record, const std::map<int, int>& new_ids) {
    if (!round_record.is_object() || !round_record.contains("pairings")) return;
    Json& pairings = round_record["pairings"];
    if (!pairings.is_array()) return;
    for (Json& entry : pairings) renumber_entry(entry, new_ids);
}

// The players named by the entries of a top-level list such as `prohibited_pairings`.
void renumber_player_lists(Json& info, const std::string& key, const std::map<int, int>& new_ids) {
    if (!info.contains(key) || !info[key].is_array()) return;
    for (Json& entry : info[key]) {
        if (!entry.is_object() || !entry.contains("players") || !entry["players"].is_array()) continue;
        for (Json& player : entry["players"]) {
            const std::optional<int> id = player_id(player);
            if (!id) continue;
            auto found = new_ids.find(*id);
            if (found != new_ids.end()) player = found->second;
        }
    }
}

}  // namespace

std::vector<int> initial_order(const Json& tournament_info) {
    std::vector<Seed> seeds = seeds_of(tournament_info);
    // The sort must be stable, because the comparison calls players with the same rating, title
    // rank and name equal.
    std::stable_sort(seeds.begin(), seeds.end(), [](const Seed& a, const Seed& b) {
        if (a.rating != b.rating) return a.rating > b.rating;
        if (a.title != b.title) return a.title < b.title;
        return a.name < b.name;
    });
    std::vector<int> ids;
    for (const Seed& seed : seeds) ids.push_back(seed.id);
    return ids;
}

bool follows_initial_order(const Json& tournament_info) {
    const std::vector<int> order = initial_order(tournament_info);
    const std::vector<Seed> listed = seeds_of(tournament_info);
    // Both lists come from seeds_of and have the same length, so `i` is valid in both. Players
    // listed as 2, 1 fail even when their initial order is 1, 2.
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] != static_cast<int>(i) + 1 || listed[i].id != order[i]) return false;
    return true;
}

void renumber_by_initial_order(Tournament& tournament) {
    Json& info = tournament.get_info();
    const std::vector<int> order = initial_order(info);
    std::map<int, int> new_ids;
    // An order of 7, 3 maps 7 to 1 and 3 to 2.
    for (std::size_t i = 0; i < order.size(); ++i) new_ids[order[i]] = static_cast<int>(i) + 1;

    Json players = Json::array();
    for (int id : order) {
        // The record is copied, since player_by_id searches the live list by old ids; that list
        // must stay untouched until the new one is complete.
        Json record = *tournament.player_by_id(id);
        record["id"] = new_ids[id];
        players.push_back(std::move(record));
    }
    // Entries that are no player record keep their place at the end.
    for (const Json& record : list_or_empty(info, "lop"))
        if (!player_id(member(record, "id"))) players.push_back(record);
    info["lop"] = std::move(players);

    if (info.contains("rounds_played") && info["rounds_played"].is_array())
        for (Json& round_record : info["rounds_played"]) renumber_pairings(round_record, new_ids);
    if (info.contains("pending_round")) renumber_pairings(info["pending_round"], new_ids);
    for (const std::string& key : {PROHIBITED_PAIRINGS_KEY, POINT_ADJUSTMENTS_KEY})
        renumber_player_lists(info, key, new_ids);
}

}  // namespace quorvane
