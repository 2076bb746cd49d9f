#include "support/tournament_builder.h"

#include <array>

namespace quorvane::test {

namespace {

const std::array<const char*, 8> NAMES = {"Adler Ana", "Brandt Bo", "Cruz Cleo", "Dahl Dan",
                                          "Eske Eva",  "Falk Finn", "Gray Gus",  "Holm Hal"};

}  // namespace

std::string player_name(int id) {
    if (id >= 1 && id <= static_cast<int>(NAMES.size())) return NAMES[id - 1];
    return "Player " + std::to_string(id);
}

Json tournament(const std::string& system, int players, const std::vector<Json>& rounds, int planned_rounds) {
    Json info = Json::object();
    info["name"] = "Test";
    info["rounds"] = planned_rounds;
    info["pairing_system"] = {{"key", system}, {"name", system}};
    info["first_table_color"] = "white";
    info["bye_points"] = 1.0;
    info["acceleration"] = {{"mode", "none"}, {"rounds", 2}};
    Json lop = Json::array();
    for (int id = 1; id <= players; ++id)
        lop.push_back({{"id", id}, {"name", player_name(id)}, {"title", ""}, {"club", ""},
                       {"rating", std::to_string(2000 - 10 * id)}});
    info["lop"] = lop;
    info["rounds_played"] = recorded_rounds(rounds);
    return info;
}

}  // namespace quorvane::test
