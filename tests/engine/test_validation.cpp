// Rule check of proposed rounds: messages, board numbers and the system exceptions.
#include "pairing_engine/validation.h"

#include "support/tournament_builder.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using test::bye;
using test::game;
using Problems = std::vector<std::string>;

// Passes small tournaments and proposed rounds to validate_round and compares the whole returned
// message list, so wording, number and order of messages are all pinned. A Case row gives the
// field, the earlier rounds and the proposal; tournament_for turns it into tournament JSON and
// check_cases runs the rows. An empty expected list means the round is accepted. Messages about
// single boards come first in board order, then the unpaired players, then the bye count. Tests
// that need the optional arguments, a rule edition, a missing system or a null tournament build
// their input themselves and call validate_round directly.
struct Case {
    const char* name;
    std::string system;
    int players;
    std::vector<Json> history;
    int planned_rounds;
    std::vector<int> withdrawn;
    Json proposed;
    Problems expected;
};

// Builds the rounds and players first and marks withdrawals afterwards. The index id - 1 works
// only while the player list holds ids 1, 2, 3 and so on in that order; withdrawn {5} marks
// lop[4].
Json tournament_for(const Case& c) {
    Json info = test::tournament(c.system, c.players, c.history, c.planned_rounds);
    for (int id : c.withdrawn) info["lop"][id - 1]["withdrawn"] = true;
    return info;
}

// EXPECT_EQ lets the remaining rows run after a failure, and the trace adds the row's name to the
// report, since all rows fail on the same source line.
void check_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(validate_round(tournament_for(c), c.proposed), c.expected);
    }
}

// Round 1: 1-4, 2-5, 3-6 (White first).
const std::vector<Json> SIX_AFTER_ONE = {Json::array({game(1, 4, "1-0"), game(2, 5, "0-1"), game(3, 6, "0.5-0.5")})};

// Ana had White twice, Bo Black twice; Ana won both, Bo lost both.
const std::vector<Json> FOUR_AFTER_TWO = {Json::array({game(1, 2, "1-0"), game(3, 4, "1-0")}),
                                          Json::array({game(1, 3, "1-0"), game(4, 2, "1-0")})};

TEST(ValidateRound, RepeatMeetingsUnlessTheSystemAllowsThem) {
    // Board 2 brings back 2-5 from round 1 with the colours reversed, so a repeat has to be found
    // whichever side each player had. Boards 1 and 3 are new meetings. The same proposal goes to
    // all three systems, which leaves the system as the only cause of a different result.
    const Json proposed = Json::array({game(1, 3), game(5, 2), game(4, 6)});
    check_cases({
        {"Dutch", "swiss_dutch", 6, SIX_AFTER_ONE, 9, {}, proposed,
         {"Board 2: Eske Eva and Brandt Bo have already met (C.04.1 art. 2)."}},
        {"Danish", "swiss_danish", 6, SIX_AFTER_ONE, 9, {}, proposed, {}},
        {"double round robin", "double_round_robin", 6, SIX_AFTER_ONE, 9, {}, proposed, {}},
    });
}

// Round 1: 1 beat 2 by forfeit, 3 and 4 drew.
TEST(ValidateRound, AForfeitedPairingIsAMeetingOnlyWithoutADutchEdition) {
    const Json history = Json::array({game(1, 2, "+:-"), game(3, 4, "0.5-0.5")});
    // Both boards repeat round 1 with colours reversed. Board 1 repeats the forfeit and board 2
    // the played draw, so the two kinds of earlier meeting can be told apart by board number.
    const Json proposed = Json::array({game(2, 1), game(4, 3)});
    const std::string forfeit_repeat = "Board 1: Brandt Bo and Adler Ana have already met (C.04.1 art. 2).";
    const std::string played_repeat = "Board 2: Dahl Dan and Cruz Cleo have already met (C.04.1 art. 2).";
    struct Case {
        const char* rules;
        Problems expected;
    };
    // The played game is a repeat in every row; the forfeit counts only in the first one, where no
    // edition is set.
    const Case cases[] = {
        {"", {forfeit_repeat, played_repeat}},
        {"2017", {played_repeat}},
        {"2025", {played_repeat}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rules);
        Json info = test::tournament("swiss_dutch", 4, {history});
        // An empty text leaves the key out of the tournament altogether instead of storing an
        // empty edition, so the first row covers data that names no edition.
        if (*c.rules) info["dutch_rules"] = c.rules;
        EXPECT_EQ(validate_round(info, proposed), c.expected);
    }
}

TEST(ValidateRound, ColourLimits) {
    // Ana goes from White, White to a third White, a difference of +3, and Bo from Black, Black to
    // a third Black, -3. Dan (Black, White, now Black) ends at -1 and Cleo (White, Black, now
    // White) at +1, so they cause no message.
    const Json both_break = Json::array({game(1, 4), game(3, 2)});
    // One third game in the same colour breaks two rules, and each gives its own message: first
    // the difference, then the run of three. Ana's pair stands first because she is on board 1.
    const Problems both_messages = {
        "Adler Ana would reach a colour difference of +3 (C.04.1 art. 6).",
        "Adler Ana would get White three times in a row (C.04.1 art. 7).",
        "Brandt Bo would reach a colour difference of -3 (C.04.1 art. 6).",
        "Brandt Bo would get Black three times in a row (C.04.1 art. 7).",
    };
    // Only the system, the number of planned rounds and, in the last row, the boards change. With
    // two rounds played the proposal is round 3, so 9 planned rounds keep it an ordinary round
    // while 3 or 2 make it final. The last row gives Bo White, which leaves Ana's third White as
    // the only break, and her 2 points exempt it.
    check_cases({
        {"Dutch, not the final round", "swiss_dutch", 4, FOUR_AFTER_TWO, 9, {}, both_break, both_messages},
        {"Monrad", "swiss_monrad", 4, FOUR_AFTER_TWO, 9, {}, both_break, both_messages},
        {"single elimination", "single_elimination", 4, FOUR_AFTER_TWO, 9, {}, both_break, {}},
        {"Scheveningen", "scheveningen", 4, FOUR_AFTER_TWO, 9, {}, both_break, {}},
        {"Danish", "swiss_danish", 4, FOUR_AFTER_TWO, 9, {}, both_break, {}},
        // Round 3 of 3: Ana has 2 points, more than half of 2, so her board is exempt;
        // Bo has none and his board is still checked.
        {"final round, topscorer exempt with the opponent", "swiss_dutch", 4, FOUR_AFTER_TWO, 3, {},
         both_break,
         {"Brandt Bo would reach a colour difference of -3 (C.04.1 art. 6).",
          "Brandt Bo would get Black three times in a row (C.04.1 art. 7)."}},
        {"an extra round beyond the planned ones is final too", "swiss_dutch", 4, FOUR_AFTER_TWO, 2, {},
         Json::array({game(1, 4), game(2, 3)}), {}},
    });
}

TEST(ValidateRound, HalfThePointsIsNoTopscorer) {
    // Ana won round 1 and lost round 2: 1 point is not more than half of 2.
    const std::vector<Json> history = {Json::array({game(1, 2, "1-0"), game(3, 4, "1-0")}),
                                       Json::array({game(1, 3, "0-1"), game(4, 2, "1-0")})};
    // Dan, the opponent on board 1, also has 1 point, so neither player there lifts the limits.
    // Cleo has 2 points, but she sits on board 2 and her exemption does not reach Ana's board. Bo
    // gets White this time and moves from -2 to -1.
    check_cases({
        {"final round, one point of two", "swiss_dutch", 4, history, 3, {}, Json::array({game(1, 4), game(2, 3)}),
         {"Adler Ana would reach a colour difference of +3 (C.04.1 art. 6).",
          "Adler Ana would get White three times in a row (C.04.1 art. 7)."}},
    });
}

TEST(ValidateRound, PlayersSeenTwice) {
    // A repeated player is reported against the previous board he was seen on: boards 1, 3 and 4
    // give "1 and 3" and then "3 and 4", not "1 and 4". Being paired with oneself is a double
    // appearance on one board, hence "2 and 2" besides its own message. A bye takes a board number
    // like a game. An id outside the field has no name to show, so the id itself is printed, and
    // its repeat is reported before the unknown player on the same board.
    check_cases({
        {"boards 1 and 3", "swiss_dutch", 6, {}, 9, {}, Json::array({game(1, 2), game(3, 4), game(5, 1), game(6, 3)}),
         {"Adler Ana appears twice in this round (boards 1 and 3).",
          "Cruz Cleo appears twice in this round (boards 2 and 4)."}},
        {"boards 1, 3 and 4", "swiss_dutch", 6, {}, 9, {},
         Json::array({game(1, 2), game(3, 4), game(5, 1), game(1, 6)}),
         {"Adler Ana appears twice in this round (boards 1 and 3).",
          "Adler Ana appears twice in this round (boards 3 and 4)."}},
        {"paired with themselves", "swiss_dutch", 4, {}, 9, {}, Json::array({game(1, 2), game(3, 3)}),
         {"Board 2 pairs a player with themselves.", "Cruz Cleo appears twice in this round (boards 2 and 2).",
          "Not paired: Dahl Dan"}},
        {"a bye for a player who also plays", "swiss_dutch", 3, {}, 9, {}, Json::array({game(1, 2), bye(1)}),
         {"Adler Ana appears twice in this round (boards 1 and 2).", "Not paired: Cruz Cleo"}},
        {"an unknown player twice is named by the id", "swiss_dutch", 4, {}, 9, {},
         Json::array({game(1, 2), game(3, 9), game(9, 4)}),
         {"Board 2 refers to an unknown player.", "9 appears twice in this round (boards 2 and 3).",
          "Board 3 refers to an unknown player."}},
    });
}

TEST(ValidateRound, FieldAndByeCount) {
    // Whether a bye is due depends on the players actually in play. Of seven players with two
    // requested byes five remain, so one allocated bye fits; with one requested bye six remain,
    // and two allocated byes break both the limit of one and the even count. A withdrawn player is
    // taken off as well: five less one leaves four, so no bye is asked for and only Cleo and Dan
    // are missing. The older form with a null Black player counts as an allocated bye, which is
    // why three players pass.
    check_cases({
        {"seven players, no bye", "swiss_dutch", 7, {}, 9, {}, Json::array({game(1, 2), game(3, 4), game(5, 6)}),
         {"Not paired: Gray Gus", "An odd number of players but nobody received a bye."}},
        {"eight players, one bye", "swiss_dutch", 8, {}, 9, {},
         Json::array({game(1, 2), game(3, 4), game(5, 6), game(7, 8), bye(8)}),
         {"Holm Hal appears twice in this round (boards 4 and 5).",
          "An even number of players but somebody received a bye."}},
        {"eight players, two byes", "swiss_dutch", 8, {}, 9, {},
         Json::array({game(1, 2), game(3, 4), game(5, 6), bye(7), bye(8)}),
         {"More than one player received a bye.", "An even number of players but somebody received a bye."}},
        {"seven players, two of them away on requested byes, one pairing-allocated bye", "swiss_dutch", 7, {}, 9, {},
         Json::array({game(1, 2), game(3, 4), bye(5), bye(6, "half"), bye(7, "zero")}), {}},
        {"seven players, one away, two pairing-allocated byes", "swiss_dutch", 7, {}, 9, {},
         Json::array({game(1, 2), bye(3), bye(4), game(5, 6), bye(7, "half")}),
         {"More than one player received a bye.", "An even number of players but somebody received a bye."}},
        {"an active player left out, withdrawn players not expected", "swiss_dutch", 5, {}, 9, {5},
         Json::array({game(1, 2)}), {"Not paired: Cruz Cleo, Dahl Dan"}},
        {"an empty round for an odd field", "swiss_dutch", 5, {}, 9, {}, Json::array(),
         {"Not paired: Adler Ana, Brandt Bo, Cruz Cleo, Dahl Dan, Eske Eva",
          "An odd number of players but nobody received a bye."}},
        {"a null round counts as empty", "swiss_dutch", 2, {}, 9, {}, Json(nullptr),
         {"Not paired: Adler Ana, Brandt Bo"}},
        {"the older bye form without a Black player", "swiss_dutch", 3, {}, 9, {},
         Json::array({game(1, 2), Json{{"white_id", 3}, {"black_id", nullptr}, {"result", ""}}}), {}},
    });
}

TEST(ValidateRound, WithdrawnPlayersPaired) {
    // Dan won in round 1, so pairing him again in the knockout row is otherwise in order and his
    // withdrawal is the only thing left to report.
    const std::vector<Json> round_one = {
        Json::array({game(1, 8, "1-0"), game(4, 5, "1-0"), game(2, 7, "1-0"), game(3, 6, "1-0")})};
    // A withdrawn player is reported wherever he turns up: as White, as Black or with a bye, and
    // White comes first when both players of a board have left. In the bye row the field of three
    // shrinks to two, so the bye given to Cleo also breaks the even count. The knockout row names
    // no unpaired players although the four losers are absent.
    check_cases({
        {"as White and as Black", "swiss_dutch", 4, {}, 9, {2, 3}, Json::array({game(2, 1), game(4, 3)}),
         {"Board 1: Brandt Bo has withdrawn and may not be paired (C.04.2 D.5).",
          "Board 2: Cruz Cleo has withdrawn and may not be paired (C.04.2 D.5)."}},
        {"both players of one board", "swiss_dutch", 4, {}, 9, {1, 2}, Json::array({game(1, 2)}),
         {"Board 1: Adler Ana has withdrawn and may not be paired (C.04.2 D.5).",
          "Board 1: Brandt Bo has withdrawn and may not be paired (C.04.2 D.5).", "Not paired: Cruz Cleo, Dahl Dan"}},
        {"given the bye, and the field is even without him", "swiss_dutch", 3, {}, 9, {3},
         Json::array({game(1, 2), bye(3)}),
         {"Board 2: Cruz Cleo has withdrawn and may not be paired (C.04.2 D.5).",
          "An even number of players but somebody received a bye."}},
        {"in a knockout that pairs part of the field", "single_elimination", 8, round_one, 3, {4},
         Json::array({game(1, 4), game(2, 3)}),
         {"Board 1: Dahl Dan has withdrawn and may not be paired (C.04.2 D.5)."}},
    });
}

TEST(ValidateRound, KnockoutAndScheveningenPairPartOfTheField) {
    // Winners 1, 4, 2 and 3 go on; the losers of round 1 are not expected in round 2.
    const std::vector<Json> round_one = {
        Json::array({game(1, 8, "1-0"), game(4, 5, "1-0"), game(2, 7, "1-0"), game(3, 6, "1-0")})};
    // In a Swiss round these proposals would bring messages for unpaired players, and the second
    // one also for its two byes. Here part of the field may stay out: the Scheveningen row pairs
    // 1, 5, 6 and 2 and leaves 3, 4, 7 and 8 without a message.
    check_cases({
        {"single elimination", "single_elimination", 8, round_one, 3, {}, Json::array({game(1, 4), game(2, 3)}), {}},
        {"double elimination with two byes", "double_elimination", 8, round_one, 5, {},
         Json::array({game(1, 4), bye(2), bye(3)}), {}},
        {"Scheveningen", "scheveningen", 8, {}, 4, {}, Json::array({game(1, 5), game(6, 2)}), {}},
    });
}

TEST(ValidateRound, SecondPointWithoutPlaying) {
    // Eva had the bye, Cleo won by forfeit.
    const std::vector<Json> history = {Json::array({game(1, 2, "1-0"), game(3, 4, "+:-"), bye(5)})};
    // Either source of a point without play, the bye or the forfeit win, bars a further allocated
    // bye. The type of the new bye matters too: Eva is refused the allocated one but may take a
    // requested half or zero bye after the same history.
    check_cases({
        {"a second pairing-allocated bye", "swiss_dutch", 5, history, 9, {},
         Json::array({game(1, 3), game(4, 2), bye(5)}),
         {"Eske Eva already scored a full point without playing and may not receive another bye (C.04.1 art. 4)."}},
        {"a bye after a forfeit win", "swiss_dutch", 5, history, 9, {}, Json::array({game(1, 5), game(4, 2), bye(3)}),
         {"Cruz Cleo already scored a full point without playing and may not receive another bye (C.04.1 art. 4)."}},
        {"a requested half-point bye is no problem", "swiss_dutch", 5, history, 9, {},
         Json::array({game(1, 3), game(4, 2), bye(5, "half")}), {}},
        {"a requested zero bye is no problem", "swiss_dutch", 5, history, 9, {},
         Json::array({game(1, 3), game(4, 2), bye(5, "zero")}), {}},
    });
}

TEST(ValidateRound, MalformedEntries) {
    // A broken entry keeps its place in the numbering, so the bare 7 is board 4. Its remaining
    // player is not taken as paired, which is why Cleo and Dan are listed as missing. A bye
    // without a player is not counted as a bye, but a bye for the unknown id 42 is, and so breaks
    // the even count. Next to an unknown opponent the known player does count as paired. Ids given
    // as text are matched by number with blanks ignored, while "x" stays as text and can still be
    // seen twice.
    check_cases({
        {"missing players", "swiss_dutch", 4, {}, 9, {},
         Json::array({game(1, 2), Json{{"white_id", nullptr}, {"black_id", 3}}, Json{{"black_id", 4}}, 7}),
         {"Board 2 has a missing player.", "Board 3 has a missing player.", "Board 4 has a missing player.",
          "Not paired: Cruz Cleo, Dahl Dan"}},
        {"a bye without its player", "swiss_dutch", 4, {}, 9, {},
         Json::array({game(1, 2), game(3, 4), Json{{"bye", nullptr}, {"type", "pab"}}}),
         {"Board 3 has a missing player."}},
        {"unknown players in a game and in a bye", "swiss_dutch", 4, {}, 9, {},
         Json::array({game(1, 2), game(3, 99), bye(42)}),
         {"Board 2 refers to an unknown player.", "Board 3 refers to an unknown player.", "Not paired: Dahl Dan",
          "An even number of players but somebody received a bye."}},
        {"ids written as text", "swiss_dutch", 4, {}, 9, {},
         Json::array({Json{{"white_id", "1"}, {"black_id", " 2 "}, {"result", ""}}, game(3, 4)}), {}},
        {"an id that is no number", "swiss_dutch", 2, {}, 9, {},
         Json::array({Json{{"white_id", "x"}, {"black_id", 2}}, Json{{"white_id", "x"}, {"black_id", 1}}}),
         {"Board 1 refers to an unknown player.", "x appears twice in this round (boards 1 and 2).",
          "Board 2 refers to an unknown player."}},
    });
}

// The third and fourth arguments take the place of what the system would decide about repeats and
// colours: true lifts the check, false enforces it. std::nullopt leaves the decision to the
// system.
TEST(ValidateRound, CallerSwitchesAndStates) {
    const Json proposed = Json::array({game(1, 3), game(5, 2), game(4, 6)});
    const Problems rematch = {"Board 2: Eske Eva and Brandt Bo have already met (C.04.1 art. 2)."};
    const Json dutch = test::tournament("swiss_dutch", 6, SIX_AFTER_ONE);
    const Json danish = test::tournament("swiss_danish", 6, SIX_AFTER_ONE);
    EXPECT_EQ(validate_round(dutch, proposed, true), Problems{});
    EXPECT_EQ(validate_round(danish, proposed, false), rematch);

    // Single elimination skips the colour limits by itself, as the colour test shows, so Ana's
    // messages here come from the false alone. Bo has White and stays within the limits.
    const Json colours = test::tournament("single_elimination", 4, FOUR_AFTER_TWO);
    EXPECT_EQ(validate_round(colours, Json::array({game(1, 4), game(2, 3)}), std::nullopt, false),
              Problems({"Adler Ana would reach a colour difference of +3 (C.04.1 art. 6).",
                        "Adler Ana would get White three times in a row (C.04.1 art. 7)."}));

    // The states given stand for the history: here Ana and Cleo have met in them.
    const StateMap states = build_states(test::tournament(
        "swiss_dutch", 6, {Json::array({game(1, 3, "1-0"), game(2, 5, "0-1"), game(4, 6, "1-0")})}));
    // By its own history this tournament repeats only board 2. The messages for boards 1 and 3 can
    // come only from the states passed in, where 1-3 and 4-6 were played.
    EXPECT_EQ(validate_round(dutch, proposed, std::nullopt, std::nullopt, &states),
              Problems({"Board 1: Adler Ana and Cruz Cleo have already met (C.04.1 art. 2).",
                        "Board 2: Eske Eva and Brandt Bo have already met (C.04.1 art. 2).",
                        "Board 3: Dahl Dan and Falk Finn have already met (C.04.1 art. 2)."}));
}

TEST(ValidateRound, NoSystemChecksEverything) {
    // A system that cannot be determined gives no exemption, so the repeat on board 2 is reported
    // as it would be for the Dutch system.
    Json info = test::tournament("swiss_dutch", 6, SIX_AFTER_ONE);
    info["pairing_system"] = nullptr;
    EXPECT_EQ(validate_round(info, Json::array({game(1, 3), game(5, 2), game(4, 6)})),
              Problems({"Board 2: Eske Eva and Brandt Bo have already met (C.04.1 art. 2)."}));
    // A null tournament has no players to miss and an even count of zero, so an empty round
    // passes.
    EXPECT_EQ(validate_round(Json(nullptr), Json::array()), Problems{});
}

}  // namespace
}  // namespace quorvane
