// The search of one bracket for one number of downfloaters: the walk in the rules'
// sequence (search.cpp), which keeps the best candidates and asks its bounds (bounds.h)
// and its proofs (proofs.h) what it may leave out. Private to the search: its entry points are in
// dutch/dutch.h.
#pragma once

#include "pairing_engine/dutch/bounds.h"
#include "pairing_engine/dutch/proofs.h"
#include "pairing_engine/dutch/settled_states.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace quorvane {

// One bracket and one number of downfloaters, walked in the rules' sequence (C.04.3
// B.3 to B.6 and D.1 to D.3). A homogeneous bracket puts its first `pairs` players in
// S1 and the others in S2; every transposition of S2 is tried, in lexicographic order,
// before the first exchange between S1 and S2, and the exchanges come in their own
// order. A heterogeneous bracket pairs its MDPs first (S1, as many as can be paired)
// with the residents (S2), and then pairs the remainder as a bracket of its own. Of
// equally good candidates the first in this sequence wins, so a branch that cannot
// beat the best so far is cut even when it could only equal it.
class BracketSearch {
public:
    BracketSearch(BracketCandidates::Bracket& bracket, int float_target, std::vector<char> may_float, bool barred);
    std::vector<Candidate> run();
    // Whether the search began with a bar and found nothing at least as good.
    bool bar_unmet() const { return bounds_.bar_unmet(); }
    bool out_of_budget() const { return w_.over_budget(); }
    // The pairing behind the bar.
    const Candidate& bar_candidate() const { return bounds_.bar_candidate(); }

private:
    using Split = std::function<void(const std::vector<int>&, const std::vector<int>&)>;
    using Proof = CompletionProofs::Proof;

    // A settled state is kept only when its walk took this much work: the others cost no
    // more to walk again than to look up. Asked only in a long search, as a short one
    // pays more for the keys than it spares.
    static constexpr long SETTLED_AFTER_WORK = 4;

    // The walk in the rules' sequence (search.cpp).
    bool settle_single_floaters();
    bool only_missable_float();
    bool pairs_mdps(int paired_mdps, int pairs) const;
    std::vector<int> unplaced(const std::vector<int>& players) const;
    void walk_exchanges(const std::vector<int>& players, int upper, bool limbo, const Split& visit);
    template <class Visit>
    void choose_down(int upper, int size, int k, int difference, int sum, bool limbo, std::vector<int>& down,
                     std::vector<int>& up, std::vector<char>& moved, Visit& visit);
    template <class Visit>
    void choose_up(int upper, int size, int k, int target, int from, bool limbo, std::vector<int>& up,
                   std::vector<char>& moved, Visit& visit);
    void pair_mdps(const std::vector<int>& s1, std::size_t next, int remainder_pairs,
                   const Proof* proof = nullptr);
    template <class WalkOn>
    void unless_settled(SettledStates::Walk walk, const std::vector<int>& s1, std::size_t next,
                        const WalkOn& walk_on);
    void walk_mdps(const std::vector<int>& s1, std::size_t next, int remainder_pairs, const Proof* proof);
    void pair_homogeneous(const std::vector<int>& players, int pairs);
    void transpose(const std::vector<int>& s1, const std::vector<int>& s2, std::size_t next,
                   const Proof* proof = nullptr);
    void walk_transpositions(const std::vector<int>& s1, const std::vector<int>& s2, std::size_t next,
                             const Proof* proof);
    void push_pair(int a, int b);
    void pop_pair();
    bool float_all(const std::vector<int>& players);
    void unfloat_all(const std::vector<int>& players);
    void record();

    bool stopped() { return w_.done || w_.over_budget() || bounds_.cannot_win(); }

    BracketCandidates::Bracket& b_;
    const int f_;
    const bool barred_;  // whether a pairing of the bracket may set a bar before the walk
    WalkState w_;
    BracketBounds bounds_;
    CompletionProofs proofs_;
    SettledStates settled_;
};

}  // namespace quorvane
