// Standings, cross-table and colour-balance report structures.
#include "pairing_engine/reports.h"
#include "support/histories.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using test::bye;
using test::game;
using test::history;

// Sets up short tournaments with history() and checks the report data built from them: standings,
// cross-table, colour balance and the alphabetical list of a round. The JSON reports have their
// rows in ranking order, so tests read the order through ids_in_order() and a single player
// through row_of(). Where standings and pairing may differ, the states of build_states() are
// checked too, because they keep the standard score and not the event's points.
std::vector<int> ids_in_order(const Json& rows) {
    std::vector<int> ids;
    for (const Json& row : rows) ids.push_back(row["id"].get<int>());
    return ids;
}

// Returns a reference into the rows, so they must outlive it; a temporary lasts only to the end of
// its statement. An unknown id throws and so fails the test.
const Json& row_of(const Json& rows, int id) {
    for (const Json& row : rows)
        if (row["id"] == id) return row;
    throw std::out_of_range("no row for player " + std::to_string(id));
}

// ---- Choosing the tie-breaks --------------------------------------------------------------

TEST(Standings, TiebreakKeysInUse) {
    // Null or an empty array leaves the choice of tie-breaks to the pairing system; a list with
    // content is used even if nothing in it is known.
    auto with = [](const char* system, const Json& configured) {
        Json info = history(2, {{game(1, 2, "1-0")}});
        info["pairing_system"]["key"] = system;
        info["tiebreaks"] = configured;
        return info;
    };
    struct Case {
        const char* name;
        Json info;
        std::vector<std::string> passed, expected;
    };
    // The caller's keys win over the tournament's, and those over the system's default. Only
    // configured keys are filtered: koya, nonsense and 7 leave koya, and nonsense alone leaves an
    // empty list without falling back to the default.
    const Case cases[] = {
        {"Swiss default", with("swiss_dutch", nullptr), {}, DEFAULT_SWISS_TIEBREAKS},
        {"knockout gets the Swiss list", with("single_elimination", nullptr), {}, DEFAULT_SWISS_TIEBREAKS},
        {"round robin default", with("round_robin", nullptr), {}, DEFAULT_ROBIN_TIEBREAKS},
        {"Scheveningen default", with("scheveningen", Json::array()), {}, DEFAULT_ROBIN_TIEBREAKS},
        {"configured keys outside the registry are dropped", with("swiss_dutch", {"koya", "nonsense", 7}), {}, {"koya"}},
        {"only unknown configured keys: none", with("swiss_dutch", {"nonsense"}), {}, {}},
        {"the caller's keys as given", with("swiss_dutch", {"koya"}), {"wins", "nonsense"}, {"wins", "nonsense"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json rows = compute_standings(c.info, c.passed);
        EXPECT_EQ(rows[0]["tiebreak_keys"].get<std::vector<std::string>>(), c.expected);
        EXPECT_EQ(rows[0]["tiebreak_values"].size(), c.expected.size());
    }
}

TEST(Standings, UnknownKeyEvaluatesToZero) {
    const Json rows = compute_standings(history(2, {{game(1, 2, "1-0")}}), {"nonsense"});
    EXPECT_EQ(rows[0]["tiebreaks"]["nonsense"], 0.0);
}

// ---- Ranking ----------------------------------------------------------------------------

TEST(Standings, RanksAreNeverShared) {
    // Two byes of equal value: equal on score and on every tie-break.
    const Json rows = compute_standings(history(2, {{bye(2, "pab"), bye(1, "pab")}}));
    EXPECT_EQ(ids_in_order(rows), (std::vector<int>{1, 2}));
    EXPECT_EQ(rows[0]["rank"], 1);
    EXPECT_EQ(rows[1]["rank"], 2);
    EXPECT_EQ(rows[0]["tiebreak_values"], rows[1]["tiebreak_values"]);
}

TEST(Standings, OnlyUnknownConfiguredKeysRankByScoreThenNumber) {
    Json info = history(3, {{game(3, 1, "1-0"), bye(2, "pab")}});
    info["tiebreaks"] = {"nonsense"};
    // 2 and 3 have a point each and no usable tie-break, so the lower number goes first; 1 has
    // lost and comes last.
    EXPECT_EQ(ids_in_order(compute_standings(info)), (std::vector<int>{2, 3, 1}));
}

TEST(Standings, DirectEncounterAmongTiedPlayers) {
    // Player 2 beat player 1; both end on 1 point and Sonneborn-Berger 1.
    const Json decided = history(3, {{game(1, 2, "0-1"), bye(3, "pab")}, {bye(1, "pab"), game(2, 3, "0-1")}});
    // Players 1, 2, 4 and 5 end on 1.5 points and Sonneborn-Berger 2.25, but not all met:
    // wins (the bye of 1, 4 and 5 counts) order them, then the number.
    const Json unmet = history(5, {{game(1, 2, "0.5-0.5"), game(3, 4, "1-0"), bye(5, "pab")},
                                   {bye(1, "pab"), game(2, 4, "0.5-0.5"), game(3, 5, "1-0")},
                                   {game(3, 1, "1-0"), game(2, 5, "0.5-0.5"), bye(4, "pab")}});
    struct Case {
        const char* name;
        Json info;
        std::vector<int> order;
    };
    // In the second case 2 drew with 1, 4 and 5, who have not met one another. Those three have
    // one win each from the bye and 2 has none, so 2 ends last despite a lower number than 4 and
    // 5.
    const Case cases[] = {
        {"the winner of the mutual game goes first", decided, {3, 2, 1}},
        {"tie-breaks after direct encounter order the rest", unmet, {3, 1, 4, 5, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json rows = compute_standings(c.info, {"sonneborn_berger", DIRECT_ENCOUNTER, "wins"});
        EXPECT_EQ(ids_in_order(rows), c.order);
        // Direct encounter shows in the order, not in its value: row 1 of the first case is player
        // 2, placed above 1 by their game, and still reads 0.
        EXPECT_EQ(rows[1]["tiebreaks"][DIRECT_ENCOUNTER], 0.0);
    }
    // Confirms the tie the second case rests on: with equal scores and Sonneborn-Berger values,
    // only the later keys can have set the order.
    const Json unmet_rows = compute_standings(unmet, {"sonneborn_berger", DIRECT_ENCOUNTER, "wins"});
    for (int id : {1, 2, 4, 5}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(row_of(unmet_rows, id)["score"], 1.5);
        EXPECT_EQ(row_of(unmet_rows, id)["tiebreaks"]["sonneborn_berger"], 2.25);
    }
}

// ---- Counters -----------------------------------------------------------------------------

TEST(Standings, CountersOfGamesByesAndForfeits) {
    Json info = history(4, {{game(1, 2, "-:+"), game(3, 4, "1-0")},
                            {game(2, 1, "1-0"), bye(3, "half")},
                            {game(1, 3, ""), bye(2, "pab")}},
                        5);
    info["lop"][3]["withdrawn"] = true;
    struct Case {
        int id;
        // Wins and losses include forfeits, and a game without a result is a forfeit loss for both
        // sides, so player 1 has three losses from one game played. Whites and blacks count only
        // games over the board: player 1 was given white in rounds 1 and 3 and still has 0. Rounds
        // missed without an entry add to nothing.
        int played, wins, draws, losses, byes, forfeits, whites, blacks;
        bool withdrawn;
    };
    const Case cases[] = {
        // forfeit loss, loss over the board, game without result: one game played
        {1, 1, 0, 0, 3, 0, 2, 0, 1, false},
        // forfeit win, win over the board, bye
        {2, 1, 2, 0, 0, 1, 1, 1, 0, false},
        // win, half bye, game without result
        {3, 1, 1, 0, 1, 1, 1, 1, 0, false},
        // loss, then absent (withdrawn)
        {4, 1, 0, 0, 1, 0, 0, 0, 1, true},
    };
    const Json rows = compute_standings(info);
    ASSERT_EQ(rows.size(), 4u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const Json& row = row_of(rows, c.id);
        EXPECT_EQ(row["played"], c.played);
        EXPECT_EQ(row["wins"], c.wins);
        EXPECT_EQ(row["draws"], c.draws);
        EXPECT_EQ(row["losses"], c.losses);
        EXPECT_EQ(row["byes"], c.byes);
        EXPECT_EQ(row["forfeits"], c.forfeits);
        EXPECT_EQ(row["whites"], c.whites);
        EXPECT_EQ(row["blacks"], c.blacks);
        EXPECT_EQ(row["colour_difference"], c.whites - c.blacks);
        EXPECT_EQ(row["withdrawn"], c.withdrawn);
    }
}

// One round of each kind for player 1, scored by an event's own scoring.
TEST(Standings, TheEventsScoringGivesThePointsAndTheRanking) {
    const Json scoring = Json::parse(R"({"W": 3.0, "D": 1.0, "L": 0.0, "A": -1.0})");
    struct Case {
        const char* name;
        Json entry;  // player 1's entry of round 1; players 2 and 3 play when he has a bye
        Json scoring;
        double points;
        double score;  // the standard score, by which he is paired
    };
    // A code missing from the scoring falls back to the standard points: a win without W stays
    // 1.0. A half-point bye takes D; a zero-point bye, a forfeit loss and a game without a result
    // take A. A pairing-allocated bye takes P, else W, else bye_points, hence 2.0, 3.0 and 0.5.
    // The last column ignores the scoring throughout.
    const Case cases[] = {
        {"win over the board", game(1, 2, "1-0"), scoring, 3.0, 1.0},
        {"draw", game(2, 1, "0.5-0.5"), scoring, 1.0, 0.5},
        {"loss", game(1, 2, "0-1"), scoring, 0.0, 0.0},
        {"forfeit win", game(1, 2, "+:-"), scoring, 3.0, 1.0},
        {"forfeit loss", game(1, 2, "-:+"), scoring, -1.0, 0.0},
        {"game without a result", game(1, 2, ""), scoring, -1.0, 0.0},
        {"half-point bye", bye(1, "half"), scoring, 1.0, 0.5},
        {"zero-point bye", bye(1, "zero"), scoring, -1.0, 0.0},
        {"pairing-allocated bye as a win", bye(1, "pab"), scoring, 3.0, 0.5},
        {"pairing-allocated bye of its own", bye(1, "pab"), Json::parse(R"({"W": 3.0, "P": 2.0})"), 2.0, 0.5},
        {"pairing-allocated bye as configured", bye(1, "pab"), Json::parse(R"({"D": 1.0})"), 0.5, 0.5},
        {"a code the scoring lacks", game(1, 2, "1-0"), Json::parse(R"({"D": 1.0})"), 1.0, 1.0},
        {"no scoring", game(2, 1, "0.5-0.5"), nullptr, 0.5, 0.5},
        {"both lost over the board", game(1, 2, "0-0"), Json::parse(R"({"W": 3.0, "D": 1.0, "L": 0.5})"), 0.5, 0.0},
        {"a draw for him alone", game(1, 2, "0.5-0"), scoring, 1.0, 0.5},
        {"a draw for his opponent alone", game(1, 2, "0-0.5"), Json::parse(R"({"L": 0.25})"), 0.25, 0.0},
        {"unrated win", [] { Json g = game(1, 2, "1-0"); g["unrated"] = true; return g; }(), scoring, 3.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Json> round = {c.entry};
        if (c.entry.contains("bye")) round.push_back(game(2, 3, "1-0"));
        Json info = history(3, {round});
        // Half a point keeps an allocated bye apart from a win: its standard score is 0.5, so the
        // 3.0 it earns under W can only come from the scoring.
        info["bye_points"] = 0.5;
        if (!c.scoring.is_null()) info["scoring"] = c.scoring;
        EXPECT_EQ(row_of(compute_standings(info), 1)["score"], c.points);
        EXPECT_EQ(build_states(info).find(1)->score, c.score);
    }
    // Three points a win put a winner and a loser ahead of two players who drew twice.
    Json info = history(4, {{game(1, 2, "1-0"), game(3, 4, "0.5-0.5")}, {game(2, 1, "1-0"), game(4, 3, "0.5-0.5")}});
    info["scoring"] = scoring;
    const Json rows = compute_standings(info);
    // 1 and 2 have 3 + 0 = 3 points, 3 and 4 have 1 + 1 = 2. By the standard points all four would
    // be level on 1.
    EXPECT_EQ(ids_in_order(rows), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(row_of(rows, 1)["score"], 3.0);
    EXPECT_EQ(row_of(rows, 3)["score"], 2.0);
}

// Player 1 won round 1 against 2; 3 beat 4. Each case adds one adjustment naming player 1.
TEST(Standings, PointAdjustmentsCountAsTheRecordSays) {
    const Json scoring = Json::parse(R"({"W": 3.0, "D": 1.0, "L": 0.0, "A": -1.0})");
    struct Case {
        const char* name;
        Json adjustment;
        Json scoring;
        double points;
        // Null where no adjustment names the player, as distinct from 0.0 for an entry that adds
        // nothing.
        Json added;
    };
    const auto entry = [](const char* type, double points, Json round) {
        return Json{{"type", type}, {"points", points}, {"round", round}, {"players", {1}}};
    };
    // Player 1 starts from the win: 1.0, or 3.0 under the event's scoring. An entry with an empty
    // type adds its own points; otherwise the type decides and the points are ignored. So W with
    // 1.0 beside it adds 3.0 for a total of 6.0, H adds D for 4.0, and a minus adds A for 2.0.
    const Case cases[] = {
        {"a penalty for the event", entry("", -1.0, nullptr), nullptr, 0.0, -1.0},
        {"a bonus for a round", entry("", 0.5, 1), nullptr, 1.5, 0.5},
        {"an assigned win by the standard points", entry("W", 0.0, 2), nullptr, 2.0, 1.0},
        {"an assigned win by the event's scoring, whatever its points say", entry("W", 1.0, 2), scoring, 6.0, 3.0},
        {"an assigned half-point bye counts as a draw", entry("H", 0.0, 2), scoring, 4.0, 1.0},
        {"an assigned forfeit loss counts as an absence", entry("-", 0.0, 2), scoring, 2.0, -1.0},
        {"a full-point bye, written in lower case", entry("f", 0.0, 2), nullptr, 2.0, 1.0},
        {"an assigned zero-point bye adds nothing but shows", entry("Z", 0.0, 2), nullptr, 1.0, 0.0},
        {"another player's adjustment", Json{{"type", ""}, {"points", 2.0}, {"round", nullptr}, {"players", {9}}},
         nullptr, 1.0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json info = history(4, {{game(1, 2, "1-0"), game(3, 4, "1-0")}});
        if (!c.scoring.is_null()) info["scoring"] = c.scoring;
        info["point_adjustments"] = Json::array({c.adjustment});
        const Json rows = compute_standings(info);
        EXPECT_EQ(row_of(rows, 1)["score"], c.points);
        EXPECT_EQ(row_of(rows, 1)["adjustment"], c.added);
        EXPECT_EQ(row_of(rows, 2)["adjustment"], nullptr);
        EXPECT_EQ(build_states(info).find(1)->score, 1.0) << "pairing goes by the games";
    }
    // A penalty on one winner ranks him below the other; two entries add up.
    Json info = history(4, {{game(1, 2, "1-0"), game(3, 4, "1-0")}});
    info["point_adjustments"] = Json::parse(R"([{"type": "", "points": -0.25, "round": 1, "players": [1, 2]},
                                                {"type": "", "points": -0.25, "round": null, "players": [1]}])");
    const Json rows = compute_standings(info);
    // 1 has 1 - 0.25 - 0.25 = 0.5 and drops behind 3 on 1.0; 2 has 0 - 0.25 = -0.25 and falls
    // below 4 on 0. Totals may go below zero.
    EXPECT_EQ(ids_in_order(rows), (std::vector<int>{3, 1, 4, 2}));
    EXPECT_EQ(row_of(rows, 1)["adjustment"], -0.5);
    EXPECT_EQ(row_of(rows, 2)["score"], -0.25);
}

// The order of the keys is checked as well as their names. A tournament without ratings or point
// adjustments has no rating_change or adjustment key in its rows.
TEST(Standings, RowKeysInOrder) {
    Json info = history(1, {});
    info["lop"][0]["team"] = "North";
    const Json rows = compute_standings(info);
    ASSERT_EQ(rows.size(), 1u);
    std::vector<std::string> keys;
    for (const auto& item : rows[0].items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "title", "club", "team", "rating", "score", "played",
                                              "wins", "draws", "losses", "byes", "forfeits", "withdrawn",
                                              "colour_difference", "whites", "blacks", "tiebreaks",
                                              "tiebreak_values", "tiebreak_keys", "rank"}));
    EXPECT_EQ(rows[0]["team"], "North");
}

TEST(Standings, UsesAGivenStateMap) {
    const Json info = history(2, {{game(1, 2, "0-1")}});
    StateMap states = build_states(info);
    states.find(1)->score = 5.0;  // a state map the caller has already built and may have changed
    // The record has 2 winning, so 1 can only come first if the given map is used and not rebuilt
    // from the record.
    EXPECT_EQ(ids_in_order(compute_standings(info, {}, &states)), (std::vector<int>{1, 2}));
}

TEST(Standings, NoPlayers) {
    const Json info = history(0, {});
    EXPECT_EQ(compute_standings(info), Json::array());
    const Json table = build_crosstable(info);
    EXPECT_EQ(table["tiebreak_keys"], Json::array());
    EXPECT_EQ(table["rows"], Json::array());
}

// ---- Cross-table --------------------------------------------------------------------------

TEST(Crosstable, ColumnsFollowPlannedAndRecordedRounds) {
    const std::vector<std::vector<Json>> three = {{game(1, 2, "1-0")}, {game(2, 1, "1-0")}, {game(1, 2, "1-0")}};
    struct Case {
        const char* name;
        Json planned;
        int columns;
    };
    // The larger of planned and recorded rounds gives the columns, and a plan is held at
    // MAX_PLANNED_ROUNDS. 4294967303 is 2^32 + 7: cut to a 32-bit int it would read 7 and pass for
    // a normal plan, so the limit must apply before any narrowing.
    const Case cases[] = {{"7 planned, 3 recorded", 7, 7},
                          {"none planned", nullptr, 3},
                          {"2 planned, 3 recorded", 2, 3},
                          {"a hand-edited plan of 100000 rounds", 100000, MAX_PLANNED_ROUNDS},
                          {"a plan past the range of int", 4294967303LL, MAX_PLANNED_ROUNDS}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json table = build_crosstable(history(2, three, c.planned));
        EXPECT_EQ(table["rounds"], c.columns);
        EXPECT_EQ(table["rounds_played"], 3);
        for (const Json& row : table["rows"]) {
            ASSERT_EQ(row["cells"].size(), static_cast<std::size_t>(c.columns));
            // Round 4 is the first without a record. Cells count from 0, so a round sits at its
            // number less 1; with three columns the loop does not run.
            for (int round = 4; round <= c.columns; ++round)
                EXPECT_EQ(row["cells"][round - 1], (Json{{"round", round}, {"kind", "pending"}, {"text", ""}}));
        }
    }
}

TEST(Crosstable, CellsOfEveryKind) {
    Json info = history(4, {{game(1, 2, "1-0"), bye(3, "pab")},
                            {game(2, 1, "-:+"), bye(3, "half"), bye(4, "zero")},
                            {game(1, 3, ""), game(4, 2, "0.5-0.5")}});
    info["lop"][3]["name"] = "Late Lou";
    info["bye_points"] = 0.5;
    // Ranks: 1 (2 points), 3 (1), 2 (0.5), 4 (0.5).
    const Json table = build_crosstable(info);
    // The checks below pick rows by rank, so second is player 3 and fourth is player 4. In another
    // order they would look at the wrong players.
    ASSERT_EQ(ids_in_order(table["rows"]), (std::vector<int>{1, 3, 2, 4}));
    const Json& first = table["rows"][0];
    const Json& second = table["rows"][1];
    const Json& fourth = table["rows"][3];
    // The text reads opponent's rank, colour, result: player 2 stands third, so a win with white
    // against him is 3w1.
    EXPECT_EQ(first["cells"][0], Json::parse(R"({"round":1,"kind":"game","opponent":2,"opponent_rank":3,
        "opponent_name":"P2","colour":"W","result":"1-0","symbol":"1","points":1.0,"played":true,"bye":null,
        "text":"3w1"})"));
    // A forfeit win has the upper-case colour letter.
    EXPECT_EQ(first["cells"][1]["text"], "3B1");
    // A game without a result is unplayed and worth nothing.
    EXPECT_EQ(first["cells"][2]["text"], "2W0");
    EXPECT_EQ(second["cells"][2]["text"], "1B0");
    EXPECT_EQ(second["cells"][2]["played"], false);
    // "bye 1" whatever the bye is worth; the symbol follows the points.
    EXPECT_EQ(second["cells"][0], Json::parse(R"({"round":1,"kind":"bye","bye":"pab","opponent":null,
        "colour":null,"result":"","symbol":"=","points":0.5,"played":false,"text":"bye 1"})"));
    EXPECT_EQ(second["cells"][1]["text"], "bye \u00bd");
    // Player 4 has no entry at all in round 1. That is an absence, unlike the zero-point bye of
    // round 2, which has a text and a symbol of its own.
    EXPECT_EQ(fourth["cells"][0], Json::parse(R"({"round":1,"kind":"absent","bye":null,"opponent":null,
        "colour":null,"result":"","symbol":"","points":0.0,"played":false,"text":"-"})"));
    EXPECT_EQ(fourth["cells"][1]["text"], "bye 0");
    EXPECT_EQ(fourth["cells"][1]["symbol"], "0");
    EXPECT_EQ(fourth["cells"][2]["text"], "3w=");
    // Only games over the board enter the history. Player 1 was paired in all three rounds, but
    // the forfeit and the game without a result leave just the W of round 1.
    EXPECT_EQ(fourth["colour_history"], "W");
    EXPECT_EQ(first["colour_history"], "W");
}

TEST(Crosstable, RowKeysExtendTheStandingsRow) {
    const Json table = build_crosstable(history(2, {{game(1, 2, "1-0")}}));
    std::vector<std::string> keys;
    for (const auto& item : table.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"rounds", "rounds_played", "tiebreak_keys", "rows"}));
    std::vector<std::string> row_keys;
    for (const auto& item : table["rows"][0].items()) row_keys.push_back(item.key());
    EXPECT_EQ(std::vector<std::string>(row_keys.end() - 3, row_keys.end()),
              (std::vector<std::string>{"rank", "cells", "colour_history"}));
    EXPECT_EQ(table["tiebreak_keys"].get<std::vector<std::string>>(), DEFAULT_SWISS_TIEBREAKS);
}

// ---- Colour balance -------------------------------------------------------------------------

TEST(ColourBalance, HistoriesStreaksAndPreferences) {
    Json info = history(5, {{game(1, 2, "1-0"), game(4, 5, "0-1"), bye(3, "zero")},
                            {game(1, 4, "0.5-0.5"), game(2, 5, "1-0"), bye(3, "pab")},
                            {game(5, 1, "0-1"), game(2, 4, "0.5-0.5"), bye(3, "pab")}});
    info["lop"][4]["withdrawn"] = true;
    const Json rows = colour_balance_report(info);
    // By score (2.5, 2, 1.5, 1, 1), then number; the withdrawn player 5 included.
    EXPECT_EQ(ids_in_order(rows), (std::vector<int>{1, 3, 2, 4, 5}));
    // A player with byes only has no colour to prefer, so the streak is 0 and the colours are
    // null. Each bye is listed as its round and kind, the zero-point one included.
    EXPECT_EQ(rows[1], Json::parse(R"({"id":3,"name":"P3","whites":0,"blacks":0,"difference":0,"history":"",
        "streak":0,"streak_colour":null,"preference":null,"strength":"none",
        "byes":[[1,"zero"],[2,"pab"],[3,"pab"]]})"));
    struct Case {
        int id;
        const char* history;
        int difference, streak;
        const char* streak_colour;
        const char* preference;
        const char* strength;
    };
    // The preference is for the colour played less: 1 has two whites and one black and prefers
    // black although black came last. A difference of 1 with no repeated last colour is strong;
    // ending on two of the same colour, as 2 and 4 do, makes it absolute.
    const Case cases[] = {
        {1, "WWB", 1, 1, "B", "B", "strong"},
        {2, "BWW", 1, 2, "W", "B", "absolute"},
        {4, "WBB", -1, 2, "B", "W", "absolute"},
        {5, "BBW", -1, 1, "W", "W", "strong"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const Json& row = row_of(rows, c.id);
        EXPECT_EQ(row["history"], c.history);
        EXPECT_EQ(row["difference"], c.difference);
        EXPECT_EQ(row["streak"], c.streak);
        EXPECT_EQ(row["streak_colour"], c.streak_colour);
        EXPECT_EQ(row["preference"], c.preference);
        EXPECT_EQ(row["strength"], c.strength);
        EXPECT_EQ(row["byes"], Json::array());
    }
}

// ---- One round's lists -------------------------------------------------------------------

TEST(RoundLists, AlphabeticalOrderIgnoresCaseAndAccentsAndSeatsEveryPlayer) {
    Json info = history(6, {{game(1, 2, "1-0"), game(3, 4, "0.5-0.5"), bye(5, "pab")}});
    // Without case and accents, saric sorts before sava and dukic before duric. Compared by bytes,
    // the lower-case sava and the names with an accented first letter would come after Zec.
    const char* names[] = {"Zec Ana", "Šarić Bo", "sava Ceca", "Đurić Dan", "Dukić Eva", "Adler Ida"};
    for (int i = 0; i < 6; ++i) info["lop"][i]["name"] = names[i];
    info["lop"][3]["requested_byes"] = Json::array({{{"round", 2}, {"type", "half"}}});
    const StateMap states = build_states(info);
    // 9 is no player of this tournament, and 5 is left out of the pairings altogether. The
    // expected list still has a line for each of the six players.
    const Json pairings = Json::array({game(6, 1), game(2, 9), bye(3, "pab"), bye(4, "half")});
    struct Line {
        int id, board;
        char colour;
        int opponent;
        const char* bye;
        // True for player 4, who asked for the bye in round 2; false for 3 with an allocated bye
        // and for 5, who is just not paired.
        bool absent;
        double points;
    };
    const Line expected[] = {
        {6, 1, 'W', 1, "", false, 0},     {5, 0, 0, 0, "", false, 1},      {4, 0, 0, 0, "half", true, 0.5},
        {2, 2, 'W', 9, "", false, 0},     {3, 0, 0, 0, "pab", false, 0.5}, {1, 1, 'B', 6, "", false, 1},
    };
    const std::vector<AlphabeticalLine> lines = alphabetical_list(info, states, pairings, 2);
    ASSERT_EQ(lines.size(), std::size(expected));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& want = expected[i];
        SCOPED_TRACE(lines[i].player->name);
        EXPECT_EQ(lines[i].player->tpn, want.id);
        EXPECT_EQ(lines[i].board, want.board);
        EXPECT_EQ(lines[i].colour, want.colour);
        EXPECT_EQ(lines[i].opponent_id, want.opponent);
        // The id is kept even if it belongs to nobody; the pointer is null both without a game and
        // for the unknown 9.
        EXPECT_EQ(lines[i].opponent == nullptr, want.opponent == 0 || want.opponent == 9);
        EXPECT_EQ(lines[i].bye, want.bye);
        EXPECT_EQ(lines[i].absent, want.absent);
        EXPECT_EQ(score_before_round(*lines[i].player, 2), want.points);
    }
}

TEST(RoundLists, ScoreBeforeARound) {
    const StateMap states = build_states(history(2, {{game(1, 2, "1-0")}, {game(2, 1, "0.5-0.5")}}));
    const PlayerState& first = *states.find(1);
    struct Case {
        int round;
        double points;
    };
    // The round asked for is not counted: the win of round 1 shows from round 2 and the draw of
    // round 2 from round 3. Past the record the total stays at 1.5, and round 0 has nothing before
    // it.
    const Case cases[] = {{1, 0.0}, {2, 1.0}, {3, 1.5}, {4, 1.5}, {0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.round);
        EXPECT_EQ(score_before_round(first, c.round), c.points);
    }
}

}  // namespace
}  // namespace quorvane
