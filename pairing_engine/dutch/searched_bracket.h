// What every search of one bracket shares: its players in rank order, who may meet
// whom, and the pair facts worked out on first use. Private to the search: its entry
// points are in dutch/dutch.h.
#pragma once

#include "pairing_engine/dutch/dutch.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quorvane {

// Pair facts by position pair, computed on first use: an open-addressing table from
// the pair's key to its slot in `facts`.
class PairFactsTable {
public:
    template <class Make>
    std::size_t slot(std::uint64_t key, Make&& make) {
        if (2 * (facts_.size() + 1) > keys_.size()) grow();
        std::size_t at = probe(key);
        if (keys_[at] == 0) {
            keys_[at] = key + 1;
            slots_[at] = static_cast<std::uint32_t>(facts_.size());
            facts_.push_back(make());
        }
        return slots_[at];
    }
    const PairInfo& operator[](std::size_t slot) const { return facts_[slot]; }

private:
    std::size_t probe(std::uint64_t key) const {
        const std::size_t mask = keys_.size() - 1;
        std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        while (keys_[at] != 0 && keys_[at] != key + 1) at = (at + 1) & mask;
        return at;
    }
    void grow() {
        std::vector<std::uint64_t> old_keys = std::move(keys_);
        std::vector<std::uint32_t> old_slots = std::move(slots_);
        keys_.assign(std::max<std::size_t>(1024, 2 * old_keys.size()), 0);
        slots_.assign(keys_.size(), 0);
        for (std::size_t i = 0; i < old_keys.size(); ++i) {
            if (old_keys[i] == 0) continue;
            const std::size_t at = probe(old_keys[i] - 1);
            keys_[at] = old_keys[i];
            slots_[at] = old_slots[i];
        }
    }

    std::vector<std::uint64_t> keys_;  // key + 1; 0 marks a free entry
    std::vector<std::uint32_t> slots_;
    std::vector<PairInfo> facts_;
};

// What every search of one bracket shares: players in rank order, compatibility as
// a bit matrix, and the pair facts.
struct BracketCandidates::Bracket {
    Bracket(Players bracket, MdpIds ids, const DutchContext& context, MayFloat may_float,
            int limit, int budget, BracketOutlook outlook)
        : players(std::move(bracket)), mdp_ids(std::move(ids)), context(context),
          may_float(std::move(may_float)), outlook(std::move(outlook)), limit(limit),
          budget(budget),
          n(static_cast<int>(players.size())), words((n + 63) / 64) {
        std::stable_sort(players.begin(), players.end(), ranks_before);
        std::vector<CompatibilityFacts> absolute;
        absolute.reserve(players.size());
        for (const PlayerState* player : players)
            absolute.push_back(compatibility_facts(*player, context));
        compatibility.assign(static_cast<std::size_t>(n) * words, 0);
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (quorvane::compatible(absolute[i], absolute[j])) {
                    compatibility[i * words + j / 64] |= std::uint64_t(1) << (j % 64);
                    compatibility[j * words + i / 64] |= std::uint64_t(1) << (i % 64);
                }
    }

    bool compatible(int i, int j) const { return (compatibility[i * words + j / 64] >> (j % 64)) & 1; }

    // Slot of the facts of positions i < j, the higher-placed player first.
    std::size_t pair_facts(int i, int j) {
        return facts.slot(static_cast<std::uint64_t>(i) * n + j, [&] {
            return _pair_penalty(*players[i], *players[j], context);
        });
    }

    std::vector<Candidate> search(int float_target);

    // Who may meet whom once the downfloaters have reached the rest of the round:
    // the bracket's positions, then the players below in order, then the bye.
    bool meets(int a, int b) {
        if (meeting.empty()) build_meeting();
        return (meeting[a * meeting_words + b / 64] >> (b % 64)) & 1;
    }
    int meeting_size() const {
        return n + static_cast<int>(outlook.below.size()) + (outlook.bye_below ? 1 : 0);
    }
    void build_meeting();

    Players players;
    MdpIds mdp_ids;
    DutchContext context;
    MayFloat may_float;
    BracketOutlook outlook;
    int limit;
    int budget;
    int n;
    std::size_t words;
    bool completion_excluded = false;
    bool budget_spent = false;
    std::vector<std::uint64_t> compatibility;
    PairFactsTable facts;
    std::vector<std::uint64_t> meeting;
    std::size_t meeting_words = 0;
};

}  // namespace quorvane
