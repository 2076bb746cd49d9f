// The Spring Cup 2026 fixture: 8 players, 5 rounds, with a forfeit (round 3), a half-point
// bye (6, round 2), a zero bye (5, round 4), a withdrawal (7, after round 3) and a late entry
// (8, from round 3). Every expected value below was worked out by hand from the C.07 rules.
#include "formats/export_documents.h"
#include "pairing_engine/reports.h"
#include "support/helpers.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// The order of these seventeen keys matters: the next test reads the expected numbers of each
// player by the same index, so a key added, removed or moved here needs the same change in the
// eight rows there.
const std::vector<std::string> ALL_KEYS = {
    "wins", "games_won", "black_games", "black_wins", "progressive", "progressive_cut1",
    "buchholz", "buchholz_cut1", "buchholz_cut2", "buchholz_median1", "average_opponents_buchholz",
    "sonneborn_berger", "sonneborn_berger_cut1", "koya", "aro", "aro_cut1", "rating"};

// GoogleTest builds a new SpringCup object for each test, so the tests share no state and each
// starts from a freshly loaded tournament.
class SpringCup : public ::testing::Test {
protected:
    // The values were worked out under the 2024 edition of the tie-break regulations.
    void SetUp() override {
        // load reports a problem with a value that converts to true, hence ASSERT_FALSE. A fatal
        // failure here ends SetUp, and GoogleTest then skips the test body, so no figures are
        // compared for a tournament that was not read.
        ASSERT_FALSE(tournament.load(test::data_file("spring_cup_2026.json")));
        // Set after the load, so that it applies to the tournament just read. The Buchholz and
        // Sonneborn-Berger figures depend on how an edition values unplayed rounds, so another
        // edition means working them out again.
        tournament.set_tiebreak_rules("2024");
    }
    Tournament tournament;
};

// Adjusted scores (art. 16.3), total 5 rounds: 1: 3.5, 2: 4, 3: 1.5 (forfeit win at face
// value), 4: 4.5 (bye at face value), 5: 2 (zero bye in round 4 followed by a bye, 0),
// 6: 1 (half bye followed by a game, 0.5), 7: 1.5 (absences in rounds 4 and 5 count 0.5),
// 8: 1.5 (absences in rounds 1 and 2 followed by games count 0). Sonneborn-Berger cut 1
// leaves out the part of the lowest opponent (FIDE's checker), not the smallest part.
TEST_F(SpringCup, EveryTiebreakOfEveryPlayer) {
    struct Case {
        int id;
        // Needs seventeen numbers, since the loop below runs over ALL_KEYS and indexes this vector
        // unchecked. Averages are written as sum and divisor: 66.5 / 5 for player 1 is 13 + 12.5 +
        // 15 + 15 + 11, the Buchholz scores of opponents 5, 2, 4, 3 and 6.
        std::vector<double> values;  // in the order of ALL_KEYS
    };
    // Player 1 met 5, 2, 4, 3 and 6 with adjusted scores 2, 4, 4.5, 1.5 and 1: Buchholz 13, cut 1
    // is 12, cut 2 is 10.5, median 1 is 13 - 1 - 4.5 = 7.5. A zero bye or absence is cut before a
    // lower opponent: player 5 adds 3.5 + 1.5 + 4 and his own 2 for each of two byes, total 13,
    // and cut 1 takes the 2 of the zero bye, not the 1.5, which leaves 11.
    const Case cases[] = {
        {1, {3, 3, 2, 1, 10, 9, 13, 12, 10.5, 7.5, 66.5 / 5, 6.5, 5.5, 0.5, 1900, 1950, 2200}},
        {2, {3, 3, 3, 2, 12, 11, 12.5, 11.5, 10, 7, 67.0 / 5, 8.5, 7.5, 1, 1920, 1975, 2100}},
        {3, {1, 0, 2, 0, 5.5, 5, 15, 13.5, 12, 9, 46.5 / 4, 2.25, 1.5, 0, 1550, 2067, 2000}},
        {4, {4, 3, 2, 2, 14, 13, 15, 13.5, 12, 9, 50.5 / 4, 13, 11.5, 1.5, 1975, 2100, 1900}},
        {5, {2, 1, 2, 1, 5, 5, 13, 11, 9.5, 7, 31.5 / 3, 3.5, 2, 0, 1433, 2150, 1800}},
        {6, {0, 0, 1, 0, 3, 3, 11, 10, 9, 6, 35.5 / 3, 1.25, 1.25, 0, 1967, 2150, 1700}},
        {7, {0, 0, 2, 0, 2.5, 2, 6, 5.5, 5, 3.5, 38.0 / 3, 0.75, 0.75, 0, 1800, 1900, 0}},
        {8, {1, 1, 1, 0, 4, 4, 10, 8.5, 7, 4, 32.0 / 3, 2, 1.5, 0, 1200, 1800, 1600}},
    };
    const Json rows = compute_standings(tournament.get_info(), ALL_KEYS);
    for (const Case& c : cases) {
        const Json* row = nullptr;
        // The standings come in ranking order and the cases in id order, so the row is looked up
        // by id. The pointer stays valid because rows is const and outlives the loop.
        for (const Json& candidate : rows)
            if (candidate["id"] == c.id) row = &candidate;
        ASSERT_NE(row, nullptr);
        // An unrated opponent stays in the average rating as 0: player 3 met 7 (0), 4 (1900), 1
        // (2200) and 2 (2100), so aro is 6200 / 4 = 1550, and cut 1 drops the 0 for 6200 / 3,
        // rounded to 2067. The forfeit against player 6 adds no opponent to either figure.
        for (std::size_t i = 0; i < ALL_KEYS.size(); ++i) {
            SCOPED_TRACE("player " + std::to_string(c.id) + " " + ALL_KEYS[i]);
            // Allows a few units in the last place, since averages such as 35.5 / 3 have no exact
            // binary form.
            EXPECT_DOUBLE_EQ((*row)["tiebreaks"][ALL_KEYS[i]].get<double>(), c.values[i]);
        }
    }
}

TEST_F(SpringCup, StandingsWithTheSwissDefaults) {
    struct Case {
        int id;
        double score;
        // Played leaves forfeits out, but wins and losses take them in: player 3 has played 4 with
        // 1 win, 1 draw and 3 losses, the win being the forfeit. Byes stay out of wins, so player
        // 4 has 3 here while the WIN tie-break counts the bye and gives 4. The difference is White
        // games minus Black games, without the forfeit.
        int played, wins, draws, losses, byes, forfeits, difference;
        bool withdrawn;
        // After the score these values decide the rank from left to right: players 3 and 8 both
        // have 1.5 points, and 13.5 against 8.5 in the first value puts player 3 ahead.
        std::vector<double> values;  // BH/C1, BH, SB, WIN
    };
    const Case cases[] = {
        {4, 4.5, 4, 3, 1, 0, 1, 0, 0, false, {13.5, 15, 13, 4}},
        {2, 4, 5, 3, 2, 0, 0, 0, -1, false, {11.5, 12.5, 8.5, 3}},
        {1, 3.5, 5, 3, 1, 1, 0, 0, 1, false, {12, 13, 6.5, 3}},
        {5, 2, 3, 1, 0, 2, 2, 0, -1, false, {11, 13, 3.5, 2}},
        {3, 1.5, 4, 1, 1, 3, 0, 1, 0, false, {13.5, 15, 2.25, 1}},
        {8, 1.5, 3, 1, 1, 1, 0, 0, 1, false, {8.5, 10, 2, 1}},
        {6, 1, 3, 0, 1, 3, 1, 1, 1, false, {10, 11, 1.25, 0}},
        {7, 0.5, 3, 0, 1, 2, 0, 0, -1, true, {5.5, 6, 0.75, 0}},
    };
    const Json rows = compute_standings(tournament.get_info());
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows are taken by position, so this test pins the ranking itself, which the lookup by id
        // in the test above does not.
        const Case& c = cases[i];
        SCOPED_TRACE("rank " + std::to_string(i + 1));
        const Json& row = rows[i];
        EXPECT_EQ(row["rank"], i + 1);
        EXPECT_EQ(row["id"], c.id);
        EXPECT_EQ(row["score"], c.score);
        EXPECT_EQ(row["played"], c.played);
        EXPECT_EQ(row["wins"], c.wins);
        EXPECT_EQ(row["draws"], c.draws);
        EXPECT_EQ(row["losses"], c.losses);
        EXPECT_EQ(row["byes"], c.byes);
        EXPECT_EQ(row["forfeits"], c.forfeits);
        EXPECT_EQ(row["colour_difference"], c.difference);
        EXPECT_EQ(row["withdrawn"], c.withdrawn);
        // Exact comparison works here because the values are multiples of 0.25, which a double
        // stores without rounding.
        EXPECT_EQ(row["tiebreak_values"].get<std::vector<double>>(), c.values);
    }
}

// The last column can be checked by hand. Rank 1, rated 1900, beat 2000, 2200 and 1600 and drew
// with 2100: 0.36 + 0.15 + 0.85 + 0.24 = 1.6 points were expected, and (3.5 - 1.6) * 20 = +38.
// Forfeits and unrated opponents do not count: rank 5 keeps the losses to 1900, 2200 and 2100,
// expected 1.24, hence -24.8. Names and clubs are HTML-escaped, and the unrated player has empty
// rating and change cells.
const std::string STANDINGS_SECTION =
    "<h2>Standings</h2><table><tr><th>#</th><th>Name</th><th>Ttl</th><th>Club</th><th>Rtg</th><th>Pts</th><th>BH/C1</th><th>BH</th><th>SB</th><th>WIN</th><th>Rtg+/-</th></tr>"
    "<tr class=\"\"><td class=\"num\">1</td><td class=\"name\">Dale Dora</td><td class=\"num\">WIM</td><td class=\"name\"></td><td class=\"num\">1900</td><td class=\"num\"><b>4.5</b></td>"
    "<td class=\"num\">13.5</td><td class=\"num\">15</td><td class=\"num\">13</td><td class=\"num\">4</td><td class=\"num\">+38</td></tr>"
    "<tr class=\"\"><td class=\"num\">2</td><td class=\"name\">Brook Ben</td><td class=\"num\"></td><td class=\"name\"></td><td class=\"num\">2100</td><td class=\"num\"><b>4</b></td>"
    "<td class=\"num\">11.5</td><td class=\"num\">12.5</td><td class=\"num\">8.5</td><td class=\"num\">3</td><td class=\"num\">+9.4</td></tr>"
    "<tr class=\"\"><td class=\"num\">3</td><td class=\"name\">Alder Ana</td><td class=\"num\">FM</td><td class=\"name\"></td><td class=\"num\">2200</td><td class=\"num\"><b>3.5</b></td>"
    "<td class=\"num\">12</td><td class=\"num\">13</td><td class=\"num\">6.5</td><td class=\"num\">3</td><td class=\"num\">-11.8</td></tr>"
    "<tr class=\"\"><td class=\"num\">4</td><td class=\"name\">Elm Eli</td><td class=\"num\"></td><td class=\"name\">Rook &amp; Pawn</td><td class=\"num\">1800</td><td class=\"num\"><b>2</b></td>"
    "<td class=\"num\">11</td><td class=\"num\">13</td><td class=\"num\">3.5</td><td class=\"num\">2</td><td class=\"num\">-4.6</td></tr>"
    "<tr class=\"\"><td class=\"num\">5</td><td class=\"name\">Cedar Cy</td><td class=\"num\"></td><td class=\"name\"></td><td class=\"num\">2000</td><td class=\"num\"><b>1.5</b></td>"
    "<td class=\"num\">13.5</td><td class=\"num\">15</td><td class=\"num\">2.25</td><td class=\"num\">1</td><td class=\"num\">-24.8</td></tr>"
    "<tr class=\"\"><td class=\"num\">6</td><td class=\"name\">O&#x27;Hara Hal</td><td class=\"num\"></td><td class=\"name\"></td><td class=\"num\">1600</td><td class=\"num\"><b>1.5</b></td>"
    "<td class=\"num\">8.5</td><td class=\"num\">10</td><td class=\"num\">2</td><td class=\"num\">1</td><td class=\"num\">-0.2</td></tr>"
    "<tr class=\"\"><td class=\"num\">7</td><td class=\"name\">Fern Fay</td><td class=\"num\"></td><td class=\"name\"></td><td class=\"num\">1700</td><td class=\"num\"><b>1</b></td>"
    "<td class=\"num\">10</td><td class=\"num\">11</td><td class=\"num\">1.25</td><td class=\"num\">0</td><td class=\"num\">-6</td></tr>"
    "<tr class=\"withdrawn\"><td class=\"num\">8</td><td class=\"name\">Grove Gus</td><td class=\"num\"></td><td class=\"name\"></td><td class=\"num\"></td><td class=\"num\"><b>0.5</b></td>"
    "<td class=\"num\">5.5</td><td class=\"num\">6</td><td class=\"num\">0.75</td><td class=\"num\">0</td><td class=\"num\"></td></tr>"
    "</table>";

// Opponents are given by final rank, so 5w1 in the first row is the win over rank 5, who is player
// 3 by id, and a change in the ranking changes cells throughout the table. A dash stands for a
// round without an entry, before the late entry of rank 6 and after the withdrawal of rank 8,
// whereas a zero bye reads bye 0.
const std::string CROSSTABLE_SECTION =
    "<h2>Cross-table</h2><table><tr><th>#</th><th>Name</th><th>Rtg</th><th>R1</th><th>R2</th><th>R3</th><th>R4</th><th>R5</th><th>Pts</th><th>BH/C1</th><th>BH</th><th>SB</th><th>WIN</th></tr>"
    "<tr><td class=\"num\">1</td><td class=\"name\">Dale Dora</td><td class=\"num\">1900</td>"
    "<td class=\"num bye\">bye 1</td><td class=\"num white\">5w1</td><td class=\"num black\">3b1</td><td class=\"num white\">2w=</td><td class=\"num black\">6b1</td>"
    "<td class=\"num\"><b>4.5</b></td><td class=\"num\">13.5</td><td class=\"num\">15</td><td class=\"num\">13</td><td class=\"num\">4</td></tr>"
    "<tr><td class=\"num\">2</td><td class=\"name\">Brook Ben</td><td class=\"num\">2100</td>"
    "<td class=\"num black\">7b1</td><td class=\"num white\">3w=</td><td class=\"num black\">4b1</td><td class=\"num black\">1b=</td><td class=\"num white\">5w1</td>"
    "<td class=\"num\"><b>4</b></td><td class=\"num\">11.5</td><td class=\"num\">12.5</td><td class=\"num\">8.5</td><td class=\"num\">3</td></tr>"
    "<tr><td class=\"num\">3</td><td class=\"name\">Alder Ana</td><td class=\"num\">2200</td>"
    "<td class=\"num white\">4w1</td><td class=\"num black\">2b=</td><td class=\"num white\">1w0</td><td class=\"num black\">5b1</td><td class=\"num white\">7w1</td>"
    "<td class=\"num\"><b>3.5</b></td><td class=\"num\">12</td><td class=\"num\">13</td><td class=\"num\">6.5</td><td class=\"num\">3</td></tr>"
    "<tr><td class=\"num\">4</td><td class=\"name\">Elm Eli</td><td class=\"num\">1800</td>"
    "<td class=\"num black\">3b0</td><td class=\"num black\">8b1</td><td class=\"num white\">2w0</td><td class=\"num bye\">bye 0</td><td class=\"num bye\">bye 1</td>"
    "<td class=\"num\"><b>2</b></td><td class=\"num\">11</td><td class=\"num\">13</td><td class=\"num\">3.5</td><td class=\"num\">2</td></tr>"
    "<tr><td class=\"num\">5</td><td class=\"name\">Cedar Cy</td><td class=\"num\">2000</td>"
    "<td class=\"num white\">8w=</td><td class=\"num black\">1b0</td><td class=\"num forfeit\">7W1</td><td class=\"num white\">3w0</td><td class=\"num black\">2b0</td>"
    "<td class=\"num\"><b>1.5</b></td><td class=\"num\">13.5</td><td class=\"num\">15</td><td class=\"num\">2.25</td><td class=\"num\">1</td></tr>"
    "<tr><td class=\"num\">6</td><td class=\"name\">O&#x27;Hara Hal</td><td class=\"num\">1600</td>"
    "<td class=\"num\">-</td><td class=\"num\">-</td><td class=\"num white\">8w1</td><td class=\"num black\">7b=</td><td class=\"num white\">1w0</td>"
    "<td class=\"num\"><b>1.5</b></td><td class=\"num\">8.5</td><td class=\"num\">10</td><td class=\"num\">2</td><td class=\"num\">1</td></tr>"
    "<tr><td class=\"num\">7</td><td class=\"name\">Fern Fay</td><td class=\"num\">1700</td>"
    "<td class=\"num white\">2w0</td><td class=\"num bye\">bye \u00bd</td><td class=\"num forfeit\">5B0</td><td class=\"num white\">6w=</td><td class=\"num black\">3b0</td>"
    "<td class=\"num\"><b>1</b></td><td class=\"num\">10</td><td class=\"num\">11</td><td class=\"num\">1.25</td><td class=\"num\">0</td></tr>"
    "<tr><td class=\"num\">8</td><td class=\"name\">Grove Gus</td><td class=\"num\"></td>"
    "<td class=\"num black\">5b=</td><td class=\"num white\">4w0</td><td class=\"num black\">6b0</td><td class=\"num\">-</td><td class=\"num\">-</td>"
    "<td class=\"num\"><b>0.5</b></td><td class=\"num\">5.5</td><td class=\"num\">6</td><td class=\"num\">0.75</td><td class=\"num\">0</td></tr>"
    "</table><div class='footer'>Cell format: opponent rank, colour (w/b, upper case for a forfeit), result (1 = win, = draw, 0 = loss).</div>";

// Rows follow the standings, but # is the player id here, so the first row says 4. Counts and
// history skip byes and forfeits: player 3 had White in the forfeited round 3, yet the history is
// WBWB. In these rows a difference of 1 either way makes the colour due strong, and an even
// balance makes it mild, the opposite of the last colour.
const std::string COLOURS_SECTION =
    "<h2>Colour allocation</h2><table><tr><th>#</th><th>Name</th><th>White</th><th>Black</th><th>Diff</th><th>History</th><th>Due next</th></tr>"
    "<tr><td class=\"num\">4</td><td class=\"name\">Dale Dora</td><td class=\"num\">2</td><td class=\"num\">2</td><td class=\"num\">+0</td><td class=\"num\">WBWB</td><td class=\"num\">White (mild)</td></tr>"
    "<tr><td class=\"num\">2</td><td class=\"name\">Brook Ben</td><td class=\"num\">2</td><td class=\"num\">3</td><td class=\"num\">-1</td><td class=\"num\">BWBBW</td><td class=\"num\">White (strong)</td></tr>"
    "<tr><td class=\"num\">1</td><td class=\"name\">Alder Ana</td><td class=\"num\">3</td><td class=\"num\">2</td><td class=\"num\">+1</td><td class=\"num\">WBWBW</td><td class=\"num\">Black (strong)</td></tr>"
    "<tr><td class=\"num\">5</td><td class=\"name\">Elm Eli</td><td class=\"num\">1</td><td class=\"num\">2</td><td class=\"num\">-1</td><td class=\"num\">BBW</td><td class=\"num\">White (strong)</td></tr>"
    "<tr><td class=\"num\">3</td><td class=\"name\">Cedar Cy</td><td class=\"num\">2</td><td class=\"num\">2</td><td class=\"num\">+0</td><td class=\"num\">WBWB</td><td class=\"num\">White (mild)</td></tr>"
    "<tr><td class=\"num\">8</td><td class=\"name\">O&#x27;Hara Hal</td><td class=\"num\">2</td><td class=\"num\">1</td><td class=\"num\">+1</td><td class=\"num\">WBW</td><td class=\"num\">Black (strong)</td></tr>"
    "<tr><td class=\"num\">6</td><td class=\"name\">Fern Fay</td><td class=\"num\">2</td><td class=\"num\">1</td><td class=\"num\">+1</td><td class=\"num\">WWB</td><td class=\"num\">Black (strong)</td></tr>"
    "<tr><td class=\"num\">7</td><td class=\"name\">Grove Gus</td><td class=\"num\">1</td><td class=\"num\">2</td><td class=\"num\">-1</td><td class=\"num\">BWB</td><td class=\"num\">White (strong)</td></tr>"
    "</table>";

// Byes follow the boards of their round, with a dash for the board number, and the forfeit shows
// signs instead of a score. A player without an entry is not listed: player 8 is absent from
// rounds 1 and 2, player 7 from rounds 4 and 5.
const std::string ROUNDS_SECTION =
    "<h2>Round 1 \u2014 pairings</h2><table><tr><th>Board</th><th>White</th><th>Black</th><th>Result</th></tr>"
    "<tr><td class=\"num\">1</td><td class=\"name\">Alder Ana</td><td class=\"name\">Elm Eli</td><td class=\"num\">1 – 0</td></tr>"
    "<tr><td class=\"num\">2</td><td class=\"name\">Fern Fay</td><td class=\"name\">Brook Ben</td><td class=\"num\">0 – 1</td></tr>"
    "<tr><td class=\"num\">3</td><td class=\"name\">Cedar Cy</td><td class=\"name\">Grove Gus</td><td class=\"num\">½ – ½</td></tr>"
    "<tr><td class=\"num\">\u2014</td><td class=\"name\">Dale Dora</td><td class=\"bye\" colspan=\"2\">bye (1)</td></tr>"
    "</table>"
    "<h2>Round 2 \u2014 pairings</h2><table><tr><th>Board</th><th>White</th><th>Black</th><th>Result</th></tr>"
    "<tr><td class=\"num\">1</td><td class=\"name\">Brook Ben</td><td class=\"name\">Alder Ana</td><td class=\"num\">½ – ½</td></tr>"
    "<tr><td class=\"num\">2</td><td class=\"name\">Dale Dora</td><td class=\"name\">Cedar Cy</td><td class=\"num\">1 – 0</td></tr>"
    "<tr><td class=\"num\">3</td><td class=\"name\">Grove Gus</td><td class=\"name\">Elm Eli</td><td class=\"num\">0 – 1</td></tr>"
    "<tr><td class=\"num\">\u2014</td><td class=\"name\">Fern Fay</td><td class=\"bye\" colspan=\"2\">bye (\u00bd)</td></tr>"
    "</table>"
    "<h2>Round 3 \u2014 pairings</h2><table><tr><th>Board</th><th>White</th><th>Black</th><th>Result</th></tr>"
    "<tr><td class=\"num\">1</td><td class=\"name\">Alder Ana</td><td class=\"name\">Dale Dora</td><td class=\"num\">0 – 1</td></tr>"
    "<tr><td class=\"num\">2</td><td class=\"name\">Elm Eli</td><td class=\"name\">Brook Ben</td><td class=\"num\">0 – 1</td></tr>"
    "<tr><td class=\"num\">3</td><td class=\"name\">Cedar Cy</td><td class=\"name\">Fern Fay</td><td class=\"num\">+ / −</td></tr>"
    "<tr><td class=\"num\">4</td><td class=\"name\">O&#x27;Hara Hal</td><td class=\"name\">Grove Gus</td><td class=\"num\">1 – 0</td></tr>"
    "</table>"
    "<h2>Round 4 \u2014 pairings</h2><table><tr><th>Board</th><th>White</th><th>Black</th><th>Result</th></tr>"
    "<tr><td class=\"num\">1</td><td class=\"name\">Dale Dora</td><td class=\"name\">Brook Ben</td><td class=\"num\">½ – ½</td></tr>"
    "<tr><td class=\"num\">2</td><td class=\"name\">Cedar Cy</td><td class=\"name\">Alder Ana</td><td class=\"num\">0 – 1</td></tr>"
    "<tr><td class=\"num\">3</td><td class=\"name\">Fern Fay</td><td class=\"name\">O&#x27;Hara Hal</td><td class=\"num\">½ – ½</td></tr>"
    "<tr><td class=\"num\">\u2014</td><td class=\"name\">Elm Eli</td><td class=\"bye\" colspan=\"2\">bye (0)</td></tr>"
    "</table>"
    "<h2>Round 5 \u2014 pairings</h2><table><tr><th>Board</th><th>White</th><th>Black</th><th>Result</th></tr>"
    "<tr><td class=\"num\">1</td><td class=\"name\">Brook Ben</td><td class=\"name\">Cedar Cy</td><td class=\"num\">1 – 0</td></tr>"
    "<tr><td class=\"num\">2</td><td class=\"name\">O&#x27;Hara Hal</td><td class=\"name\">Dale Dora</td><td class=\"num\">0 – 1</td></tr>"
    "<tr><td class=\"num\">3</td><td class=\"name\">Alder Ana</td><td class=\"name\">Fern Fay</td><td class=\"num\">1 – 0</td></tr>"
    "<tr><td class=\"num\">\u2014</td><td class=\"name\">Elm Eli</td><td class=\"bye\" colspan=\"2\">bye (1)</td></tr>"
    "</table>";

TEST_F(SpringCup, HtmlReportInFull) {
    // STYLE is used by name and not copied out, so a change to the style sheet leaves this test
    // passing, while a change to the markup, the wording or the order of the sections does not.
    // The sections are joined without anything between them, in the order of the list passed to
    // build_html.
    const std::string expected =
        "<html><head><meta charset='utf-8'><title>Spring Cup 2026</title><style>" + STYLE +
        "</style></head><body><h1>Spring Cup 2026</h1><div class=\"meta\">Club House \u00b7 14.03.2026 \u00b7 "
        "Swiss System \u2013 Dutch / FIDE \u00b7 5 of 5 rounds played</div>" +
        STANDINGS_SECTION + CROSSTABLE_SECTION + COLOURS_SECTION + ROUNDS_SECTION + "</body></html>";
    EXPECT_EQ(build_html(tournament, {"standings", "crosstable", "colours", "rounds"}), expected);
}

TEST_F(SpringCup, CsvReportsInFull) {
    // The figures are plain here: the change of 38 has no plus sign, the ampersand and the
    // apostrophe stay unescaped, and the unrated player gets rating 0 with an empty change, which
    // leaves the last row ending in a comma. Each line ends in CR LF, the last one too.
    EXPECT_EQ(standings_csv(tournament),
              "Rank,Name,Title,Club,Rating,Score,BH/C1,BH,SB,WIN,Rating change\r\n"
              "1,Dale Dora,WIM,,1900,4.5,13.5,15,13,4,38\r\n"
              "2,Brook Ben,,,2100,4,11.5,12.5,8.5,3,9.4\r\n"
              "3,Alder Ana,FM,,2200,3.5,12,13,6.5,3,-11.8\r\n"
              "4,Elm Eli,,Rook & Pawn,1800,2,11,13,3.5,2,-4.6\r\n"
              "5,Cedar Cy,,,2000,1.5,13.5,15,2.25,1,-24.8\r\n"
              "6,O'Hara Hal,,,1600,1.5,8.5,10,2,1,-0.2\r\n"
              "7,Fern Fay,,,1700,1,10,11,1.25,0,-6\r\n"
              "8,Grove Gus,,,0,0.5,5.5,6,0.75,0,\r\n");
    // The round cells are the same texts as in the HTML cross-table, the half sign of the bye
    // included, so a new cell format has to be entered in both expectations.
    EXPECT_EQ(crosstable_csv(tournament),
              "Rank,Name,Rating,R1,R2,R3,R4,R5,Score,BH/C1,BH,SB,WIN\r\n"
              "1,Dale Dora,1900,bye 1,5w1,3b1,2w=,6b1,4.5,13.5,15,13,4\r\n"
              "2,Brook Ben,2100,7b1,3w=,4b1,1b=,5w1,4,11.5,12.5,8.5,3\r\n"
              "3,Alder Ana,2200,4w1,2b=,1w0,5b1,7w1,3.5,12,13,6.5,3\r\n"
              "4,Elm Eli,1800,3b0,8b1,2w0,bye 0,bye 1,2,11,13,3.5,2\r\n"
              "5,Cedar Cy,2000,8w=,1b0,7W1,3w0,2b0,1.5,13.5,15,2.25,1\r\n"
              "6,O'Hara Hal,1600,-,-,8w1,7b=,1w0,1.5,8.5,10,2,1\r\n"
              "7,Fern Fay,1700,2w0,bye \u00bd,5B0,6w=,3b0,1,10,11,1.25,0\r\n"
              "8,Grove Gus,0,5b=,4w0,6b0,-,-,0.5,5.5,6,0.75,0\r\n");
}

}  // namespace
}  // namespace quorvane
