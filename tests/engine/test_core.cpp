// Results, byes, the replay into player states, board order and the tie-break vocabulary.
#include "pairing_engine/core.h"
#include "pairing_engine/tiebreaks.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// The rating defaults to text, so replays exercise the text-to-number conversion. Names follow the
// id, which is why the debug text of player 1 contains "P1".
Json player(int id, const char* rating = "1500") {
    return {{"id", id}, {"name", "P" + std::to_string(id)}, {"title", ""}, {"club", ""}, {"rating", rating}};
}

// The result is stored exactly as given, so a test can pass an alias such as "=" and leave it to
// the replay to normalise it.
Json game(int white, int black, const char* result) {
    return {{"white_id", white}, {"black_id", black}, {"result", result}};
}

Json bye(int id, const char* kind) { return {{"bye", id}, {"type", kind}}; }

// A tournament of `players` entrants with the given rounds of pairings.
Json tournament(int players, std::vector<Json> rounds, Json bye_points = 1.0) {
    // Ids run from 1 in list order, so the entrant with id n sits at lop[n - 1]. Tests that edit a
    // player afterwards rely on that offset.
    Json info = {{"bye_points", bye_points}, {"lop", Json::array()}, {"rounds_played", Json::array()}};
    for (int id = 1; id <= players; ++id) info["lop"].push_back(player(id));
    int number = 1;
    // Rounds are numbered from 1 in the order given, and these numbers become the keys of each
    // player's results map.
    for (Json& pairings : rounds) info["rounds_played"].push_back({{"round", number++}, {"pairings", pairings}});
    return info;
}

TEST(Results, NormaliseAcceptsEveryAlias) {
    struct Case {
        Json written;
        const char* canonical;
    };
    // Spaces around or inside the text do not matter, and F is accepted in either case. Text that
    // is not a known result, such as "2-0", and values that are not text both give "", the same
    // answer as a game with no result yet.
    const Case cases[] = {
        {nullptr, ""},          {"", ""},
        {"1-0", "1-0"},         {" 1-0 ", "1-0"},
        {"1 - 0", "1-0"},       {"0-1", "0-1"},
        {"0.5-0.5", "0.5-0.5"}, {"\u00bd-\u00bd", "0.5-0.5"},
        {"\u00bd - \u00bd", "0.5-0.5"}, {"1/2-1/2", "0.5-0.5"},
        {"0.5:0.5", "0.5-0.5"}, {"=", "0.5-0.5"},
        {"+:-", "+:-"},         {"+-", "+:-"},
        {"1-F", "+:-"},         {"1-f", "+:-"},
        {"1:0f", "+:-"},        {"1:0F", "+:-"},
        {"-:+", "-:+"},         {"-+", "-:+"},
        {"F-1", "-:+"},         {"-:-", "-:-"},
        {"--", "-:-"},          {"F-F", "-:-"},
        {"f-f", "-:-"},         {"2-0", ""},
        {"0-0", "0-0"},         {"0 : 0", "0-0"},
        {"0.5-0", "0.5-0"},     {"\u00bd - 0", "0.5-0"},
        {"1/2-0", "0.5-0"},     {"0-0.5", "0-0.5"},
        {"0-\u00bd", "0-0.5"},  {"0-1/2", "0-0.5"},
        {1, ""},                {true, ""},
        {Json::array(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written.dump());
        EXPECT_EQ(normalise_result(c.written), c.canonical);
    }
    // Pins the size of the alias table, so adding or dropping an alias fails here until the cases
    // above are looked at again.
    EXPECT_EQ(result_aliases().size(), 26u);
}

TEST(Results, PointsAndKinds) {
    struct Case {
        const char* result;
        double white, black;
        bool played, forfeit;
    };
    // The results go in unnormalised: "=" must score as a draw, and "nonsense" must behave like an
    // empty result, neither played nor forfeited. Played and forfeit are separate flags, since ""
    // is neither.
    const Case cases[] = {
        {"", 0.0, 0.0, false, false},     {"1-0", 1.0, 0.0, true, false},
        {"=", 0.5, 0.5, true, false},     {"0-1", 0.0, 1.0, true, false},
        {"+:-", 1.0, 0.0, false, true},   {"-:+", 0.0, 1.0, false, true},
        {"-:-", 0.0, 0.0, false, true},   {"nonsense", 0.0, 0.0, false, false},
        // Played over the board and scored as the arbiter declared it.
        {"0-0", 0.0, 0.0, true, false},   {"0.5-0", 0.5, 0.0, true, false},
        {"0-0.5", 0.0, 0.5, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // Exact comparison of doubles works because 0, 0.5 and 1 are all represented exactly in
        // binary.
        EXPECT_EQ(result_points(c.result, "white"), c.white);
        EXPECT_EQ(result_points(c.result, "black"), c.black);
        EXPECT_EQ(is_played(c.result), c.played);
        EXPECT_EQ(is_forfeit(c.result), c.forfeit);
        // Exchanging the colours of a board keeps each player's points and the kind of game.
        const std::string exchanged = with_colours_exchanged(c.result);
        // For "0.5-0" the exchanged result must give White 0 and Black 0.5, hence the crossed
        // expectations.
        EXPECT_EQ(result_points(exchanged, "white"), c.black);
        EXPECT_EQ(result_points(exchanged, "black"), c.white);
        EXPECT_EQ(is_played(exchanged), c.played);
        EXPECT_EQ(is_forfeit(exchanged), c.forfeit);
    }
    // Only the exact side "white" is White.
    EXPECT_EQ(result_points("+:-", "White"), 0.0);
}

TEST(Byes, RecognisingByeEntries) {
    struct Case {
        Json entry;
        std::optional<std::string> kind;
        Json player;
    };
    // An empty "type" falls through to "bye_type", and an unknown kind such as "holiday" counts as
    // "pab". A White player with a null or absent Black is also a bye, but a Black player without
    // White is not. For an ordinary game bye_player_of still returns White's id, so only
    // bye_type_of tells a bye from a game.
    const Case cases[] = {
        {{{"bye", 3}}, "pab", 3},
        {{{"bye", 3}, {"bye_type", "half"}}, "half", 3},
        {{{"bye", 3}, {"type", ""}, {"bye_type", "zero"}}, "zero", 3},
        {{{"bye", 3}, {"type", "holiday"}}, "pab", 3},
        {{{"bye", nullptr}, {"type", "zero"}}, "zero", nullptr},
        {{{"white_id", 3}, {"black_id", nullptr}}, "pab", 3},
        {{{"white_id", 3}}, "pab", 3},
        {{{"white_id", nullptr}, {"black_id", 4}}, std::nullopt, nullptr},
        {game(1, 2, "1-0"), std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.dump());
        EXPECT_EQ(bye_type_of(c.entry), c.kind);
        EXPECT_EQ(bye_player_of(c.entry), c.player);
    }
}

TEST(Byes, PointsForTheTournament) {
    // Numbers and numeric text are both accepted, and values above 1 are not capped. Null or
    // unreadable text falls back to 1.0, and a null tournament still yields the half and zero
    // entries.
    EXPECT_EQ(bye_points_for(Json({{"bye_points", 0.5}})).at("pab"), 0.5);
    EXPECT_EQ(bye_points_for(Json({{"bye_points", "0.5"}})).at("pab"), 0.5);
    EXPECT_EQ(bye_points_for(Json({{"bye_points", nullptr}})).at("pab"), 1.0);
    EXPECT_EQ(bye_points_for(Json({{"bye_points", "lots"}})).at("pab"), 1.0);
    EXPECT_EQ(bye_points_for(Json({{"bye_points", 3}})).at("pab"), 3.0);
    EXPECT_EQ(bye_points_for(Json(nullptr)).at("half"), 0.5);
    EXPECT_EQ(bye_points_for(Json(nullptr)).at("zero"), 0.0);
}

TEST(Replay, ByesOfEachKind) {
    struct Case {
        const char* kind;
        double bye_points;
        double score;
        bool unplayed_win, vur;
        char float_kind;
    };
    // Only "pab" follows the configured bye points; "half" stays at 0.5 while they are 1.0. A
    // "pab" counts as an unplayed win even when worth 0.5, and is then not a vur, whereas the
    // requested points of the other two kinds never make them a win. "zero" is the one kind that
    // leaves no float.
    const Case cases[] = {
        {"pab", 1.0, 1.0, true, false, FLOAT_DOWN},
        {"pab", 0.5, 0.5, true, false, FLOAT_DOWN},
        {"half", 1.0, 0.5, false, true, FLOAT_DOWN},
        {"zero", 1.0, 0.0, false, true, NO_FLOAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.bye_points));
        const StateMap states = build_states(tournament(1, {{bye(1, c.kind)}}, c.bye_points));
        const PlayerState& state = *states.find(1);
        EXPECT_EQ(state.score, c.score);
        EXPECT_EQ(state.has_unplayed_win, c.unplayed_win);
        EXPECT_EQ(state.vurs.count(1), c.vur ? 1u : 0u);
        EXPECT_EQ(state.unplayed, std::set<int>{1});
        EXPECT_EQ(state.floats, std::vector<char>{c.float_kind});
        EXPECT_EQ(state.float_scores, std::vector<double>{0.0});
        EXPECT_EQ(state.byes, (std::vector<std::pair<int, std::string>>{{1, c.kind}}));
        // Results are keyed by round number from 1, while floats and float_scores are vectors
        // indexed from 0, so round 1 is results.at(1) but floats[0].
        const RoundRecord& record = state.results.at(1);
        EXPECT_EQ(record.type, RoundRecord::Type::Bye);
        EXPECT_EQ(record.bye, c.kind);
        EXPECT_EQ(record.points, c.score);
    }
}

TEST(Replay, ForfeitWin) {
    // Player 1 leads before round 2, so the forfeit game floats 1 down and 2 up.
    const StateMap states = build_states(tournament(3, {{game(1, 3, "1-0"), bye(2, "zero")},
                                                        {game(1, 2, "+:-"), bye(3, "half")}}));
    // Player 1 has 1.0 from the game in round 1 plus 1.0 from the forfeit. Player 2 has 0 from the
    // bye and the forfeit loss.
    const PlayerState& white = *states.find(1);
    const PlayerState& black = *states.find(2);
    EXPECT_EQ(white.score, 2.0);
    EXPECT_TRUE(white.has_unplayed_win);
    // A forfeit win is unplayed but not a vur; for the loser the same round is both.
    EXPECT_EQ(white.vurs, std::set<int>{});
    EXPECT_EQ(black.vurs, (std::set<int>{1, 2}));
    EXPECT_EQ(white.unplayed, std::set<int>{2});
    EXPECT_EQ(black.unplayed, (std::set<int>{1, 2}));
    // Only the played game of round 1 adds a colour. The forfeit adds none to either history,
    // although the two players still count as having met.
    EXPECT_EQ(white.colours, "W");
    EXPECT_EQ(black.colours, "");
    EXPECT_TRUE(white.has_met(2));
    EXPECT_TRUE(black.has_met(1));
    EXPECT_EQ(white.floats[1], FLOAT_DOWN);
    EXPECT_EQ(black.floats[1], FLOAT_UP);
    // Player 2 entered round 2 on 0 and faced player 1 on 1.0. Index 1 is round 2.
    EXPECT_EQ(black.float_scores[1], 1.0);
    EXPECT_FALSE(white.results.at(2).played);
    EXPECT_EQ(white.results.at(2).result, "+:-");
}

TEST(Replay, GameWithoutResult) {
    // A pairing whose result is still empty is replayed as a game, not as an absence: opponent and
    // colour are recorded, but the round is unplayed and a vur for both sides.
    const StateMap states = build_states(tournament(2, {{game(1, 2, "")}}));
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        const PlayerState& state = *states.find(id);
        EXPECT_EQ(state.score, 0.0);
        EXPECT_EQ(state.vurs, std::set<int>{1});
        EXPECT_EQ(state.unplayed, std::set<int>{1});
        // 3 - id turns 1 into 2 and 2 into 1, giving the opponent.
        EXPECT_TRUE(state.has_met(3 - id));
        EXPECT_EQ(state.results.at(1).type, RoundRecord::Type::Game);
        EXPECT_FALSE(state.results.at(1).played);
        EXPECT_EQ(state.results.at(1).result, "");
        EXPECT_EQ(state.results.at(1).colour, id == 1 ? 'W' : 'B');
    }
}

TEST(Replay, LateEntryAndWithdrawal) {
    // Players 3 and 4 are in no pairing of rounds 1 and 2, and players 1 and 2 in none of round 3,
    // so each has rounds to be filled in as absent.
    Json info = tournament(4, {{game(1, 2, "1-0")}, {game(1, 2, "0.5-0.5")}, {game(3, 4, "0-1")}});
    info["lop"][2]["withdrawn"] = true;  // player 3 played round 3, then withdrew
    const StateMap states = build_states(info);
    const PlayerState& late = *states.find(4);
    EXPECT_EQ(late.vurs, (std::set<int>{1, 2}));
    // round_scores holds running totals after each round, not points per round. Player 4 wins with
    // Black in round 3, giving 0, 0, 1.
    EXPECT_EQ(late.round_scores, (std::vector<double>{0.0, 0.0, 1.0}));
    // Round 3 gives no float because both players came to it on 0.
    EXPECT_EQ(late.floats, (std::vector<char>{NO_FLOAT, NO_FLOAT, NO_FLOAT}));
    EXPECT_EQ(late.results.at(1).type, RoundRecord::Type::Absent);
    const PlayerState& withdrawn = *states.find(3);
    EXPECT_TRUE(withdrawn.withdrawn);
    EXPECT_EQ(withdrawn.colours, "W");
    // The total is carried through the missed round: 1.0, then 1.5 after the draw, then 1.5 again.
    EXPECT_EQ(states.find(1)->round_scores, (std::vector<double>{1.0, 1.5, 1.5}));
    EXPECT_EQ(states.find(1)->vurs, std::set<int>{3});

    std::vector<int> active;
    for (const PlayerState* state : active_states(states)) active.push_back(state->tpn);
    // Player 3 is left out as withdrawn, and the rest are ordered by score, not id: player 1 has
    // 1.5, player 4 has 1.0 and player 2 has 0.5.
    EXPECT_EQ(active, (std::vector<int>{1, 4, 2}));
}

TEST(Replay, UnknownPlayersAndMalformedEntriesAreSkipped) {
    Json info = tournament(3, {});
    info["lop"][0]["rating"] = 2100;   // a number instead of text
    info["lop"][1]["id"] = "2";        // an id stored as text
    info["lop"][2]["rating"] = " 1900 ";
    info["lop"].push_back({{"name", "no id"}});
    info["lop"].push_back("junk");
    // In round 1 only the last pairing survives, between players 2 and 3; the others lack a White
    // player, name an unknown id or are not objects. The two malformed records after it carry no
    // round number.
    info["rounds_played"] = {
        {{"round", 1}, {"pairings", {{{"white_id", nullptr}, {"black_id", 3}, {"result", "1-0"}},
                                     game(1, 99, "1-0"), bye(42, "pab"), "junk",
                                     {{"white_id", 2}, {"black_id", 3}, {"result", 1}}}}},
        {{"pairings", nullptr}},
        "junk",
    };
    const StateMap states = build_states(info);
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states.find(1)->rating, 2100);
    EXPECT_EQ(states.find(3)->rating, 1900);
    // The game against unknown player 99 is dropped entirely, so player 1 gets neither the point
    // nor a game record.
    EXPECT_EQ(states.find(1)->results.at(1).type, RoundRecord::Type::Absent);
    EXPECT_EQ(states.find(2)->results.at(1).result, "");
    // Malformed records still count as rounds, so floats has one entry for each of the three.
    EXPECT_EQ(states.find(2)->floats.size(), 3u);
    // A round without a number is filed under key 0.
    EXPECT_EQ(states.find(1)->results.count(0), 1u);

    // Null, a list, and an object whose fields have the wrong types must all give an empty map and
    // not throw.
    for (const Json& broken : {Json(nullptr), Json::array(), Json({{"lop", nullptr}, {"rounds_played", "x"}})}) {
        SCOPED_TRACE(broken.dump());
        EXPECT_TRUE(build_states(broken).empty());
    }
}

TEST(Replay, RatingConversion) {
    struct Case {
        Json rating;
        int value;
    };
    // The text must be a whole number once the surrounding spaces are removed: "12.5" gives 0, not
    // 12. Null also gives 0.
    for (const Case& c : {Case{"2105", 2105}, Case{" 1980 ", 1980}, Case{"", 0}, Case{"abc", 0},
                          Case{nullptr, 0}, Case{1750, 1750}, Case{"12.5", 0}}) {
        SCOPED_TRACE(c.rating.dump());
        Json record = player(1);
        record["rating"] = c.rating;
        EXPECT_EQ(PlayerState(record).rating, c.value);
    }
}

TEST(PlayerStateDerived, ColourPreference) {
    struct Case {
        const char* colours;
        char colour;
        Strength strength;
    };
    // Two equal colours at the end, or a surplus of two, make the preference absolute. "BWW" has a
    // surplus of one White but ends in WW, so Black is absolute; "BBBW" has two Blacks too many,
    // so White is absolute although White came last. A surplus of one without a repeat is strong,
    // as in "WBW". With equal counts the preference is mild and opposite to the last colour,
    // unless the last two match, as in "WWBB". No games give colour 0.
    const Case cases[] = {
        {"", 0, Strength::None},
        {"WW", 'B', Strength::Absolute},
        {"BWW", 'B', Strength::Absolute},
        {"WBW", 'B', Strength::Strong},
        {"WB", 'W', Strength::Mild},
        {"BW", 'B', Strength::Mild},
        {"WWBB", 'W', Strength::Absolute},
        {"BBBW", 'W', Strength::Absolute},
        {"W", 'B', Strength::Strong},
        {"B", 'W', Strength::Strong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colours);
        PlayerState state(player(1));
        state.colours = c.colours;
        const ColourPreference preference = state.colour_preference();
        EXPECT_EQ(preference.colour, c.colour);
        EXPECT_EQ(preference.strength, c.strength);
    }
}

TEST(PlayerStateDerived, FloatsCountBackFromThePreviousRound) {
    PlayerState state(player(1));
    // Entries are stored oldest first, while the argument counts back from the end: 1 reads the
    // last entry and 3 the first. Looking back further than the history gives NO_FLOAT or 0.0
    // instead of an error.
    state.floats = {FLOAT_DOWN, NO_FLOAT, FLOAT_UP};
    state.float_scores = {1.0, 0.0, 0.5};
    EXPECT_EQ(state.float_in_round(1), FLOAT_UP);
    EXPECT_EQ(state.float_in_round(3), FLOAT_DOWN);
    EXPECT_EQ(state.float_in_round(4), NO_FLOAT);
    EXPECT_EQ(state.float_score_in_round(1), 0.5);
    EXPECT_EQ(state.float_score_in_round(9), 0.0);
    state.score = 2.5;
    EXPECT_EQ(state.debug_text(), "<PlayerState 1 P1 2.5>");
}

TEST(Boards, PublicationOrder) {
    // Scores after round 1: 1 -> 1.0, 3 -> 1.0, 5 -> 0.5, 6 -> 0.5, 2, 4 -> 0.
    const StateMap states = build_states(tournament(8, {{game(1, 2, "1-0"), game(3, 4, "1-0"), game(5, 6, "=")}}));
    const Json proposed = {
        bye(8, "pab"),
        game(2, 4, ""),   // leader 0.0
        game(5, 6, ""),   // leader 0.5, sum 1.0
        bye(7, "zero"),
        game(6, 2, ""),   // leader 0.5, sum 0.5
        game(4, 3, ""),   // leader 1.0 (TPN 3), sum 1.0
        game(1, 5, ""),   // leader 1.0 (TPN 1), sum 1.5
        game(2, 99, ""),  // unknown Black: leader TPN 0, score 0
    };
    const Json sorted = sort_boards(proposed, states);
    // Boards go by the leader's score, then the sum of both scores, then the leader's TPN, with
    // byes last. 1-5 precedes 4-3 on sum, 1.5 to 1.0. 2-99 and 2-4 tie on 0, and the unknown
    // player's TPN 0 comes before 2. The byes come out as 7, 8 although 8 was proposed first.
    const Json expected = {game(1, 5, ""), game(4, 3, ""), game(5, 6, ""), game(6, 2, ""),
                           game(2, 99, ""), game(2, 4, ""), bye(7, "zero"), bye(8, "pab")};
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(proposed[0], bye(8, "pab"));
}

TEST(Rounds, NextRoundNumberCountsRecords) {
    Json info = tournament(2, {{game(1, 2, "1-0")}, {game(2, 1, "1-0")}, {game(1, 2, "1-0")}});
    // The stored number must be ignored: three records give round 4, not 18.
    info["rounds_played"][0]["round"] = 17;
    EXPECT_EQ(next_round_number(info), 4);
    EXPECT_EQ(next_round_number(Json(nullptr)), 1);
}

TEST(TiebreakVocabulary, RegistryAndDefaults) {
    const auto available = available_tiebreaks();
    // Adding or removing a tie-break changes this count, so it must be updated together with the
    // registry.
    ASSERT_EQ(available.size(), 22u);
    EXPECT_EQ(available.front().first, "aro");
    EXPECT_EQ(available.back().first, "wins");
    EXPECT_NE(std::find(available.begin(), available.end(),
                        std::pair<std::string, std::string>{"direct_encounter", "DE"}),
              available.end());
    EXPECT_EQ(DEFAULT_SWISS_TIEBREAKS.front(), "buchholz_cut1");
    EXPECT_EQ(DEFAULT_ROBIN_TIEBREAKS.back(), "direct_encounter");

    const StateMap states = build_states(tournament(2, {{game(1, 2, "1-0")}}));
    TiebreakContext context;
    context.total_rounds = 1;
    context.rounds_played = 1;
    context.max_score = 1.0;
    // An unknown key yields 0.0 rather than an error, so a mistyped key looks like a real value;
    // is_tiebreak is the way to tell them apart.
    EXPECT_EQ(compute("no_such_key", *states.find(1), states, context), 0.0);
    // This stays 0.0 although player 1 beat player 2, so compute alone does not show who won the
    // encounter.
    EXPECT_EQ(compute(DIRECT_ENCOUNTER, *states.find(1), states, context), 0.0);
    // Both a key and an upper-case code such as "KS" are recognised, but matching is
    // case-sensitive.
    EXPECT_TRUE(is_tiebreak("koya"));
    EXPECT_TRUE(is_tiebreak("KS"));
    EXPECT_FALSE(is_tiebreak("Koya"));
}

}  // namespace
}  // namespace quorvane
