#include "pairing_engine/dutch/settled_states.h"

namespace quorvane {

bool SettledStates::settled(const Key& key, const Totals& placed, int downfloaters) const {
    const auto found = least_placed_.find(key);
    return found != least_placed_.end() && placed.compare_to(downfloaters, found->second) >= 0;
}

void SettledStates::settle(const Key& key, const Totals& placed, int downfloaters) {
    if (bytes_ > MOST_BYTES) {
        least_placed_.clear();
        bytes_ = 0;
    }
    const auto [at, added] = least_placed_.try_emplace(key);
    if (!added && placed.compare_to(downfloaters, at->second) >= 0) return;
    at->second = placed.vector(downfloaters);
    if (added) bytes_ += bytes_of(at->second);
}

std::size_t SettledStates::bytes_of(const PenaltyVector& placed) {
    std::size_t bytes = sizeof(Key) + sizeof(placed) + 64;
    for (const Criterion& criterion : CRITERIA)
        if (criterion.sequence) bytes += (placed.*criterion.sequence).size() * sizeof(double);
    return bytes;
}

}  // namespace quorvane
