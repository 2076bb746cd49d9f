#include "support/histories.h"

namespace quorvane::test {

Json game(int white, int black, const std::string& result) {
    return Json{{"white_id", white}, {"black_id", black}, {"result", result}};
}

Json bye(int player, const std::string& kind) { return Json{{"bye", player}, {"type", kind}}; }

Json history(int count, const std::vector<std::vector<Json>>& rounds, const Json& planned) {
    Json info = Json::object();
    info["name"] = "Test";
    info["rounds"] = planned;
    info["pairing_system"] = Json{{"key", "swiss_dutch"}, {"name", "Swiss System \u2013 Dutch / FIDE"}};
    info["bye_points"] = 1.0;
    info["tiebreaks"] = nullptr;
    Json lop = Json::array();
    for (int id = 1; id <= count; ++id)
        lop.push_back({{"id", id}, {"name", "P" + std::to_string(id)}, {"title", ""}, {"club", ""},
                       {"rating", "0"}});
    info["lop"] = lop;
    info["rounds_played"] = recorded_rounds(std::vector<Json>(rounds.begin(), rounds.end()));
    return info;
}

Json recorded_rounds(const std::vector<Json>& rounds) {
    Json recorded = Json::array();
    for (std::size_t i = 0; i < rounds.size(); ++i)
        recorded.push_back({{"round", static_cast<int>(i) + 1}, {"pairings", rounds[i]}});
    return recorded;
}

PlayerState state_with(int tpn, const std::string& colours, double score) {
    PlayerState state(Json{{"id", tpn}, {"name", "P" + std::to_string(tpn)}, {"rating", "1500"}});
    state.colours = colours;
    state.score = score;
    return state;
}

}  // namespace quorvane::test
