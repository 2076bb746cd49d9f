// The pairing systems: one row per system with everything the program knows of it,
// read by the engine, the document, the reports, the window and the command line.
#pragma once

#include "pairing_engine/core.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// A pairing system: the tournament data, the replayed states (acceleration set
// for the Swiss systems) and the round number give the round's new pairing
// entries in any order; empty when nothing can be paired. May throw PairingError.
using PairingFunction = Json (*)(const Json& tournament_info, StateMap& states, int round_no);

enum class SystemFamily { Swiss, RoundRobin, Knockout };

// Whether the system honours bye requests by leaving players out, scores them as
// forfeits, or refuses them.
enum class RequestHandling { LeaveOut, Forfeit, Refuse };

// A code of a FIDE report's tournament type (092) as pairing engines read it, and
// the Dutch edition it names (empty for the other systems).
struct TrfTypeCode {
    std::string_view code;
    std::string_view dutch_rules;
};

struct PairingSystemRow {
    std::string_view key;   // stored in the tournament file
    std::string_view name;  // English display name, stored beside the key
    SystemFamily family;
    PairingFunction pair;
    // The number of rounds the schedule gives a field of that size; null when the
    // arbiter plans the rounds.
    int (*fixed_rounds)(int players);
    RequestHandling requests;
    bool acceleration;         // an acceleration applies
    bool prohibited_pairings;  // the file's prohibited pairings are kept apart
    bool dutch_edition;        // paired by the edition of the Dutch rules the file names
    bool teams;                // players belong to one of two teams
    bool rematches;            // meets opponents again by its nature
    bool own_colours;          // colours follow its own schedule, beyond the colour limits
    bool whole_field;          // pairs every player in every round
    std::vector<TrfTypeCode> trf_codes;       // the first of an edition is the one written
    std::vector<std::string_view> trf_words;  // words other programs write in the type line
};

// Every system, in the order the application lists them.
const std::vector<PairingSystemRow>& PAIRING_SYSTEM_ROWS();

// The row of a key; nullptr for a key no system has.
const PairingSystemRow* find_system(std::string_view key);
// The row of the tournament's `pairing_system`; nullptr when it names none we know.
const PairingSystemRow* system_of(const Json& tournament_info);
// The FIDE Dutch system, which a report naming no other system gets.
const PairingSystemRow& dutch_system();

// The `key` of the tournament's `pairing_system`; nothing when there is no system.
std::optional<std::string> system_key(const Json& tournament_info);

// The file's `pairing_system` record of a key: {"key", "name"}; null for a key no
// system has.
Json pairing_system_record(const std::string& key);

// Questions on a key, false (or leaving players out) for a key no system has.
bool is_swiss_system(const std::string& system_key);
bool is_robin_like(const std::string& system_key);
bool ignores_prohibitions(const std::string& system_key);
RequestHandling request_handling(const std::string& system_key);

}  // namespace quorvane
