// What every page and the feed of a published site are made from: the standings
// and states replayed once per publication.
#pragma once

#include "pairing_engine/reports.h"
#include "document/tournament.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace quorvane::site {

// The standings after some number of recorded rounds, with the data they point into.
struct Ranking {
    Json info;  // the tournament as it stood then; the states point into it
    StateMap states;
    std::vector<StandingsRow> rows;
};

// A tie-break column: its place among the rows' values and its FIDE code.
struct TiebreakColumn {
    std::size_t position;
    std::string code;
    std::string key;
};

// A round as published: recorded, or the one being played with the results entered so far.
struct PublishedRound {
    int number = 0;
    const Json* pairings = nullptr;
    bool in_progress = false;
};

struct EventFacts {
    explicit EventFacts(const Tournament& tournament);

    const Tournament& tournament;
    const Json& info;
    std::vector<std::string> keys;
    std::vector<TiebreakColumn> columns;
    StateMap states;  // every recorded round
    std::vector<StandingsRow> rows;  // the standings now
    std::unordered_map<int, int> ranks;
    bool rated = false;
    int recorded = 0;
    std::optional<int> planned;
    std::vector<PublishedRound> rounds;

    // The standings after `round` recorded rounds (the current ones for the last).
    Ranking ranking_after(int round) const;
    const PublishedRound* round_being_played() const;
    // Whether a bye entry of `round` is the player's own request, the round's requests found once.
    bool is_requested(const Json& entry, int round) const;
    // Puts `pairings` (none: nothing) in as the round being played, after the recorded ones.
    void set_round_being_played(const Json* pairings, int number);

private:
    mutable std::unordered_map<int, RoundRequests> requests_;  // by round
};

}  // namespace quorvane::site
