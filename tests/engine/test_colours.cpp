/*
 * Checks the colour rules of the pairing engine: which of two players ranks higher, where their
 * colour histories last differ, who gets White, and what a given seating costs in missed
 * preferences and broken limits. Histories are strings of W and B with the latest game last.
 * Ranking and the latest difference are tested first on their own because the allocation uses them
 * to decide between equal preferences. Results refer to the players passed in, so these must be
 * named variables that outlive the call.
 */
#include "pairing_engine/colours.h"
#include "support/histories.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// A player with no games and no points unless told otherwise; tests that need acceleration set it
// on the result.
PlayerState player(int tpn, const std::string& colours = "", double score = 0.0) {
    return test::state_with(tpn, colours, score);
}

// The result refers to one of the arguments, so addresses are compared. At 1.0 each the lower TPN,
// 2, wins; acceleration then lifts the other player to 1.0 + 1.0 = 2.0 and the order turns. Both
// argument orders must agree.
TEST(HigherRanked, PairingScoreFirstThenLowerTpn) {
    PlayerState a = player(5, "", 1.0), b = player(2, "", 1.0);
    EXPECT_EQ(&higher_ranked(a, b), &b);
    EXPECT_EQ(&higher_ranked(b, a), &b);
    a.acceleration = 1.0;
    EXPECT_EQ(&higher_ranked(a, b), &a);
    EXPECT_EQ(&higher_ranked(b, a), &a);
}

TEST(MostRecentDifference, WalksBothHistoriesBackwardsGameByGame) {
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        int had_white;  // 1 = first, 2 = second, 0 = none
    };
    // WBWB against BWWB: the last games are B and B, the ones before W and W, the third-last B and
    // W, so the second player had White. With WB against BWWB the shorter history ends after two
    // equal games, and there is no answer.
    const Case cases[] = {
        {"last game differs", "BW", "WB", 1},
        {"third-last game differs", "WBWB", "BWWB", 2},
        {"shorter history exhausted", "WB", "BWWB", 0},
        {"one history empty", "", "WB", 0},
        {"aligned at the ends, not by round", "W", "BBW", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlayerState a = player(1, c.first), b = player(2, c.second);
        const PlayerState* expected = c.had_white == 1 ? &a : c.had_white == 2 ? &b : nullptr;
        EXPECT_EQ(_most_recent_difference(a, b), expected);
    }
}

TEST(AllocateColours, RulesInOrderOfPriority) {
    struct Case {
        const char* name;
        int tpn_a;
        const char* colours_a;
        double score_a;
        int tpn_b;
        const char* colours_b;
        double score_b;
        const char* initial;
        int white;  // TPN expected to get White
    };
    // BWWW is two Whites ahead and BWW one, so player 1 has the stronger claim to Black and player
    // 2 gets White. WBWB against BWWB are both balanced; player 2 had White where they last
    // differ, so White now goes to player 1.
    const Case cases[] = {
        {"round 1, odd higher ranked gets the initial colour", 1, "", 0, 4, "", 0, "white", 1},
        {"round 1, even higher ranked gets the other colour", 2, "", 0, 5, "", 0, "white", 5},
        {"round 1, initial black, odd", 1, "", 0, 4, "", 0, "black", 4},
        {"round 1, initial black, even", 2, "", 0, 5, "", 0, "black", 2},
        {"any text but white acts as black", 1, "", 0, 4, "", 0, "White", 4},
        {"5.2.1 different preferences both granted", 3, "W", 1, 7, "B", 1, "white", 7},
        {"5.2.2 strong beats mild", 1, "BWB", 1, 2, "WB", 1, "white", 1},
        {"5.2.2 wider absolute difference gets it", 1, "BWWW", 3, 2, "BWW", 2, "white", 2},
        {"opponent without games: any preference granted", 1, "", 1, 2, "W", 1, "white", 1},
        {"mild both, first difference at the third-last game", 1, "WBWB", 2, 2, "BWWB", 2,
         "white", 1},
        {"mild both, no difference in the shorter history: 5.2.4", 1, "WB", 1, 2, "BWWB", 2,
         "white", 2},
        {"5.2.4 rank by pairing score", 1, "WB", 1, 2, "BWWB", 1, "white", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlayerState a = player(c.tpn_a, c.colours_a, c.score_a);
        const PlayerState b = player(c.tpn_b, c.colours_b, c.score_b);
        // The answer may not depend on the order of the arguments, so each case runs both ways.
        for (bool swapped : {false, true}) {
            const ColourAllocation colours =
                swapped ? allocate_colours(b, a, c.initial) : allocate_colours(a, b, c.initial);
            EXPECT_EQ(colours.white->tpn, c.white) << "swapped " << swapped;
            EXPECT_NE(colours.white, colours.black);
        }
    }
}

TEST(AllocateColours, AcceleratedPlayerRanksHigherAndHisTpnDecidesParity) {
    PlayerState a = player(3), b = player(2);
    a.acceleration = 1.0;
    EXPECT_EQ(allocate_colours(a, b).white->tpn, 3);  // odd and higher ranked
    PlayerState c = player(4), d = player(1);
    c.acceleration = 1.0;
    EXPECT_EQ(allocate_colours(c, d).white->tpn, 1);  // even and higher ranked
}

// Neither has played and the odd TPN 1 ranks higher, so he gets the initial colour, which is left
// out of the call here.
TEST(AllocateColours, DefaultInitialColourIsWhite) {
    const PlayerState a = player(1), b = player(2);
    EXPECT_EQ(allocate_colours(a, b).white->tpn, 1);
}

TEST(ColourPenalties, CountsMissedAndStrongMissed) {
    struct Case {
        const char* name;
        const char* white_history;
        const char* black_history;
        int missed;
        int missed_strong;
    };
    // The first history belongs to the player given White. After BW he is balanced and mildly
    // wants Black: one miss, none strong. W given White and B given Black are strong misses on
    // both sides, hence 2 and 2.
    const Case cases[] = {
        {"absolute for Black given White, opponent without games", "WW", "", 1, 1},
        {"both granted", "B", "W", 0, 0},
        {"mild missed counts once", "BW", "", 1, 0},
        {"strong missed on both sides", "W", "B", 2, 2},
        {"no games on either side", "", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlayerState white = player(1, c.white_history), black = player(2, c.black_history);
        const ColourPenalties penalties = colour_penalties(white, black);
        EXPECT_EQ(penalties.missed, c.missed);
        EXPECT_EQ(penalties.missed_strong, c.missed_strong);
    }
}

TEST(WouldExceedColourLimits, CountsDifferenceAndThirdRepeat) {
    struct Case {
        const char* name;
        const char* white_history;
        const char* black_history;
        int over;
        int three;
    };
    // `over` counts players whose difference would leave the range -2 to +2, and `three` those who
    // would get one colour three times running. BWWW goes from +2 to +3 and breaks both; BBWW only
    // goes from 0 to +1 but ends in three Whites.
    const Case cases[] = {
        {"difference +2 after two Whites given White again", "BWWW", "", 1, 1},
        {"two Whites, difference 2, given White", "WW", "B", 1, 1},
        {"within limits", "WB", "BW", 0, 0},
        {"Black side: two Blacks given Black", "", "BB", 1, 1},
        {"Black side: difference -2 without a repeat", "", "BWBBB", 1, 1},
        {"third repeat without leaving the range", "BBWW", "", 0, 1},
        {"one game only", "W", "B", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlayerState white = player(1, c.white_history), black = player(2, c.black_history);
        const ColourLimits limits = would_exceed_colour_limits(white, black);
        EXPECT_EQ(limits.over, c.over);
        EXPECT_EQ(limits.three, c.three);
    }
}

}  // namespace
}  // namespace quorvane
