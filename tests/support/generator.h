// Random tournaments for tests and benchmarks, paired round by round by the engine.
//
// Seeded and deterministic: the same options give the same document. Ratings are
// spread over 1000 to 2700, results follow the rating difference (with draws, most
// likely between equals), and some games are forfeited, some players ask for a
// half-point bye and a few withdraw for good.
#pragma once

#include "pairing_engine/json_read.h"

#include <cstdint>
#include <functional>
#include <string>

namespace quorvane::test {

// Sees each round as the engine paired it, before results are drawn: the tournament
// data the engine was given (players on a requested bye count as withdrawn in it),
// the round number and the engine's answer, empty when nothing could be paired.
using PairingObserver = std::function<void(const Json& tournament_info, int round_no, const Json& pairings)>;

struct GeneratorOptions {
    int players = 40;
    int rounds = 9;           // planned rounds
    int unpaired_rounds = 0;  // the last planned rounds left unpaired
    std::uint64_t seed = 1;
    std::string system = "swiss_dutch";
    std::string first_table_color = "white";
    std::string acceleration = "none";  // "none", "standard" or "baku", for two rounds
    double draw_rate = 0.35;            // chance of a draw between equally rated players
    double forfeit_rate = 0.02;         // chance that a game is not played
    double half_bye_rate = 0.02;        // chance per player and round of a requested half-point bye
    double withdrawal_rate = 0.005;     // chance per player and round of withdrawing for good
    PairingObserver on_pairing;
};

// The tournament data (the file's shape) after pairing and playing every round up to
// `rounds` - `unpaired_rounds`. Stops early when the engine can pair nothing more.
// Knockouts get decisive results only and no byes or withdrawals. Throws
// std::invalid_argument for a system the engine does not pair; a PairingError
// passes through.
Json generate_tournament(const GeneratorOptions& options);

}  // namespace quorvane::test
