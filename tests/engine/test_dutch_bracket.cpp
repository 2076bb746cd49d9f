/*
 * Pins the judgements by which pairings inside one score bracket are allowed and ranked, mostly on
 * hand-made players. Tournament settings become a context holding the final-round flag, the
 * initial colour and the edition's rules, and that context decides whether two players may meet
 * and what their pairing costs. The costs of pairs and downfloaters go into a running total that
 * can be undone entry by entry; its vector is then compared criterion by criterion, the earlier
 * ones outweighing the later. The closing test checks the lower bound against which a bracket's
 * candidates can be measured.
 */
#include "pairing_engine/dutch_bracket.h"
#include "support/histories.h"
#include "support/tournament_builder.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using test::bye;
using test::game;

// Opponents, floats and results are not parameters: a test that depends on them sets them on its
// own player before using it.
PlayerState player(int tpn, const std::string& colours = "", double score = 0.0) {
    return test::state_with(tpn, colours, score);
}

// The mark is half of the points obtainable before the round being paired, and a topscorer must
// exceed it. Round 9 follows eight rounds, so the mark is 4: 4.5 passes and 4.0 does not. When
// round 3 is the final one the mark is 1, and a score of exactly 1.0 fails.
TEST(DutchContext, TopscorersExistOnlyInTheFinalRound) {
    struct Case {
        const char* name;
        Json info;
        int round_no;
        double score;
        bool last_round;
        bool topscorer;
    };
    // A missing, null or zero number of planned rounds makes whichever round is being paired the
    // last one. A number stored as text counts like a number.
    const Case cases[] = {
        {"round 9 of 9, 4 points", {{"rounds", 9}}, 9, 4.0, true, false},
        {"round 9 of 9, 4.5 points", {{"rounds", 9}}, 9, 4.5, true, true},
        {"round 8 of 9, 7 points", {{"rounds", 9}}, 8, 7.0, false, false},
        {"no planned rounds: round 2 is final", Json::object(), 2, 1.0, true, true},
        {"planned rounds 0: round 3 is final", {{"rounds", 0}}, 3, 1.0, true, false},
        {"no planned rounds, round 1: nobody has points", {{"rounds", nullptr}}, 1, 0.0, true,
         false},
        {"planned rounds stored as text", {{"rounds", "5"}}, 5, 3.0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DutchContext context = dutch_context(c.info, c.round_no);
        // Checked on its own because a false topscorer result does not tell a score below the mark
        // from a round that is not final.
        EXPECT_EQ(context.last_round, c.last_round);
        EXPECT_EQ(context.is_topscorer(player(1, "WB", c.score)), c.topscorer);
    }
}

// The stored colour is put into lower case. A value that is not text is converted and kept, 7
// becoming "7", so a reader of initial_colour cannot assume that it is one of two words.
TEST(DutchContext, InitialColourFromFirstTableColour) {
    EXPECT_EQ(dutch_context(Json::object(), 1).initial_colour, "white");
    EXPECT_EQ(dutch_context(Json{{"first_table_color", ""}}, 1).initial_colour, "white");
    EXPECT_EQ(dutch_context(Json{{"first_table_color", "Black"}}, 1).initial_colour, "black");
    EXPECT_EQ(dutch_context(Json{{"first_table_color", 7}}, 1).initial_colour, "7");
}

// The two flags have to be tested separately: from_2025 is false both for the 2017 rules and for
// no edition, yet forfeits_meet differs between them. An unknown edition behaves like none at all,
// and the number 2025 like its text.
TEST(DutchRules, EditionNamedByTheTournament) {
    struct Case {
        const char* name;
        Json value;
        bool from_2025;
        bool forfeits_meet;
    };
    const Case cases[] = {
        {"absent", nullptr, false, true},
        {"2017", "2017", false, false},
        {"2025", "2025", true, false},
        {"an edition never published", "2019", false, true},
        {"written as a number", 2025, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json info = Json::object();
        // A null in the row means that the key is left out altogether, so the absent case does not
        // test a stored null.
        if (!c.value.is_null()) info["dutch_rules"] = c.value;
        const DutchRules rules = dutch_context(info, 2).rules;
        EXPECT_EQ(rules.from_2025(), c.from_2025);
        EXPECT_EQ(rules.forfeits_meet, c.forfeits_meet);
    }
}

// Round 1: 1 wins against 2 by forfeit, 3 and 4 play, 5 and 6 both forfeit.
TEST(DutchRules, AForfeitedPairingIsAMeetingOnlyWithoutAnEdition) {
    Json info = test::tournament("swiss_dutch", 6,
                                 {Json::array({game(1, 2, "+:-"), game(3, 4, "1-0"), game(5, 6, "-:-")})});
    struct Case {
        const char* rules;
        bool forfeits_meet;
    };
    const Case cases[] = {{"", true}, {"2017", false}, {"2025", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rules);
        // The row without an edition must stay first: info is shared by the rows and the key is
        // never removed again, so after a later row it would still carry that row's edition.
        if (*c.rules) info["dutch_rules"] = c.rules;
        const StateMap states = build_states(info);
        const DutchContext context = dutch_context(info, 2);
        // A forfeit with a winner and one lost by both sides are treated alike: the two may be
        // paired again exactly when forfeits do not count as meetings.
        EXPECT_EQ(compatible(*states.find(1), *states.find(2), context), !c.forfeits_meet);
        EXPECT_EQ(compatible(*states.find(5), *states.find(6), context), !c.forfeits_meet);
        // The control: a game that was really played bars a rematch under every edition.
        EXPECT_FALSE(compatible(*states.find(3), *states.find(4), context));
    }
}

TEST(Compatible, AbsoluteCriteria) {
    struct Case {
        const char* name;
        const char* colours_a;
        const char* colours_b;
        double score;  // both
        bool met;
        bool final_round;
        bool compatible;
    };
    // Two Whites running make the preference for Black absolute, and two players with the same
    // absolute preference cannot meet. The final round lifts this for topscorers: before round 9
    // the mark is 4, so 8.0 qualifies and 1.0 does not. A previous meeting is not lifted even
    // then.
    const Case cases[] = {
        {"met before (even by forfeit)", "", "", 0.0, true, false, false},
        {"met before, final round, topscorers", "WB", "BW", 8.0, true, true, false},
        {"both absolute for Black", "WW", "BWW", 1.0, false, false, false},
        {"both absolute for Black, final round, topscorers", "WW", "BWW", 8.0, false, true, true},
        {"both absolute for Black, final round, no topscorer", "WW", "BWW", 1.0, false, true,
         false},
        {"absolute for opposite colours", "WW", "BB", 1.0, false, false, true},
        {"same strong preference", "W", "W", 1.0, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerState a = player(1, c.colours_a, c.score), b = player(2, c.colours_b, c.score);
        // A meeting is recorded on both players, as a real history would have it.
        if (c.met) {
            a.opponents.push_back(2);
            b.opponents.push_back(1);
        }
        const DutchContext context(9, 9, "white", c.final_round);
        EXPECT_EQ(compatible(a, b, context), c.compatible);
        // The answer must not depend on the order of the arguments.
        EXPECT_EQ(compatible(b, a, context), c.compatible);
    }
}

TEST(PairPenalty, ColourCounts) {
    const DutchContext not_final(5, 9);
    const DutchContext final_round(9, 9, "white", true);
    // Both absolute for Black: one of them must take White.
    const PlayerState a = player(1, "BWWW", 8.0), b = player(2, "BWW", 8.0);
    // Player 1 has three Whites and one Black (+2), player 2 two and one (+1). The larger
    // imbalance has the stronger claim to Black, so player 2 takes White and is the one
    // disappointed player, with a preference strong enough to count in c13 as well as c12.
    const PairInfo ordinary = _pair_penalty(a, b, not_final);
    EXPECT_EQ(ordinary.white->tpn, 2);
    EXPECT_EQ(ordinary.c12, 1);
    EXPECT_EQ(ordinary.c13, 1);
    // The same White would be player 2's third running, but c10 and c11 concern topscorers, and
    // outside the final round there are none.
    EXPECT_EQ(ordinary.c10, 0);
    EXPECT_EQ(ordinary.c11, 0);
    const PairInfo topscorers = _pair_penalty(a, b, final_round);
    EXPECT_EQ(topscorers.c10, 0);  // 2 goes from +1 to +2
    EXPECT_EQ(topscorers.c11, 1);  // a third White running
}

TEST(PairPenalty, FloatFactsOnlyBetweenUnequalScores) {
    PlayerState higher = player(1, "WB", 3.0), lower = player(5, "BW", 2.0);
    // Round 4 is being paired, so the last entry is the previous round and the middle one two
    // rounds ago. Player 1 therefore floated down two rounds ago, player 5 up in the last round.
    higher.floats = {NO_FLOAT, FLOAT_DOWN, NO_FLOAT};  // oldest first
    lower.floats = {NO_FLOAT, NO_FLOAT, FLOAT_UP};
    const DutchContext context(4, 9);

    // Whichever of the two is placed first: the higher score floats down.
    for (bool higher_first : {true, false}) {
        SCOPED_TRACE(higher_first);
        const PairInfo pair = higher_first ? _pair_penalty(higher, lower, context)
                                           : _pair_penalty(lower, higher, context);
        EXPECT_EQ(pair.score_difference, 1.0);
        // The lower player would float up twice running, which sets c15 and puts the pair's score
        // difference of 1.0 into c19. The higher one repeats his downfloat of two rounds ago,
        // which gives c20. The other combinations did not occur and stay unset.
        EXPECT_EQ(pair.c15, 1);
        EXPECT_EQ(pair.c19, 1.0);
        EXPECT_EQ(pair.c17, 0);
        EXPECT_FALSE(pair.c21);
        EXPECT_FALSE(pair.c18);
        EXPECT_EQ(pair.c20, 1.0);
    }

    PlayerState equal = player(6, "BW", 3.0);
    // The same float history as the lower player, so that only the equal scores can explain why
    // nothing is counted.
    equal.floats = lower.floats;
    const PairInfo plain = _pair_penalty(higher, equal, context);
    EXPECT_EQ(plain.score_difference, 0.0);
    EXPECT_EQ(plain.c15 + plain.c17, 0);
    EXPECT_FALSE(plain.c18 || plain.c19 || plain.c20 || plain.c21);
}

// Round 1 as the row says, player 1 against 2 where it is a game; round 2 played by all.
TEST(DutchFloat, The2025RulesFloatOnlyWhoScoresWithoutPlaying) {
    struct Case {
        const char* name;
        Json round_one;
        // Under the 2017 rules each of these rows is a downfloat. Under the 2025 rules only the
        // rows in which player 1 scored without playing remain one.
        char player_1_2017, player_1_2025;
    };
    const Case cases[] = {
        {"forfeit won", Json::array({game(1, 2, "+:-")}), FLOAT_DOWN, FLOAT_DOWN},
        {"forfeit lost", Json::array({game(1, 2, "-:+")}), FLOAT_DOWN, NO_FLOAT},
        {"both forfeited", Json::array({game(1, 2, "-:-")}), FLOAT_DOWN, NO_FLOAT},
        {"pairing-allocated bye", Json::array({bye(1)}), FLOAT_DOWN, FLOAT_DOWN},
        {"half-point bye", Json::array({bye(1, "half")}), FLOAT_DOWN, FLOAT_DOWN},
        {"zero-point bye", Json::array({bye(1, "zero")}), FLOAT_DOWN, NO_FLOAT},
        {"absent", Json::array({game(3, 2, "1-0")}), FLOAT_DOWN, NO_FLOAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json info = test::tournament("swiss_dutch", 4, {c.round_one, Json::array({game(1, 3, "1-0"), game(2, 4, "1-0")})});
        for (const auto& [edition, expected] : {std::pair{"2017", c.player_1_2017}, std::pair{"2025", c.player_1_2025}}) {
            info["dutch_rules"] = edition;
            const StateMap states = build_states(info);
            const DutchRules rules = dutch_context(info, 3).rules;
            // The 2 counts back from the latest recorded round: with two rounds recorded it
            // reaches round 1, the one that varies. Round 2 is a game over the board and keeps the
            // distance fixed.
            EXPECT_EQ(dutch_float(*states.find(1), 2, rules), expected) << edition;
        }
    }
}

TEST(DutchFloat, ARoundNotPlayedCountsAsADownfloat) {
    // Round 1 an upfloat over the board, round 2 a forfeit lost, round 3 absent.
    PlayerState state = player(4, "W", 1.0);
    // Round 2 carries an upfloat although it was not played, and round 3 no float at all. Both
    // must still read as downfloats, so the unplayed rounds take precedence over what is stored
    // here.
    state.floats = {FLOAT_UP, FLOAT_UP, NO_FLOAT};
    for (int round : {1, 2, 3}) state.results[round] = RoundRecord{};
    state.unplayed = {2, 3};
    struct Case {
        int n;
        char expected;
    };
    // n counts backwards: 1 is round 3, 2 is round 2 and 3 is round 1. Zero and a distance beyond
    // the first round give no float instead of an error.
    const Case cases[] = {{1, FLOAT_DOWN}, {2, FLOAT_DOWN}, {3, FLOAT_UP}, {4, NO_FLOAT}, {0, NO_FLOAT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(dutch_float(state, c.n), c.expected);
    }
}

TEST(Totals, FloatsOfMdpsAndResidents) {
    PlayerState mdp = player(1, "WB", 3.0), resident = player(5, "BW", 2.0);
    mdp.floats = {FLOAT_DOWN, FLOAT_DOWN, NO_FLOAT};
    // A bye and an absence count among his unplayed rounds; a forfeited game does not.
    mdp.results[1].type = RoundRecord::Type::Bye;
    mdp.results[2].type = RoundRecord::Type::Absent;
    mdp.results[3].type = RoundRecord::Type::Game;
    mdp.unplayed = {1, 2, 3};
    resident.floats = {FLOAT_DOWN, FLOAT_DOWN};
    const MdpIds ids = {1};

    Totals totals;
    totals.add_float(mdp, ids);
    // The argument is the number of downfloaters the vector is to report; the caller supplies it.
    PenaltyVector v = totals.vector(1);
    EXPECT_EQ(v.c7, std::vector<double>{3.0});
    EXPECT_EQ(v.c9, 2);
    // The repeated-downfloat counts c14 and c16 are for residents. Player 1 is listed in ids as
    // moved down, so his earlier downfloats add nothing.
    EXPECT_EQ(v.c14 + v.c16, 0);

    totals.add_float(resident, ids);
    v = totals.vector(2);
    EXPECT_EQ(v.c7, (std::vector<double>{3.0, 2.0}));
    EXPECT_EQ(v.c14, 1);
    EXPECT_EQ(v.c16, 1);

    // Taking everything out again must leave no trace, or totals reused while trying one candidate
    // after another would drift.
    totals.remove_float(resident, ids);
    totals.remove_float(mdp, ids);
    EXPECT_EQ(totals.vector(0), PenaltyVector{});

    // Outside the bracket that gives the bye, unplayed rounds do not count.
    Totals without_bye(false);
    without_bye.add_float(mdp, ids);
    EXPECT_EQ(without_bye.vector(1).c9, 0);
}

TEST(Totals, PairsPushAndPopAndKeepSequencesDescending) {
    PairInfo first, second;
    first.c12 = 1;
    first.c18 = 0.5;
    second.c12 = 2;
    second.c13 = 1;
    second.c18 = 1.5;
    second.c21 = 1.0;
    Totals totals;
    totals.add_pair(first);
    // The larger c18 value arrives second, so the descending order found below comes from sorting
    // and not from the order of insertion.
    totals.add_pair(second);
    PenaltyVector v = totals.vector(0);
    EXPECT_EQ(v.c12, 3);
    EXPECT_EQ(v.c13, 1);
    EXPECT_EQ(v.c18, (std::vector<double>{1.5, 0.5}));
    EXPECT_EQ(v.c21, std::vector<double>{1.0});
    EXPECT_EQ(totals.compare_to(0, v), 0);
    // With all else equal, one downfloater more makes the vector worse.
    EXPECT_LT(totals.compare_to(0, totals.vector(1)), 0);
    totals.remove_pair(second);
    v = totals.vector(0);
    EXPECT_EQ(v.c12, 1);
    EXPECT_EQ(v.c18, std::vector<double>{0.5});
    EXPECT_TRUE(v.c21.empty());
}

TEST(PenaltyVector, LexicographicOrder) {
    // Builds a vector in which only the named fields differ from the default, so each row isolates
    // the criterion that decides it.
    auto with = [](auto&& set) {
        PenaltyVector v;
        set(v);
        return v;
    };
    struct Case {
        const char* name;
        PenaltyVector smaller;
        PenaltyVector greater;
    };
    const Case cases[] = {
        {"fewer downfloaters first", with([](auto& v) { v.downfloaters = 1; v.c12 = 9; }),
         with([](auto& v) { v.downfloaters = 2; })},
        {"downfloater scores: highest first, (2, 2) beats (3, 1)",
         with([](auto& v) { v.downfloaters = 2; v.c7 = {2, 2}; }),
         with([](auto& v) { v.downfloaters = 2; v.c7 = {3, 1}; })},
        {"a proper prefix is smaller", with([](auto& v) { v.c18 = {1.0}; }),
         with([](auto& v) { v.c18 = {1.0, 0.5}; })},
        {"the empty sequence is smallest", with([](auto& v) { v.c21 = {}; }),
         with([](auto& v) { v.c21 = {0.0}; })},
        {"unplayed rounds before colours", with([](auto& v) { v.c12 = 5; }),
         with([](auto& v) { v.c9 = 1; })},
        {"C13 before repeated floats", with([](auto& v) { v.c14 = 3; }),
         with([](auto& v) { v.c13 = 1; })},
        {"C17 before the score differences", with([](auto& v) { v.c18 = {3.0}; }),
         with([](auto& v) { v.c17 = 1; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(compare(c.smaller, c.greater), 0);
        EXPECT_GT(compare(c.greater, c.smaller), 0);
        EXPECT_TRUE(c.smaller < c.greater);
    }
}

// The table is the order of the criteria: a loss in one outweighs any loss in a later
// one, and its articles follow the rules' own order in both editions.
TEST(Criteria, EachOutweighsEveryLaterOne) {
    // Each criterion points at either a count or a sequence in the vector. A loss of size `by` is
    // that number in a count, or that many entries of 1.0 in a sequence.
    auto losing = [](const Criterion& criterion, int by) {
        PenaltyVector vector;
        if (criterion.count) vector.*criterion.count = by;
        else vector.*criterion.sequence = std::vector<double>(static_cast<std::size_t>(by), 1.0);
        return vector;
    };
    // Drops the leading letter, so that article 12 sorts after article 9; compared as text it
    // would come before it.
    auto number = [](const char* article) { return *article ? std::stoi(article + 1) : 0; };
    for (std::size_t at = 0; at < CRITERIA.size(); ++at) {
        const Criterion& criterion = CRITERIA[at];
        SCOPED_TRACE(criterion.name);
        EXPECT_NE(criterion.count == nullptr, criterion.sequence == nullptr);
        EXPECT_GT(compare(losing(criterion, 1), PenaltyVector{}), 0);
        for (std::size_t later = at + 1; later < CRITERIA.size(); ++later) {
            // One unit lost here against five in the later criterion: a weighted sum could fail
            // this, a lexicographic comparison does not.
            EXPECT_GT(compare(losing(criterion, 1), losing(CRITERIA[later], 5)), 0) << CRITERIA[later].name;
            // Equal numbers are allowed, so neighbouring criteria may share an article.
            EXPECT_LE(number(criterion.article_2025), number(CRITERIA[later].article_2025));
            if (*criterion.article_2017 && *CRITERIA[later].article_2017) {
                EXPECT_LE(number(criterion.article_2017), number(CRITERIA[later].article_2017));
            }
        }
    }
}

TEST(PerfectPenalty, ColourFloorAndLowestScores) {
    std::vector<PlayerState> states;
    const char* histories[] = {"B", "B", "BWB", "B", "W", "W"};  // four want White, two Black
    for (int i = 0; i < 6; ++i) states.push_back(player(i + 1, histories[i], 3.0 - 0.5 * i));
    std::vector<const PlayerState*> bracket;
    // The addresses are taken only once states is complete, since a growing vector may move its
    // elements.
    for (const PlayerState& s : states) bracket.push_back(&s);

    // Six players fill three boards and offer three Whites to the four who want one, so at least
    // one is disappointed. With two floaters, two boards remain, and sending down two who want
    // White leaves two for each colour.
    EXPECT_EQ(_colour_floor(bracket, 0, false), 1);
    EXPECT_EQ(_colour_floor(bracket, 0, true), 1);   // the three strong ones fit on three boards
    EXPECT_EQ(_colour_floor(bracket, 2, false), 0);  // two floaters can be the disappointed ones

    // Each part of the bound is the best possible by itself, not jointly. The two lowest scores,
    // 1.0 and 0.5, belong to the players who want Black; floating them would leave four who want
    // White on two boards, although c12 is 0 here. A real candidate may therefore be unable to
    // reach the bound.
    const PenaltyVector bound = _perfect_penalty(bracket, 2);
    EXPECT_EQ(bound.downfloaters, 2);
    EXPECT_EQ(bound.c7, (std::vector<double>{1.0, 0.5}));
    EXPECT_EQ(bound.c12, 0);
    EXPECT_EQ(_perfect_penalty(bracket, 0).c12, 1);
}

}  // namespace
}  // namespace quorvane
