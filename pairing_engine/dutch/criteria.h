// The quality criteria by which the candidates of a bracket are weighed, in their
// order of priority: one table, read by the comparison of penalty vectors, by their
// text, by the running totals and by the search's floors.
//
// Elsewhere the engine names a criterion by its article of the 2025 rules; the table
// gives both editions', and article() the one of the edition a tournament is paired
// under. The criteria outside it are no components of the vector: C1 and C3 decide
// who may meet whom (compatible), C2 and C5 who may receive the bye, and C4 is the
// round driver's.
#pragma once

#include "pairing_engine/core.h"
#include "pairing_engine/dutch/rules.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace quorvane {

// What one possible pair contributes to the criteria.
struct PairInfo {
    const PlayerState* white = nullptr;
    const PlayerState* black = nullptr;
    double score_difference = 0.0;
    std::optional<double> c7_pairs;  // the score difference, where the scores differ
    int c10 = 0, c11 = 0;            // topscorer pairs only
    int c12 = 0, c13 = 0;
    int c15 = 0, c17 = 0;
    std::optional<double> c18, c19, c20, c21;
};

// A candidate's totals, one component per criterion of CRITERIA. Sequences are kept
// in descending order, so they compare largest value first and a proper prefix is
// smaller.
struct PenaltyVector {
    int downfloaters = 0;
    std::vector<double> c7;
    std::vector<double> c7_pairs;  // the pairs' score differences, zeros left out
    int c8 = 0;  // players the next bracket must leave unpaired with these downfloaters
    // The score differences that next bracket is left with at best, zeros left out.
    std::vector<double> c8_differences;
    int c9 = 0, c10 = 0, c11 = 0, c12 = 0, c13 = 0, c14 = 0, c15 = 0, c16 = 0, c17 = 0;
    std::vector<double> c18, c19, c20, c21;

    // "[downfloaters, (c7), (c7_pairs), c8, ...]", the components in the table's order.
    std::string text() const;
};

enum class Direction { Minimise, Maximise };

// How a criterion's total grows with a bracket pairing.
enum class Totalled {
    Floats,        // by each downfloater
    Pairs,         // by each pair's facts
    PairsAndMdps,  // by each pair's facts and, under a named edition, by an MDP floating on
    NextBracket,   // given by the round driver once the downfloaters are known
};

struct Criterion {
    const char* name;      // what the component counts or lists, in the plural
    const char* singular;  // one of what a count counts; empty for a sequence
    const char* article_2017;  // empty where those rules have no such criterion
    const char* article_2025;
    Direction direction;
    Totalled totalled;
    // The component: a count, or a sequence kept highest first (the other is null).
    int PenaltyVector::*count;
    std::vector<double> PenaltyVector::*sequence;
    // What a pair adds: to the count, or one entry to the sequence.
    int PairInfo::*pair_count;
    std::optional<double> PairInfo::*pair_entry;
    // A downfloater adds here when he floated down this many rounds back as well.
    int repeats_downfloat_of;
};

// In descending priority. The unplayed rounds of the bye's assignee (C9) are weighed
// under the 2025 edition (and in files that name none), in the bracket whose
// downfloater takes the bye.
inline constexpr std::array<Criterion, 18> CRITERIA{{
    {"downfloaters", "downfloater", "C5", "C6", Direction::Minimise, Totalled::Floats,
     &PenaltyVector::downfloaters, nullptr, nullptr, nullptr, 0},
    {"downfloaters' scores", "", "C6", "C7", Direction::Minimise, Totalled::Floats, nullptr, &PenaltyVector::c7,
     nullptr, nullptr, 0},
    {"score differences", "", "C6", "C7", Direction::Minimise, Totalled::Pairs, nullptr, &PenaltyVector::c7_pairs,
     nullptr, &PairInfo::c7_pairs, 0},
    {"players the next bracket leaves unpaired", "player the next bracket leaves unpaired", "C7", "C8",
     Direction::Minimise, Totalled::NextBracket, &PenaltyVector::c8, nullptr, nullptr, nullptr, 0},
    {"score differences the next bracket is left with", "", "C7", "C8", Direction::Minimise, Totalled::NextBracket,
     nullptr, &PenaltyVector::c8_differences, nullptr, nullptr, 0},
    {"unplayed rounds of the bye's assignee", "unplayed round of the bye's assignee", "", "C9", Direction::Minimise,
     Totalled::Floats, &PenaltyVector::c9, nullptr, nullptr, nullptr, 0},
    {"topscorers past a colour difference of 2", "topscorer past a colour difference of 2", "C8", "C10",
     Direction::Minimise, Totalled::Pairs, &PenaltyVector::c10, nullptr, &PairInfo::c10, nullptr, 0},
    {"topscorers with a colour three times running", "topscorer with a colour three times running", "C9", "C11",
     Direction::Minimise, Totalled::Pairs, &PenaltyVector::c11, nullptr, &PairInfo::c11, nullptr, 0},
    {"unmet colour preferences", "unmet colour preference", "C10", "C12", Direction::Minimise, Totalled::Pairs,
     &PenaltyVector::c12, nullptr, &PairInfo::c12, nullptr, 0},
    {"unmet strong colour preferences", "unmet strong colour preference", "C11", "C13", Direction::Minimise,
     Totalled::Pairs, &PenaltyVector::c13, nullptr, &PairInfo::c13, nullptr, 0},
    {"downfloaters who floated down the round before", "downfloater who floated down the round before", "C12",
     "C14", Direction::Minimise, Totalled::Floats, &PenaltyVector::c14, nullptr, nullptr, nullptr, 1},
    {"upfloaters who floated up the round before", "upfloater who floated up the round before", "C13", "C15",
     Direction::Minimise, Totalled::Pairs, &PenaltyVector::c15, nullptr, &PairInfo::c15, nullptr, 0},
    {"downfloaters who floated down two rounds before", "downfloater who floated down two rounds before", "C14",
     "C16", Direction::Minimise, Totalled::Floats, &PenaltyVector::c16, nullptr, nullptr, nullptr, 2},
    {"upfloaters who floated up two rounds before", "upfloater who floated up two rounds before", "C15", "C17",
     Direction::Minimise, Totalled::Pairs, &PenaltyVector::c17, nullptr, &PairInfo::c17, nullptr, 0},
    {"score differences of repeated downfloats from the round before", "", "C16", "C18", Direction::Minimise,
     Totalled::PairsAndMdps, nullptr, &PenaltyVector::c18, nullptr, &PairInfo::c18, 1},
    {"score differences of repeated upfloats from the round before", "", "C17", "C19", Direction::Minimise,
     Totalled::Pairs, nullptr, &PenaltyVector::c19, nullptr, &PairInfo::c19, 0},
    {"score differences of repeated downfloats from two rounds before", "", "C18", "C20", Direction::Minimise,
     Totalled::PairsAndMdps, nullptr, &PenaltyVector::c20, nullptr, &PairInfo::c20, 2},
    {"score differences of repeated upfloats from two rounds before", "", "C19", "C21", Direction::Minimise,
     Totalled::Pairs, nullptr, &PenaltyVector::c21, nullptr, &PairInfo::c21, 0},
}};

// Criteria outside the table that a pairing is still told apart by, with the article
// of each edition.
struct ArticledCriterion {
    const char* article_2017;
    const char* article_2025;
};
// Nobody receives the bye twice, nor after a point scored without playing.
inline constexpr ArticledCriterion NO_SECOND_BYE{"C2", "C2"};
// Two non-topscorers with the same absolute colour preference do not meet.
inline constexpr ArticledCriterion NO_ABSOLUTE_COLOUR_CLASH{"C3", "C3"};
// The bye goes to the lowest score: the 2017 rules weigh its assignee as the last
// bracket's downfloater, among the downfloaters' scores.
inline constexpr ArticledCriterion LOWEST_BYE_SCORE{"C6", "C5"};

// The article naming a criterion of the table or one of those above under the edition
// of these rules (a file that names none follows the 2017 text); empty where that
// edition has no such article.
template <class Articled>
const char* article(const Articled& criterion, const DutchRules& rules) {
    return rules.from_2025() ? criterion.article_2025 : criterion.article_2017;
}

// The place of a component in the table.
constexpr std::size_t criterion_at(int PenaltyVector::*count) {
    std::size_t at = 0;
    while (at < CRITERIA.size() && CRITERIA[at].count != count) ++at;
    return at;
}
constexpr std::size_t criterion_at(std::vector<double> PenaltyVector::*sequence) {
    std::size_t at = 0;
    while (at < CRITERIA.size() && CRITERIA[at].sequence != sequence) ++at;
    return at;
}

// Negative, zero or positive as a is better than, as good as or worse than b.
int compare(const PenaltyVector& a, const PenaltyVector& b);
// The same for two sequences, each in descending order: smaller is better.
int compare_sequences(const std::vector<double>& a, const std::vector<double>& b);
inline bool operator<(const PenaltyVector& a, const PenaltyVector& b) { return compare(a, b) < 0; }
inline bool operator==(const PenaltyVector& a, const PenaltyVector& b) { return compare(a, b) == 0; }

inline int compare_counts(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

// A place in the table as a constant, so that what is done there is worked out for its
// criterion when compiled: the comparison and the totals run once per node of a search.
template <std::size_t At>
using CriterionAt = std::integral_constant<std::size_t, At>;

template <class Visit, std::size_t... At>
int visit_criteria(const Visit& visit, std::index_sequence<At...>) {
    int answer = 0;
    static_cast<void>((((answer = visit(CriterionAt<At>())) != 0) || ...));
    return answer;
}
// Calls visit with each place of the table in order (a CriterionAt) until a visit
// answers other than zero; answers that, or zero.
template <class Visit>
int visit_criteria(const Visit& visit) {
    return visit_criteria(visit, std::make_index_sequence<CRITERIA.size()>());
}

// compare() of a vector whose components are read through count_of(at) and
// sequence_of(at), given the places in the table, against b: partial totals with some
// components given apart compare so without a copy.
template <class CountOf, class SequenceOf>
int compare_components(const CountOf& count_of, const SequenceOf& sequence_of, const PenaltyVector& b) {
    return visit_criteria([&](auto at) {
        constexpr Criterion criterion = CRITERIA[at];
        int order = 0;
        if constexpr (criterion.count != nullptr)
            order = compare_counts(count_of(at), b.*criterion.count);
        else
            order = compare_sequences(sequence_of(at), b.*criterion.sequence);
        return criterion.direction == Direction::Minimise ? order : -order;
    });
}

}  // namespace quorvane
