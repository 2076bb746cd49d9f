/*
 * Orders and prints penalty vectors by walking the CRITERIA table, so both follow its row order.
 */
#include "pairing_engine/dutch/criteria.h"

#include <algorithm>
#include <sstream>

namespace quorvane {

int compare_sequences(const std::vector<double>& a, const std::vector<double>& b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    // Reached when one sequence is a prefix of the other: {1.5, 0.5} against {1.5} gives 1, so the
    // shorter is better.
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

int compare(const PenaltyVector& a, const PenaltyVector& b) {
    // Without the spelled-out reference return type, the second lambda would copy a vector at each
    // sequence compared.
    return compare_components([&](auto at) { return a.*CRITERIA[at].count; },
                              [&](auto at) -> const std::vector<double>& { return a.*CRITERIA[at].sequence; }, b);
}

std::string PenaltyVector::text() const {
    std::ostringstream out;
    out << '[';
    for (std::size_t at = 0; at < CRITERIA.size(); ++at) {
        if (at > 0) out << ", ";
        // A row's unused member pointer is null, so a count must skip the sequence code below.
        if (const auto count = CRITERIA[at].count) {
            out << this->*count;
            continue;
        }
        const std::vector<double>& sequence = this->*CRITERIA[at].sequence;
        out << '(';
        for (std::size_t i = 0; i < sequence.size(); ++i) out << (i ? ", " : "") << sequence[i];
        out << ')';
    }
    out << ']';
    return out.str();
}

}  // namespace quorvane
