// The event records of FIDE reports beyond the player lines: what each is read into,
// how it is written back, and the sentences that refuse a bad one.
#include "formats/trf.h"

#include "pairing_engine/acceleration.h"
#include "pairing_engine/point_adjustments.h"
#include "pairing_engine/reports.h"
#include "pairing_engine/requests.h"
#include "support/helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using test::read_file;

// The records of a report in order: CR or LF ended, trailing blanks dropped, blank lines skipped.
std::vector<std::string> records(const std::string& text) {
    // A record keeps its leading and inner blanks, because in this format the column of a field
    // carries meaning; only the blanks at its end go.
    std::vector<std::string> out;
    std::string line;
    // The added LF ends a last record that has no line end of its own, which would otherwise stay
    // in line and be lost. A CR LF pair ends a record twice, and the second, empty one is dropped
    // below.
    for (char c : text + "\n") {
        if (c != '\r' && c != '\n') {
            line.push_back(c);
            continue;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty()) out.push_back(line);
        line.clear();
    }
    return out;
}

// compare clamps the length, so a record of one character is simply unequal and needs no check
// beforehand.
bool is_engine_extension(const std::string& record) { return record.compare(0, 2, "XX") == 0; }

std::string hand_made_report() { return read_file(test::data_file("trf_2026/every_record.trf")); }

// The report is parsed once and each row sets one value of the result beside the JSON it must
// equal. The rows do not build on each other, so a failure in one says nothing about the next.
TEST(TrfRecords, EveryRecordOfTheHandMadeReportIsReadIntoItsKey) {
    const Json info = read_trf(hand_made_report());
    struct Case {
        // A label for the failure trace only. It is not looked up in the report, which is why some
        // rows carry a phrase instead of a record number.
        const char* record;
        Json value;
        Json expected;
    };
    const Json& lop = info["lop"];
    // The 240 row gathers the requests of three players into one array, since each player holds
    // his own list. In the ### row, "before" is the beginning of the record a comment stood in
    // front of, and it is empty for a comment after the last record.
    const std::vector<Case> cases = {
        {"142", info["rounds"], 5},
        {"152", info["first_table_color"], "white"},
        {"162", info["scoring"], Json::parse(R"({"W": 1.0, "D": 0.5, "L": 0.0, "A": 0.0, "P": 1.0, "X": 0.5})")},
        {"172", info["starting_rank_method"], Json::parse(R"({"federation": "GER", "method": "NIDOF"})")},
        {"182", info["pairing_controller"], "Club pairing program 4.1"},
        {"192", info["type_code"], "IS"},
        {"202", info["tiebreaks"], Json::parse(R"(["BH/C1", "BH", "SB", "WIN"])")},
        {"212", info["standings_tiebreaks"], Json::parse(R"(["PTS", "BH/C1", "BH", "SB", "WIN"])")},
        {"222", info["time_control_code"], "5400+30"},
        {"240", Json::array({lop[2]["requested_byes"], lop[3]["requested_byes"], lop[4]["requested_byes"]}),
         Json::parse(R"([[{"round": 3, "type": "half"}], [{"round": 4, "type": "zero"}], [{"round": 4, "type": "zero"}]])")},
        {"250", info["acceleration"]["virtual_points"],
         Json::parse(R"([{"points": 1.0, "first_round": 1, "last_round": 2, "first_rank": 1, "last_rank": 3}])")},
        {"260", info["prohibited_pairings"], Json::parse(R"([{"first_round": 1, "last_round": 5, "players": [4, 6]}])")},
        {"299", info["point_adjustments"],
         Json::parse(R"([{"type": "", "points": -1.0, "round": null, "players": [6]},
                         {"type": "-", "points": 0.0, "round": 2, "players": [3]}])")},
        {"national rating, same person", lop[1]["national_rating"],
         Json::parse(R"({"federation": "GER", "rating": 2480, "number": "24681012", "origin": "GER"})")},
        {"national rating, own spelling", lop[4]["national_rating"],
         Json::parse(R"({"federation": "GER", "rating": 2150, "number": "13579", "origin": "AUT", "name": "Müller, Eva"})")},
        {"###", info["trf_comments"], Json::parse(R"([
             {"before": "012 1", "text": "### Hand-made report holding every record of an individual event"},
             {"before": "260 1", "text": "### Brothers: never paired against each other"},
             {"before": "001 4", "text": "### Entered after the draw of round 1 was published"},
             {"before": "", "text": "### End of the report"}])")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(c.value, c.expected);
    }
    // Record 142 plans five rounds and two have been played: the plan and the played rounds are
    // kept apart.
    EXPECT_EQ(info["rounds_played"].size(), 2u);
}

// Reads the report, writes it and compares record by record in order, so a record that moves fails
// just as one that changes. Line ends and trailing blanks do not count here, because records()
// strips them on both sides.
TEST(TrfRecords, TheHandMadeReportComesBackRecordForRecord) {
    const std::string given = hand_made_report();
    const Json info = read_trf(given);
    std::vector<std::string> source = records(given), back = records(write_trf(info));
    // The XX records must leave both lists, or the indexes of source and back would no longer name
    // the same record.
    source.erase(std::remove_if(source.begin(), source.end(), is_engine_extension), source.end());
    back.erase(std::remove_if(back.begin(), back.end(), is_engine_extension), back.end());
    // The loop below indexes back by the size of source, so a difference in length has to stop the
    // test here.
    ASSERT_EQ(back.size(), source.size());
    // Points are computed here from the parsed report, not taken from the source line, whose
    // points column may differ from what the standings give.
    const StateMap states = build_states(info);
    const auto adjustments = adjustment_totals(info);
    for (std::size_t i = 0; i < source.size(); ++i) {
        SCOPED_TRACE(source[i]);
        // Everything but a player line must come back character for character.
        if (source[i].compare(0, 3, "001") != 0) {
            EXPECT_EQ(back[i], source[i]);
            continue;
        }
        // The points column is our standings' (the 299 adjustments included), the rank column
        // our ranking's; the rest stays.
        EXPECT_EQ(back[i].substr(0, 80), source[i].substr(0, 80));
        // Counted from 0, points fill positions 80 to 83 and the rank column ends before 89, where
        // the round entries start. The two substr calls therefore skip exactly positions 80 to 88.
        EXPECT_EQ(back[i].substr(89), source[i].substr(89));
        // The start rank stands right-aligned in positions 4 to 7, and stoi skips the blanks
        // before it: "   4" gives 4, the key of the player's state.
        const PlayerState& player = *states.find(std::stoi(source[i].substr(4, 4)));
        char points[8];
        const auto adjusted = adjustments.find(player.tpn);
        // The format pads to the four characters of the column, so 2.5 becomes " 2.5". A player
        // without an entry in adjustments counts as 0.0 and keeps the plain standings points.
        std::snprintf(points, sizeof points, "%4.1f",
                      standings_points(player, info["scoring"]) + (adjusted == adjustments.end() ? 0.0 : adjusted->second));
        EXPECT_EQ(back[i].substr(80, 4), points);
    }
    // A second pass through reader and writer must change nothing. This compares the whole text,
    // so it also covers the line ends and the XX records left out above.
    EXPECT_EQ(write_trf(read_trf(write_trf(info))), write_trf(info));
}

// The older form drops the newer records, yet some of their content must survive in other records:
// the tie-breaks in a 202 line joined by commas, the five planned rounds as XXR and the first
// colour as XXC.
TEST(TrfRecords, TheTrf16FormLeavesTheNewRecordsOut) {
    const std::string text = write_trf(read_trf(hand_made_report()), TrfForm::Trf16);
    // 202 is missing from this list because it stays, in another spelling. "GER" stands for the
    // national rating lines, which begin with the federation instead of a number.
    for (const char* tag : {"142", "152", "172", "182", "192", "212", "222", "240", "250", "260", "299", "GER", "###"}) {
        SCOPED_TRACE(tag);
        // The CR in front ties the tag to the start of a record; without it a "250" inside a
        // rating or a name would count as a hit.
        EXPECT_EQ(text.find(std::string("\r") + tag), std::string::npos);
    }
    // The CR at both ends pins the whole record, so "XXR 5" is not satisfied by "XXR 50" or by a
    // line with something added.
    for (const char* line : {"\r202 BH/C1,BH,SB,WIN\r", "\rXXR 5\r", "\rXXC white1\r", "\rXXZ 3\r"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(text.find(line), std::string::npos);
    }
}

TEST(TrfRecords, NewKeysSurviveASaveAndALoad) {
    const Json imported = read_trf(hand_made_report());
    test::ScratchDir scratch;
    Tournament saved;
    // get_info() gives access to the stored report itself, so this assignment is what save()
    // writes out.
    saved.get_info() = imported;
    saved.save(scratch.file("event.json"));
    // Loading into a second object proves that the keys come from the file and not from memory.
    Tournament loaded;
    // An empty optional means the load succeeded; after a failure the comparisons below would say
    // nothing.
    ASSERT_EQ(loaded.load(scratch.file("event.json")), std::nullopt);
    for (const char* key : {"scoring", "starting_rank_method", "pairing_controller", "type_code", "standings_tiebreaks",
                            "time_control_code", "prohibited_pairings", "point_adjustments", "trf_comments"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(loaded.get_info()[key], imported[key]);
    }
    // Writing both reports also checks whatever else the writer draws on, beyond the keys listed
    // above.
    EXPECT_EQ(write_trf(loaded.get_info()), write_trf(imported));
}

// Four players, one round paired (1-2, 3-4), five planned: extra records go in front.
std::string with_records(const std::vector<std::string>& extra, const std::string& planned = "142 5") {
    std::string out = planned + "\r";
    for (const std::string& line : extra) out += line + "\r";
    // The lines agree with each other: player 1 beat player 2 with white, players 3 and 4 drew,
    // and the points column shows 1.0, 0.0, 0.5 and 0.5. A change to one entry needs the matching
    // change in the opponent's line.
    const char* players[] = {
        "001    1      Alpha A                           2000                             1.0    1     2 w 1",
        "001    2      Bravo B                           1900                             0.0    2     1 b 0",
        "001    3      Charlie C                         1800                             0.5    3     4 w =",
        "001    4      Delta D                           1700                             0.5    4     3 b =",
    };
    for (const char* line : players) out += std::string(line) + "\r";
    return out;
}

// Each case puts one bad record in front of four good players, so the refusal can come from that
// record alone. The whole sentence is compared, which makes its wording and line number part of
// what the reader promises.
TEST(TrfRecords, BadRecordsAreRefusedWithASentenceNamingTheLine) {
    struct Case {
        std::string name;
        std::vector<std::string> extra;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"bye record at the wrong columns", {"240 H 2    3"},
         "Line 2: record 240 has \"2\" at columns 7-9 where it must end at column 9; a field stands outside its "
         "columns."},
        {"bye record with an unknown type", {"240 U   2    3"}, "Line 2: record 240 has \"U\" for the type of bye at column 5."},
        {"bye record naming nobody who exists", {"240 H   2    9"},
         "Line 2: record 240 names start rank 9, which has no player line."},
        {"bye record beyond the planned rounds", {"240 Z   6    3"},
         "Line 2: record 240 names round 6, beyond the 5 rounds of the report."},
        {"full-point bye requested ahead", {"240 F   2    3"},
         "Line 2: record 240 gives a full-point bye in round 2, which is not paired yet; only half- and zero-point "
         "byes can be requested."},
        {"bye record against a game", {"240 H   1    3"},
         "Line 2: record 240 gives player 3 a bye in round 1, but line 5 has another entry there."},
        {"prohibited pairing naming nobody who exists", {"260   1   5    1   12"},
         "Line 2: record 260 names start rank 12, which has no player line."},
        {"prohibited pairing of one player", {"260   1   5    1"}, "Line 2: record 260 names fewer than two players."},
        {"prohibited pairing beyond the planned rounds", {"260   1   7    1    2"},
         "Line 2: record 260 names round 7, beyond the 5 rounds of the report."},
        {"prohibited pairing shifted by a column", {"260  1   5    1    2"},
         "Line 2: record 260 has \"1\" at columns 5-7 where it must end at column 7; a field stands outside its "
         "columns."},
        {"abnormal points naming nobody who exists", {"299          -1.0    0    7"},
         "Line 2: record 299 names start rank 7, which has no player line."},
        {"abnormal points beyond the planned rounds", {"299          -1.0    9    1"},
         "Line 2: record 299 names round 9, beyond the 5 rounds of the report."},
        {"abnormal points that are no points", {"299          -one    0    1"},
         "Line 2: record 299 has \"-one\" for the points at columns 14-17, which are no points."},
        {"acceleration beyond the planned rounds", {"250       1.0   1   8    1    2"},
         "Line 2: record 250 names round 8, beyond the 5 rounds of the report."},
        {"starting-rank method unknown", {"172 GER RATED"},
         "Line 2: the starting-rank method \"RATED\" is none of FIDE, NRO, FIDON, NIDOF, HBFN, LBFN and OTHER."},
        {"starting-rank method at the wrong columns", {"172 GER  NIDOF"},
         "Line 2: record 172 gives the federation at columns 5-7 and the method at columns 9-13."},
        {"national rating of nobody who exists",
         {"GER    8      Alpha A                           1950"},
         "Line 2: the national rating record names start rank 8, which has no player line."},
        {"absence naming nobody who exists", {"XXZ 3 9"}, "Line 2: XXZ names \"9\", which is no start rank of a player line."},
        {"scoring code outside the six", {"162  W 3.0    B 1.0"},
         "Line 2: the scoring code \"B\" is none of W, D, L, A, P and X."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            read_trf(with_records(c.extra));
            // Reached only when read_trf returns, so a bad record that is accepted fails the case
            // instead of passing unnoticed.
            ADD_FAILURE() << "read without complaint";
        } catch (const TrfError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST(TrfRecords, ARequestInARoundColumnBeyondThePlannedRoundsIsRefused) {
    std::string text = with_records({}, "142 2");
    // "3 b =" occurs only in the line of player 4. Each inserted entry is ten characters wide, the
    // width of one round, so the two fill rounds 2 and 3: round 2 lies within the plan and round 3
    // is the one refused.
    text.replace(text.find("3 b =") + 5, 0, "  0000 - H  0000 - H");
    try {
        read_trf(text);
        ADD_FAILURE() << "read without complaint";
    } catch (const TrfError& error) {
        EXPECT_EQ(std::string(error.what()), "Line 5: player 4 has an entry in round 3, beyond the 2 rounds of the report.");
    }
}

// A 240 record is read by the state of its round. Round 1 is paired, since players 1 and 2 have a
// game in it, so its byes become results and even a full-point one is accepted; round 2 is still
// open, so its record stays a request.
TEST(TrfRecords, AByeRecordOfAPairedRoundEntersThatRound) {
    // Columns of round 1 left blank: the bye records say player 3 had a half-point bye, 4 a full-point one.
    std::string text = "142 3\r240 H   1    3\r240 F   1    4\r240 Z   2    1\r";
    text += "001    1      Alpha A                           2000                             1.0    1     2 w 1\r";
    text += "001    2      Bravo B                           1900                             0.0    2     1 b 0\r";
    text += "001    3      Charlie C                         1800                             0.5    3\r";
    text += "001    4      Delta D                           1700                             1.0    4\r";
    const Json info = read_trf(text);
    // The next check reads the first round, so it must exist.
    ASSERT_EQ(info["rounds_played"].size(), 1u);
    EXPECT_EQ(info["rounds_played"][0]["pairings"],
              Json::parse(R"([{"white_id": 1, "black_id": 2, "result": "1-0"}, {"bye": 3, "type": "half"},
                              {"bye": 4, "type": "full"}])"));
    EXPECT_EQ(info["lop"][0]["requested_byes"], Json::parse(R"([{"round": 2, "type": "zero"}])"));
    // Written back, the bye of round 1 stands in its column and only the request is a record.
    const std::vector<std::string> back = records(write_trf(info));
    EXPECT_NE(std::find(back.begin(), back.end(), "240 Z   2    1"), back.end());
    // Three 240 records went in and one comes out; a second would mean that a bye of the paired
    // round was written twice, in its column and as a record.
    EXPECT_EQ(std::count_if(back.begin(), back.end(), [](const std::string& r) { return r.rfind("240", 0) == 0; }), 1);
}

// Three rounds are planned and one is paired, so the withdrawal must produce zero-point records
// for rounds 2 and 3 together with the XXZ record.
TEST(TrfRecords, AWithdrawnPlayerIsAbsentFromEveryRoundLeftAndComesBackWithdrawn) {
    Json info = read_trf(with_records({}, "142 3"));
    // The player list counts from 0, so entry 1 is the player with start rank 2.
    info["lop"][1]["withdrawn"] = true;
    const std::vector<std::string> back = records(write_trf(info));
    for (const char* record : {"240 Z   2    2", "240 Z   3    2", "XXZ 2"}) {
        SCOPED_TRACE(record);
        EXPECT_NE(std::find(back.begin(), back.end(), record), back.end());
    }
    // No round column for a round not paired: the line ends with round 1.
    const auto line = std::find_if(back.begin(), back.end(), [](const std::string& r) { return r.rfind("001    2", 0) == 0; });
    // Guards the dereference of the iterator below.
    ASSERT_NE(line, back.end());
    EXPECT_EQ(line->substr(89), "     1 b 0");
    // Read again, the absences must fold back into the flag alone. Were they also kept as
    // requested byes, the player would come back with requests nobody made.
    const Json again = read_trf(write_trf(info));
    EXPECT_EQ(again["lop"][1].value("withdrawn", false), true);
    EXPECT_FALSE(again["lop"][1].contains("requested_byes"));
}

// Team records are stored as raw text in their order, and the 013 line is used as well: it lists
// start ranks 1 and 2, and player 1 receives the team name from it.
TEST(TrfRecords, TeamRecordsAreKeptAsTheyStand) {
    const std::vector<std::string> team = {
        "013 North                              1    2",
        "310    1 North                            NOR          4.0   2.5    1    1    2",
        "352 WBWB",
        "801 informative line",
    };
    const Json info = read_trf(with_records(team));
    EXPECT_EQ(info["team_records"], Json(team));
    EXPECT_EQ(info["lop"][0]["team"], "North");
    const std::vector<std::string> back = records(write_trf(info));
    for (const std::string& record : team) {
        SCOPED_TRACE(record);
        // Exactly one copy is expected, so a record that is dropped and one that is written twice
        // both fail.
        EXPECT_EQ(std::count(back.begin(), back.end(), record), 1);
    }
}

TEST(TrfRecords, TieBreakEntriesAreFideCodesOnTheWayOutAndRegistryKeysInTheStandings) {
    // Three kinds of entry: a registry key is translated, a FIDE code passes through unchanged,
    // and an unknown key gives an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"buchholz_cut1", "BH/C1"}, {"buchholz_median1", "BH/M1"}, {"sonneborn_berger", "SB"},
        {"BH/C2", "BH/C2"},         {"PTS", "PTS"},                {"no_such_key", ""},
    };
    for (const auto& [entry, code] : cases) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(fide_tiebreak_code(entry), code);
    }
    // Read from a report, the codes rank the standings as they are written, a dash taken for
    // the slash; a code nothing computes is kept in the file and left out of the ranking.
    EXPECT_EQ(_default_tiebreaks(read_trf(with_records({"202 BH/C1,DE,XYZ,BH-M1"}))),
              (std::vector<std::string>{"BH/C1", "DE", "BH/M1"}));
}

// The first record gives 1.0 to start ranks 1 and 2 in rounds 1 and 2, the second 0.5 to rank 4 in
// round 2 alone, so round 3 has none.
TEST(TrfRecords, VirtualPointsCountInTheirRoundsForTheirStartRanks) {
    Json info = read_trf(with_records({"250       1.0   1   2    1    2", "250       0.5   2   2    4    4"}));
    StateMap states = build_states(info);
    const std::vector<std::pair<int, std::vector<double>>> expected = {
        {1, {1.0, 1.0, 0.0, 0.0}}, {2, {1.0, 1.0, 0.0, 0.5}}, {3, {0.0, 0.0, 0.0, 0.0}}};
    for (const auto& [round_no, points] : expected) {
        SCOPED_TRACE(round_no);
        // The same states serve all three rounds, so each call has to replace the value of the
        // round before. Player 1 must show 1.0 in round 2, not 2.0, and 0.0 again in round 3.
        apply_acceleration(info, states, round_no);
        // Comparing doubles with EXPECT_EQ works here because 0.0, 0.5 and 1.0 are exact in
        // binary.
        for (int id = 1; id <= 4; ++id) EXPECT_EQ(states.find(id)->acceleration, points[id - 1]) << "player " << id;
    }
}

// The command line must give the same text as write_trf called directly on the imported JSON, in
// both forms, and must pass the reader's sentence on when it refuses a report.
TEST(TrfRecords, TheCommandLineWritesEitherFormAndRefusesBadRecords) {
    test::ScratchDir scratch;
    test::write_file(scratch.file("event.trf"), hand_made_report());
    ASSERT_EQ(test::run_cli({"import-trf", scratch.file("event.trf"), scratch.file("event.json")}).exit_code, 0);
    const Json info = Json::parse(read_file(scratch.file("event.json")));
    for (const auto& [option, form] : {std::pair<const char*, TrfForm>{"", TrfForm::Trf2026}, {"--trf16", TrfForm::Trf16}}) {
        SCOPED_TRACE(option);
        std::vector<std::string> arguments = {"export-trf", scratch.file("event.json"), scratch.file("back.trf")};
        // An empty option stands for the default form and must not be passed on, or the program
        // would receive an empty argument.
        if (*option) arguments.push_back(option);
        const auto run = test::run_cli(arguments);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(read_file(scratch.file("back.trf")), write_trf(info, form));
    }

    // A directory of its own, so that the listing at the end can show only what the refused import
    // left behind.
    test::ScratchDir bad;
    test::write_file(bad.file("bad.trf"), with_records({"260   1   5    1   12"}));
    const auto run = test::run_cli({"import-trf", bad.file("bad.trf"), bad.file("out.json")});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("Line 2: record 260 names start rank 12, which has no player line."), std::string::npos)
        << run.err;
    // Only the input remains: a refused report must leave neither out.json nor any other file.
    EXPECT_EQ(test::list_directory(bad.path()), std::vector<std::string>{"bad.trf"});
}

}  // namespace
}  // namespace quorvane
