// Properties of the Dutch pairings over many generated tournaments: every round the
// engine pairs is complete and legal, and every round it cannot pair is explained.
#include "pairing_engine/diagnosis.h"
#include "pairing_engine/dutch.h"
#include "pairing_engine/dutch_bracket.h"
#include "pairing_engine/matching.h"
#include "pairing_engine/requests.h"
#include "pairing_engine/validation.h"
#include "tools/tournament_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <random>

namespace quorvane {
namespace {

constexpr int TOURNAMENTS = 200;

using Field = std::vector<const PlayerState*>;

// Those to be paired: neither withdrawn nor away at their request.
Field active_players(const StateMap& states) {
    Field active;
    for (const PlayerState& player : states)
        if (player.pairable()) active.push_back(&player);
    return active;
}

// The states before the round, the players who asked to miss it left out.
StateMap states_for_round(const Json& info, int round_no) {
    StateMap states = build_states(info);
    leave_out_requests(states, round_requests(info, round_no));
    return states;
}

bool perfectly_pairable(const Field& field, const DutchContext& context) {
    const Adjacency adjacency = build_adjacency(
        field, [&](const PlayerState* a, const PlayerState* b) { return compatible(*a, *b, context); });
    return has_perfect_matching(static_cast<int>(field.size()), adjacency);
}

// Some pairing respects C1 and C3, with any player as the bye in an odd field.
bool legal_pairing_exists(const Field& active, const DutchContext& context) {
    if (active.size() % 2 == 0) return perfectly_pairable(active, context);
    for (const PlayerState* bye : active) {
        Field field;
        for (const PlayerState* player : active)
            if (player != bye) field.push_back(player);
        if (perfectly_pairable(field, context)) return true;
    }
    return false;
}

std::string art4_note(const std::string& name) {
    return name + " already scored a full point without playing and may not receive another bye (C.04.1 art. 4).";
}

// A complete legal round: everybody active once, one pairing-allocated bye exactly when
// the field is odd, the requested byes just as asked for, no second meeting (C1), no
// clash of absolute colours (C3), and nothing for the rule check but the note on a
// bye that had to go to a player who already scored without playing.
void check_paired_round(const Json& info, int round_no, const Json& pairings) {
    const StateMap states = states_for_round(info, round_no);
    const DutchContext context = dutch_context(info, round_no);
    const RoundRequests requests = round_requests(info, round_no);
    RoundRequests requested_byes;
    std::map<int, int> appearances;
    const PlayerState* bye = nullptr;
    int byes = 0;
    for (const Json& entry : pairings) {
        if (const std::optional<std::string> kind = bye_type_of(entry); kind && is_requestable_bye(*kind)) {
            requested_byes.emplace_back(player_id(bye_player_of(entry)).value_or(0), *kind);
            continue;
        }
        if (bye_type_of(entry)) {
            ++byes;
            EXPECT_EQ(text_or(entry, "type", ""), BYE_PAB);
            const auto id = player_id(bye_player_of(entry));
            ASSERT_TRUE(id && states.contains(*id));
            bye = states.find(*id);
            ++appearances[*id];
            continue;
        }
        const auto white_id = player_id(member(entry, "white_id"));
        const auto black_id = player_id(member(entry, "black_id"));
        ASSERT_TRUE(white_id && black_id && states.contains(*white_id) && states.contains(*black_id));
        const PlayerState& white = *states.find(*white_id);
        const PlayerState& black = *states.find(*black_id);
        ++appearances[white.tpn];
        ++appearances[black.tpn];
        EXPECT_FALSE(white.has_met(black.tpn)) << white.name << " and " << black.name << " meet again";
        const ColourPreference w = white.colour_preference(), b = black.colour_preference();
        const bool clash = w.strength == Strength::Absolute && b.strength == Strength::Absolute && w.colour == b.colour;
        EXPECT_FALSE(clash && !context.is_topscorer(white) && !context.is_topscorer(black))
            << white.name << " and " << black.name << " are both due " << w.colour;
    }
    EXPECT_EQ(requested_byes, requests);
    const Field active = active_players(states);
    EXPECT_EQ(byes, static_cast<int>(active.size() % 2));
    for (const PlayerState* player : active) EXPECT_EQ(appearances[player->tpn], 1) << player->name;
    EXPECT_EQ(appearances.size(), active.size()) << "a withdrawn or unknown player is paired";

    std::vector<std::string> problems = validate_round(info, pairings);
    if (bye && !bye->can_receive_pab() && !problems.empty() && problems.back() == art4_note(bye->name))
        problems.pop_back();
    EXPECT_EQ(problems, std::vector<std::string>{});
}

struct Tally {
    int paired = 0;
    int explained = 0;
    int unpaired_although_legal = 0;
};

// An empty answer: either nobody can be paired completely, and the diagnosis names the
// blocking players, or the search ran out of budget.
void check_unpaired_round(const Json& info, int round_no, Tally& tally) {
    const StateMap states = states_for_round(info, round_no);
    const Field active = active_players(states);
    if (active.size() < 2) return;
    if (legal_pairing_exists(active, dutch_context(info, round_no))) {
        ++tally.unpaired_although_legal;
        return;
    }
    const std::optional<std::string> explanation = explain_failure(info, nullptr, round_no);
    ASSERT_TRUE(explanation.has_value());
    EXPECT_EQ(explanation->rfind("No legal pairing exists for this round -- ", 0), 0u) << *explanation;
    bool names_somebody = false;
    for (const PlayerState* player : active)
        names_somebody |= explanation->find(player->name + " (") != std::string::npos;
    EXPECT_TRUE(names_somebody) << *explanation;
    ++tally.explained;
}

GeneratorOptions random_options(int index, std::mt19937& pick) {
    GeneratorOptions options;
    options.seed = 7000 + index;
    // Mostly small and middle-sized fields, now and then a large one.
    const double size = std::uniform_real_distribution<double>(0.0, 1.0)(pick);
    options.players = 8 + static_cast<int>(192 * size * size);
    options.rounds = std::uniform_int_distribution<int>(5, 11)(pick);
    options.first_table_color = index % 2 ? "black" : "white";
    const char* accelerations[] = {"none", "none", "standard", "baku"};
    options.acceleration = accelerations[index % 4];
    return options;
}

TEST(DutchProperties, GeneratedTournaments) {
    std::mt19937 pick(20261215);
    Tally tally;
    for (int index = 0; index < TOURNAMENTS; ++index) {
        GeneratorOptions options = random_options(index, pick);
        SCOPED_TRACE("seed " + std::to_string(options.seed) + ", " + std::to_string(options.players) + " players, " +
                     std::to_string(options.rounds) + " rounds");
        options.on_pairing = [&](const Json& info, int round_no, const Json& pairings) {
            SCOPED_TRACE("round " + std::to_string(round_no));
            if (pairings.empty()) {
                check_unpaired_round(info, round_no, tally);
            } else {
                ++tally.paired;
                check_paired_round(info, round_no, pairings);
            }
        };
        generate_tournament(options);
    }
    std::cout << "Dutch rounds paired: " << tally.paired << ", explained as unpairable: " << tally.explained
              << ", unpaired although a legal pairing exists: " << tally.unpaired_although_legal << std::endl;
    EXPECT_GT(tally.explained, 0) << "no generated round exercised the diagnosis";
}


// The least vector of every way to pair a bracket, walked one by one: the first player
// still free floats (while floats are left) or meets any later one he may meet, MDPs
// meeting residents only.
void least_of_all_pairings(const Players& bracket, const MdpIds& mdps, const DutchContext& context,
                           std::vector<bool>& placed, int floats_left, Totals& totals, int float_target,
                           std::optional<PenaltyVector>& least) {
    const auto first = std::find(placed.begin(), placed.end(), false);
    if (first == placed.end()) {
        const PenaltyVector vector = totals.vector(float_target);
        if (floats_left == 0 && (!least || compare(vector, *least) < 0)) least = vector;
        return;
    }
    const auto i = static_cast<std::size_t>(first - placed.begin());
    const PlayerState& higher = *bracket[i];
    placed[i] = true;
    if (floats_left > 0) {
        totals.add_float(higher, mdps);
        least_of_all_pairings(bracket, mdps, context, placed, floats_left - 1, totals, float_target, least);
        totals.remove_float(higher, mdps);
    }
    for (std::size_t j = i + 1; j < bracket.size(); ++j) {
        const PlayerState& lower = *bracket[j];
        if (placed[j] || !compatible(higher, lower, context) || (mdps.count(higher.tpn) && mdps.count(lower.tpn)))
            continue;
        const PairInfo pair = _pair_penalty(higher, lower, context);
        placed[j] = true;
        totals.add_pair(pair);
        least_of_all_pairings(bracket, mdps, context, placed, floats_left, totals, float_target, least);
        totals.remove_pair(pair);
        placed[j] = false;
    }
    placed[i] = false;
}

// Brackets of a few players drawn from late rounds, of several scores, with repeated
// floats and colour histories: the search's best candidate is as good as the best of
// every pairing (how it breaks ties between equals is the rules' sequence, not asked
// here). Some of them have their highest players moved down as MDPs.
TEST(DutchProperties, BracketBestIsTheLeastOfAllPairings) {
    std::mt19937 pick(20261216);
    int compared = 0;
    for (int index = 0; index < 36; ++index) {
        GeneratorOptions options;
        options.seed = 9100 + index % 12;
        options.players = 16 + 2 * (index % 12);
        options.rounds = 7 + index % 5;
        // The same histories weighed without an edition, then by each edition.
        Json info = generate_tournament(options);
        if (index >= 12) info["dutch_rules"] = index < 24 ? "2017" : "2025";
        const int round_no = next_round_number(info);
        const StateMap states = build_states(info);
        const DutchContext context = dutch_context(info, round_no);
        Field active = active_players(states);
        for (int draw = 0; draw < 25; ++draw) {
            std::shuffle(active.begin(), active.end(), pick);
            const int size = std::uniform_int_distribution<int>(6, 11)(pick);
            Players bracket(active.begin(), active.begin() + std::min<std::size_t>(size, active.size()));
            std::sort(bracket.begin(), bracket.end(), [](const PlayerState* a, const PlayerState* b) {
                return a->pairing_score() != b->pairing_score() ? a->pairing_score() > b->pairing_score()
                                                                : a->tpn < b->tpn;
            });
            // The top players as MDPs, when they score more than everybody below them.
            MdpIds mdps;
            const auto mdp_count = static_cast<std::size_t>(draw % 3 == 0 ? draw % 4 + 1 : 0);
            if (mdp_count > 0 && bracket[mdp_count - 1]->pairing_score() > bracket[mdp_count]->pairing_score())
                for (std::size_t k = 0; k < mdp_count; ++k) mdps.insert(bracket[k]->tpn);
            const int float_target = static_cast<int>(bracket.size() % 2) + (draw % 4 == 1 ? 2 : 0);
            SCOPED_TRACE("seed " + std::to_string(options.seed) + ", draw " + std::to_string(draw));

            std::vector<bool> placed(bracket.size(), false);
            Totals totals(false, context.rules);
            std::optional<PenaltyVector> least;
            least_of_all_pairings(bracket, mdps, context, placed, float_target, totals, float_target, least);
            // Asked for the best alone, a search may begin from a bar; asked for spares, not.
            for (const int limit : {1, CANDIDATES_PER_BRACKET}) {
                BracketCandidates candidates = bracket_candidates(bracket, mdps, context, {float_target}, nullptr, limit);
                const Candidate* best = candidates.next();
                ASSERT_EQ(best != nullptr, least.has_value());
                if (!best) continue;
                EXPECT_EQ(compare(best->penalty, *least), 0)
                    << "limit " << limit << ": " << best->text() << "\n  least " << least->text();
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 1200);
}

}  // namespace
}  // namespace quorvane
