// The proofs of a bracket search that a candidate satisfying C4 can still be reached:
// matchings of the players still free with the rest of the round, kept while the walk
// goes on and made again when they lapse. A branch without one is not walked.
#include "pairing_engine/dutch/proofs.h"

#include <algorithm>
#include <memory>

namespace quorvane {

CompletionProofs::CompletionProofs(BracketCandidates::Bracket& bracket, int float_target, WalkState& walk,
                                   const PenaltyVector& bound)
    : b_(bracket), f_(float_target), w_(walk), bound_(bound) {}

bool CompletionProofs::checking() {
    if (w_.nodes < CHECKS_AFTER_NODES || w_.done) return false;
    if (w_.found.empty()) check_bracket();
    return !w_.done;
}

void CompletionProofs::check_bracket() {
    if (bracket_checked_) return;
    bracket_checked_ = true;
    std::vector<int> everybody(b_.n);
    for (int position = 0; position < b_.n; ++position) everybody[position] = position;
    if (!completes({}, everybody, {}, b_.n - f_)) w_.done = true;
}

// A proof costs about a greedy matching of the whole rest of the round, the
// square of its size. Until the first candidate every node may need one; after
// it, most of what the search walks is alive, and it walks a thirty-second of
// that cost in nodes between two proofs (on a large field, none within the
// budget); the first of them asks whether the bracket can beat its best at all.
bool CompletionProofs::proof_due() {
    if (!checking()) return false;
    if (w_.found.empty()) return true;
    const long size = b_.meeting_size();
    if (w_.nodes < last_proof_at_ + size * size / 32) return false;
    check_bracket();
    return !w_.done;
}

// Once a candidate is known, only a player whose float alone does not already
// lose against the best one may float in a proof.
bool CompletionProofs::may_still_float(int position) {
    if (!w_.may_float(position)) return false;
    if (!w_.best) return true;
    w_.totals.add_float(*b_.players[position], b_.mdp_ids);
    const bool loses = w_.totals.compare_floor_to(f_, bound_.c7, bound_.c8, bound_.c8_differences, 0, 0,
                                                 *w_.best) >= 0;
    w_.totals.remove_float(*b_.players[position], b_.mdp_ids);
    return !loses;
}

bool CompletionProofs::pair_in(Proof& proof, int a, int b) {
    w_.work += 1 + std::min(b_.meeting_size() / PROOF_VERTICES_PER_NODE, MOST_NODES_PER_PROOF_PAIR);
    return proof.pair(a, b);
}

std::optional<CompletionProofs::Proof> CompletionProofs::proof_of(const std::vector<int>& must,
                                                                  const std::vector<int>& open,
                                                                  const std::vector<int>& floated, int absorbed) {
    const int floating = static_cast<int>(open.size() - must.size()) - absorbed;
    if (floating < 0 || static_cast<int>(floated.size()) + floating != f_) return std::nullopt;
    // In this order the greedy start of the matching mostly settles it: the absorbed
    // take the highest open players, and the lowest float.
    enum Kind : char { MUST, ABSORBED, OPEN, FLOATED, BELOW, STAND_IN };
    struct Vertex {
        Kind kind;
        int at;  // bracket position, or the place in the rest of the round
        bool floats;
    };
    auto vertices = std::make_shared<std::vector<Vertex>>();
    auto vertex_of = std::make_shared<std::vector<int>>(b_.n, -1);
    auto add = [&](Kind kind, int at) {
        if (kind == MUST || kind == OPEN || kind == FLOATED) (*vertex_of)[at] = static_cast<int>(vertices->size());
        vertices->push_back({kind, at, kind == FLOATED || (kind == OPEN && may_still_float(at))});
    };
    for (int position : must) add(MUST, position);
    for (int stand_in = 0; stand_in < absorbed; ++stand_in) add(ABSORBED, -1);
    for (int position : open) add(OPEN, position);
    for (int position : floated) add(FLOATED, position);
    // Without the round's outlook nothing is known below: each downfloater then
    // takes a stand-in of his own.
    const bool known_below = static_cast<bool>(b_.outlook.rest_pairable);
    if (known_below)
        for (int at = b_.n; at < b_.meeting_size(); ++at) add(BELOW, at);
    else
        for (int stand_in = 0; stand_in < f_; ++stand_in) add(STAND_IN, -1);

    BracketCandidates::Bracket& bracket = b_;
    auto matching = PerfectCompletion::of(
        static_cast<int>(vertices->size()), [vertices, &bracket, known_below](int u, int v) {
            Vertex a = (*vertices)[u], b = (*vertices)[v];
            if (a.kind > b.kind) std::swap(a, b);
            switch (b.kind) {
            case MUST:
            case ABSORBED: return false;
            case OPEN:
            case FLOATED:
                if (a.kind == MUST) return b.kind == OPEN && bracket.compatible(a.at, b.at);
                if (a.kind == ABSORBED) return b.kind == OPEN;
                return known_below && a.floats && b.floats && bracket.compatible(a.at, b.at);
            case BELOW:
                return (a.kind == BELOW || a.floats) && bracket.meets(a.at, b.at);
            case STAND_IN: return a.floats;
            }
            return false;
        });
    last_proof_at_ = w_.nodes;
    w_.work += static_cast<long>(vertices->size());
    if (!matching) return std::nullopt;
    return Proof{std::move(*matching), std::move(vertex_of), w_.bests};
}

// The bracket's own side of a proof with absorbed players: some of `open`, as
// many as float, can be left out so that the others all pair, `must` with `open`.
bool CompletionProofs::bracket_completes(const std::vector<int>& must, const std::vector<int>& open,
                                         int absorbed) const {
    const int musts = static_cast<int>(must.size());
    const int opens = static_cast<int>(open.size());
    const int floating = opens - musts - absorbed;
    if (floating < 0) return false;
    auto at = [&](int vertex) { return vertex < musts ? must[vertex] : open[vertex - musts]; };
    return has_perfect_matching(musts + opens + floating, [&](int u, int v) {
        if (v >= musts + opens) return u >= musts && u < musts + opens && w_.may_float(at(u));
        if (u < musts) return v >= musts && w_.may_meet(at(u), at(v));
        return w_.may_meet(at(u), at(v));
    });
}

bool CompletionProofs::completes(const std::vector<int>& must, const std::vector<int>& open,
                              const std::vector<int>& floated, int absorbed) {
    if (absorbed > 0 && !bracket_completes(must, open, absorbed)) return false;
    return proof_of(must, open, floated, absorbed).has_value();
}

}  // namespace quorvane
