// The pairing systems of the engine's table with the descriptions the selection
// screen shows. Descriptions are plain English sentences, section by
// section, translated one sentence at a time and assembled into HTML when shown.
#pragma once

#include "pairing_engine/json_read.h"
#include "pairing_engine/systems.h"

#include <QString>

#include <string>
#include <vector>

namespace quorvane {

struct SystemDescription {
    std::string summary;
    std::vector<std::string> how;  // the rules, one bullet each
    std::string trade_off;        // empty for every system but the Danish one
    std::string example_caption;
    std::string example;          // monospaced illustration, never translated; may be empty
    std::string ideal;
};

// A row of the engine's table of systems with its description.
struct PairingSystem : SystemDescription {
    const PairingSystemRow* row = nullptr;
    std::string key;   // the row's key
    std::string name;  // the row's English display name
};

// In display order.
extern const std::vector<PairingSystem> PAIRING_SYSTEMS;

// The entry with this key, or nullptr.
const PairingSystem* system_by_key(const std::string& key);

// The translated name of a key; for a key not in the catalogue the fallback
// when it is not empty, otherwise the key itself.
QString system_name(const std::string& key, const std::string& fallback = "");

// The description HTML of an entry, in the active language.
QString describe(const PairingSystem& system);

// What the tournament file keeps of a system: its key and English name.
Json system_record(const PairingSystem& system);

}  // namespace quorvane
