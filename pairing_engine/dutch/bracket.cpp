/*
 * Supplies the rules and arithmetic a bracket search works with. The tournament's data become a
 * DutchContext, which decides who is a topscorer and who may take the bye; compatible then says
 * whether two players may meet, and _pair_penalty what their pair costs. Totals adds those costs
 * and the downfloaters' up along a partial pairing and takes them off again, so additions and
 * removals must match exactly. Its comparisons weigh the sums, or a floor built on them, against
 * another vector, while _perfect_penalty gives a bound before anything is placed.
 */
#include "pairing_engine/dutch/bracket.h"

#include "pairing_engine/colours.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace quorvane {

// ---- Context and compatibility ---------------------------------------------

DutchContext::DutchContext(int round_no, int total_rounds, std::string initial_colour,
                           bool last_round, DutchRules rules)
    : round_no(round_no), total_rounds(total_rounds), initial_colour(std::move(initial_colour)),
      last_round(last_round), rules(rules) {}

// A strict order: a player never ranks before himself, and the TPN settles equal scores, so a sort
// gives one fixed result as long as TPNs differ.
bool ranks_before(const PlayerState* a, const PlayerState* b) {
    if (a->pairing_score() != b->pairing_score()) return a->pairing_score() > b->pairing_score();
    return a->tpn < b->tpn;
}

bool DutchContext::is_topscorer(const PlayerState& player) const {
    // Exactly half is not enough: in round 9, with 8 rounds behind, 4.0 fails and 4.5 passes.
    // Dividing by 2.0 keeps the half point, so in round 8 the mark is 3.5. The test reads score,
    // not the pairing score used for ranking.
    return last_round && player.score > (round_no - 1) / 2.0;
}

bool DutchContext::may_receive_bye(const PlayerState& player) const {
    // The limit starts at infinity, so until it is set the second test lets any finite score
    // through.
    return player.can_receive_pab() && player.pairing_score() <= bye_score_limit;
}

DutchContext dutch_context(const Json& tournament_info, int round_no) {
    const long long planned = int_or(tournament_info, "rounds", 0);
    const int total_rounds = planned != 0 ? static_cast<int>(planned) : round_no;
    std::string colour = text_or(tournament_info, "first_table_color", "");
    // std::tolower is undefined for negative values other than EOF, and a plain char may be
    // negative, hence the cast.
    for (char& c : colour) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (colour.empty()) colour = "white";
    return DutchContext(round_no, total_rounds, colour, round_no == total_rounds, dutch_rules(tournament_info));
}

CompatibilityFacts compatibility_facts(const PlayerState& player, const DutchContext& context) {
    const ColourPreference preference = player.colour_preference();
    // The prohibitions are pointed to, not copied: the player must stay alive and in place as long
    // as these facts are used.
    return {player.tpn, &meetings(player, context.rules), &player.prohibitions,
            preference.strength == Strength::Absolute ? preference.colour : char(0),
            context.is_topscorer(player)};
}

bool compatible(const CompatibilityFacts& a, const CompatibilityFacts& b) {
    // The search goes through a's opponents alone, so a meeting has to be listed with both players
    // for the answer not to depend on the order of the arguments.
    if (std::find(a.opponents->begin(), a.opponents->end(), b.tpn) != a.opponents->end())
        return false;  // C1
    if (share_any(*a.prohibitions, *b.prohibitions)) return false;
    // One topscorer is enough to lift the colour rule, but not an earlier meeting or a
    // prohibition: those are tested first.
    if (a.topscorer || b.topscorer) return true;
    // A colour of 0 means no absolute preference, so two players without one do not clash.
    return !(a.absolute_colour && a.absolute_colour == b.absolute_colour);  // C3
}

bool compatible(const PlayerState& a, const PlayerState& b, const DutchContext& context) {
    return compatible(compatibility_facts(a, context), compatibility_facts(b, context));
}

// ---- Pair facts ---------------------------------------------------------------

char dutch_float(const PlayerState& player, int n, const DutchRules& rules) {
    // The recorded float is the answer for a played round, and also when n lies outside the
    // results; that second guard keeps std::prev below from stepping past the beginning.
    const char recorded = player.float_in_round(n);
    if (n < 1 || static_cast<std::size_t>(n) > player.results.size()) return recorded;
    // Counts entries from the end: with results for rounds 1 to 5, n = 2 reads round 4. This
    // matches rounds back as long as no round lacks an entry.
    const auto& [round, record] = *std::prev(player.results.end(), n);
    if (!player.unplayed.count(round)) return recorded;
    if (!rules.from_2025()) return FLOAT_DOWN;
    // An unplayed round worth half a point is a downfloat here, one worth nothing is no float,
    // whatever was recorded.
    return record.points > 0.0 ? FLOAT_DOWN : NO_FLOAT;
}

PairInfo _pair_penalty(const PlayerState& a, const PlayerState& b, const DutchContext& context) {
    PairInfo info;
    const ColourAllocation colours = allocate_colours(a, b, context.initial_colour);
    info.white = colours.white;
    info.black = colours.black;

    const ColourPenalties penalties = colour_penalties(*colours.white, *colours.black);
    info.c12 = penalties.missed;
    info.c13 = penalties.missed_strong;
    // Compatible refuses two players with the same absolute colour unless one is a topscorer, so
    // these two criteria are looked at for such pairs alone.
    if (context.is_topscorer(a) || context.is_topscorer(b)) {
        const ColourLimits limits = would_exceed_colour_limits(*colours.white, *colours.black);
        info.c10 = limits.over;
        info.c11 = limits.three;
    }

    // A.4: a game between unequal scores floats the higher one down and the lower one
    // up: an MDP and a resident, or two residents of a collapsed last bracket.
    const double difference = std::fabs(a.pairing_score() - b.pairing_score());
    info.score_difference = difference;
    // Leaving here keeps the float entries empty, so a pair of equal scores puts no zeros into the
    // sequences of the totals.
    if (difference == 0) return info;
    info.c7_pairs = difference;
    const bool a_higher = a.pairing_score() > b.pairing_score();
    const PlayerState& higher = a_higher ? a : b;
    const PlayerState& lower = a_higher ? b : a;
    // With 3.5 against 3.0 the difference is 0.5: if the lower player floated up last round, c15
    // becomes 1 and c19 0.5; if he did so two rounds back, c17 and c21 take the same values.
    if (dutch_float(lower, 1, context.rules) == FLOAT_UP) {
        info.c15 = 1;
        info.c19 = difference;
    }
    if (dutch_float(lower, 2, context.rules) == FLOAT_UP) {
        info.c17 = 1;
        info.c21 = difference;
    }
    // The higher player's repeated downfloat gives a difference but no count; repeated downfloats
    // are counted in change_float, for players who leave the bracket.
    if (dutch_float(higher, 1, context.rules) == FLOAT_DOWN) info.c18 = difference;
    if (dutch_float(higher, 2, context.rules) == FLOAT_DOWN) info.c20 = difference;
    return info;
}

// ---- Totals ----------------------------------------------------------------------

namespace {

// Positions in the criteria table, known at compile time, by which the comparisons below pick out
// the components they replace.
constexpr std::size_t DOWNFLOATERS = criterion_at(&PenaltyVector::downfloaters);
constexpr std::size_t C7 = criterion_at(&PenaltyVector::c7);
constexpr std::size_t C8 = criterion_at(&PenaltyVector::c8);
constexpr std::size_t C8_DIFFERENCES = criterion_at(&PenaltyVector::c8_differences);
constexpr std::size_t C12 = criterion_at(&PenaltyVector::c12);
constexpr std::size_t C13 = criterion_at(&PenaltyVector::c13);

// Keeps the sequence in descending order.
void insert_descending(std::vector<double>& sequence, double value) {
    // Inserts before the first smaller value, hence after equal ones: 1.5 put into 2.0, 1.5, 1.0
    // becomes the third entry.
    auto at = std::find_if(sequence.begin(), sequence.end(), [&](double x) { return x < value; });
    sequence.insert(at, value);
}

// Takes out one of several equal values and leaves the rest in order. The match is exact, so the
// value must be the very one inserted; a value not found changes nothing.
void erase_one(std::vector<double>& sequence, double value) {
    auto at = std::find(sequence.begin(), sequence.end(), value);
    if (at != sequence.end()) sequence.erase(at);
}

// C9: byes and absences count; a forfeited game counts under the 2025 rules only.
int rounds_without_a_game(const PlayerState& player, const DutchRules& rules) {
    // A player with three played games, one bye and one forfeited game has 2 such rounds under the
    // 2025 rules and 1 otherwise.
    int rounds = 0;
    for (const auto& [round, record] : player.results)
        rounds += record.type != RoundRecord::Type::Game || (rules.from_2025() && !record.played);
    return rounds;
}

// Under either edition an MDP floating on again is weighed among the MDPs' score
// differences (C18, C20), at a difference above that of every pair of the bracket;
// files without an edition keep the weighing they were paired with.
double floating_mdp_difference(const PlayerState& player) { return player.pairing_score() + 1.0; }

}  // namespace

// Walks the criteria table at compile time, so a criterion with a pair count or a pair entry is
// totalled without being named here. Remove_pair has to mirror any change.
void Totals::add_pair(const PairInfo& pair) {
    visit_criteria([&](auto at) {
        constexpr Criterion criterion = CRITERIA[at];
        if constexpr (criterion.pair_count != nullptr) sums_.*criterion.count += pair.*criterion.pair_count;
        if constexpr (criterion.pair_entry != nullptr)
            if (const std::optional<double>& entry = pair.*criterion.pair_entry)
                insert_descending(sums_.*criterion.sequence, *entry);
        return 0;
    });
}

// Needs the same facts that add_pair was given: counts are subtracted unchecked, and a sequence
// entry is found by its exact value.
void Totals::remove_pair(const PairInfo& pair) {
    visit_criteria([&](auto at) {
        constexpr Criterion criterion = CRITERIA[at];
        if constexpr (criterion.pair_count != nullptr) sums_.*criterion.count -= pair.*criterion.pair_count;
        if constexpr (criterion.pair_entry != nullptr)
            if (const std::optional<double>& entry = pair.*criterion.pair_entry)
                erase_one(sums_.*criterion.sequence, *entry);
        return 0;
    });
}

// A downfloater adds his score (C7) and, in the bracket of the bye, his rounds without
// a game (C9). A resident who floated down before repeats a downfloat (C14, C16); an
// MDP floating on does not, but under a named edition he is weighed among the MDPs'
// score differences (C18, C20).
void Totals::change_float(const PlayerState& player, const MdpIds& mdp_ids, int by) {
    // The sign of by chooses between inserting and erasing, while counts are multiplied by it or
    // add it; so one body serves both directions and they cannot drift apart.
    if (by > 0) insert_descending(sums_.c7, player.pairing_score());
    else erase_one(sums_.c7, player.pairing_score());
    if (counts_unplayed_ && rules_.weighs_unplayed_rounds_of_bye()) sums_.c9 += by * rounds_without_a_game(player, rules_);
    const bool mdp = mdp_ids.count(player.tpn) != 0;
    // Comes after C7 and C9, which an MDP adds in either case; just the repeated downfloats are
    // skipped.
    if (mdp && rules_.forfeits_meet) return;
    visit_criteria([&](auto at) {
        constexpr Criterion criterion = CRITERIA[at];
        if constexpr (criterion.repeats_downfloat_of > 0) {
            // Criteria totalled over pairs and MDPs take MDPs, the others residents; then the
            // player must have floated down that many rounds back. An MDP on 4.0 enters the
            // sequence as 5.0, while a pair with him and a player on 0 or more differs by 4.0 at
            // most.
            if ((criterion.totalled == Totalled::PairsAndMdps) != mdp ||
                dutch_float(player, criterion.repeats_downfloat_of, rules_) != FLOAT_DOWN)
                return 0;
            if constexpr (criterion.count != nullptr) sums_.*criterion.count += by;
            else if (by > 0) insert_descending(sums_.*criterion.sequence, floating_mdp_difference(player));
            else erase_one(sums_.*criterion.sequence, floating_mdp_difference(player));
        }
        return 0;
    });
}

void Totals::add_float(const PlayerState& player, const MdpIds& mdp_ids) { change_float(player, mdp_ids, +1); }

void Totals::remove_float(const PlayerState& player, const MdpIds& mdp_ids) { change_float(player, mdp_ids, -1); }

PenaltyVector Totals::vector(int downfloaters) const {
    PenaltyVector out = sums_;
    // Change_float does not keep the number of downfloaters, so the caller supplies it here and in
    // both comparisons.
    out.downfloaters = downfloaters;
    return out;
}

int Totals::compare_to(int downfloaters, const PenaltyVector& other) const {
    return compare_components(
        [&](auto at) {
            if constexpr (at == DOWNFLOATERS) return downfloaters;
            else return sums_.*CRITERIA[at].count;
        },
        [&](auto at) -> const std::vector<double>& { return sums_.*CRITERIA[at].sequence; }, other);
}

int Totals::compare_floor_to(int downfloaters, const std::vector<double>& c7_floor, int c8_floor,
                             const std::vector<double>& c8_differences_floor, int c12_more,
                             int c13_more, const PenaltyVector& other) const {
    // Both sequences bound the final C7 from below, so the greater one is the tighter bound. The
    // reference binds to one of them without a copy.
    const std::vector<double>& c7 = compare_sequences(c7_floor, sums_.c7) > 0 ? c7_floor : sums_.c7;
    return compare_components(
        [&](auto at) {
            // The C8 floor replaces the running sum, while the misses still to come are added to
            // it: 1 miss placed and 2 more expected compare as 3. Components without a floor are
            // taken as they stand.
            if constexpr (at == DOWNFLOATERS) return downfloaters;
            else if constexpr (at == C8) return c8_floor;
            else if constexpr (at == C12) return sums_.c12 + c12_more;
            else if constexpr (at == C13) return sums_.c13 + c13_more;
            else return sums_.*CRITERIA[at].count;
        },
        [&](auto at) -> const std::vector<double>& {
            if constexpr (at == C7) return c7;
            else if constexpr (at == C8_DIFFERENCES) return c8_differences_floor;
            else return sums_.*CRITERIA[at].sequence;
        },
        other);
}

// ---- Bounds ---------------------------------------------------------------------

int _colour_floor(const std::vector<const PlayerState*>& players, int float_target,
                  bool strong_only) {
    int white = 0, black = 0;
    for (const PlayerState* player : players) {
        const ColourPreference preference = player->colour_preference();
        // A player without a preference is content with either colour and cannot force a miss.
        if (!preference.colour) continue;
        if (strong_only && strength_order(preference.strength) < strength_order(Strength::Strong))
            continue;
        ++(preference.colour == 'W' ? white : black);
    }
    const int boards = (static_cast<int>(players.size()) - float_target) / 2;
    // At best every downfloater wants the crowded colour and each board satisfies one more. With
    // 10 players, 2 floats and 7 wanting White, 4 boards leave 7 - 2 - 4 = 1 miss. Both colours
    // cannot be in excess at once, as that would take more players than there are, so the maximum
    // suffices.
    return std::max({0, white - float_target - boards, black - float_target - boards});
}

PenaltyVector _perfect_penalty(const std::vector<const PlayerState*>& players, int float_target) {
    PenaltyVector bound;
    bound.downfloaters = float_target;
    std::vector<double> scores;
    scores.reserve(players.size());
    for (const PlayerState* player : players) scores.push_back(player->pairing_score());
    std::sort(scores.begin(), scores.end());
    // Clamped to between 0 and the number of players, so that the iterator arithmetic below stays
    // within the scores.
    const std::size_t lowest = std::min<std::size_t>(std::max(float_target, 0), scores.size());
    // Reads the lowest scores backwards, since C7 is kept in descending order: from 3, 2.5, 2 and
    // 1.5 with two floats it takes 2, 1.5. No pairing can float a smaller set.
    bound.c7.assign(scores.rbegin() + static_cast<long>(scores.size() - lowest), scores.rend());
    bound.c12 = _colour_floor(players, float_target, false);
    bound.c13 = _colour_floor(players, float_target, true);
    return bound;
}

// ---- Candidates -------------------------------------------------------------------

std::string Candidate::text() const {
    std::ostringstream out;
    for (const auto& [white, black] : pairs) out << white->tpn << '-' << black->tpn << ' ';
    out << "float=";
    // Commas go between the TPNs only; without downfloaters nothing follows the equals sign but
    // the penalty.
    for (std::size_t i = 0; i < downfloaters.size(); ++i)
        out << (i ? "," : "") << downfloaters[i]->tpn;
    out << ' ' << penalty.text();
    return out.str();
}

}  // namespace quorvane
