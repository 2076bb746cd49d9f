// Rating figures: the conversion tables and rating change of the FIDE Rating Regulations
// (B.02 art. 8) and the performance tie-breaks (C.07 arts. 10.2 to 10.5), with their
// place in the standings and the reports.
#include "formats/export_documents.h"
#include "pairing_engine/ratings.h"
#include "pairing_engine/reports.h"
#include "support/histories.h"
#include "support/tiebreak_field.h"
#include "document/tournament.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace quorvane {
namespace {

const Words ENGLISH("en");

using test::bye;
using test::game;
using test::history;

// Gives the players 1, 2, ... the ratings in order (0: unrated).
Json rated(Json info, const std::vector<int>& ratings) {
    for (std::size_t i = 0; i < ratings.size(); ++i) info["lop"][i]["rating"] = std::to_string(ratings[i]);
    return info;
}

using test::Field;

// Six players, four rounds. Player 4 is unrated; 6 wins a forfeit against 2 in round 2
// and is absent in round 4; 2 has the pairing-allocated bye in round 4. Player 3 has K 10,
// player 5 K 40, the others the default 20.
Json four_rounds() {
    Json info = rated(history(6, {{game(1, 2, "1-0"), game(3, 4, "0-1"), game(5, 6, "0.5-0.5")},
                                  {game(3, 1, "0.5-0.5"), game(4, 5, "0-1"), game(6, 2, "+:-")},
                                  {game(1, 5, "0-1"), game(2, 4, "0.5-0.5"), game(6, 3, "0-1")},
                                  {game(4, 1, "0-1"), game(5, 3, "1-0"), bye(2, "pab")}},
                              4),
                      {2000, 1800, 2200, 0, 1900, 1500});
    info["lop"][2]["k_factor"] = 10;
    info["lop"][4]["k_factor"] = 40;
    return info;
}

// ---- Conversion tables (B.02 art. 8.1) --------------------------------------------------

TEST(ConversionTables, RatingDifferenceOfAFractionalScore) {
    struct Case {
        int score;  // hundredths
        int difference;
    };
    const Case cases[] = {{100, 800}, {99, 677}, {83, 273}, {51, 7}, {50, 0}, {49, -7},
                          {38, -87},  {1, -677}, {0, -800}, {120, 800}, {-5, -800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        EXPECT_EQ(rating_difference(c.score), c.difference);
    }
}

TEST(ConversionTables, ExpectedScoreOfARatingDifference) {
    struct Case {
        int difference;
        int expected;  // hundredths
    };
    const Case cases[] = {{0, 50},   {3, 50},   {4, 51},    {-4, 49},  {200, 76},  {-200, 24},
                          {344, 88}, {345, 89}, {400, 92},  {-400, 8}, {735, 99},  {736, 100},
                          {-736, 0}, {5000, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difference);
        EXPECT_EQ(expected_score(c.difference), c.expected);
    }
}

// ---- Performance tie-breaks (C.07 arts. 10.2 to 10.5) ------------------------------------

// Worked by hand. Player 1 counts 1800 (won), 2200 (drawn) and 1900 (lost): the win over
// the unrated 4 is left out; ARO 1967 and 50 % give TPR 1967; at 1962 the expectations
// .71 + .20 + .59 reach 1.5, at 1961 they do not. Player 2 counts only his loss to 1 (the
// forfeit, the draw with the unrated 4 and the bye are left out): 0 % gives 2000 - 800 for
// both. Player 4, unrated, has a performance of his own: 1.5 of 4 against an average of
// 1975 is .38, dp -87. Player 6 counts the draw with 5 and the loss to 3, not his forfeit
// win. APRO and APPO average every opponent met over the board, the unrated 4 included:
// player 1's are (1200 + 1800 + 2173 + 1888) / 4 and (1200 + 1812 + 2303 + 1869) / 4,
// player 2's (1967 + 1888) / 2 and (1962 + 1869) / 2, both rounded up from a half.
TEST(PerformanceTiebreaks, WorkedField) {
    const Field field(four_rounds());
    struct Case {
        int id;
        double tpr, ptp, apro, appo;
    };
    const Case cases[] = {
        {1, 1967, 1962, 1765, 1796}, {2, 1200, 1200, 1928, 1916}, {3, 1800, 1812, 1971, 1990},
        {4, 1888, 1869, 1785, 1819}, {5, 2173, 2303, 1878, 1867}, {6, 1857, 1826, 1987, 2058},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("player " + std::to_string(c.id));
        EXPECT_EQ(field.value("performance_rating", c.id), c.tpr);
        EXPECT_EQ(field.value("perfect_performance", c.id), c.ptp);
        EXPECT_EQ(field.value("average_opponents_performance", c.id), c.apro);
        EXPECT_EQ(field.value("average_opponents_perfect_performance", c.id), c.appo);
    }
}

TEST(PerformanceTiebreaks, EdgeCases) {
    struct Case {
        const char* name;
        Json info;
        int id;
        double tpr, ptp, apro;
    };
    const Case cases[] = {
        // A full score reaches 1.00 everywhere 736 above the highest opponent, as FIDE's checker has it.
        {"full score", rated(history(3, {{game(1, 2, "1-0")}, {game(3, 1, "0-1")}}), {2400, 2000, 2100}), 1,
         2850, 2836, 1600},
        // The table gives a draw with one opponent .50 from 3 points below his rating.
        {"one draw", rated(history(2, {{game(1, 2, "0.5-0.5")}}), {1000, 2000}), 1, 2000, 1997, 1000},
        {"no points", rated(history(3, {{game(1, 2, "0-1")}, {game(3, 1, "1-0")}}), {2400, 2000, 2100}), 1,
         1250, 1200, 3200},
        // Fractional scores are rounded to two decimals, half up: 2/3 reads .67 (dp 125).
        {"two of three", rated(history(4, {{game(1, 2, "1-0")}, {game(1, 3, "0-1")}, {game(4, 1, "0-1")}}),
                               {1600, 1500, 1500, 1500}),
         1, 1625, 1622, 1333},
        // Byes, absences and forfeits leave no game to measure.
        {"only unplayed rounds", rated(history(3, {{bye(1, "pab"), game(2, 3, "1-0")}, {game(1, 2, "+:-")}}),
                                       {2000, 2000, 2000}),
         1, 0, 0, 0},
        // An unrated player measured against his rated opponent; that opponent, who met only
        // him, has no performance for the unrated player's average.
        {"unrated player", rated(history(2, {{game(1, 2, "1-0")}}), {0, 1800}), 1, 2600, 2536, 0},
        {"unrated opponent only", rated(history(2, {{game(1, 2, "1-0")}}), {2000, 0}), 1, 0, 0, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Field field(c.info);
        EXPECT_EQ(field.value("performance_rating", c.id), c.tpr);
        EXPECT_EQ(field.value("perfect_performance", c.id), c.ptp);
        EXPECT_EQ(field.value("average_opponents_performance", c.id), c.apro);
    }
}

TEST(PerformanceTiebreaks, RegisteredWithTheirShortCodes) {
    const auto pairs = available_tiebreaks();
    for (const auto& [key, code] : std::vector<std::pair<std::string, std::string>>{
             {"performance_rating", "TPR"},
             {"perfect_performance", "PTP"},
             {"average_opponents_performance", "APRO"},
             {"average_opponents_perfect_performance", "APPO"}}) {
        SCOPED_TRACE(key);
        EXPECT_NE(std::find(pairs.begin(), pairs.end(), std::make_pair(key, code)), pairs.end());
        EXPECT_EQ(fide_code(key), code);
    }
}

// ---- Rating change (B.02 art. 8.3) -----------------------------------------------------------

// Player 1 (K 20): +.24 against 1800, +.26 for the draw with 2200, -.64 against 1900; the
// win over the unrated 4 is not rated. Player 3 (K 10) beat 1500 700 points below him:
// counted as 400 he expected .92, not .99. Player 5 (K 40) drew with 1500 exactly 400 below.
// Player 6 (K 20) is 700 below 3: counted as 400 he expected .08. Player 2's forfeit loss
// and bye are not rated; player 4 is unrated and has no change.
TEST(RatingChange, WorkedField) {
    const Field field(four_rounds());
    struct Case {
        int id;
        std::optional<double> change;
    };
    const Case cases[] = {{1, -2.8}, {2, -4.8}, {3, -10.3}, {4, std::nullopt}, {5, 42.8}, {6, 6.8}};
    for (const Case& c : cases) {
        SCOPED_TRACE("player " + std::to_string(c.id));
        const std::optional<double> change = rating_change(field.player(c.id), field.states);
        ASSERT_EQ(change.has_value(), c.change.has_value());
        if (change) {
            EXPECT_NEAR(*change, *c.change, 1e-9);
        }
    }
}

TEST(RatingChange, KFactorOfThePlayerRecord) {
    struct Case {
        const char* name;
        Json k;
        double expected;
    };
    const Case cases[] = {{"missing", nullptr, 20}, {"number", 10, 10},   {"fraction", 12.5, 12.5},
                          {"text", "40", 40},      {"zero", 0, 20},      {"negative", -10, 20},
                          {"no number", true, 20}, {"the largest usable", 100, 100}, {"absurd", 1e300, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json record = {{"id", 1}, {"name", "A"}, {"rating", "2000"}};
        if (!c.k.is_null()) record["k_factor"] = c.k;
        const PlayerState player(record);
        EXPECT_EQ(k_factor(player), c.expected);
    }
}

TEST(RatingChange, AGameAgainstALowlyRatedOpponentStillCounts) {
    // 2400 against 1500: without the 400-point rule a win would change nothing.
    Json info = rated(history(2, {{game(1, 2, "1-0")}}), {2400, 1500});
    info["lop"][0]["k_factor"] = 10;
    const StateMap states = build_states(info);
    EXPECT_NEAR(*rating_change(*states.find(1), states), 0.8, 1e-9);
    EXPECT_NEAR(*rating_change(*states.find(2), states), -1.6, 1e-9);  // K 20
}

TEST(RatingChange, AGameMarkedUnratedCountsForPointsAndNotForRating) {
    Json info = rated(history(3, {{game(1, 2, "1-0")}, {game(3, 1, "0-1")}}), {2000, 2000, 2000});
    info["rounds_played"][1]["pairings"][0]["unrated"] = true;
    const StateMap states = build_states(info);
    EXPECT_EQ(states.find(1)->score, 2.0);
    EXPECT_NEAR(*rating_change(*states.find(1), states), 10.0, 1e-9) << "only the rated win against 2";
    EXPECT_NEAR(*rating_change(*states.find(3), states), 0.0, 1e-9);
}

// ---- Standings and reports ------------------------------------------------------------

Tournament tournament_of(const Json& info) {
    Tournament tournament;
    EXPECT_FALSE(tournament.load_text(info.dump(), "", "test"));
    return tournament;
}

TEST(RatingChange, ShownOnlyInAnEventWithRatings) {
    const Json unrated = history(3, {{game(1, 2, "1-0"), bye(3, "pab")}});
    Json partly_rated = unrated;
    partly_rated["lop"][0]["rating"] = "2000";
    partly_rated["lop"][1]["rating"] = "1800";

    struct Case {
        const char* name;
        Json info;
        bool shown;
    };
    for (const Case& c : {Case{"no ratings", unrated, false}, Case{"ratings", partly_rated, true}}) {
        SCOPED_TRACE(c.name);
        const Json rows = compute_standings(c.info);
        for (const Json& row : rows) EXPECT_EQ(row.contains("rating_change"), c.shown);
        const Json table = build_crosstable(c.info);
        EXPECT_EQ(table["rows"][0].contains("rating_change"), c.shown);

        const Tournament tournament = tournament_of(c.info);
        const std::string html = standings_section(tournament, ENGLISH);
        const std::string csv = standings_csv(tournament, ENGLISH);
        EXPECT_EQ(html.find("<th>Rtg+/-</th>") != std::string::npos, c.shown);
        EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
                  std::string("Rank,Name,Title,Club,Rating,Score,BH/C1,BH,SB,WIN") +
                      (c.shown ? ",Rating change" : ""));
    }

    // 1 won (+.24 at K 20 against 200 points less), 2 lost, 3 is unrated.
    std::map<int, Json> by_id;
    for (const Json& row : compute_standings(partly_rated)) by_id[row["id"].get<int>()] = row;
    std::vector<std::string> keys;
    for (const auto& item : by_id[1].items()) keys.push_back(item.key());
    EXPECT_EQ(keys[6], "rating_change");
    EXPECT_EQ(by_id[1]["rating_change"], 4.8);
    EXPECT_EQ(by_id[2]["rating_change"], -4.8);
    EXPECT_EQ(by_id[3]["rating_change"], nullptr);

    const Tournament tournament = tournament_of(partly_rated);
    const std::string html = standings_section(tournament, ENGLISH);
    EXPECT_NE(html.find("<td class=\"num\">+4.8</td></tr>"), std::string::npos);
    EXPECT_NE(html.find("<td class=\"num\">-4.8</td></tr>"), std::string::npos);
    EXPECT_NE(html.find("<td class=\"num\"></td></tr>"), std::string::npos);
    const std::string csv = standings_csv(tournament, ENGLISH);
    EXPECT_NE(csv.find(",4.8\r\n"), std::string::npos);
    EXPECT_NE(csv.find(",1,\r\n"), std::string::npos);  // the unrated player's WIN, then no change
}

}  // namespace
}  // namespace quorvane
