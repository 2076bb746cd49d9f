// The FIDE Dutch system (C.04.3): score brackets from the top down, each searched in
// the rules' own sequence of candidates, backtracking across brackets; the bye goes
// to the last bracket's downfloater.
#pragma once

#include "pairing_engine/core.h"
#include "pairing_engine/dutch/bracket.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quorvane {

// Nodes one bracket search may expand for one number of downfloaters, the work that
// costs more than a node (floors, assignments, proofs, looks at the rest of the round)
// counted in nodes.
inline constexpr int SEARCH_BUDGET = 1000000;
// Best candidates kept by one bracket search.
inline constexpr int CANDIDATES_PER_BRACKET = 8;
// Bracket candidates that one pairing of the whole round may try.
inline constexpr int ROUND_BACKTRACK_BUDGET = 1500;
// The key of the tournament data that gives every bracket search another node budget
// (the command line's --search-budget sets it; the document keeps no such key).
inline constexpr const char* SEARCH_BUDGET_KEY = "search_budget";

// The node budget of a bracket search: the data's `search_budget` when it is a whole
// number of 1 or more, else SEARCH_BUDGET.
int search_budget(const Json& tournament_info);

using Players = std::vector<const PlayerState*>;
using Board = std::pair<const PlayerState*, const PlayerState*>;  // (White, Black)
using Boards = std::vector<Board>;

// Restricts who may be left unpaired; an empty test lets everybody float. A bracket
// given the test is the one whose downfloater receives the bye, and only there do the
// downfloaters' unplayed rounds count (C9).
using MayFloat = std::function<bool(const PlayerState&)>;
// What the next bracket is left with at best when it receives some downfloaters (C8):
// first the fewest players unpaired, then the least score differences (A.8), zeros
// left out, highest first.
struct NextBracket {
    int unpaired = 0;
    std::vector<double> score_differences;
};

// What the round driver knows of the brackets below, for judging a bracket's
// downfloaters; empty tests leave the criteria out.
struct BracketOutlook {
    // C4: the rest of the round can still be paired with these downfloaters.
    std::function<bool(const Players&)> rest_pairable;
    // The rest of the round that rest_pairable pairs the downfloaters with: everybody
    // below the bracket and, with bye_below, the bye as a partner of those who may
    // receive it. The search uses them to leave early what cannot satisfy C4.
    Players below;
    bool bye_below = false;
    // C8: what the next bracket is left with, given these downfloaters.
    std::function<NextBracket(const Players&)> next_bracket;
    int next_residents = 0;
    double next_score = 0.0;  // the pairing score of the next bracket's residents
    // Grows with the players whose matchings the two questions above have worked out
    // (not those answered from memory), so that a search can count them in its budget.
    const long* looked_at = nullptr;
    // Nobody below may receive the bye, so a single downfloater of this bracket will:
    // the 2025 rules then weigh his unplayed rounds here (C9).
    bool floater_takes_bye = false;
};

// The candidates of one bracket, best first within each number of downfloaters, the
// numbers in the order given. The search for a number runs only when the candidates
// of the previous one are used up.
class BracketCandidates {
public:
    BracketCandidates(Players bracket, MdpIds mdp_ids, const DutchContext& context,
                      std::vector<int> float_targets, MayFloat may_float = nullptr,
                      int limit = CANDIDATES_PER_BRACKET, int budget = SEARCH_BUDGET,
                      BracketOutlook outlook = {});
    BracketCandidates(BracketCandidates&&) noexcept;
    ~BracketCandidates();

    // The next candidate, or nullptr at the end; valid until the next call.
    const Candidate* next();
    // Whether C4 has kept out a pairing that the searches so far would otherwise have
    // weighed; without it, the best candidate is the best regardless of C4.
    bool completion_excluded() const;
    // Whether a search so far stopped on its budget: the candidates may then miss
    // better ones, or all of them.
    bool budget_spent() const;

    // What the searches of one bracket share; private to the search.
    struct Bracket;

private:
    std::unique_ptr<Bracket> bracket_;
    std::vector<int> float_targets_;
    std::size_t next_target_ = 0;
    std::vector<Candidate> found_;
    std::size_t next_found_ = 0;
    // No pairing of the bracket leaves fewer players over than a maximum matching of
    // it does, so smaller numbers of downfloaters are not searched.
    std::optional<int> fewest_downfloaters_;
};

BracketCandidates bracket_candidates(Players bracket, MdpIds mdp_ids, const DutchContext& context,
                                     std::vector<int> float_targets, MayFloat may_float = nullptr,
                                     int limit = CANDIDATES_PER_BRACKET,
                                     int budget = SEARCH_BUDGET,
                                     BracketOutlook outlook = {});

// The boards of an even field (bye already removed), bracket by bracket from the top;
// nothing when the field is odd or cannot be paired within the budgets, and then
// whether a budget ran out on the way: without that, no pairing exists.
struct RoundBoards {
    std::optional<Boards> boards;
    bool budget_spent = false;
};
RoundBoards pair_round(const Players& players, const DutchContext& context, int budget = SEARCH_BUDGET);

// Pairing entries: the boards, then the bye; nothing paired gives an empty list.
Json _emit(const std::optional<Boards>& boards, const PlayerState* bye);

// The pairing function registered under "swiss_dutch": boards in bracket order,
// then the pairing-allocated bye if any; empty when no legal pairing exists. Throws
// SearchBudgetExhausted when the round is left unpaired because a search ran out of
// its budget.
Json swiss_dutch(const Json& tournament_info, StateMap& states, int round_no);

}  // namespace quorvane
