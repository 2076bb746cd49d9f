// Pairing the next round of any loaded tournament with each of the eight systems:
// the first byte chooses the system, the rest is the tournament file.
#include "fuzz/fuzz_input.h"

#include "pairing_engine/engine.h"

#include <iterator>
#include <set>

namespace {

using namespace quorvane;

// Every id a pairing entry names: both players of a game, the player of a bye.
std::vector<Json> named_players(const Json& entry) {
    if (bye_type_of(entry)) return {bye_player_of(entry)};
    return {member(entry, "white_id"), member(entry, "black_id")};
}

// The round pairs only players of the entry list, none twice.
void check_round(const Json& pairings, const Json& info) {
    if (!pairings.is_array()) fuzz::fail("the pairing is not a list of entries");
    std::set<int> entered;
    for (const Json& record : list_or_empty(info, "lop"))
        if (auto id = player_id(member(record, "id"))) entered.insert(*id);
    std::set<int> paired;
    for (const Json& entry : pairings)
        for (const Json& named : named_players(entry)) {
            const std::optional<int> id = player_id(named);
            if (!id || !entered.count(*id)) fuzz::fail("an entry names no player of the entry list");
            if (!paired.insert(*id).second) fuzz::fail("a player is paired twice in one round");
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto& systems = PAIRING_SYSTEM_ROWS();
    const PairingSystemRow& system = systems[data[0] % systems.size()];
    std::optional<Tournament> loaded = fuzz::load_bytes(data + 1, size - 1);
    if (!loaded) return 0;
    Json& info = loaded->get_info();
    info["pairing_system"] = pairing_system_record(std::string(system.key));
    try {
        const std::optional<Json> pairings = generate_next_round(info);
        if (!pairings) fuzz::fail("a registered system pairs nothing");
        check_round(*pairings, info);
    } catch (const PairingError&) {
        // The engine's one way of saying a round cannot be paired.
    }
    return 0;
}
