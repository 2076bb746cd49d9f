// Tie-break calculators (C.07): unplayed rounds, cuts, counting tie-breaks, direct encounter.
#include "pairing_engine/reports.h"
#include "pairing_engine/tiebreaks.h"
#include "support/histories.h"
#include "support/tiebreak_field.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using test::bye;
using test::game;
using test::history;

using test::Field;

// The data under one edition of the regulations.
Json under(const std::string& edition, Json info) {
    // info is taken by value, so one history can be put under both editions without the two
    // affecting each other.
    info[TIEBREAK_RULES_KEY] = edition;
    return info;
}

// ---- Codes and editions -------------------------------------------------------------

TEST(TiebreakCodes, EntriesAreWrittenAsFideWritesThem) {
    // Each pair is an entry and the code it must be written as. Modifiers come out in a fixed
    // order, so ARO/U1400/C1 becomes ARO/C1/U1400, and a limit equal to the default is dropped, so
    // KS/L50 becomes KS.
    const std::pair<const char*, const char*> cases[] = {
        {"buchholz_cut1", "BH/C1"}, {"bh/c1", "BH/C1"},   {"BH/M2", "BH/M2"},  {"SB/C1", "SB/C1"},
        {"FB/C1", "FB/C1"},         {"GE", "GE"},         {"KS/L60", "KS/L60"}, {"KS/L50", "KS"},
        {"ARO/U1400/C1", "ARO/C1/U1400"}, {"rating", "Rtg"}, {"direct_encounter", "DE"}, {"APPO/U1000", "APPO/U1000"},
        // Neither a key nor a code, or a modifier the tie-break does not take.
        {"WIN/C1", ""}, {"BH/C", ""}, {"BH/X1", ""}, {"BH/", ""}, {"KS/L101", ""}, {"Buchholz", ""}, {"", ""},
    };
    for (const auto& [entry, code] : cases) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(fide_code(entry), code);
        // An entry counts as a tie-break exactly when it has a code to be written as, which keeps
        // the two functions in agreement.
        EXPECT_EQ(is_tiebreak(entry), *code != '\0');
    }
    EXPECT_TRUE(is_direct_encounter("DE"));
    EXPECT_TRUE(is_direct_encounter(DIRECT_ENCOUNTER));
    EXPECT_FALSE(is_direct_encounter("BH"));
}

TEST(TiebreakRules, TheKeyOrTheEditionInForceOnTheDate) {
    struct Case {
        const char* rules;
        const char* date;
        const char* edition;
    };
    // A known edition under the key wins over the date. An unknown one, such as 1999, is passed
    // over and the date decides. The change falls on 1 March 2026, and with no date or an
    // unreadable one the 2026 edition applies.
    const Case cases[] = {
        {nullptr, nullptr, "2026"},           {nullptr, "28.02.2026", "2024"}, {nullptr, "01.03.2026", "2026"},
        {nullptr, "2025-12-31", "2024"},      {nullptr, "2026/05/01", "2026"}, {nullptr, "next spring", "2026"},
        {"2024", "01.06.2027", "2024"},       {"2026", "01.06.2020", "2026"},  {"1999", "2025-01-01", "2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rules ? c.rules : "-") + " " + (c.date ? c.date : "-"));
        Json info = Json::object();
        // A null pointer leaves the key out of the data altogether, which is a different case from
        // storing an unknown value.
        if (c.rules) info[TIEBREAK_RULES_KEY] = c.rules;
        if (c.date) info["date"] = c.date;
        EXPECT_EQ(tiebreak_rules_of(info).edition, c.edition);
    }
}

// ---- Registry ----------------------------------------------------------------------

TEST(TiebreakRegistry, AvailableTiebreaksAreSortedByKeyWithDirectEncounter) {
    const auto pairs = available_tiebreaks();
    // The count includes direct encounter, so adding or removing a tie-break means changing this
    // number too.
    ASSERT_EQ(pairs.size(), 22u);
    EXPECT_EQ(pairs.front().first, "aro");
    EXPECT_EQ(pairs.back().first, "wins");
    EXPECT_NE(std::find(pairs.begin(), pairs.end(), std::make_pair(std::string("direct_encounter"), std::string("DE"))),
              pairs.end());
}

TEST(TiebreakRegistry, EveryKeyStandsForItsCode) {
    for (const TiebreakEntry& entry : TIEBREAKS()) {
        SCOPED_TRACE(entry.key);
        EXPECT_EQ(fide_code(entry.key), entry.code);
        // A code must map to itself, so an entry already converted can be converted again without
        // change.
        EXPECT_EQ(fide_code(entry.code), entry.code);
    }
}

TEST(TiebreakRegistry, ComputeAnswersZeroForUnknownKeysAndDirectEncounter) {
    const Field field(history(2, {{game(1, 2, "1-0")}}));
    EXPECT_EQ(field.value("no_such_key", 1), 0.0);
    EXPECT_EQ(field.value(DIRECT_ENCOUNTER, 1), 0.0);
    // A real value from the same field shows that the zeros above come from the keys and not from
    // an empty field.
    EXPECT_EQ(field.value("wins", 1), 1.0);
}

TEST(TiebreakRegistry, DefaultListsKeepTheirOrder) {
    // Comparing vectors also compares the order, so swapping two entries fails here even though
    // the set of tie-breaks is the same.
    EXPECT_EQ(DEFAULT_SWISS_TIEBREAKS,
              (std::vector<std::string>{"buchholz_cut1", "buchholz", "sonneborn_berger", "wins"}));
    EXPECT_EQ(DEFAULT_ROBIN_TIEBREAKS,
              (std::vector<std::string>{"sonneborn_berger", "koya", "wins", "direct_encounter"}));
}

// ---- Adjusted score (art. 16.3) --------------------------------------------------------

TEST(AdjustedScore, RequestedUnplayedRoundsCountAsDrawsOnlyAtTheEnd) {
    // Player 2 plays player 1 for four rounds (2.5 points), then withdraws.
    auto withdrawn_after_four = [](int recorded) {
        // Player 2 scores 1, 0, 0.5 and 1. Later rounds hold only a bye for player 1, so player 2
        // has no entry in them at all.
        std::vector<std::vector<Json>> rounds = {{game(2, 1, "1-0")}, {game(1, 2, "1-0")},
                                                 {game(2, 1, "0.5-0.5")}, {game(1, 2, "0-1")}};
        while (static_cast<int>(rounds.size()) < recorded) rounds.push_back({bye(1, "pab")});
        // The last argument is the planned number of rounds. It stays at 9 while the recorded ones
        // vary, which separates the latest round from the final one.
        Json info = history(2, rounds, 9);
        info["lop"][1]["withdrawn"] = true;
        return info;
    };
    struct Case {
        const char* name;
        Json info;
        int player;
        double adjusted;
    };
    // With 7 of 9 rounds recorded, the absences in rounds 5 and 6 count half a point each and the
    // one in round 7 does not yet: 2.5 + 1 = 3.5. With all 9 recorded the five absences all count:
    // 2.5 + 2.5 = 5. Where no number of rounds is planned, the last recorded round is taken as the
    // final one.
    const Case cases[] = {
        {"round 5 of 9: the latest absence is not final", withdrawn_after_four(5), 2, 2.5},
        {"round 6 of 9: round 5 is followed only by a VUR", withdrawn_after_four(6), 2, 3.0},
        {"round 7 of 9", withdrawn_after_four(7), 2, 3.5},
        {"round 9 of 9: every absence counts a draw", withdrawn_after_four(9), 2, 5.0},
        {"zero bye in the final round", history(2, {{game(1, 2, "1-0")}, {bye(2, "zero"), bye(1, "pab")}}, 2), 2, 0.5},
        {"zero bye in the last recorded round, none planned",
         history(2, {{game(1, 2, "1-0")}, {bye(2, "zero"), bye(1, "pab")}}), 2, 0.5},
        {"zero bye before the final round", history(2, {{game(1, 2, "1-0")}, {bye(2, "zero"), bye(1, "pab")}}, 3), 2,
         0.0},
        {"half bye followed by a game keeps its half point",
         history(2, {{bye(1, "half"), bye(2, "pab")}, {game(1, 2, "0-1")}}, 3), 1, 0.5},
        {"forfeit loss at face value", history(2, {{game(1, 2, "+:-")}}, 3), 2, 0.0},
        {"forfeit win at face value", history(2, {{game(1, 2, "+:-")}}, 3), 1, 1.0},
        {"pairing-allocated bye at face value", history(2, {{bye(1, "pab")}, {game(1, 2, "0-1")}}, 2), 1, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Field field(c.info);
        // Exact comparison works because these scores are multiples of 0.5, which a double holds
        // without rounding.
        EXPECT_EQ(adjusted_score(field.player(c.player), field.context.total_rounds), c.adjusted);
    }
}

// ---- Contributions and cuts (arts. 14.1, 16.4, 16.5) ---------------------------------------

TEST(Contributions, UnplayedRoundsContributeTheOwnScoreFlaggedWhenVoluntary) {
    // The 2024 edition matters here: it lets the forfeit winner's term be the full own score of 1,
    // where the 2026 rules would cap it.
    const Field forfeit(under("2024", history(5, {{game(1, 2, "+:-")}}, 3)));
    const auto winner = contributions(forfeit.player(1), forfeit.states, forfeit.context, false);
    const auto loser = contributions(forfeit.player(2), forfeit.states, forfeit.context, false);
    // Both sizes are asserted before the first element is read, since indexing an empty vector is
    // undefined.
    ASSERT_EQ(winner.size(), 1u);
    ASSERT_EQ(loser.size(), 1u);
    EXPECT_EQ(winner[0].value, 1.0);
    EXPECT_FALSE(winner[0].vur);
    EXPECT_EQ(loser[0].value, 0.0);
    EXPECT_TRUE(loser[0].vur);
}

TEST(Contributions, LeastSignificantPrefersVoluntarilyUnplayedRounds) {
    struct Case {
        const char* name;
        std::vector<Contribution> terms;
        // An index into terms, counted from 0, and not the number stored first in a contribution.
        std::size_t least;
        double cut1, cut2;
    };
    // Each further cut chooses anew from what is left. For 3, 1 and a voluntarily unplayed 2, the
    // first cut takes the 2 and leaves 4; no such round remains, so the second takes the smallest,
    // 1, and leaves 3. With 3 and 2 both voluntarily unplayed, the 2 and then the 3 go, leaving 1.
    const Case cases[] = {
        {"no VUR: the smallest", {{1, 3.0, false}, {2, 1.0, false}, {3, 2.0, false}}, 1, 5.0, 3.0},
        {"a VUR goes first though larger", {{1, 3.0, false}, {2, 1.0, false}, {3, 2.0, true}}, 2, 4.0, 3.0},
        {"the smallest of several VURs", {{1, 3.0, true}, {2, 1.0, false}, {3, 2.0, true}}, 2, 4.0, 1.0},
        {"the earliest among equals", {{1, 2.0, false}, {2, 2.0, false}}, 0, 2.0, 0.0},
        {"a cut stops when nothing remains", {{1, 2.0, false}}, 0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(least_significant(c.terms), c.least);
        EXPECT_EQ(sum_after_cuts(c.terms, 1), c.cut1);
        EXPECT_EQ(sum_after_cuts(c.terms, 2), c.cut2);
    }
}

TEST(Buchholz, UnplayedRoundsAndCuts) {
    struct Case {
        const char* name;
        Json info;
        int player;
        double bh, bh_c1, bh_c2, bh_m1, sb;
    };
    // Idle players keep the events shorter than a round robin of their players.
    Json half_pab = history(4, {{game(2, 3, "1-0"), bye(1, "pab")}, {game(1, 3, "1-0"), bye(2, "half")}}, 2);
    // Lowers player 1's total from 2 to 1.5 as well, so both the own-score term and its weight
    // change: Buchholz is 1.5 + 0 and Sonneborn-Berger 1.5 x 0.5 + 0 x 1 = 0.75.
    half_pab["bye_points"] = 0.5;
    const Case cases[] = {
        // Own score 2 for the bye (not a VUR), the opponent's 0 for the game: the cut takes the 0.
        {"pairing-allocated bye", history(4, {{game(2, 3, "1-0"), bye(1, "pab")}, {game(1, 3, "1-0"), bye(2, "half")}}, 2),
         1, 2.0, 2.0, 0.0, 0.0, 2.0},
        // Sonneborn-Berger weighs the bye's own-score term by its 0.5 points.
        {"pairing-allocated bye worth 0.5", half_pab, 1, 1.5, 1.5, 0.0, 0.0, 0.75},
        // Opponents 1.5 and 1.5, the half-point bye of round 3 of 7 counts the own 2.5 and is cut first.
        {"half-point bye in round 3 of 7",
         history(9, {{game(1, 2, "1-0"), game(3, 4, "1-0")}, {game(1, 3, "1-0"), game(2, 4, "1-0")},
                     {bye(1, "half"), game(2, 3, "0.5-0.5"), bye(4, "zero")}},
                 7),
         1, 5.5, 3.0, 1.5, 1.5, 4.25},
        // The opponent's zero bye in the final round counts 0.5; own bye counts own 2.
        {"opponent's final-round zero bye", history(4, {{game(1, 2, "1-0")}, {bye(2, "zero"), bye(1, "pab")}}, 2), 1,
         2.5, 2.0, 0.0, 0.0, 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected values are those of the 2024 edition, where an unplayed round counts the
        // full own score.
        const Field field(under("2024", c.info));
        EXPECT_EQ(field.value("buchholz", c.player), c.bh);
        EXPECT_EQ(field.value("buchholz_cut1", c.player), c.bh_c1);
        EXPECT_EQ(field.value("buchholz_cut2", c.player), c.bh_c2);
        // The median drops one term at the low end and one at the high end, so with two terms
        // nothing is left. For the half-point bye, 2.5 goes first as voluntarily unplayed, then
        // one 1.5 as the highest, leaving 1.5.
        EXPECT_EQ(field.value("buchholz_median1", c.player), c.bh_m1);
        EXPECT_EQ(field.value("sonneborn_berger", c.player), c.sb);
    }
}

TEST(Buchholz, TheEditionsDifferInTheDummyOpponentAndRoundRobinsCountEveryPairing) {
    struct Case {
        const char* name;
        Json info;
        double bh2024, bh2026, sb2024, sb2026;
    };
    // Player 1 (2 points of 2) has the pairing-allocated bye, then beats player 3 (0 points).
    const Json bye_first = history(4, {{game(2, 3, "1-0"), bye(1, "pab")}, {game(1, 3, "1-0"), bye(2, "half")}}, 2);
    // Player 1 (2 points) wins by forfeit against player 2 (0 points), then beats player 3 (1 point).
    const Json forfeit_first =
        history(4, {{game(1, 2, "+:-"), game(3, 4, "1-0")}, {game(1, 3, "1-0"), game(4, 2, "1-0")}}, 2);
    // Same rounds, different system key: any difference from the case above comes from the
    // round-robin rule alone.
    Json robin_bye = bye_first;
    robin_bye["pairing_system"] = Json{{"key", "round_robin"}};
    Json robin_forfeit = forfeit_first;
    robin_forfeit["pairing_system"] = Json{{"key", "round_robin"}};
    // The forfeit win traced: in 2024 the unplayed round adds the own 2 to player 3's 1, giving 3.
    // In 2026 it is held down to player 2's 0, giving 1. As a round robin it counts as a game
    // against player 2, again 0 + 1, whatever the edition.
    const Case cases[] = {
        // 2026: the dummy scores at most a draw a round (1 of 2 rounds) ...
        {"a bye", bye_first, 2.0, 1.0, 2.0, 1.0},
        // ... and at most what the opponent who did not play scored.
        {"a forfeit win", forfeit_first, 3.0, 1.0, 3.0, 1.0},
        // A round robin's bye is no game; its forfeit is a game against that opponent.
        {"a round robin's bye", robin_bye, 0.0, 0.0, 0.0, 0.0},
        {"a round robin's forfeit", robin_forfeit, 1.0, 1.0, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Field old_rules(under("2024", c.info));
        const Field new_rules(under("2026", c.info));
        EXPECT_EQ(old_rules.value("BH", 1), c.bh2024);
        EXPECT_EQ(new_rules.value("BH", 1), c.bh2026);
        EXPECT_EQ(old_rules.value("SB", 1), c.sb2024);
        EXPECT_EQ(new_rules.value("SB", 1), c.sb2026);
    }
}

// ---- Counting, rating and opponent averages --------------------------------------------

TEST(CountingTiebreaks, ProgressiveScores) {
    // The running scores are 1, 1 and 1.5, which add up to 3.5; the cut leaves out a 1.
    const Field field(history(2, {{game(1, 2, "1-0")}, {game(1, 2, "0-1")}, {game(1, 2, "0.5-0.5")}}));
    EXPECT_EQ(field.value("progressive", 1), 3.5);
    EXPECT_EQ(field.value("progressive_cut1", 1), 2.5);
}

TEST(CountingTiebreaks, WinsCountAFullPointByeOnly) {
    Json reduced = history(2, {{bye(1, "pab")}, {game(1, 2, "1-0")}});
    // A bye worth less than a win is no longer counted among the wins, so only the game in round 2
    // remains. games_won leaves out even the full-point bye.
    reduced["bye_points"] = 0.5;
    const Field full(history(2, {{bye(1, "pab")}, {game(1, 2, "1-0")}}));
    const Field half(reduced);
    EXPECT_EQ(full.value("wins", 1), 2.0);
    EXPECT_EQ(half.value("wins", 1), 1.0);
    EXPECT_EQ(full.value("games_won", 1), 1.0);
}

TEST(OpponentAverages, NoGameOverTheBoardGivesZero) {
    Json info = history(3, {{game(1, 2, "+:-"), bye(3, "pab")}, {bye(1, "half"), game(2, 3, "1-0")}});
    // Both possible opponents get a rating, so a zero below cannot come from missing ratings:
    // player 1's forfeit win over player 2 must be what is left out.
    info["lop"][1]["rating"] = "1800";
    info["lop"][2]["rating"] = "1899";
    const Field field(info);
    for (const char* key : {"aro", "aro_cut1", "average_opponents_buchholz"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(field.value(key, 1), 0.0);
    }
}

TEST(OpponentAverages, AverageRatingOfOpponents) {
    struct Case {
        const char* name;
        std::vector<std::vector<Json>> rounds;
        double aro, aro_cut1;
    };
    // The cut removes the lowest rating before averaging. Of 1800 and 1899 only 1899 stays; of
    // 1800 and an unrated 0 only 1800 stays. With a single game nothing stays and the value is 0.
    // The forfeit against player 3 brings in no rating.
    const Case cases[] = {
        {"1800 and 1899 average 1849.5, rounded up", {{game(1, 2, "1-0")}, {game(3, 1, "0.5-0.5")}}, 1850.0, 1899.0},
        {"one game: no cut value", {{game(1, 2, "1-0")}, {game(1, 3, "+:-")}}, 1800.0, 0.0},
        {"an unrated opponent enters with 0", {{game(1, 2, "1-0")}, {game(1, 4, "0-1")}}, 900.0, 1800.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json info = history(4, c.rounds);
        // Ratings are stored as text, and list index 1 is player 2. Player 4 is given none, which
        // the unrated case relies on.
        info["lop"][1]["rating"] = "1800";
        info["lop"][2]["rating"] = "1899";
        const Field field(info);
        EXPECT_EQ(field.value("aro", 1), c.aro);
        EXPECT_EQ(field.value("aro_cut1", 1), c.aro_cut1);
    }
}

TEST(OpponentAverages, AverageOpponentsBuchholzCountsARepeatedOpponentTwice) {
    // Player 1 meets 2 twice and 3 once. Buchholz of 2: 2.5 + 2.5 + 1 (own score for the
    // final-round half bye); of 3: 2 + 2 (own score for two byes) + 2.5.
    const Field field(under("2024", history(5, {{game(1, 2, "1-0"), bye(3, "pab")},
                                                {game(2, 1, "0.5-0.5"), bye(3, "pab")},
                                                {game(1, 3, "1-0"), bye(2, "half")}})));
    EXPECT_EQ(field.value("buchholz", 2), 6.0);
    EXPECT_EQ(field.value("buchholz", 3), 6.5);
    // The sum 18.5 / 3 has no exact binary form, hence the comparison with tolerance. Counting
    // player 2 once would give 6.25 instead.
    EXPECT_DOUBLE_EQ(field.value("average_opponents_buchholz", 1), (6.0 + 6.0 + 6.5) / 3.0);
}

TEST(Koya, ThresholdIsHalfTheRecordedRounds) {
    // After five rounds the threshold is 2.5: the win against player 2 (2.5) counts,
    // the draw against player 3 (2) does not.
    const Field field(history(3, {{game(1, 2, "1-0"), bye(3, "pab")},
                                  {game(1, 3, "0.5-0.5"), bye(2, "pab")},
                                  {bye(2, "half"), bye(3, "half")},
                                  {bye(2, "pab")},
                                  {}}));
    // These three checks pin down the inputs of the threshold. The empty fifth round counts
    // towards the maximum of 5; with four rounds the threshold would fall to 2 and let the draw
    // in.
    EXPECT_EQ(field.player(2).score, 2.5);
    EXPECT_EQ(field.player(3).score, 2.0);
    EXPECT_EQ(field.context.max_score, 5.0);
    // Player 2 stands exactly on the threshold of 2.5 and still counts, so the limit is inclusive.
    EXPECT_EQ(field.value("koya", 1), 1.0);
    // A limit of 40 % (2 points) takes in the draw as well.
    EXPECT_EQ(field.value("KS/L40", 1), 1.5);
}

// ---- Direct encounter (art. 6) --------------------------------------------------------

TEST(DirectEncounter, OrdersOnlyGroupsInWhichEverybodyMet) {
    struct Case {
        const char* name;
        int players;
        std::vector<std::vector<Json>> rounds;
        std::vector<int> group, expected;
    };
    // In the case where everybody met, player 1 has 0 points in the group and players 2 and 3 have
    // 1.5 each, so 1 goes last while 2 and 3 keep their incoming order. In the case of two games
    // against one member, four games were played but 1 and 3 never met, so what counts is the
    // pairs that met and not the number of games.
    const Case cases[] = {
        {"the winner of the game goes first", 2, {{game(1, 2, "0-1")}}, {1, 2}, {2, 1}},
        {"a forfeit counts as an encounter", 2, {{game(1, 2, "-:+")}}, {1, 2}, {2, 1}},
        {"after a draw the incoming order stays", 2, {{game(1, 2, "0.5-0.5")}}, {2, 1}, {2, 1}},
        {"a group of three with a pair that never met stays", 3,
         {{game(1, 2, "0-1")}, {game(2, 3, "0-1")}}, {1, 2, 3}, {1, 2, 3}},
        {"everybody met: sorted by points among them", 3,
         {{game(1, 2, "0-1")}, {game(2, 3, "0.5-0.5")}, {game(3, 1, "1-0")}}, {1, 2, 3}, {2, 3, 1}},
        {"two games against one member do not stand in for a missing one", 3,
         {{game(1, 2, "0-1")}, {game(2, 3, "1-0")}, {game(2, 1, "1-0")}, {game(3, 2, "0-1")}}, {1, 3, 2}, {1, 3, 2}},
        {"a group of one", 2, {{game(1, 2, "0-1")}}, {1}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Field field(history(c.players, c.rounds));
        std::vector<const PlayerState*> group;
        // The group holds pointers to players owned by field, so field has to outlive both the
        // group and the order made from it.
        for (int id : c.group) group.push_back(&field.player(id));
        std::vector<int> order;
        for (const PlayerState* state : direct_encounter_order(group, field.states)) order.push_back(state->tpn);
        EXPECT_EQ(order, c.expected);
    }
}

}  // namespace
}  // namespace quorvane
