#include "pairing_engine/systems.h"

#include "pairing_engine/dutch/dutch.h"
#include "pairing_engine/knockout.h"
#include "pairing_engine/round_robin.h"
#include "pairing_engine/scandinavian.h"

namespace quorvane {

namespace {

int double_round_robin_rounds(int players) { return 2 * round_robin_rounds(players); }

// One game against each member of the other team, every player busy in every round.
int scheveningen_rounds(int players) { return players / 2; }

int knockout_rounds(int players) {
    int rounds = 0;
    for (int size = bracket_size(players); size > 1; size /= 2) ++rounds;
    return rounds;
}

}  // namespace

// Columns: key, name, family, pairing function, fixed rounds, requests, acceleration,
// prohibited pairings, Dutch edition, teams, rematches, own colours, whole field,
// report type codes, report type words.
const std::vector<PairingSystemRow>& PAIRING_SYSTEM_ROWS() {
    using F = SystemFamily;
    using R = RequestHandling;
    static const std::vector<PairingSystemRow> rows = {
        {"swiss_dutch", "Swiss System \u2013 Dutch / FIDE", F::Swiss, swiss_dutch, nullptr, R::LeaveOut,
         true, true, true, false, false, false, true,
         {{"FIDE_DUTCH_2025", "2025"}, {"FIDE_DUTCH_2017", "2017"}, {"FIDE_DUTCH_2026", "2025"},
          {"FIDE_DUTCH", "2025"}},
         {}},
        {"swiss_monrad", "Swiss System \u2013 Monrad", F::Swiss, swiss_monrad, nullptr, R::LeaveOut,
         true, true, false, false, false, false, true, {}, {"monrad"}},
        {"swiss_danish", "Swiss System \u2013 Danish", F::Swiss, swiss_danish, nullptr, R::LeaveOut,
         true, true, false, false, true, true, true, {}, {"danish"}},
        {"round_robin", "Round Robin", F::RoundRobin, round_robin, round_robin_rounds, R::Forfeit,
         false, false, false, false, false, false, true,
         {{"FIDE_ROUNDROBIN", ""}, {"BERGER_ROUNDROBIN", ""}}, {"round robin", "berger"}},
        {"double_round_robin", "Double Round Robin", F::RoundRobin, double_round_robin, double_round_robin_rounds,
         R::Forfeit, false, false, false, false, true, false, true, {}, {"double round robin"}},
        {"scheveningen", "Scheveningen System", F::RoundRobin, scheveningen, scheveningen_rounds, R::Forfeit,
         false, false, false, true, false, true, false, {}, {"scheveningen"}},
        {"single_elimination", "Single Elimination (Knockout)", F::Knockout, single_elimination, knockout_rounds,
         R::Refuse, false, false, false, false, true, true, false, {}, {"single elimination", "knockout", "knock out"}},
        {"double_elimination", "Double Elimination", F::Knockout, double_elimination, nullptr, R::Refuse,
         false, false, false, false, true, true, false, {}, {"double elimination"}},
    };
    return rows;
}

const PairingSystemRow* find_system(std::string_view key) {
    for (const PairingSystemRow& row : PAIRING_SYSTEM_ROWS())
        if (row.key == key) return &row;
    return nullptr;
}

std::optional<std::string> system_key(const Json& tournament_info) {
    const Json& key = member(member(tournament_info, "pairing_system"), "key");
    if (key.is_string()) return key.get<std::string>();
    return std::nullopt;
}

const PairingSystemRow* system_of(const Json& tournament_info) {
    const std::optional<std::string> key = system_key(tournament_info);
    return key ? find_system(*key) : nullptr;
}

const PairingSystemRow& dutch_system() { return *find_system("swiss_dutch"); }

Json pairing_system_record(const std::string& key) {
    const PairingSystemRow* row = find_system(key);
    if (!row) return nullptr;
    return Json{{"key", std::string(row->key)}, {"name", std::string(row->name)}};
}

bool is_swiss_system(const std::string& system_key) {
    const PairingSystemRow* row = find_system(system_key);
    return row && row->family == SystemFamily::Swiss;
}

bool is_robin_like(const std::string& system_key) {
    const PairingSystemRow* row = find_system(system_key);
    return row && row->family == SystemFamily::RoundRobin;
}

bool ignores_prohibitions(const std::string& system_key) {
    const PairingSystemRow* row = find_system(system_key);
    return row && !row->prohibited_pairings;
}

RequestHandling request_handling(const std::string& system_key) {
    const PairingSystemRow* row = find_system(system_key);
    return row ? row->requests : RequestHandling::LeaveOut;
}

}  // namespace quorvane
