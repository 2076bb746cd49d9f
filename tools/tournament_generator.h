// Random tournaments, every round paired by the engine: for testing one pairing
// program against another and for benchmarks.
//
// Seeded and deterministic on every machine: the dice are our own and every chance
// is worked out in whole numbers. Ratings are spread evenly over the given range,
// results follow the rating difference (with draws, most likely between equals), and
// some games are forfeited, some players ask for a half-point bye before a round (kept
// under `requested_byes` on the player, as the arbiter records one; a round robin
// scores the game such a player misses as forfeited) and a few withdraw for good.
#pragma once

#include "pairing_engine/json_read.h"

#include <cstdint>
#include <functional>
#include <string>

namespace quorvane {

// Sees each round as the engine paired it, before results are drawn: the tournament
// data the engine was given (with the round's requested byes on their players), the
// round number and the engine's answer, empty when nothing could be paired.
using PairingObserver = std::function<void(const Json& tournament_info, int round_no, const Json& pairings)>;

// A rate of N means one in N; 0 means never.
struct GeneratorOptions {
    int players = 40;
    int rounds = 9;           // planned rounds
    int unpaired_rounds = 0;  // the last planned rounds left unpaired
    std::uint64_t seed = 1;
    std::string system = "swiss_dutch";
    std::string first_table_color = "white";
    std::string acceleration = "none";  // "none", "standard" or "baku", for two rounds
    std::string dutch_rules;            // the `dutch_rules` key; empty leaves it out
    int rating_low = 1000;
    int rating_high = 2700;
    int draw_percent = 35;   // draws in a hundred games between equally rated players
    int forfeits = 50;       // one game in N is not played
    int half_byes = 50;      // one player-round in N is a requested half-point bye
    int withdrawals = 20;    // one player in N withdraws for good, after some round
    PairingObserver on_pairing;
};

// The tournament data (the file's shape) after pairing and playing every round up to
// `rounds` - `unpaired_rounds`. Stops early when the engine can pair nothing more.
// Knockouts get decisive results only and no byes or withdrawals. Throws
// std::invalid_argument for a system the engine does not pair or a rating range
// upside down; a PairingError passes through.
Json generate_tournament(const GeneratorOptions& options);

}  // namespace quorvane
