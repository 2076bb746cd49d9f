// The states of a bracket search that need not be walked again. Private to the search.
#pragma once

#include "pairing_engine/dutch/bracket.h"

#include <cstdint>
#include <unordered_map>

namespace quorvane {

// The same pairs made in another order leave the same players free and floated, and
// so the same completions: a state placed no better than a settled one is not walked
// again. A walk and the players of S1 still to pair make the rest of the key. Every
// completion of a settled state has been walked or cut, so none beats the best; adding
// the same pairs and floats to two placed totals keeps their order, so no completion
// of a state with the same key, placed no better, beats it either. The least placed
// totals of each key are kept, in a bracket of up to 64 players.
class SettledStates {
public:
    enum Walk : char { MDPS, TRANSPOSITIONS };

    // A bit per position for the players free, floated and of S1 still to pair.
    struct Key {
        std::uint64_t free, floated, to_pair;
        Walk walk;

        bool operator==(const Key& other) const {
            return free == other.free && floated == other.floated && to_pair == other.to_pair && walk == other.walk;
        }
    };

    // Whether a state of this key was settled placed no worse than `placed`.
    bool settled(const Key& key, const Totals& placed, int downfloaters) const;
    void settle(const Key& key, const Totals& placed, int downfloaters);

private:
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            std::uint64_t hash = key.walk;
            for (std::uint64_t word : {key.free, key.floated, key.to_pair})
                hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
            return static_cast<std::size_t>(hash ^ (hash >> 29));
        }
    };

    // The settled states kept take about this many bytes at most; past it the store
    // begins anew.
    static constexpr std::size_t MOST_BYTES = std::size_t(24) << 20;

    static std::size_t bytes_of(const PenaltyVector& placed);

    std::unordered_map<Key, PenaltyVector, KeyHash> least_placed_;
    std::size_t bytes_ = 0;
};

}  // namespace quorvane
