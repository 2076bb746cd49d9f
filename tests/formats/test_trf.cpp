// FIDE Tournament Report Files: reading, writing, bad input and round trips.
#include "formats/trf.h"

#include "fixtures/tournament_data.h"
#include "tools/pairing_check.h"
#include "pairing_engine/core.h"
#include "pairing_engine/systems.h"
#include "tools/tournament_generator.h"
#include "support/helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using test::read_file;

// ---- Building report text -----------------------------------------------------------

// Characters in UTF-8 text: every byte that does not continue a character.
std::size_t decode_count(const std::string& bytes) {
    // A UTF-8 continuation byte has the top bits 10, so masking with 0xC0 gives 0x80 for it and
    // something else for a first byte. The bytes C5 A0 count as one character: C5 is counted, A0
    // is not. The cast keeps the mask working where char is signed.
    return static_cast<std::size_t>(std::count_if(bytes.begin(), bytes.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// A player line with every field in its columns; each round block is written as it
// stands in the file after the two blanks that open it ("   2 w 1", "0000 - U").
std::string player_line(int rank, const std::string& name, const std::vector<std::string>& rounds,
                        int rating = 2000, const std::string& points = "1.0") {
    // The widths place the fields at fixed offsets that other tests patch or read: start rank at
    // 4, name at 14, rating at 48, federation at 53, points at 80 and final rank at 85, 89 bytes
    // in all. The name is padded by bytes, so a UTF-8 name with accents would shift what follows
    // it. The final rank simply repeats the start rank.
    char fixed[128];
    std::snprintf(fixed, sizeof fixed, "001 %4d      %-33s %4d %3s %11s %10s %4s %4d", rank, name.c_str(), rating, "",
                  "", "", points.c_str(), rank);
    std::string line = fixed;
    // A round takes ten columns, two blanks and eight characters, so round n ends in column 89 +
    // 10n: round 2 ends in column 109.
    for (const std::string& round : rounds) line += "  " + round;
    return line;
}

// A lone carriage return is the default because the writer ends its lines that way, which lets its
// output be compared directly with a text built here. Other endings are passed in to test the
// reader.
std::string report(const std::vector<std::string>& lines, const std::string& end = "\r") {
    std::string out;
    for (const std::string& line : lines) out += line + end;
    return out;
}

// Four players, two rounds: 1-2 1-0 and 3-4 draw, then 4-1 0-1 and 2-3 1-0.
std::vector<std::string> valid_lines() {
    return {"012 Test Open", player_line(1, "Alpha A", {"   2 w 1", "   4 b 1"}),
            player_line(2, "Bravo B", {"   1 b 0", "   3 w 1"}), player_line(3, "Charlie C", {"   4 w =", "   2 b 0"}),
            player_line(4, "Delta D", {"   3 b =", "   1 w 0"})};
}

// Replaces one line and keeps the count, so the line numbers in the expected messages stay as they
// are.
std::vector<std::string> with_line(std::size_t index, const std::string& line) {
    std::vector<std::string> lines = valid_lines();
    lines[index] = line;
    return lines;
}

// Lists the boards in stored order, White first. A game shows its result and a bye its type,
// because the type is the fallback for an entry without a result; a game not yet played has an
// empty result and gives "1-2 ; ".
std::string boards_of(const Json& info) {
    std::string out;
    for (const Json& round : info["rounds_played"])
        for (const Json& entry : round["pairings"]) out += test::data::board_text(entry) + " " + entry.value("result", entry.value("type", "")) + "; ";
    return out;
}

// ---- Reading --------------------------------------------------------------------------

TEST(TrfRead, BuildsTheTournamentFromHeaderAndPlayerLines) {
    // The headers win over what the rounds suggest: XXR plans 5 rounds although 2 are recorded,
    // and XXC gives Black although player 1 had White in round 1. The two date lines become one
    // range in the program's own date form.
    const Json info = read_trf(report({"012 Test Open", "022 Novi Sad", "042 2026/03/14", "052 2026/03/16",
                                       "092 Individual: Round robin", "102 IA Arbiter Main", "122 90 min + 30 s",
                                       "XXR 5", "XXC black1", valid_lines()[1], valid_lines()[2], valid_lines()[3],
                                       valid_lines()[4]}));
    EXPECT_EQ(info["name"], "Test Open");
    EXPECT_EQ(info["location"], "Novi Sad");
    EXPECT_EQ(info["date"], "14.03.2026 - 16.03.2026");
    EXPECT_EQ(info["rounds"], 5);
    EXPECT_EQ(info["path"], nullptr);
    EXPECT_EQ(info["pairing_system"], Json::parse(R"({"key": "round_robin", "name": "Round Robin"})"));
    EXPECT_EQ(info["first_table_color"], "black");
    EXPECT_EQ(info["bye_points"], 1.0);
    EXPECT_EQ(info["lop"][0], Json::parse(R"({"id": 1, "name": "Alpha A", "title": "", "club": "", "rating": "2000"})"));
    EXPECT_EQ(boards_of(info), "1-2 1-0; 3-4 0.5-0.5; 4-1 0-1; 2-3 1-0; ");
}

TEST(TrfRead, WithoutHeadersTheSystemIsDutchAndTheRoundsAreThoseOfTheFile) {
    // With no header line the name and date are null, the planned rounds are the 2 recorded ones
    // and the first colour is taken from round 1.
    const Json info = read_trf(report({valid_lines()[1], valid_lines()[2], valid_lines()[3], valid_lines()[4]}));
    EXPECT_EQ(info["name"], nullptr);
    EXPECT_EQ(info["date"], nullptr);
    EXPECT_EQ(info["rounds"], 2);
    EXPECT_EQ(info["pairing_system"]["key"], "swiss_dutch");
    EXPECT_EQ(info["pairing_system"]["name"], "Swiss System \u2013 Dutch / FIDE");
    // Player 1, the best ranked in round 1, had White.
    EXPECT_EQ(info["first_table_color"], "white");
}

TEST(TrfRead, TournamentTypesNameTheirSystem) {
    struct Case {
        std::string type;
        std::string key;
    };
    // These types are descriptions, not codes, and the more exact words have to win: "Double Round
    // Robin" must not be taken for a single one, and a bare "Swiss-System" falls back to the Dutch
    // system. A system key such as double_elimination is understood too.
    const std::vector<Case> cases = {
        {"Swiss System \u2013 Monrad", "swiss_monrad"}, {"Swiss Danish", "swiss_danish"},
        {"Double Round Robin", "double_round_robin"},    {"Round-robin (Berger)", "round_robin"},
        {"Scheveningen System", "scheveningen"},         {"Knockout", "single_elimination"},
        {"double_elimination", "double_elimination"},    {"Individual: Swiss-System", "swiss_dutch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const Json info = read_trf(report({"092 " + c.type, valid_lines()[1], valid_lines()[2], valid_lines()[3],
                                           valid_lines()[4]}));
        EXPECT_EQ(info["pairing_system"]["key"], c.key);
    }
}

TEST(TrfRead, TypeCodesNameTheSystemAndTheDutchEdition) {
    struct Case {
        std::string type;
        std::string key;
        std::string dutch_rules;
    };
    // A Dutch code without an edition, or with the year 2026, gives the 2025 edition, and the case
    // of the letters does not matter. The other systems get "2025" as well, so dutch_rules is
    // filled for a report that says nothing about it. A tournament without the key is a different
    // matter: the writer treats it as 2017.
    const std::vector<Case> cases = {
        {"FIDE_DUTCH_2025", "swiss_dutch", "2025"},  {"FIDE_DUTCH_2017", "swiss_dutch", "2017"},
        {"FIDE_DUTCH_2026", "swiss_dutch", "2025"},  {"fide_dutch", "swiss_dutch", "2025"},
        {"FIDE_ROUNDROBIN", "round_robin", "2025"},  {"BERGER_ROUNDROBIN", "round_robin", "2025"},
        {"Individual: Swiss-System", "swiss_dutch", "2025"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const Json info = read_trf(report({"092 " + c.type, valid_lines()[1], valid_lines()[2], valid_lines()[3],
                                           valid_lines()[4]}));
        EXPECT_EQ(info["pairing_system"]["key"], c.key);
        EXPECT_EQ(info["dutch_rules"], c.dutch_rules);
    }
}

TEST(TrfRead, EventLinesAreKeptAndWrittenBack) {
    // The 3 characters of the code and 86 blanks make 89, so the dates stand under the round
    // blocks of the player lines, ten columns to a round. The two-digit years come back as 2026 in
    // ISO form.
    const std::string dates = "132" + std::string(86, ' ') + "  26/03/14  26/03/15";
    const std::vector<std::string> header = {"012 Test Open", "032 SRB", "102 IA Arbiter Main", "112 FA Deputy One",
                                             "112 FA Deputy Two", "122 90 min + 30 s", dates};
    std::vector<std::string> lines = header;
    // Starts at 1 because the header list above already has its own 012 line.
    for (std::size_t i = 1; i < valid_lines().size(); ++i) lines.push_back(valid_lines()[i]);
    const Json info = read_trf(report(lines));
    EXPECT_EQ(info["federation"], "SRB");
    EXPECT_EQ(info["chief_arbiter"], "IA Arbiter Main");
    EXPECT_EQ(info["deputy_arbiters"], Json::parse(R"(["FA Deputy One", "FA Deputy Two"])"));
    EXPECT_EQ(info["time_control"], "90 min + 30 s");
    EXPECT_EQ(info["round_dates"], Json::parse(R"(["2026-03-14", "2026-03-15"])"));
    EXPECT_EQ(info["dutch_rules"], "2025");
    const std::string back = write_trf(info);
    // The carriage return in the search text makes the match reach the end of the line, so extra
    // text after a header would fail the check.
    for (const std::string& line : header) EXPECT_NE(back.find(line + "\r"), std::string::npos) << line;
}

TEST(TrfRead, PlannedRoundsBelowTheRecordedOnesAreRefused) {
    std::vector<std::string> lines = valid_lines();
    lines.insert(lines.begin(), "XXR 1");
    try {
        // If the call returns, ADD_FAILURE reports it; without that line a reader that accepted
        // the report would pass the test unseen. The same pattern is used for the other refused
        // inputs.
        read_trf(report(lines));
        ADD_FAILURE() << "read";
    } catch (const TrfError& error) {
        EXPECT_EQ(std::string(error.what()), "Line 1: the report plans 1 rounds but records 2.");
    }
    // Without the line the tournament ends with what it records.
    EXPECT_EQ(read_trf(report(valid_lines()))["rounds"], 2);
}

TEST(TrfRead, APointsColumnThatDisagreesIsNamed) {
    std::vector<std::string> lines = valid_lines();
    // The results give 2.0, 1.0, 0.5 and 0.5 points, so of these four lines just player 2 with 1.5
    // disagrees. It is a note and not an error: the import goes ahead and the results count.
    lines[1] = player_line(1, "Alpha A", {"   2 w 1", "   4 b 1"}, 2000, "2.0");
    lines[2] = player_line(2, "Bravo B", {"   1 b 0", "   3 w 1"}, 2000, "1.5");
    lines[3] = player_line(3, "Charlie C", {"   4 w =", "   2 b 0"}, 2000, "0.5");
    lines[4] = player_line(4, "Delta D", {"   3 b =", "   1 w 0"}, 2000, "0.5");
    const TrfImport imported = read_trf_report(report(lines));
    EXPECT_EQ(imported.notes, std::vector<std::string>{
                                  "line 3: the points column of player 2 says 1.5, but the results give 1.0."});
    // Under the report's own scoring the column is checked against the points it gives.
    lines.insert(lines.begin(), "162  W 3.0    D 1.0    L 0.0");
    lines[2] = player_line(1, "Alpha A", {"   2 w 1", "   4 b 1"}, 2000, "6.0");
    lines[3] = player_line(2, "Bravo B", {"   1 b 0", "   3 w 1"}, 2000, "3.0");
    lines[4] = player_line(3, "Charlie C", {"   4 w =", "   2 b 0"}, 2000, "1.0");
    EXPECT_EQ(read_trf_report(report(lines)).notes,
              std::vector<std::string>{"line 6: the points column of player 4 says 0.5, but the results give 1.0."});
}

TEST(TrfRead, AFieldThatRunsOverItsColumnsIsRefused) {
    std::string line = player_line(1, "Alpha A", {"   2 w 1"});
    // The name field has 33 columns, 15 to 47, and column 48 is the blank before the rating. The
    // replacement has 35 characters, so its 34th, the X, lands in column 48. The reader refuses
    // this instead of cutting the name or reading a shifted rating.
    line.replace(14, 34, "Alphabetically-Longest Name Ever XY");
    try {
        read_trf(report({line, player_line(2, "Bravo B", {"   1 b 0"})}));
        ADD_FAILURE() << "read";
    } catch (const TrfError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Line 1: the name runs into column 48, which must stay blank; the field is longer than its columns.");
    }
}

TEST(TrfEncodings, TheLettersChooseTheCodePage) {
    struct Case {
        std::string name;
        std::string bytes;  // the name field as the file holds it
        // Detect leaves the choice to the reader; the other values force a code page even where
        // the bytes would suggest another.
        TrfEncoding asked;
        std::string encoding, read;
    };
    const std::vector<Case> cases = {
        {"UTF-8", "\xC5\xA0\xC4\x87" "epanovi\xC4\x87 Ilka", TrfEncoding::Detect, "UTF-8", "\u0160\u0107epanovi\u0107 Ilka"},
        {"Serbian in Windows-1250", "\x8A\xE6" "epanovi\xE6 Ilka", TrfEncoding::Detect, "Windows-1250",
         "\u0160\u0107epanovi\u0107 Ilka"},
        {"Polish in Windows-1250", "\xA3ukasz \xAF\xF3\xB3\xE6", TrfEncoding::Detect, "Windows-1250",
         "\u0141ukasz \u017B\u00F3\u0142\u0107"},
        {"Czech in Windows-1250", "Dvo\xF8\xE1k Ji\xF8\xED", TrfEncoding::Detect, "Windows-1250",
         "Dvo\u0159\u00E1k Ji\u0159\u00ED"},
        {"French in Windows-1252", "Lef\xE8vre H\xE9l\xE8ne", TrfEncoding::Detect, "Windows-1252",
         "Lef\u00E8vre H\u00E9l\u00E8ne"},
        {"Spanish in Windows-1252", "Mu\xF1oz Garc\xED" "a", TrfEncoding::Detect, "Windows-1252", "Mu\u00F1oz Garc\u00EDa"},
        {"German with quotes in Windows-1252", "M\xFCller \x84J\xF6rg\x93", TrfEncoding::Detect, "Windows-1252",
         "M\u00FCller \u201EJ\u00F6rg\u201C"},
        {"Danish in Windows-1252", "Bj\xF8rn H\xE5kansen", TrfEncoding::Detect, "Windows-1252",
         "Bj\u00F8rn H\u00E5kansen"},
        {"Portuguese in Windows-1252", "Jo\xE3o Sim\xF5" "es", TrfEncoding::Detect, "Windows-1252",
         "Jo\u00E3o Sim\u00F5es"},
        {"Romanian in Windows-1250", "B\xE3lan \xAAtefan", TrfEncoding::Detect, "Windows-1250",
         "B\u0103lan \u015Etefan"},
        {"forced Windows-1252", "\x8A\xE6" "epanovi\xE6 Ilka", TrfEncoding::Windows1252, "Windows-1252",
         "\u0160\u00E6epanovi\u00E6 Ilka"},
        {"forced Windows-1250", "Lef\xE8vre", TrfEncoding::Windows1250, "Windows-1250", "Lef\u010Dvre"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char line[128];
        // The text before the name has 14 characters, so the name starts in column 15 as in
        // player_line, which is not used here because it pads by bytes.
        std::snprintf(line, sizeof line, "001    1      %s", c.bytes.c_str());
        std::string text = line;
        // Pad by bytes to the rating column: the name's characters are what the test reads back.
        const std::size_t characters = c.encoding == "UTF-8" ? decode_count(c.bytes) : c.bytes.size();
        // The reader counts columns in characters. In a single-byte code page these are the bytes,
        // while in UTF-8 a two-byte letter must count once, or the rating would start too far to
        // the left. The fixed blanks then bring the points to column 81 and the rank to column 86.
        text += std::string(33 - characters, ' ') + " 2000" + std::string(28, ' ') + " 0.0    1";
        const TrfImport imported = read_trf_report(text + "\r", c.asked);
        EXPECT_EQ(imported.encoding, c.encoding);
        EXPECT_EQ(imported.info["lop"][0]["name"], c.read);
    }
}

// A name both pages spell, as Hungarian or as Portuguese: the guess is uncertain until
// a federation, the player's own or else the event's, tips it.
TEST(TrfEncodings, TheFederationTipsANameBothPagesSpell) {
    struct Case {
        std::string name;
        std::string own_federation, event_federation;
        std::string encoding, read;
        bool certain;
    };
    const std::vector<Case> cases = {
        {"no federation", "", "", "Windows-1252", "K\u00F5szegi Anna", false},
        {"the player's own", "HUN", "", "Windows-1250", "K\u0151szegi Anna", true},
        {"the event's", "", "HUN", "Windows-1250", "K\u0151szegi Anna", true},
        {"the player's before the event's", "POR", "HUN", "Windows-1252", "K\u00F5szegi Anna", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string line = player_line(1, "K\xF5szegi Anna", {});
        // Offset 53 is the federation column. Exactly three characters are put back, so the birth
        // date, points and rank behind it stay in place.
        line.replace(53, 3, c.own_federation.empty() ? "   " : c.own_federation);
        std::vector<std::string> lines = {line};
        if (!c.event_federation.empty()) lines.insert(lines.begin(), "032 " + c.event_federation);
        const TrfImport imported = read_trf_report(report(lines));
        EXPECT_EQ(imported.encoding, c.encoding);
        EXPECT_EQ(imported.info["lop"][0]["name"], c.read);
        EXPECT_EQ(imported.encoding_certain, c.certain);
    }
    // Plain ASCII reads the same in these code pages, so there is nothing to be uncertain about.
    EXPECT_TRUE(read_trf_report(report(valid_lines())).encoding_certain);
}

TEST(TrfEncodings, ForcedUtf8RefusesOtherBytes) {
    // Byte 8A has the form of a continuation byte and cannot start a UTF-8 character, so a forced
    // UTF-8 reading has to fail instead of falling back to a code page.
    EXPECT_THROW(read_trf_report("001    1      \x8A\xE6\r", TrfEncoding::Utf8), TrfError);
    EXPECT_EQ(trf_encoding_named("Windows-1250"), TrfEncoding::Windows1250);
    // An unknown name gives no value instead of a default, so the caller can tell a misspelt name
    // from a choice.
    EXPECT_EQ(trf_encoding_named("latin-2"), std::nullopt);
}

TEST(TrfRead, RoundEntriesBecomeGamesByesAndAbsences) {
    struct Case {
        std::string name;
        std::vector<std::string> first, second;  // player 1's and player 2's round 1
        std::string boards;
        bool first_withdrawn;  // no entry from round 1 on
    };
    // Players 3 and 4 play in every case, so round 1 is always a paired round.
    const std::vector<Case> cases = {
        {"forfeit win with Black", {"   2 b +"}, {"   1 w -"}, "2-1 -:+; 3-4 1-0; ", false},
        {"double forfeit", {"   2 w -"}, {"   1 b -"}, "1-2 -:-; 3-4 1-0; ", false},
        {"games of less than a move", {"   2 w D"}, {"   1 b d"}, "1-2 0.5-0.5; 3-4 1-0; ", false},
        {"win of less than a move", {"   2 b W"}, {"   1 w L"}, "2-1 0-1; 3-4 1-0; ", false},
        {"no result yet", {"   2 w  "}, {"   1 b  "}, "1-2 ; 3-4 1-0; ", false},
        {"colour on one side only", {"   2 - 1"}, {"   1 b 0"}, "1-2 1-0; 3-4 1-0; ", false},
        {"pairing-allocated and full-point bye", {"0000 - U"}, {"0000 - F"}, "3-4 1-0; bye 1 pab; bye 2 full; ", false},
        {"half and zero bye", {"0000 - H"}, {"0000 - Z"}, "3-4 1-0; bye 1 half; bye 2 zero; ", false},
        {"older full-point bye as a win without opponent", {"0000 - +"}, {"     - Z"},
         "3-4 1-0; bye 1 pab; bye 2 zero; ", false},
        {"lower-case codes", {"0000 - h"}, {"0000 - z"}, "3-4 1-0; bye 1 half; bye 2 zero; ", false},
        {"blank", {"        "}, {"0000 - U"}, "3-4 1-0; bye 2 pab; ", true},
        {"an absence the report marks", {"0000 - -"}, {"0000 - Z"}, "3-4 1-0; bye 1 zero; bye 2 zero; ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json info = read_trf(report({player_line(1, "Alpha A", c.first), player_line(2, "Bravo B", c.second),
                                           player_line(3, "Charlie C", {"   4 w 1"}),
                                           player_line(4, "Delta D", {"   3 b 0"})}));
        // Fatal, because a round too many or too few would make the board text below meaningless.
        ASSERT_EQ(info["rounds_played"].size(), 1u);
        EXPECT_EQ(boards_of(info), c.boards);
        EXPECT_EQ(info["lop"][0].contains("withdrawn"), c.first_withdrawn);
        for (std::size_t i = 1; i < 4; ++i) EXPECT_FALSE(info["lop"][i].contains("withdrawn"));
    }
}

TEST(TrfRead, APlayerWhoseEntriesStopEarlyHasWithdrawn) {
    // Player 1 alone has an entry in round 2, and his bye is enough to make it a round. Player 2
    // stops after a game and player 3 after a bye; both count as withdrawn because a round follows
    // in which they have nothing.
    const Json info = read_trf(report({player_line(1, "Alpha A", {"   2 w 1", "0000 - U"}),
                                       player_line(2, "Bravo B", {"   1 b 0"}), player_line(3, "Charlie C", {"0000 - U"})}));
    EXPECT_EQ(info["lop"][1]["withdrawn"], true);
    EXPECT_EQ(info["lop"][2]["withdrawn"], true);
    EXPECT_FALSE(info["lop"][0].contains("withdrawn"));
    EXPECT_EQ(boards_of(info), "1-2 1-0; bye 3 pab; bye 1 pab; ");
}

TEST(TrfRead, BlankPaddingAfterTheLastRoundMakesNoRoundAndNoWithdrawal) {
    std::vector<std::string> lines = valid_lines();
    // 25 blanks are two round blocks and a half. They must neither add rounds 3 and 4 nor fail as
    // an entry that is cut short.
    lines[3] += std::string(25, ' ');
    const Json info = read_trf(report(lines));
    EXPECT_EQ(info["rounds_played"].size(), 2u);
    for (const Json& record : info["lop"]) EXPECT_FALSE(record.contains("withdrawn"));
}

TEST(TrfRead, FieldsWithoutAKeyOfTheirOwnAreKeptAndLinesMayComeInAnyOrder) {
    // Player 2 comes first in the file, but the player list is ordered by start rank. In "mGM" and
    // "wWIM" the sex has one column and the title the next three, and the rating is kept as text.
    // The accented letter takes two bytes, so the fields behind it are found by counting
    // characters.
    const std::string second = "001    2 mGM  Carlsen, Magnus                   2830 NOR     1503014 1990/11/30  0.0    2     1 b 0";
    const std::string first = "001    1 wWIM Dravenić, Ilka                    2105 SRB      123456 1999/01/02  1.0    1     2 w 1";
    const Json info = read_trf(report({second, first}, "\n"));
    EXPECT_EQ(info["lop"][0], Json::parse(R"({"id": 1, "name": "Dravenić, Ilka", "title": "WIM", "club": "",
        "rating": "2105", "sex": "w", "federation": "SRB", "fide_id": "123456", "birth_date": "1999/01/02"})"));
    EXPECT_EQ(info["lop"][1]["name"], "Carlsen, Magnus");
    EXPECT_EQ(info["lop"][1]["fide_id"], "1503014");
}

TEST(TrfRead, Latin1AndUtf8FilesKeepTheirAccentsAndColumns) {
    struct Case {
        std::string name;
        std::string name_as_written;  // the name field's bytes
        std::string end;
    };
    const std::string expected = "M\u00fcller \u00c9va";
    const std::vector<Case> cases = {
        {"UTF-8 with CR LF", expected, "\r\n"},
        {"UTF-8 with a byte order mark and LF", expected, "\n"},
        {"Latin-1 with CR", "M\xfcller \xc9va", "\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pad by characters: the file's columns count characters, not bytes.
        std::string line = player_line(1, "Xxxxxx Xxx", {"   2 w 1"});
        // The placeholder and the new name both have 10 characters, so the later fields keep their
        // columns. In UTF-8 the name takes 12 bytes, which makes the line longer in bytes but not
        // in characters.
        line.replace(14, 10, c.name_as_written);
        std::string content = report({line, player_line(2, "Bravo B", {"   1 b 0"})}, c.end);
        // The byte order mark is added on the strength of the words in the case's name, so
        // renaming that case would quietly drop what it tests.
        if (c.name.find("byte order") != std::string::npos) content = "\xEF\xBB\xBF" + content;
        const Json info = read_trf(content);
        EXPECT_EQ(info["lop"][0]["name"], expected);
        EXPECT_EQ(info["lop"][0]["rating"], "2000");
        EXPECT_EQ(boards_of(info), "1-2 1-0; ");
    }
}

TEST(TrfRead, ScoringTieBreakAndTeamLinesAreRead) {
    // The 013 lines name the team and then the start ranks of its members, and the team is stored
    // with each player. Placing them after the player lines shows that the members can be looked
    // up either way the file is ordered.
    const Json info = read_trf(report({"XXS WW=1.0 PAB=0.5", "202 BH/C1,SB,XYZ,DE", valid_lines()[1], valid_lines()[2],
                                       valid_lines()[3], valid_lines()[4],
                                       "013 North                              1    2",
                                       "013 South                              3    4"}));
    EXPECT_EQ(info["bye_points"], 0.5);
    // Kept as FIDE writes them, the code the registry lacks too.
    EXPECT_EQ(info["tiebreaks"], Json::parse(R"(["BH/C1", "SB", "XYZ", "DE"])"));
    EXPECT_EQ(info["lop"][1]["team"], "North");
    EXPECT_EQ(info["lop"][2]["team"], "South");
}

TEST(TrfRead, BadInputNamesTheLineInOneSentence) {
    struct Case {
        std::string name;
        // The expected messages quote line numbers, which are positions in this list counted from
        // 1.
        std::vector<std::string> lines;
        std::string message;
    };
    std::string bad_rank = valid_lines()[2];
    // Offset 4 is the start rank field, and its four characters are replaced by four, so nothing
    // else moves. The same goes for the rating at offset 48 below.
    bad_rank.replace(4, 4, "  2x");
    std::string bad_rating = valid_lines()[2];
    bad_rating.replace(48, 4, "19a0");
    const std::vector<Case> cases = {
        {"short line", with_line(2, "001    2      Bravo B"),
         "Line 3: the player line is too short (21 characters); the player fields reach column 84."},
        {"start rank not a number", with_line(2, bad_rank),
         "Line 3: the start rank \"2x\" is not a number from 1 to 9999."},
        {"start rank zero", with_line(2, player_line(0, "Bravo B", {"   1 b 0", "   3 w 1"})),
         "Line 3: the start rank \"0\" is not a number from 1 to 9999."},
        {"rating not a number", with_line(2, bad_rating), "Line 3: the rating \"19a0\" is not a number."},
        {"opponent who does not exist", with_line(1, player_line(1, "Alpha A", {"   9 w 1", "   4 b 1"})),
         "Line 2: round 1 names opponent 9, who has no player line."},
        {"opponent not a number", with_line(1, player_line(1, "Alpha A", {"  ab w 1", "   4 b 1"})),
         "Line 2: the opponent \"ab\" in round 1 is not a start rank."},
        {"different results for one game", with_line(2, player_line(2, "Bravo B", {"   1 b 1", "   3 w 1"})),
         "Line 3: in round 1 player 2 has the result \"1\" against 1, which does not fit the result \"1\" on line 2."},
        {"a player who plays twice", with_line(3, player_line(3, "Charlie C", {"   2 w =", "   2 b 0"})),
         "Line 4: player 2 would play twice in round 1, against 1 (line 2) and against 3."},
        {"opponent's line has no game", with_line(4, player_line(4, "Delta D", {"0000 - Z", "   1 w 0"})),
         "Line 4: round 1 pairs 3 with 4, but line 5 has no game for 4 in that round."},
        {"opponent's line names another player",
         {"012 Test Open", player_line(1, "Alpha A", {"   2 w 1"}), player_line(2, "Bravo B", {"   3 b 0"}),
          player_line(3, "Charlie C", {"0000 - U"})},
         "Line 2: round 1 pairs 1 with 2, but line 3 pairs 2 with 3."},
        {"both White", with_line(2, player_line(2, "Bravo B", {"   1 w 0", "   3 w 1"})),
         "Line 3: round 1 gives both 1 and 2 White."},
        {"no colour at all",
         {player_line(1, "Alpha A", {"   2 - +"}), player_line(2, "Bravo B", {"   1   -"})},
         "Line 2: round 1 gives neither 1 nor 2 a colour."},
        {"round entry cut short", with_line(4, player_line(4, "Delta D", {"   3 b =", "   1"})),
         "Line 5: the entry of round 2 is cut short; it must reach column 109."},
        {"unknown result code", with_line(1, player_line(1, "Alpha A", {"   2 w X", "   4 b 1"})),
         "Line 2: the result code \"X\" in round 1 is unknown."},
        {"unknown colour", with_line(1, player_line(1, "Alpha A", {"   2 x 1", "   4 b 1"})),
         "Line 2: the colour \"x\" in round 1 is none of w, b and -."},
        {"bye code with an opponent", with_line(1, player_line(1, "Alpha A", {"   2 w U", "   4 b 1"})),
         "Line 2: round 1 gives the bye code \"U\" together with opponent 2."},
        {"result without an opponent", with_line(1, player_line(1, "Alpha A", {"0000 - 1", "   4 b 1"})),
         "Line 2: round 1 has the result \"1\" but no opponent."},
        {"own opponent", with_line(1, player_line(1, "Alpha A", {"   1 w 1", "   4 b 1"})),
         "Line 2: player 1 is named as their own opponent in round 1."},
        {"start rank taken twice", [] {
             std::vector<std::string> lines = valid_lines();
             lines.push_back(player_line(4, "Echo E", {}));
             return lines;
         }(),
         "Line 6: start rank 4 is already taken by line 5."},
        {"rounds not a number", with_line(0, "XXR seven"),
         "Line 1: the number of rounds \"seven\" is not a whole number from 1 to 9999."},
        {"first colour unknown", with_line(0, "XXC rank"),
         "Line 1: the first-round colour \"rank\" is neither white1 nor black1."},
        {"bye points not a number", with_line(0, "XXS PAB=half"),
         "Line 1: the points \"half\" of a pairing-allocated bye are not a number."},
        {"bye points not finite", with_line(0, "XXS PAB=nan"),
         "Line 1: the points \"nan\" of a pairing-allocated bye are not a number."},
        {"scoring code unknown", with_line(0, "162  W 3.0    Q 1.0"),
         "Line 1: the scoring code \"Q\" is none of W, D, L, A, P and X."},
        {"scoring points not a number", with_line(0, "162  W 3.0    D one"),
         "Line 1: the points \"one\" for D are not a number."},
        {"team with an unknown player", with_line(0, "013 North                              1    9"),
         "Line 1: team \"North\" lists start rank 9, which has no player line."},
        {"no player line", {"012 Test Open", "022 Novi Sad"},
         "The file holds no player line (001), so it is no tournament report."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            read_trf(report(c.lines));
            ADD_FAILURE() << "read without complaint";
        } catch (const TrfError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST(TrfRead, DamagedReportsFailWithASentenceOrReadAndWriteAgain) {
    const std::string valid = report(valid_lines());
    // Mixes characters that mean something in a report, such as digits, colours, result codes and
    // line ends, with the two bytes C3 and FC. In UTF-8, C3 needs a continuation byte and FC is
    // invalid, so the choice of encoding is exercised as well.
    const std::string alphabet = "0123456789 -+=wbWBUFHZxD\r\n\xc3\xfc";
    // A fixed seed gives the same 3000 damaged texts on every run, so a failure can be repeated.
    std::mt19937 dice(15);
    for (int attempt = 0; attempt < 3000; ++attempt) {
        std::string damaged = valid;
        // One to four changes in turn, depending on the attempt. About one in five deletes up to
        // 12 characters, which shifts the columns behind it; the others overwrite a single one.
        // Four deletions take at most 48 of the 454 characters, so the text stays non-empty and
        // the modulo by its size is valid.
        for (int change = 0; change < 1 + attempt % 4; ++change) {
            const std::size_t at = dice() % damaged.size();
            if (dice() % 5 == 0) damaged.erase(at, 1 + dice() % 12);
            else damaged[at] = alphabet[dice() % alphabet.size()];
        }
        SCOPED_TRACE(damaged);
        try {
            // Whatever is read must also be writable: a TrfError from either call is accepted if
            // its message ends in a full stop, and any other exception fails the test.
            write_trf(read_trf(damaged));
        } catch (const TrfError& error) {
            EXPECT_EQ(std::string(error.what()).back(), '.');
        }
    }
}

// ---- Writing --------------------------------------------------------------------------

// The round blocks of every player line, by start rank.
std::map<int, std::string> round_blocks(const std::string& content) {
    std::map<int, std::string> out;
    std::string normalised = content;
    // Turning carriage returns into line feeds lets getline split any of the three line endings.
    // CR LF gives empty lines in between, which do not begin with 001 and are skipped.
    std::replace(normalised.begin(), normalised.end(), '\r', '\n');
    std::istringstream lines(normalised);
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, 3, "001") == 0) out[std::stoi(line.substr(4, 4))] = line.size() > 89 ? line.substr(89) : "";
    return out;
}


Json small_tournament() {
    // Small, but with the awkward cases: player 1 wins a game and a forfeit, player 3 is unrated
    // and withdraws after a bye, player 4 has no entry in round 1 and a half-point bye in round 2,
    // and one of three planned rounds is open. There is no dutch_rules key. Tests below compare
    // exact lines made from it, so a change here reaches far.
    return Json::parse(R"({
        "name": "Spring Rapid", "location": "Novi Sad", "date": "14.03.2026", "rounds": 3, "path": null,
        "pairing_system": {"key": "swiss_dutch", "name": "Swiss System \u2013 Dutch / FIDE"},
        "first_table_color": "black", "bye_points": 1.0, "tiebreaks": null,
        "acceleration": {"mode": "none", "rounds": 2},
        "lop": [
            {"id": 1, "name": "Dravenić Ilka", "title": "IM", "club": "", "rating": "2105",
             "sex": "w", "federation": "SRB", "fide_id": "123456", "birth_date": "1990/01/02"},
            {"id": 2, "name": "Morvath Pel", "title": "", "club": "Sokol", "rating": "1980"},
            {"id": 3, "name": "Tisane Oru", "title": "", "club": "", "rating": "0", "withdrawn": true},
            {"id": 4, "name": "Late Comer", "title": "", "club": "", "rating": "1500"}
        ],
        "rounds_played": [
            {"round": 1, "pairings": [{"white_id": 1, "black_id": 2, "result": "1-0"}, {"bye": 3, "type": "pab"}]},
            {"round": 2, "pairings": [{"white_id": 2, "black_id": 1, "result": "-:+"}, {"bye": 4, "type": "half"}]}
        ]})");
}

TEST(TrfWrite, WritesEveryFieldAndRoundInItsColumns) {
    // The points come from the recorded rounds: player 1 has 2.0 from a win and a forfeit, player
    // 4 has 0.5 from the half-point bye, and the column behind them is the rank by the standings.
    // The second round of player 2 is "1 w -", the other side of player 1's "2 b +".
    const std::vector<std::string> players = {
        "001    1 wIM  Dravenić Ilka                     2105 SRB      123456 1990/01/02  2.0    1     2 w 1     2 b +",
        "001    2      Morvath Pel                       1980                             0.0    4     1 b 0     1 w -",
        // Entered after round 1: that round is blank.
        "001    4      Late Comer                        1500                             0.5    3            0000 - H",
    };
    // The rating 0 of an unrated player is written as blanks. One point from the bye puts player 3
    // second, ahead of player 4 with 0.5 and player 2 with none.
    const std::string withdrawn = "001    3      Tisane Oru                                                         1.0    2  0000 - U";
    struct Case {
        TrfForm form;
        std::vector<std::string> header;
        std::string withdrawn_line;  // player 3 withdrew after round 1
    };
    const std::vector<Case> cases = {
        // A withdrawn player is absent from every round left, by bye records, and named for the next one.
        {TrfForm::Trf2026,
         {"012 Spring Rapid", "022 Novi Sad", "042 2026/03/14", "062 4", "072 3", "092 FIDE_DUTCH_2017", "142 3",
          "152 B", std::string("182 Quorvane ") + QUORVANE_VERSION, "XXR 3", "XXC black1", "XXZ 3", "240 Z   3    3"},
         withdrawn},
        // TRF-16 marks him absent from the next round in his own line, after a blank round 2.
        {TrfForm::Trf16,
         {"012 Spring Rapid", "022 Novi Sad", "042 2026/03/14", "062 4", "072 3", "092 FIDE_DUTCH_2017", "XXR 3",
          "XXC black1"},
         withdrawn + "            0000 - -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.withdrawn_line);
        std::vector<std::string> lines = c.header;
        // Player lines are expected by start rank, so the line that differs between the two forms
        // goes between players 2 and 4.
        lines.insert(lines.end(), players.begin(), players.begin() + 2);
        lines.push_back(c.withdrawn_line);
        lines.push_back(players[2]);
        EXPECT_EQ(write_trf(small_tournament(), c.form), report(lines));
    }
}

TEST(TrfWrite, SettingsOfTheTournamentGoIntoTheirLines) {
    Json info = small_tournament();
    info["bye_points"] = 0.5;
    // Keys known to the program are written as their short codes in the given order, and
    // unknown_key, which has no code, is left out without an error.
    info["tiebreaks"] = Json::parse(R"(["sonneborn_berger", "unknown_key", "buchholz_cut1"])");
    info["date"] = "14.03.2026 - 16.03.2026";
    // Player 3 gets no team and must appear in neither 013 line; the South line therefore lists
    // player 4 alone.
    info["lop"][0]["team"] = "North";
    info["lop"][1]["team"] = "North";
    info["lop"][3]["team"] = "South";
    const std::string text = write_trf(info);
    for (const char* line : {"\r042 2026/03/14\r052 2026/03/16\r", "\r202 SB,BH/C1\r", "\rXXS PAB=0.5\r",
                                    "\r013 North                              1    2\r",
                                    "\r013 South                              4\r"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(text.find(line), std::string::npos) << text;
    }
    // The pairing-allocated bye now brings half a point.
    EXPECT_NE(text.find("Tisane Oru                                                         0.5"), std::string::npos);
}

TEST(TrfWrite, TheTypeIsTheSystemsCodeWhereItHasOneAndReadsBackUnchanged) {
    struct Case {
        std::string system;
        Json dutch_rules;
        std::string type;
    };
    const std::vector<Case> cases = {
        {"swiss_dutch", "2025", "FIDE_DUTCH_2025"},
        {"swiss_dutch", "2017", "FIDE_DUTCH_2017"},
        {"swiss_dutch", nullptr, "FIDE_DUTCH_2017"},  // a file without the key pairs by the 2017 edition
        {"round_robin", nullptr, "FIDE_ROUNDROBIN"},
        {"swiss_monrad", nullptr, "Swiss System \u2013 Monrad"},
        {"double_round_robin", nullptr, "Double Round Robin"},
        {"single_elimination", nullptr, "Single Elimination (Knockout)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Json info = small_tournament();
        // The key is also used as the name here, yet the expected type has the proper title of the
        // system. The type is therefore chosen by the key and not copied from the name in the
        // tournament.
        info["pairing_system"] = {{"key", c.system}, {"name", c.system}};
        if (!c.dutch_rules.is_null()) info["dutch_rules"] = c.dutch_rules;
        const std::string text = write_trf(info);
        EXPECT_NE(text.find("\r092 " + c.type + "\r"), std::string::npos) << text;
        const Json back = read_trf(text);
        EXPECT_EQ(back["pairing_system"]["key"], c.system);
        // A second export must equal the first byte for byte, so the type, the edition and the
        // other header lines survive a reading.
        EXPECT_EQ(write_trf(back), text);
    }
}

// Every system of the table, and every edition of the Dutch one, is read back from the
// type it is written with, and every code a row reads names that row.
TEST(TrfRoundTrip, EverySystemComesBackFromItsType) {
    // Runs over the table itself, so a system added there is covered without a change here. For a
    // system without editions both passes must give the same pairing system back, whatever
    // dutch_rules says.
    for (const PairingSystemRow& system : PAIRING_SYSTEM_ROWS()) {
        for (const char* edition : {"2017", "2025"}) {
            SCOPED_TRACE(std::string(system.key) + " " + edition);
            Json info = small_tournament();
            info["pairing_system"] = pairing_system_record(std::string(system.key));
            info["dutch_rules"] = edition;
            const Json back = read_trf(write_trf(info));
            EXPECT_EQ(back["pairing_system"], info["pairing_system"]);
            // The edition is checked where the system has one, because the type written for the
            // others has no place for it.
            if (system.dutch_edition) {
                EXPECT_EQ(back["dutch_rules"], edition);
            }
        }
        for (const TrfTypeCode& code : system.trf_codes) {
            SCOPED_TRACE(code.code);
            const Json info = read_trf(report({"092 " + std::string(code.code), valid_lines()[1], valid_lines()[2],
                                               valid_lines()[3], valid_lines()[4]}));
            EXPECT_EQ(info["pairing_system"]["key"], std::string(system.key));
            // A code without an edition of its own leaves the choice to the reader's default,
            // which is tested elsewhere by name, so here nothing is expected of it.
            if (!code.dutch_rules.empty()) {
                EXPECT_EQ(info["dutch_rules"], std::string(code.dutch_rules));
            }
        }
    }
}

TEST(TrfWrite, TheScoringLineIsKeptWrittenBackAndGivesThePoints) {
    // Three points for a win, one for a draw: player 1 won twice, 3 and 4 drew.
    std::vector<std::string> lines = valid_lines();
    lines.insert(lines.begin(), "162  W 3.0    D 1.0    L 0.0");
    const Json info = read_trf(report(lines));
    EXPECT_EQ(info["scoring"], Json::parse(R"({"W": 3.0, "D": 1.0, "L": 0.0})"));
    const std::string text = write_trf(info);
    EXPECT_NE(text.find("\r162  W 3.0    D 1.0    L 0.0\r"), std::string::npos) << text;
    // Two wins give player 1 6.0 points and one win gives player 2 3.0, while the draw is worth
    // 1.0 to players 3 and 4.
    const std::map<int, double> expected = {{1, 6.0}, {2, 3.0}, {3, 1.0}, {4, 1.0}};
    std::istringstream written(text);
    // Splits at the carriage return, because the written text has no line feeds. Offsets 80 and 4
    // are the points and the start rank of a player line.
    for (std::string line; std::getline(written, line, '\r');) {
        if (line.rfind("001", 0) == 0) {
            EXPECT_EQ(std::stod(line.substr(80, 4)), expected.at(std::stoi(line.substr(4, 4))));
        }
    }
    // Pairing keeps a point for a win.
    EXPECT_EQ(build_states(info).find(1)->score, 2.0);
    // Written in any spacing, with codes of either case, the line reads the same.
    lines[0] = "162 w3.0 D 1.0 l 0";
    EXPECT_EQ(read_trf(report(lines))["scoring"], info["scoring"]);
}

// Player 1's F is a point given outside the pairing: scored as a win whatever the
// pairing-allocated bye is worth, and the four others are the round's pairing.
TEST(TrfRead, AFullPointByeIsAWinOutsideThePairing) {
    // The PAB value of 0.5 is there to show that F does not follow it. Without player 1 the other
    // four are split into 2 and 3 against 4 and 5, which gives the boards 2-4 and 5-3 of the
    // report.
    const Json info = read_trf(report({"XXS PAB=0.5", player_line(1, "Alpha A", {"0000 - F"}),
                                       player_line(2, "Bravo B", {"   4 w 1"}), player_line(3, "Charlie C", {"   5 b 0"}),
                                       player_line(4, "Delta D", {"   2 b 0"}), player_line(5, "Echo E", {"   3 w 1"})}));
    const StateMap states = build_states(info);
    EXPECT_EQ(states.find(1)->score, 1.0);
    // The full point without a game already rules player 1 out for a pairing-allocated bye later
    // on.
    EXPECT_FALSE(states.find(1)->can_receive_pab());
    const std::vector<RoundCheck> checks = check_rounds(info);
    ASSERT_EQ(checks.size(), 1u);
    // If the checker took player 1 as part of the pairing, five players would need a bye and its
    // own pairing would differ from the recorded one. The reason is printed when it does.
    EXPECT_EQ(checks[0].verdict, RoundVerdict::Agrees) << checks[0].reason;
    // The code must come back as F: written as U it would turn the point into a pairing-allocated
    // bye on the next reading.
    EXPECT_NE(write_trf(info).find("0000 - F"), std::string::npos);
}

TEST(TrfWrite, TheTrf16FormMarksAWithdrawnPlayerAbsentFromTheNextRound) {
    struct Case {
        std::string name;
        std::string system;
        int planned;
        std::size_t recorded;  // of small_tournament's two rounds
        // A block has ten characters. After the bye of round 1, the mark for round 3 stands behind
        // a blank block for round 2, and with one recorded round it follows directly. When 2
        // rounds are planned and both are recorded, there is no next round to be absent from and
        // nothing is added.
        std::string line;      // player 3's round blocks
    };
    const std::vector<Case> cases = {
        {"a round follows", "swiss_dutch", 3, 2, "  0000 - U            0000 - -"},
        {"in a knockout too", "single_elimination", 3, 2, "  0000 - U            0000 - -"},
        {"right after his last round", "swiss_dutch", 3, 1, "  0000 - U  0000 - -"},
        {"no round follows", "swiss_dutch", 2, 2, "  0000 - U"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json info = small_tournament();
        info["pairing_system"] = {{"key", c.system}, {"name", c.system}};
        info["rounds"] = c.planned;
        // The late entrant has a line of his own in round 1, so only player 3 has left.
        info["rounds_played"][0]["pairings"].push_back(Json{{"bye", 4}, {"type", "zero"}});
        // Cuts the recorded rounds down to the number of the case, so one fixture serves for one
        // round and for two.
        info["rounds_played"].erase(info["rounds_played"].begin() + static_cast<std::ptrdiff_t>(c.recorded),
                                    info["rounds_played"].end());
        const std::string text = write_trf(info, TrfForm::Trf16);
        EXPECT_EQ(round_blocks(text).at(3), c.line);
        const Json back = read_trf(text);
        // The mark reaches into a round that nobody has played. It must not be counted as a
        // recorded round when the report is read, yet the withdrawal has to survive, which the
        // next line checks.
        EXPECT_EQ(back["rounds_played"].size(), c.recorded);
        EXPECT_EQ(back["lop"][2].value("withdrawn", false), true);
        EXPECT_FALSE(back["lop"][0].contains("withdrawn"));
        EXPECT_EQ(write_trf(back, TrfForm::Trf16), text);
    }
    // Before the first round no paired round precedes the mark: nothing is written.
    Json unpaired = small_tournament();
    unpaired["rounds_played"] = Json::array();
    // With no recorded round there is nothing to withdraw from in the file, so the line of player
    // 3 ends at its rank column and his round text is empty.
    EXPECT_EQ(round_blocks(write_trf(unpaired, TrfForm::Trf16)).at(3), "");
}

TEST(TrfWrite, FieldsLongerThanTheirColumnsAreRefusedNotCut) {
    struct Case {
        std::string key, value, sentence;
    };
    // Each value is longer than its column, and the message must name the field, the player and
    // the limit. Cutting it silently would change the name or the id when the report is read
    // again.
    const std::vector<Case> cases = {
        {"name", "\u0160\u0107epanovi\u0107-Vukadinovi\u0107 Aleksandar Milutin",
         "The name \"\u0160\u0107epanovi\u0107-Vukadinovi\u0107 Aleksandar Milutin\" of player 2 is longer than "
         "the 33 characters of its column in a report."},
        {"title", "Grandmaster", "The title \"Grandmaster\" of player 2 is longer than the 3 characters of its column in a report."},
        {"fide_id", "123456789012", "The FIDE id \"123456789012\" of player 2 is longer than the 11 characters of its column in a report."},
        {"federation", "SRBX", "The federation \"SRBX\" of player 2 is longer than the 3 characters of its column in a report."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Json info = small_tournament();
        info["lop"][1][c.key] = c.value;
        try {
            write_trf(info);
            ADD_FAILURE() << "written";
        } catch (const TrfError& error) {
            EXPECT_EQ(error.what(), c.sentence);
        }
    }
    // Exactly as long as the column is fine, counted in characters, not bytes.
    Json info = small_tournament();
    // Exactly 33 characters, but 37 bytes, because four letters take two bytes each; a length
    // check in bytes would refuse it. The id with 11 digits and the title with 3 letters fill
    // their columns in the same way.
    info["lop"][1]["name"] = "\u0160\u0107epanovi\u0107-Vukadinovi\u0107 Aleksandar";
    info["lop"][1]["fide_id"] = "12345678901";
    info["lop"][1]["title"] = "WGM";
    EXPECT_NE(write_trf(info).find("001    2  WGM \u0160\u0107epanovi\u0107-Vukadinovi\u0107 Aleksandar 1980     12345678901"),
              std::string::npos);
}

TEST(TrfWrite, AnInconsistentTournamentIsRefusedWithItsProblems) {
    Json info = small_tournament();
    // Two separate faults in different rounds: the message has to list both, in the order of the
    // rounds, instead of stopping at the first.
    info["rounds_played"][0]["pairings"][0]["black_id"] = 1;
    info["rounds_played"][1]["pairings"][0]["result"] = "7-3";
    try {
        write_trf(info);
        ADD_FAILURE() << "written";
    } catch (const TrfError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "The tournament cannot be written as a report: Round 1, board 1 pairs player 1 with themselves. "
                  "Round 2, board 1 has the result \"7-3\", "
                  "which is none of 1-0, 0.5-0.5, 0-1, +:-, -:+ and -:-.");
    }
}

TEST(TrfWrite, AnUnfinishedRoundIsLeftOutWithASentence) {
    Json info = small_tournament();
    info["rounds"] = 4;
    // One game of round 3 is finished and the other is not, so the whole round is left out, the
    // finished game included.
    info["rounds_played"].push_back(Json::parse(
        R"({"round": 3, "pairings": [{"white_id": 1, "black_id": 4, "result": "1-0"}, {"white_id": 2, "black_id": 3, "result": ""}]})"));
    const TrfExport exported = write_trf_report(info);
    EXPECT_EQ(exported.notes, std::vector<std::string>{
                                  "Round 3 is left out of the report: the results of round 3 are not all in."});
    // The same document without round 3 must give the same text, so nothing of the unfinished
    // round reaches the points, the ranks or the header. Both plan 4 rounds to keep the header
    // equal.
    Json two_rounds = small_tournament();
    two_rounds["rounds"] = 4;
    EXPECT_EQ(exported.text, write_trf(two_rounds));
    // The planned rounds never fall below the rounds the document holds.
    info["rounds"] = 2;
    // 2 planned rounds against 3 in the document, the unfinished one among them: the line says 3.
    EXPECT_NE(write_trf(info).find("\rXXR 3\r"), std::string::npos);
}

TEST(TrfRoundTrip, CodesOfTheirOwnComeBackAsTheyWere) {
    struct Case {
        std::string name;
        std::string first, second;  // player 1's and player 2's round 1
    };
    // Several codes lead to the same points but must stay apart: "0000 - +" and "0000 - U" are
    // both pairing-allocated byes on reading, and W and 1 are both wins, the first of them
    // unrated. The pairs with two losses or a draw for one side have no ordinary result such as
    // 1-0, so their codes must be kept beside the game.
    const std::vector<Case> cases = {
        {"unrated win and loss", "   2 w W", "   1 b L"},
        {"unrated draw", "   2 b D", "   1 w D"},
        {"both lost", "   2 w 0", "   1 b 0"},
        {"a draw for White only", "   2 w =", "   1 b 0"},
        {"a draw for Black only", "   2 w 0", "   1 b ="},
        {"unrated, both lost", "   2 b L", "   1 w L"},
        {"unrated, a draw for one", "   2 w L", "   1 b D"},
        {"rated results", "   2 w 1", "   1 b 0"},
        {"forfeits", "   2 w +", "   1 b -"},
        {"full-point and pairing-allocated byes", "0000 - F", "0000 - U"},
        {"a win without opponent", "0000 - +", "0000 - H"},
        {"a marked absence and a zero bye", "0000 - -", "0000 - Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // XXR 1 plans no round after the one given, so no later entry can follow the block that is
        // compared. The points are left blank because they play no part here.
        const std::string given = report({"XXR 1", player_line(1, "Alpha A", {c.first}, 2000, ""),
                                          player_line(2, "Bravo B", {c.second}, 2000, "")});
        // Just the round blocks are compared, since the written line also has computed points and
        // ranks that the given text lacks.
        const std::map<int, std::string> back = round_blocks(write_trf(read_trf(given)));
        EXPECT_EQ(back.at(1), "  " + c.first);
        EXPECT_EQ(back.at(2), "  " + c.second);
    }
}

// ---- The Dutch reference tournaments -----------------------------------------------------


struct ReportLine {
    // Kept as one text, so that a difference in any of these fields or in their blanks shows in a
    // single comparison.
    std::string fields;  // columns 1-79: rank, sex, title, name, rating, federation, FIDE id, birth date
    double points = 0.0;
    // The final rank from columns 86 to 89, not the start rank, which is the key of the map that
    // player_lines returns.
    int rank = 0;
    std::string rounds;  // from column 90 on
};

// Cuts each 001 line at its fixed offsets and files it under its start rank, so two reports can be
// compared player by player whatever the order of their lines.
std::map<int, ReportLine> player_lines(const std::string& content) {
    std::map<int, ReportLine> out;
    std::string normalised = content;
    std::replace(normalised.begin(), normalised.end(), '\r', '\n');
    std::size_t start = 0;
    while (start < normalised.size()) {
        std::size_t end = normalised.find('\n', start);
        // The last line may lack a line end; the end of the text then closes it, and the next
        // start lies past the end and stops the loop.
        if (end == std::string::npos) end = normalised.size();
        const std::string line = normalised.substr(start, end - start);
        start = end + 1;
        if (line.compare(0, 3, "001") != 0) continue;
        // Points and rank must be filled in: stod and stoi throw on a blank field, which would end
        // the test. The offsets are those of player_line.
        ReportLine parsed{line.substr(0, 79), std::stod(line.substr(80, 4)), std::stoi(line.substr(85, 4)),
                          line.size() > 89 ? line.substr(89) : ""};
        out[std::stoi(line.substr(4, 4))] = parsed;
    }
    return out;
}

// Describes a round as a set of texts, so rounds are equal when the same games and byes occur in
// any order. Colours count, since White comes first in the text, and so does the type of a bye;
// results are included on request.
std::set<std::string> boards(const Json& round, bool with_results) {
    std::set<std::string> out;
    for (const Json& entry : round["pairings"]) {
        std::string text = test::data::board_text(entry);
        if (entry.contains("type")) text += " " + entry["type"].get<std::string>();
        const std::string result = entry.value("result", "");
        // Some forfeits of the reference tournaments disagree with their own reports, whose
        // points follow the report: forfeits count as forfeits here, and the points say who scored.
        if (with_results && !is_forfeit(result)) text += " " + result;
        if (with_results && is_forfeit(result)) text += " forfeit";
        out.insert(text);
    }
    return out;
}

// The reports of a folder of tests/data, sorted by name.
std::vector<std::string> reference_reports(const std::string& folder) {
    std::vector<std::string> names = test::list_directory(test::data_file(folder));
    std::sort(names.begin(), names.end());
    return names;
}

TEST(TrfReference, EveryReportImportsAsItsTournamentAndExportsItsLinesAgain) {
    const std::vector<std::string> names = reference_reports("dutch_reference_trf");
    // Without this check an empty folder would skip the loop and the test would pass having
    // compared nothing.
    ASSERT_FALSE(names.empty()) << "no reference reports in tests/data/dutch_reference_trf";
    for (const std::string& file : names) {
        SCOPED_TRACE(file);
        const std::string original = read_file(test::data_file("dutch_reference_trf/" + file));
        // The tournament has the same base name as its report: the four characters of ".trf" are
        // cut off and ".json" is put in their place.
        const Json reference = Json::parse(
            read_file(test::data_file("dutch_reference/" + file.substr(0, file.size() - 4) + ".json")));
        const Json imported = read_trf(original);

        EXPECT_EQ(imported["lop"], reference["lop"]);
        EXPECT_EQ(imported["rounds"], reference["rounds"]);
        EXPECT_EQ(imported["first_table_color"], reference["first_table_color"]);
        EXPECT_EQ(imported["pairing_system"], reference["pairing_system"]);
        // Fatal, because the loop below uses the same index for both lists of rounds.
        ASSERT_EQ(imported["rounds_played"].size(), reference["rounds_played"].size());
        for (std::size_t r = 0; r < imported["rounds_played"].size(); ++r) {
            SCOPED_TRACE("round " + std::to_string(r + 1));
            // The report keeps no board order: the boards are compared as a set.
            EXPECT_EQ(boards(imported["rounds_played"][r], true), boards(reference["rounds_played"][r], true));
        }

        const std::map<int, ReportLine> given = player_lines(original);
        const std::map<int, ReportLine> exported = player_lines(write_trf(imported));
        // With equal sizes and the lookups by at() below, the two reports must have the same start
        // ranks; at() throws if one is absent.
        ASSERT_EQ(exported.size(), given.size());
        for (const auto& [rank, line] : given) {
            SCOPED_TRACE("start rank " + std::to_string(rank));
            const ReportLine& ours = exported.at(rank);
            EXPECT_EQ(ours.fields, line.fields);
            EXPECT_EQ(ours.rounds, line.rounds);
            EXPECT_EQ(ours.points, line.points);
            // Ties are ranked by our own tie-breaks; players apart on points keep their order.
            for (const auto& [other_rank, other] : given) {
                // Compares the order of two players and not their rank numbers. A player with 4
                // points must stand above one with 3.5 in both reports, while two players with 3.5
                // each may change places.
                if (other.points == line.points) continue;
                EXPECT_EQ(ours.rank < exported.at(other_rank).rank, line.rank < other.rank) << "against " << other_rank;
            }
        }
    }
}

// ---- Round trips ------------------------------------------------------------------------

std::vector<std::pair<std::string, Json>> our_tournaments() {
    std::vector<std::pair<std::string, Json>> out;
    for (const char* name : {"city_open_2026.json", "spring_cup_2026.json"})
        out.emplace_back(name, Json::parse(read_file(test::data_file(name))));
    out.emplace_back("small tournament", small_tournament());

    Json fixture = test::data::tournament("scheveningen", 4);
    // Ids start at 1 and the list at 0. Players 1 and 2 form North, players 3 and 4 South, so the
    // games 1-3 and 4-2 below are between the teams.
    for (int id = 1; id <= 4; ++id) fixture["lop"][id - 1]["team"] = id <= 2 ? "North" : "South";
    // The second game has no result, so this round is unfinished and the export must come out
    // without any round.
    test::data::record_round(fixture, Json::array({test::data::game(1, 3, "1-0"), test::data::game(4, 2, "")}));
    out.emplace_back("fixture with an unfinished game", fixture);

    const std::vector<std::string> systems = {"swiss_dutch",  "swiss_monrad",       "swiss_danish",
                                              "round_robin",  "double_round_robin", "scheveningen",
                                              "single_elimination", "double_elimination"};
    std::uint64_t seed = 1;
    for (const std::string& system : systems) {
        for (int players : {7, 16}) {
            GeneratorOptions options;
            options.system = system;
            options.players = players;
            // Double round robin gets its full length: 7 players are counted as 8, which gives 2 *
            // 7 = 14 rounds, and 16 players give 2 * 15 = 30. The other systems get 6.
            options.rounds = system == "double_round_robin" ? 2 * (players + players % 2 - 1) : 6;
            options.unpaired_rounds = 1;
            // A seed of its own for each tournament makes them differ from one another and come
            // out the same on each run.
            options.seed = seed++;
            options.forfeits = 12;
            options.half_byes = 20;
            options.withdrawals = 6;
            // The seed has already been increased here, so the first tournament gets Black, the
            // second White. As the sizes alternate in the same way, 7 players start with Black and
            // 16 with White.
            options.first_table_color = seed % 2 ? "white" : "black";
            Json info = generate_tournament(options);
            out.emplace_back(system + " " + std::to_string(players), info);
            if (players == 16) {
                // Changes settings that appear in header lines of their own, the bye value and the
                // tie-breaks, after the copy with the defaults has been stored.
                info["bye_points"] = 0.5;
                info["tiebreaks"] = Json::parse(R"(["wins", "direct_encounter", "aro"])");
                out.emplace_back(system + " with its own scoring", info);
            }
        }
    }
    return out;
}

// The rounds a report holds: those before the first whose results are not all in.
std::size_t finished_rounds(const Json& info) {
    std::size_t count = 0;
    for (const Json& round : info["rounds_played"]) {
        for (const Json& entry : round["pairings"])
            if (!entry.contains("bye") && normalise_result(entry.value("result", "")).empty()) return count;
        ++count;
    }
    return count;
}

TEST(TrfRoundTrip, PlayerAndEventFieldsComeBackUnchanged) {
    struct Case {
        const char* key;
        Json value;
        bool of_player;  // of player 2, otherwise of the event
    };
    // The three round dates are more than the two recorded rounds, and two of them are the same
    // day, so dates must be kept for planned rounds and without merging equal ones.
    const std::vector<Case> cases = {
        {"fide_id", "14109603", true},
        {"federation", "SRB", true},
        {"birth_date", "1987/06/05", true},
        {"sex", "m", true},
        {"federation", "HUN", false},
        {"chief_arbiter", "IA Arbiter Main", false},
        {"deputy_arbiters", Json::parse(R"(["FA Deputy One", "NA Deputy Two"])"), false},
        {"time_control", "90 min/40 moves + 30 min, 30 s per move", false},
        {"round_dates", Json::parse(R"(["2026-03-14", "2026-03-14", "2026-03-15"])"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Json info = small_tournament();
        // A reference, so the value is written into info itself and not into a copy of the
        // player's record.
        Json& holder = c.of_player ? info["lop"][1] : info;
        holder[c.key] = c.value;
        const Json back = read_trf(write_trf(info));
        EXPECT_EQ((c.of_player ? back["lop"][1] : back)[c.key], c.value);
    }
}

// The window's forms of a player field reach the report in the report's own forms.
TEST(TrfRoundTrip, WindowFormsOfPlayerFieldsAreWrittenInTheReportsForms) {
    struct Case {
        const char* key;
        const char* typed;
        const char* reported;
    };
    // Dates may be typed with hyphens or slashes and are reported with slashes. The report knows w
    // for women, so f is turned into w, while w and m pass unchanged.
    const Case cases[] = {
        {"birth_date", "1987-06-05", "1987/06/05"},
        {"birth_date", "1987/06/05", "1987/06/05"},
        {"sex", "f", "w"},
        {"sex", "w", "w"},
        {"sex", "m", "m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.typed);
        Json info = small_tournament();
        info["lop"][1][c.key] = c.typed;
        // The result is read back and not searched for in the text, so it also shows that the
        // reader leaves the report's form as it is.
        EXPECT_EQ(read_trf(write_trf(info))["lop"][1][c.key], c.reported);
    }
}

TEST(TrfRoundTrip, ExportImportExportIsByteStable) {
    for (const auto& [name, info] : our_tournaments()) {
        SCOPED_TRACE(name);
        // The first export brings the document into the form a report can hold. From there on
        // nothing may change: any field that the reader drops or the writer words differently
        // shows up as a difference between the two texts.
        const std::string exported = write_trf(info);
        const Json imported = read_trf(exported);
        EXPECT_EQ(write_trf(imported), exported);
        // Every finished round comes back with the same games, results and byes.
        ASSERT_EQ(imported["rounds_played"].size(), finished_rounds(info));
        for (std::size_t r = 0; r < imported["rounds_played"].size(); ++r) {
            SCOPED_TRACE("round " + std::to_string(r + 1));
            // Called with false, boards leaves results out, so this checks who met whom, with
            // which colours, and which byes were given.
            EXPECT_EQ(boards(imported["rounds_played"][r], false), boards(info["rounds_played"][r], false));
        }
    }
}

// Brings reports with different line ends to a common form: blank lines go, which removes those
// that CR LF leaves behind, and so do trailing blanks, since a file may pad its lines while the
// writer does not have to.
std::vector<std::string> report_lines(const std::string& content) {
    std::string normalised = content;
    std::replace(normalised.begin(), normalised.end(), '\r', '\n');
    std::vector<std::string> out;
    std::istringstream lines(normalised);
    for (std::string line; std::getline(lines, line);) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty()) out.push_back(line);
    }
    return out;
}

TEST(TrfRoundTrip, EveryReportInTheDataComesBackLineForLine) {
    // Lines our export adds or words its own way: counts, the type, the planned rounds and first
    // colour, the program that wrote it, and the engines' extensions.
    const std::set<std::string> listed = {"062", "072", "082", "092", "142", "152", "182", "XXR", "XXC", "XXZ"};
    std::size_t reports = 0;
    for (const std::string folder :
         {"dutch_reference_trf", "dutch_reference_2025_trf", "dutch_absences/2017/trf", "dutch_absences/2025/trf",
          "tiebreak_reference/trf"}) {
        const std::vector<std::string> names = reference_reports(folder);
        ASSERT_FALSE(names.empty()) << "no reports in tests/data/" << folder;
        for (const std::string& file : names) {
            SCOPED_TRACE(folder + "/" + file);
            ++reports;
            const std::vector<std::string> given = report_lines(read_file(test::data_file(folder + "/" + file)));
            // Reads the file again and sends it through import and export, so both lists come from
            // the same bytes.
            const std::vector<std::string> back = report_lines(write_trf(read_trf(read_file(test::data_file(folder + "/" + file)))));
            std::vector<std::string> given_players, back_players, given_header, back_header;
            for (const std::string& line : given)
                (line.compare(0, 3, "001") == 0 ? given_players : given_header).push_back(line);
            for (const std::string& line : back)
                if (line.compare(0, 3, "001") == 0) back_players.push_back(line);
                else if (!listed.count(line.substr(0, 3))) back_header.push_back(line);
            given_header.erase(std::remove_if(given_header.begin(), given_header.end(),
                                              [&](const std::string& line) { return listed.count(line.substr(0, 3)) > 0; }),
                               given_header.end());
            // The writer puts its header lines in its own order, so the two lists are sorted
            // before they are compared.
            std::sort(given_header.begin(), given_header.end());
            std::sort(back_header.begin(), back_header.end());
            EXPECT_EQ(back_header, given_header);
            // The players are then compared by position, which relies on both reports listing them
            // in the same order. Fatal, because the index is used on both lists.
            ASSERT_EQ(back_players.size(), given_players.size());
            for (std::size_t i = 0; i < given_players.size(); ++i) {
                // The rank column (86-89) is our standings' own.
                EXPECT_EQ(back_players[i].substr(0, 85), given_players[i].substr(0, 85));
                EXPECT_EQ(back_players[i].substr(89), given_players[i].substr(89));
            }
        }
    }
    // A last guard that at least one report went through the comparison.
    EXPECT_GT(reports, 0u);
}

TEST(TrfRoundTrip, TheReferenceTournamentsAreByteStableToo) {
    std::vector<std::string> files = test::list_directory(test::data_file("dutch_reference"));
    // The folder also has a manifest that is no tournament, so it is taken off the list before the
    // check for an empty folder.
    files.erase(std::remove(files.begin(), files.end(), "manifest.json"), files.end());
    ASSERT_FALSE(files.empty()) << "no reference tournaments in tests/data/dutch_reference";
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        // Starts from the tournament document and not from a report, so the writer has to give a
        // stable text for data that did not come from a report.
        const std::string exported = write_trf(Json::parse(read_file(test::data_file("dutch_reference/" + file))));
        EXPECT_EQ(write_trf(read_trf(exported)), exported);
    }
}

// ---- Files ------------------------------------------------------------------------------

TEST(TrfFiles, ImportedTournamentsOpenWithoutAPath) {
    test::ScratchDir scratch;
    test::write_file(scratch.file("open.trf"), report(valid_lines()));
    const Tournament tournament = import_trf_file(scratch.file("open.trf"));
    // The document that was imported has no file of its own yet; the .trf it came from is not
    // remembered as its path.
    EXPECT_EQ(tournament.get_info()["path"], nullptr);
    EXPECT_EQ(tournament.played_rounds(), 2);
    export_trf_file(tournament.get_info(), scratch.file("again.trf"));
    // The file must have the same bytes as the text from write_trf, so neither line ends nor
    // encoding may change on the way to the disk.
    EXPECT_EQ(read_file(scratch.file("again.trf")), write_trf(tournament.get_info()));
}

// ---- Command line -----------------------------------------------------------------------

TEST(TrfCli, ImportsAndExportsReports) {
    test::ScratchDir scratch;
    test::write_file(scratch.file("open.trf"), report(valid_lines()));
    const auto imported = test::run_cli({"import-trf", scratch.file("open.trf"), scratch.file("open.json")});
    ASSERT_EQ(imported.exit_code, 0) << imported.err;
    const Json info = Json::parse(read_file(scratch.file("open.json")));
    // Unlike the import as a function, the command saves the result, so the path is the JSON file
    // it has written.
    EXPECT_EQ(info["path"], scratch.file("open.json"));
    EXPECT_EQ(info["lop"].size(), 4u);

    const auto exported = test::run_cli({"export-trf", scratch.file("open.json"), scratch.file("back.trf")});
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    // The expected text is made from the saved document, so both commands and the file between
    // them are covered.
    EXPECT_EQ(read_file(scratch.file("back.trf")), write_trf(info));
}

TEST(TrfCli, BadInputExitsWithTwoAndWritesNothing) {
    struct Case {
        std::string name;
        // The first entry is the command and is passed on as it stands; the others are turned into
        // paths below.
        std::vector<std::string> arguments;  // file names inside the scratch directory
        std::string message;
    };
    // The messages are searched for within the error output, because the real path puts the
    // scratch directory in front of the file name. The report bad.trf also serves as a tournament
    // file that is not JSON.
    const std::vector<Case> cases = {
        {"malformed report", {"import-trf", "bad.trf", "out.json"},
         "bad.trf: Line 3: round 1 gives both 1 and 2 White."},
        {"missing report", {"import-trf", "none.trf", "out.json"}, "none.trf: "},
        {"tournament file that does not load", {"export-trf", "bad.trf", "out.trf"}, "bad.trf is not valid JSON"},
        {"too few arguments", {"import-trf", "bad.trf"}, "usage: quorvane-cli import-trf IN.trf OUT.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so files left by one case cannot hide or cause a failure
        // in the next.
        test::ScratchDir scratch;
        test::write_file(scratch.file("bad.trf"), report(with_line(2, player_line(2, "Bravo B", {"   1 w 0", "   3 w 1"}))));
        std::vector<std::string> arguments = {c.arguments[0]};
        // Starts at 1 to leave the command name alone; a path in front of it would make it
        // unknown.
        for (std::size_t i = 1; i < c.arguments.size(); ++i) arguments.push_back(scratch.file(c.arguments[i]));
        const auto run = test::run_cli(arguments);
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The input must be the one file in the directory: a failed command may not leave an
        // output behind, not even an empty one.
        EXPECT_EQ(test::list_directory(scratch.path()), std::vector<std::string>{"bad.trf"});
    }
}

}  // namespace
}  // namespace quorvane
