// Requested byes and withdrawals in FIDE Tournament Report Files: half- and zero-point
// byes after the last paired round are requests, a line without entries from some
// paired round on is a withdrawal, and the export writes requests as records.
#include "pairing_engine/requests.h"
#include "formats/trf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace quorvane {
namespace {

// A player line with the given round blocks (each ten characters wide).
std::string player_line(int rank, const std::string& name, const std::vector<std::string>& blocks) {
    char head[100];
    std::snprintf(head, sizeof head, "001 %4d      %-33s %4d %3s %11s %10s %4.1f %4d", rank, name.c_str(), 2000 - rank,
                  "", "", "", 0.0, rank);
    std::string line = head;
    for (const std::string& block : blocks) line += block;
    return line + "\r";
}

// Four players, one round paired: 1-2 and 3-4. Player 4 asks for a zero-point bye in
// round 2 and player 2 for half-point byes in rounds 2 and 3; player 3 has left.
std::string report() {
    return "012 Requests\r" + player_line(1, "One", {"     2 w 1"}) +
           player_line(2, "Two", {"     1 b 0", "  0000 - H", "  0000 - H"}) +
           player_line(3, "Three", {"     4 w =", "          "}) + player_line(4, "Four", {"     3 b =", "  0000 - Z"});
}

TEST(TrfRequests, ByesAfterTheLastPairedRoundAreRequests) {
    const Json info = read_trf(report());
    EXPECT_EQ(info["rounds_played"].size(), 1u);
    EXPECT_EQ(info["rounds"], 3);
    const Json& lop = info["lop"];
    EXPECT_FALSE(lop[0].contains(REQUESTED_BYES));
    EXPECT_EQ(lop[1][REQUESTED_BYES], Json::parse(R"([{"round": 2, "type": "half"}, {"round": 3, "type": "half"}])"));
    EXPECT_EQ(lop[3][REQUESTED_BYES], Json::parse(R"([{"round": 2, "type": "zero"}])"));
    // A blank block after the paired round is padding; the player had his game.
    EXPECT_FALSE(lop[2].contains("withdrawn"));
    EXPECT_FALSE(lop[0].contains("withdrawn"));
}

TEST(TrfRequests, NoEntryFromAPairedRoundOnIsAWithdrawal) {
    const std::string text = "012 Left\r" + player_line(1, "One", {"     2 w 1", "     3 w 1"}) +
                             player_line(2, "Two", {"     1 b 0", "          "}) +
                             player_line(3, "Three", {"  0000 - U", "     1 b 0"}) +
                             player_line(4, "Four", {"  0000 - H"});
    const Json info = read_trf(text);
    EXPECT_EQ(info["rounds_played"].size(), 2u);
    EXPECT_EQ(info["lop"][1]["withdrawn"], true);
    EXPECT_EQ(info["lop"][3]["withdrawn"], true);
    EXPECT_FALSE(info["lop"][0].contains("withdrawn"));
    EXPECT_FALSE(info["lop"][2].contains("withdrawn"));
}

TEST(TrfRequests, ExportWritesRequestsAsRecordsNeverInARoundColumn) {
    const Json info = read_trf(report());
    struct Case {
        TrfForm form;
        std::vector<std::string> records;  // beside the player lines, which end with round 1
        Json requests_read_back;           // of players 2 and 4
    };
    const std::vector<Case> cases = {
        {TrfForm::Trf2026, {"XXZ 2 4", "240 H   2    2", "240 H   3    2", "240 Z   2    4"},
         Json::array({info["lop"][1][REQUESTED_BYES], info["lop"][3][REQUESTED_BYES]})},
        // TRF-16 has no record of a request: the engines' XXZ leaves both out of the next round.
        {TrfForm::Trf16, {"XXZ 2 4"}, Json::parse(R"([[{"round": 2, "type": "zero"}], [{"round": 2, "type": "zero"}]])")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records.size());
        const std::string written = write_trf(info, c.form);
        std::istringstream lines(written);
        std::vector<std::string> players, others;
        for (std::string line; std::getline(lines, line, '\r');)
            (line.rfind("001", 0) == 0 ? players : others).push_back(line);
        ASSERT_EQ(players.size(), 4u);
        EXPECT_EQ(players[0].substr(89), "     2 w 1");
        EXPECT_EQ(players[1].substr(89), "     1 b 0");
        EXPECT_EQ(players[3].substr(89), "     3 b =");
        for (const std::string& record : c.records) {
            SCOPED_TRACE(record);
            EXPECT_NE(std::find(others.begin(), others.end(), record), others.end());
        }
        const Json again = read_trf(written);
        EXPECT_EQ(Json::array({again["lop"][1][REQUESTED_BYES], again["lop"][3][REQUESTED_BYES]}), c.requests_read_back);
        EXPECT_FALSE(again["lop"][0].contains(REQUESTED_BYES));
    }
}

}  // namespace
}  // namespace quorvane
