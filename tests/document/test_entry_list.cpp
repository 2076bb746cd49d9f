// The arbiter's operations on the entry list: requested byes, the byes of a late
// entry and renumbering by initial order, in the document and from quorvane-cli.
#include "document/bye_requests.h"
#include "pairing_engine/engine.h"
#include "pairing_engine/requests.h"
#include "document/seeding.h"
#include "support/helpers.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace quorvane {
namespace {

using test::read_file;
using test::run_cli;
using test::ScratchDir;

// Drives the entry list operations on small hand-made events and compares the resulting records
// with literal JSON. Most tests start from the same six players, add played or pending rounds
// where the operation depends on them, call the operation and then read the player records, rounds
// or scores back. An operation that can be refused returns its sentence, or nothing on success,
// and a refusal must leave the data as it was. The command-line tests go through a saved file
// instead, so the event has to be saved before a command runs and loaded again to see its effect.
Json game(int white, int black, const char* result) {
    return {{"white_id", white}, {"black_id", black}, {"result", result}};
}

// A bye stands in the same list as the games of a round, told apart by its "bye" key in place of
// the two player ids.
Json bye(int player, const char* kind) { return {{"bye", player}, {"type", kind}}; }

// Six players entered as they came: 1 (1800), 2 (2200, FM), 3 (2200, IM), 4 (unrated),
// 5 (2200, IM, named before 3), 6 (1800, named before 1).
Tournament six_players(const std::string& system = "swiss_dutch") {
    Tournament tournament;
    tournament.set_name("Requests");
    // Several cases rest on five rounds: round 5 is the last one open to a request and round 6 is
    // the first beyond the plan.
    tournament.set_rounds(5);
    // Only the system differs between callers; the knockout and round robin cases use the same six
    // players, so a different answer comes from the system alone.
    tournament.set_pairing_system(pairing_system_record(system));
    tournament.add_player("Fenn Fay", "", "", "1800");
    tournament.add_player("Berg Bo", "FM", "", "2200");
    tournament.add_player("Kale Kit", "IM", "", "2200");
    tournament.add_player("Ode Oli");
    tournament.add_player("Ash Ari", "IM", "", "2200");
    tournament.add_player("Dunn Dee", "", "", "1800");
    return tournament;
}

Json requests_of(const Tournament& tournament, int id) {
    // Gives null when the player has no requests, which is what the tests compare with. The id
    // must belong to a player, since the record is dereferenced unchecked.
    return member(*tournament.player_by_id(id), REQUESTED_BYES);
}

TEST(RequestedByeOperations, SetReplaceAndClear) {
    Tournament tournament = six_players();
    // With round 1 recorded, round 2 is the earliest that can still take a request.
    tournament.append_round(Json::array({game(1, 2, "1-0"), game(3, 4, "1-0"), game(5, 6, "1-0")}));
    EXPECT_EQ(set_requested_bye(tournament, 2, 4, "zero"), std::nullopt);
    // Asked for after round 4 but listed before it: the requests are kept in round order, not in
    // the order they were made.
    EXPECT_EQ(set_requested_bye(tournament, 2, 2, "half"), std::nullopt);
    EXPECT_EQ(requests_of(tournament, 2), Json::parse(R"([{"round": 2, "type": "half"}, {"round": 4, "type": "zero"}])"));
    // A second request for the same round replaces the first, so the list still has two entries
    // and only the type of round 2 changes.
    EXPECT_EQ(set_requested_bye(tournament, 2, 2, "zero"), std::nullopt);
    EXPECT_EQ(requests_of(tournament, 2), Json::parse(R"([{"round": 2, "type": "zero"}, {"round": 4, "type": "zero"}])"));
    EXPECT_EQ(clear_requested_bye(tournament, 2, 4), std::nullopt);
    // Round 3 has no request. Clearing it is no error and leaves the entry for round 2 alone.
    EXPECT_EQ(clear_requested_bye(tournament, 2, 3), std::nullopt);
    EXPECT_EQ(requests_of(tournament, 2), Json::parse(R"([{"round": 2, "type": "zero"}])"));
    EXPECT_EQ(clear_requested_bye(tournament, 2, 2), std::nullopt);
    // The last request gone, the record is as it was.
    EXPECT_FALSE(has_member(*tournament.player_by_id(2), REQUESTED_BYES));
}

TEST(RequestedByeOperations, RefusedWithASentence) {
    Tournament tournament = six_players();
    tournament.append_round(Json::array({game(1, 2, "1-0"), game(3, 4, "1-0"), game(5, 6, "1-0")}));
    tournament.set_withdrawn(6);
    Tournament knockout = six_players("single_elimination");
    Tournament in_progress = six_players();
    // Nothing is in rounds_played here; the pending round alone has to close round 1 to requests.
    in_progress.get_info()["pending_round"] = Json{{"round", 1}, {"pairings", Json::array()}};
    struct Case {
        const char* name;
        // A pointer, because the cases share three events. That works only as long as each refusal
        // leaves its event untouched for the next case.
        Tournament* tournament;
        int id, round_no;
        std::string kind, refusal;
    };
    const std::vector<Case> cases = {
        {"a round already paired", &tournament, 2, 1, "half", "Round 1 is already paired."},
        {"the round being played", &in_progress, 2, 1, "half", "Round 1 is already paired."},
        {"no round 0", &tournament, 2, 0, "half", "Round 0 is out of range: round numbers start at 1."},
        {"beyond the planned rounds", &tournament, 2, 6, "half", "The tournament has only 5 rounds."},
        {"an unknown player", &tournament, 9, 2, "half", "There is no player with the number 9."},
        {"a withdrawn player", &tournament, 6, 2, "half", "Dunn Dee has withdrawn."},
        {"a pairing-allocated bye", &tournament, 2, 2, "pab", "A requested bye is a half-point or a zero-point bye."},
        {"a knockout", &knockout, 2, 1, "half", knockout_request_refusal()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(set_requested_bye(*c.tournament, c.id, c.round_no, c.kind), c.refusal);
        // Player 2 is looked at in every case, also where the request names another id, because
        // number 9 has no record to read.
        EXPECT_TRUE(requests_of(*c.tournament, 2).is_null());
    }
    // The pending round closes only itself: round 2 of the same event still takes a request.
    EXPECT_EQ(set_requested_bye(in_progress, 2, 2, "half"), std::nullopt);
    // Clearing is held to the same checks as setting: a paired round and an unknown number are
    // refused with the same sentences.
    EXPECT_EQ(clear_requested_bye(tournament, 2, 1), "Round 1 is already paired.");
    EXPECT_EQ(clear_requested_bye(tournament, 9, 2), "There is no player with the number 9.");
}

// A withdrawal from the next round is the flag; from a later round of a Swiss event, a
// zero-point bye in each round from it to the last; the rounds before are left alone.
TEST(Withdrawal, FromTheNextRoundOrALaterOne) {
    struct Case {
        const char* name;
        std::string system;
        int from_round;
        // No value means that the withdrawal is accepted.
        std::optional<std::string> refusal;
        bool withdrawn;
        Json requests;
    };
    // Round 1 is played in each case, so round 2 is the next one and sets the flag. From round 4
    // of 5 the Swiss event gets zero-point byes in rounds 4 and 5 and the flag stays off. A round
    // robin accepts the next round but no later one.
    const std::vector<Case> cases = {
        {"the next round", "swiss_dutch", 2, std::nullopt, true, Json()},
        {"a later round", "swiss_dutch", 4, std::nullopt, false,
         Json::parse(R"([{"round": 4, "type": "zero"}, {"round": 5, "type": "zero"}])")},
        {"the last round", "swiss_dutch", 5, std::nullopt, false, Json::parse(R"([{"round": 5, "type": "zero"}])")},
        {"a round played", "swiss_dutch", 1, "Round 1 is already played.", false, Json()},
        {"beyond the planned rounds", "swiss_dutch", 6, "A withdrawal from round 6 cannot be recorded ahead.", false,
         Json()},
        {"a later round of a round robin", "round_robin", 3, "A withdrawal from round 3 cannot be recorded ahead.",
         false, Json()},
        {"the next round of a round robin", "round_robin", 2, std::nullopt, true, Json()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tournament tournament = six_players(c.system);
        tournament.append_round(Json::array({game(1, 2, "1-0"), game(3, 4, "1-0"), game(5, 6, "1-0")}));
        // A copy taken before the withdrawal, so the last check compares with the earlier state
        // and not with the live data.
        const Json round_one = tournament.get_info()["rounds_played"];
        EXPECT_EQ(withdraw_from_round(tournament, 2, c.from_round), c.refusal);
        EXPECT_EQ(tournament.is_withdrawn(2), c.withdrawn);
        // The flag and the byes exclude each other in these cases: a flagged player has no
        // requests, and one with requests is not flagged.
        EXPECT_EQ(requests_of(tournament, 2), c.requests);
        EXPECT_EQ(tournament.get_info()["rounds_played"], round_one);
    }
}

TEST(RequestedByeOperations, KeptThroughSaveAndLoad) {
    ScratchDir scratch;
    Tournament tournament = six_players();
    ASSERT_EQ(set_requested_bye(tournament, 3, 1, "half"), std::nullopt);
    tournament.save(scratch.file("requests.json"));
    Tournament loaded;
    ASSERT_EQ(loaded.load(scratch.file("requests.json")), std::nullopt);
    EXPECT_EQ(requests_of(loaded, 3), Json::parse(R"([{"round": 1, "type": "half"}])"));
    // Loading would accept any layout, so the text is checked as well. At four spaces a level, a
    // key of a player record stands at 12 spaces, an entry of its list at 16 and the keys of that
    // entry at 20.
    EXPECT_NE(read_file(scratch.file("requests.json"))
                  .find("            \"requested_byes\": [\n                {\n                    \"round\": 1,"),
              std::string::npos);
}

TEST(LateEntry, ByesForTheRoundsMissed) {
    for (const char* kind : {"half", "zero"}) {
        SCOPED_TRACE(kind);
        Tournament tournament = six_players();
        tournament.append_round(Json::array({game(1, 2, "1-0"), game(3, 4, "1-0"), game(5, 6, "1-0")}));
        tournament.append_round(Json::array({game(2, 3, "1-0"), game(4, 5, "1-0"), game(6, 1, "1-0")}));
        // Entered after two rounds, so rounds 1 and 2 are the ones missed. The id is taken from
        // the returned record rather than assumed.
        const int late = tournament.add_player("Lamb Lou", "", "", "1500")["id"];
        // The result is the number of byes written, one for each missed round.
        EXPECT_EQ(record_missed_rounds(tournament, late, kind), 2);
        for (int round_no : {1, 2}) EXPECT_EQ((*tournament.round(round_no))["pairings"].back(), bye(late, kind));
        // Nothing twice, and nothing for a kind that is no requested bye.
        EXPECT_EQ(record_missed_rounds(tournament, late, kind), 0);
        EXPECT_EQ(record_missed_rounds(tournament, 6, "pab"), 0);
        const PlayerState& state = *build_states(tournament.get_info()).find(late);
        // Two half-point byes make 2 x 0.5 = 1.0 and two zero-point byes make 0.0; both kinds
        // count as byes all the same.
        EXPECT_EQ(state.score, std::string(kind) == "half" ? 1.0 : 0.0);
        EXPECT_EQ(state.byes.size(), 2u);
    }
}

TEST(Seeding, InitialOrderIsRatingThenTitleThenName) {
    const Tournament tournament = six_players();
    // Players 5, 3 and 2 share 2200: the two IMs go before the FM, and Ash before Kale. Players 6
    // and 1 share 1800 without a title, so Dunn goes before Fenn, and the unrated player 4 comes
    // last.
    EXPECT_EQ(initial_order(tournament.get_info()), (std::vector<int>{5, 3, 2, 6, 1, 4}));
    EXPECT_FALSE(follows_initial_order(tournament.get_info()));
    Tournament seeded = six_players();
    renumber_by_initial_order(seeded);
    EXPECT_TRUE(follows_initial_order(seeded.get_info()));
    std::vector<std::string> names;
    // Renumbering also sorts the list itself; new ids on records left in their old places would
    // fail here.
    for (const Json& record : seeded.get_info()["lop"]) names.push_back(record["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"Ash Ari", "Kale Kit", "Berg Bo", "Dunn Dee", "Fenn Fay", "Ode Oli"}));
    // Names compare without regard to case, as the setup wizard sorts them.
    Tournament cased = six_players();
    // Compared byte by byte, the small "d" would sort after "Dunn" and "Fenn". Without regard to
    // case, "de Vries" comes before both, so player 7 stands ahead of 6 and 1.
    cased.add_player("de Vries Ada", "", "", "1800");
    EXPECT_EQ(initial_order(cased.get_info()), (std::vector<int>{5, 3, 2, 7, 6, 1, 4}));
    // Round 1 of the renumbered list puts the top seed on board 1.
    EXPECT_EQ((*generate_next_round(seeded.get_info()))[0], game(1, 4, ""));
}

TEST(Seeding, RenumberingReachesEveryRecordedRound) {
    Tournament tournament = six_players();
    // One recorded round with games and byes together, since the two hold player ids under
    // different keys and both have to be renumbered.
    tournament.append_round(Json::array({game(1, 2, "1-0"), game(3, 4, "0-1"), bye(5, "half"), bye(6, "pab")}));
    tournament.get_info()["pending_round"] = Json{{"round", 2}, {"pairings", Json::array({game(6, 5, "")})}};
    // Scores are keyed by name because the ids change. The tournament is captured by reference, so
    // the second call sees the renumbered data.
    const auto scores_by_name = [&tournament] {
        std::map<std::string, double> scores;
        for (const PlayerState& state : build_states(tournament.get_info())) scores[state.name] = state.score;
        return scores;
    };
    const std::map<std::string, double> scores_before = scores_by_name();
    renumber_by_initial_order(tournament);
    // Old 5, 3, 2, 6, 1, 4 are now 1 to 6.
    EXPECT_EQ((*tournament.round(1))["pairings"],
              Json::array({game(5, 3, "1-0"), game(2, 6, "0-1"), bye(1, "half"), bye(4, "pab")}));
    // The round being played is renumbered too: 6 against 5 becomes 4 against 1, with the colours
    // as they were.
    EXPECT_EQ(tournament.get_info()["pending_round"]["pairings"], Json::array({game(4, 1, "")}));
    EXPECT_EQ(scores_by_name(), scores_before);
}

TEST(Seeding, RenumberingKeepsProhibitionsAndAdjustmentsOnTheSamePlayers) {
    Tournament tournament = six_players();
    // A reference into the tournament, so the checks below read the data after renumbering.
    Json& info = tournament.get_info();
    // Number 99 belongs to no player, so it has no new number to take.
    info["prohibited_pairings"] = Json::parse(R"([{"first_round": 1, "last_round": 5, "players": [5, 4, 99]}])");
    info["point_adjustments"] = Json::parse(R"([{"type": "", "points": -1.0, "round": null, "players": [1]}])");
    renumber_by_initial_order(tournament);
    // Old 5, 3, 2, 6, 1, 4 are now 1 to 6; a number nobody has stays.
    EXPECT_EQ(info["prohibited_pairings"][0]["players"], Json::parse("[1, 6, 99]"));
    EXPECT_EQ(info["point_adjustments"][0]["players"], Json::parse("[5]"));
}

TEST(CliRequest, RecordsAndClearsARequest) {
    ScratchDir scratch;
    Tournament tournament = six_players();
    const std::string file = tournament.save(scratch.file("event.json"));
    const auto set = run_cli({"request", file, "4", "1", "half"});
    ASSERT_EQ(set.exit_code, 0) << set.err;
    Tournament loaded;
    ASSERT_EQ(loaded.load(file), std::nullopt);
    EXPECT_EQ(requests_of(loaded, 4), Json::parse(R"([{"round": 1, "type": "half"}])"));
    const auto paired = run_cli({"pair", file});
    ASSERT_EQ(paired.exit_code, 0) << paired.err;
    // The request saved by one command is honoured by the next: player 4 gets the half-point bye,
    // listed after the games.
    EXPECT_EQ(Json::parse(paired.out).back(), bye(4, "half"));
    // Clearing works although round 1 has just been paired, because the pair command prints its
    // pairings and does not record them in the file.
    ASSERT_EQ(run_cli({"request", file, "4", "1", "clear"}).exit_code, 0);
    ASSERT_EQ(loaded.load(file), std::nullopt);
    EXPECT_TRUE(requests_of(loaded, 4).is_null());
}

TEST(CliRequest, RefusalsAndBadArgumentsChangeNothing) {
    ScratchDir scratch;
    Tournament tournament = six_players();
    tournament.append_round(Json::array({game(1, 2, "1-0"), game(3, 4, "1-0"), game(5, 6, "1-0")}));
    const std::string file = tournament.save(scratch.file("event.json"));
    // The exact text is kept, so even a rewrite of the same data in another layout would show. The
    // cases share this one file.
    const std::string saved = read_file(file);
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The first two sentences are the refusals that the document operation gives, with a line end
    // added. The others come from reading the arguments: a word for a number, an unknown kind, a
    // missing argument. They all end with exit code 2.
    const std::vector<Case> cases = {
        {{"request", file, "4", "1", "half"}, "Round 1 is already paired.\n"},
        {{"request", file, "9", "2", "zero"}, "There is no player with the number 9.\n"},
        {{"request", file, "x", "2", "zero"}, "ID must be a player number, not x\n"},
        {{"request", file, "4", "two", "zero"}, "ROUND must be a round number, not two\n"},
        {{"request", file, "4", "2", "full"}, "usage: quorvane-cli request FILE ID ROUND half|zero|clear\n"},
        {{"request", file, "4", "2"}, "usage: quorvane-cli request FILE ID ROUND half|zero|clear\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto run = run_cli(c.arguments);
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(read_file(file), saved);
    }
}

TEST(CliRenumber, RenumbersTheFile) {
    ScratchDir scratch;
    Tournament tournament = six_players();
    const std::string file = tournament.save(scratch.file("event.json"));
    const auto run = run_cli({"renumber", file});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    Tournament loaded;
    ASSERT_EQ(loaded.load(file), std::nullopt);
    EXPECT_TRUE(follows_initial_order(loaded.get_info()));
    // Ash Ari was entered fifth and is first in the initial order.
    EXPECT_EQ(loaded.get_info()["lop"][0]["name"], "Ash Ari");
    EXPECT_EQ(run_cli({"renumber"}).exit_code, 2);
}

}  // namespace
}  // namespace quorvane
