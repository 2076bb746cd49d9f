// The proofs of a bracket search that a candidate satisfying C4 (the rest of the round
// can still be paired) can be reached from what is placed. Private to the search.
#pragma once

#include "pairing_engine/dutch/walk_state.h"
#include "pairing_engine/matching.h"

#include <memory>
#include <optional>
#include <vector>

namespace quorvane {

// Asked by the walk before it goes deeper, once it has walked long enough for the
// proofs to pay; a proof is carried down the walk and made again when it lapses.
class CompletionProofs {
public:
    // The rest of the search as a matching, kept as proof that a candidate satisfying
    // C4 can still be reached: every player of `must` pairs with one of `open`,
    // `absorbed` players of `open` pair among themselves (a stand-in takes each), and
    // the rest of `open` float with `floated` into the rest of the round. Only the
    // absorbed players are not held to their own pairings, so without them the proof
    // is exact; pairing two players of it costs one augmenting search.
    struct Proof {
        PerfectCompletion matching;
        std::shared_ptr<const std::vector<int>> vertex_of;  // by bracket position
        int bests;  // the best candidates found when it was built

        bool pair(int a, int b) { return matching.pair((*vertex_of)[a], (*vertex_of)[b]); }
    };

    // `bound`: the least vector any candidate of the bracket can reach.
    CompletionProofs(BracketCandidates::Bracket& bracket, int float_target, WalkState& walk,
                     const PenaltyVector& bound);

    // Whether the walk has gone far enough for proofs, the whole bracket first proved
    // to have a candidate satisfying C4 (the walk is done when it has none).
    bool checking();
    // Whether a proof is due at this node: every node until the first candidate, then
    // after a stretch of nodes that grows with the rest of the round.
    bool proof_due();
    // Pairs a with b in the proof, counting the work; false when the proof breaks.
    bool pair_in(Proof& proof, int a, int b);
    // A proof that every player of `must` pairs with one of `open`, `absorbed` players of
    // `open` pair among themselves and the rest float with `floated` into the rest of
    // the round; nothing when there is none.
    std::optional<Proof> proof_of(const std::vector<int>& must, const std::vector<int>& open,
                                  const std::vector<int>& floated, int absorbed);
    // The bracket's own side of such a proof.
    bool bracket_completes(const std::vector<int>& must, const std::vector<int>& open, int absorbed) const;
    bool completes(const std::vector<int>& must, const std::vector<int>& open,
                   const std::vector<int>& floated, int absorbed);

private:
    // A proof's matching counts in the budget as a node per vertex, and each pair made in
    // it as a node per this many vertices, up to a most: the searches with proofs spend
    // most of their time on them, though in a large field an augmenting search mostly
    // ends early.
    static constexpr int PROOF_VERTICES_PER_NODE = 8;
    static constexpr int MOST_NODES_PER_PROOF_PAIR = 32;

    void check_bracket();
    bool may_still_float(int position);

    BracketCandidates::Bracket& b_;
    const int f_;
    WalkState& w_;
    const PenaltyVector& bound_;
    bool bracket_checked_ = false;
    long last_proof_at_ = 0;
};

}  // namespace quorvane
