// HTML and CSV report documents: text rules, document frame, sections and hostile input.
#include "formats/export_documents.h"
#include "support/histories.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using test::bye;
using test::game;
using test::history;

// Checks the exact text of the HTML and CSV reports built from tournament JSON. tournament_of
// moves that JSON into a Tournament through get_info, and the tests hand the result to the
// builders. Text rules and single sections are compared with literal strings; whole documents are
// put together again from _document, _header and the section functions, so a change of layout
// touches only the test of its own section. The last part feeds in markup and wrongly typed data
// and fixes the tables that map report names to builders.
Tournament tournament_of(Json info) {
    Tournament tournament;
    tournament.get_info() = std::move(info);
    return tournament;
}

// An empty part is found in every text, so a check made with one would prove nothing.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// ---- Text rules -------------------------------------------------------------------

TEST(TextRules, EscapeHtml) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    // The "&amp;" row shows that text which is already escaped gets escaped again, so each value
    // must pass through exactly once. The ampersand also has to be handled before or together with
    // the other characters; replaced last, it would turn the "&lt;" made from "<" into "&amp;lt;".
    // Letters outside ASCII pass through unchanged.
    const Case cases[] = {
        {"Rook & Pawn", "Rook &amp; Pawn"},
        {"<script>", "&lt;script&gt;"},
        {"\"quoted\"", "&quot;quoted&quot;"},
        {"O'Hara", "O&#x27;Hara"},
        {"&amp;", "&amp;amp;"},
        {"Dravenić ½", "Dravenić ½"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(escape_html(c.text), c.escaped);
    }
}

TEST(TextRules, FormatNumber) {
    struct Case {
        double value;
        const char* text;
    };
    // Values are rounded to two decimals and then lose trailing zeros and a bare point: 0.1 + 0.2
    // becomes 0.30 and then 0.3, and 2.999 becomes 3.00 and then 3. The stripping must stop at the
    // point, or 1850 would shrink to 185. Negative zero is written without its sign.
    const Case cases[] = {
        {2.0, "2"}, {2.5, "2.5"}, {4.0 / 3.0, "1.33"}, {0.0, "0"}, {-0.0, "0"}, {1850.0, "1850"},
        {2.25, "2.25"}, {2.1, "2.1"}, {0.1 + 0.2, "0.3"}, {-1.0, "-1"}, {2.999, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(format_number(c.value), c.text);
    }
}

TEST(TextRules, CsvRecordQuotesOnlyWhereNeeded) {
    struct Case {
        const char* name;
        std::vector<std::string> fields;
        const char* record;
    };
    // A comma, a double quote, a line feed or a carriage return puts the field in quotes, and a
    // record ends with CR LF even when it has no fields. A field opening with =, +, - or @ gets an
    // apostrophe in front so that a spreadsheet does not take it for a formula, unless it is a
    // complete signed number or a lone dash; "-1." and "--2" are neither. The apostrophe goes in
    // before the quoting, so it ends up inside the quotes.
    const Case cases[] = {
        {"plain fields", {"1", "Alder Ana", "", "2.5"}, "1,Alder Ana,,2.5\r\n"},
        {"a comma", {"Heath, Hal"}, "\"Heath, Hal\"\r\n"},
        {"a double quote is doubled", {"say \"hi\""}, "\"say \"\"hi\"\"\"\r\n"},
        {"a line feed", {"a\nb"}, "\"a\nb\"\r\n"},
        {"a carriage return", {"a\rb"}, "\"a\rb\"\r\n"},
        {"no HTML escaping", {"<b>&'"}, "<b>&'\r\n"},
        {"an empty record", {}, "\r\n"},
        {"formula openers are kept text", {"=1+2", "+A1", "-3+4", "@SUM(A1)", "-1.", "--2"},
         "'=1+2,'+A1,'-3+4,'@SUM(A1),'-1.,'--2\r\n"},
        {"signed numbers stay numbers", {"-3", "+7", "-11.8", "+0.25"}, "-3,+7,-11.8,+0.25\r\n"},
        {"a lone dash stays a dash", {"-", "x"}, "-,x\r\n"},
        {"a formula with a comma", {"=HYPERLINK(\"x\",1)"}, "\"'=HYPERLINK(\"\"x\"\",1)\"\r\n"},
        {"an opener inside the text", {"Lee-Ann", "a=b"}, "Lee-Ann,a=b\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(csv_record(c.fields), c.record);
    }
}

// ---- Document frame and header --------------------------------------------------------

TEST(Documents, StyleSheetAndFrame) {
    // The sheet opens and closes with a line feed and has 16 of them, which leaves 15 lines
    // between the first and the last. Adding or removing a line of CSS means changing this number.
    EXPECT_EQ(STYLE.front(), '\n');
    EXPECT_EQ(STYLE.back(), '\n');
    EXPECT_EQ(std::count(STYLE.begin(), STYLE.end(), '\n'), 16);
    // Only the title is escaped here. The body goes in unchanged, because it is finished markup,
    // so sections must escape their own values before they are handed over.
    EXPECT_EQ(_document("A & B", "<p>x</p>"),
              "<html><head><meta charset='utf-8'><title>A &amp; B</title><style>" + STYLE +
                  "</style></head><body><p>x</p></body></html>");
}

TEST(Documents, HeaderItems) {
    struct Case {
        const char* name;
        Json location, date, system, planned;
        const char* expected;
    };
    // An empty text and a null are dropped together with their separator, so no stray middle dot
    // is left. The count of rounds played remains, with a question mark when no number of rounds
    // is planned. Of the system only its name is shown, not its key.
    const Case cases[] = {
        {"every item", "Club", "14.03.2026", Json{{"key", "round_robin"}, {"name", "Round Robin"}}, 7,
         "<h1>Test</h1><div class=\"meta\">Club \u00b7 14.03.2026 \u00b7 Round Robin \u00b7 1 of 7 rounds played</div>"},
        {"empty items are left out, unplanned rounds", "", nullptr, nullptr, nullptr,
         "<h1>Test</h1><div class=\"meta\">1 of ? rounds played</div>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json info = history(2, {{game(1, 2, "1-0")}}, c.planned);
        info["location"] = c.location;
        info["date"] = c.date;
        info["pairing_system"] = c.system;
        EXPECT_EQ(_header(tournament_of(info)), c.expected);
    }
}

// Null and empty names both fall back to "Tournament". The pairing sheet adds the round number to
// the title only; the heading stays the plain name.
TEST(Documents, TournamentNameInTitleAndHeading) {
    struct Case {
        const char* name;
        Json tournament_name;
        const char* title;
        const char* sheet_title;
        const char* heading;
    };
    const Case cases[] = {
        {"no name", nullptr, "<title>Tournament</title>", "<title>Tournament \u2014 round 2</title>",
         "<h1>Tournament</h1>"},
        {"empty name", "", "<title>Tournament</title>", "<title>Tournament \u2014 round 2</title>",
         "<h1>Tournament</h1>"},
        {"ampersand and angle brackets", "Cup & <Open>", "<title>Cup &amp; &lt;Open&gt;</title>",
         "<title>Cup &amp; &lt;Open&gt; \u2014 round 2</title>", "<h1>Cup &amp; &lt;Open&gt;</h1>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json info = history(2, {{game(1, 2, "1-0")}});
        info["name"] = c.tournament_name;
        const Tournament tournament = tournament_of(info);
        const std::string document = build_html(tournament);
        EXPECT_TRUE(contains(document, c.title));
        EXPECT_TRUE(contains(document, c.heading));
        // The sheet gets an empty pairing list and round 2 although one round is recorded, so the
        // number in the title comes from the argument.
        EXPECT_TRUE(contains(pairing_sheet_html(tournament, Json::array(), 2), c.sheet_title));
    }
}

TEST(Documents, SectionsInTheGivenOrderUnknownOnesSkipped) {
    const Tournament tournament = tournament_of(history(2, {{game(1, 2, "1-0")}}));
    // The caller's order wins over the order of the section table, and an unknown name leaves
    // neither a gap nor an error.
    EXPECT_EQ(build_html(tournament, {"colours", "nonsense", "rounds"}),
              _document("Test", _header(tournament) + colours_section(tournament) + rounds_section(tournament)));
    // Without a list the document holds the standings followed by the crosstable.
    EXPECT_EQ(build_html(tournament),
              _document("Test", _header(tournament) + standings_section(tournament) + crosstable_section(tournament)));
}

// ---- Sections --------------------------------------------------------------------------

TEST(Sections, PairingSheetShowsNumbersRatingsPointsByesAndAbsentees) {
    Json info = history(4, {{game(1, 2, "1-0"), game(3, 4, "0.5-0.5")}});
    info["lop"][0]["name"] = "Alder Ana";
    info["lop"][0]["rating"] = "2105";
    // This request for round 2 is what makes player 3 "absent" on the sheet. Player 8 also has a
    // bye that is not an allocated one but made no request, and his row says just "bye (0)".
    info["lop"][2]["requested_byes"] = Json::array({{{"round", 2}, {"type", "half"}}});
    const Tournament tournament = tournament_of(info);
    // The absentee comes first in the given order; the sheet lists him after the boards and the other byes.
    const Json pairings = Json::array({bye(3, "half"), game(1, 4, "1/2-1/2"), game(2, 9, ""), bye(8, "zero")});
    // Only games take a board number: 1-4 is board 1 although a bye stands before it in the list,
    // and byes show a dash. Points are those from before the round, 1 for Ana and 0.5 for P4, even
    // though board 1 already has a result. Ids outside the field still get a row: in a game player
    // 9 shows his number in place of a name, and in a bye player 8 shows a question mark. Both
    // have empty points.
    EXPECT_EQ(pairings_section(tournament, pairings, 2),
              "<h2>Round 2 \u2014 pairings</h2><table><tr><th>Board</th><th>No.</th><th>Rtg</th><th>White</th>"
              "<th>Pts</th><th>Result</th><th>Pts</th><th>Black</th><th>Rtg</th><th>No.</th></tr>"
              "<tr><td class=\"num\">1</td><td class=\"num\">1</td><td class=\"num\">2105</td>"
              "<td class=\"name\">Alder Ana</td><td class=\"num\">1</td><td class=\"num\">½ – ½</td>"
              "<td class=\"num\">0.5</td><td class=\"name\">P4</td><td class=\"num\"></td><td class=\"num\">4</td></tr>"
              "<tr><td class=\"num\">2</td><td class=\"num\">2</td><td class=\"num\"></td>"
              "<td class=\"name\">P2</td><td class=\"num\">0</td><td class=\"num\"></td>"
              "<td class=\"num\"></td><td class=\"name\">9</td><td class=\"num\"></td><td class=\"num\">9</td></tr>"
              "<tr><td class=\"num\">\u2014</td><td class=\"num\">8</td><td class=\"num\"></td>"
              "<td class=\"name\">?</td><td class=\"num\"></td><td class=\"bye\" colspan=\"5\">bye (0)</td></tr>"
              "<tr><td class=\"num\">\u2014</td><td class=\"num\">3</td><td class=\"num\"></td>"
              "<td class=\"name\">P3</td><td class=\"num\">0.5</td>"
              "<td class=\"bye\" colspan=\"5\">absent, bye (\u00bd)</td></tr></table>");
}

TEST(Sections, AlphabeticalListOfARound) {
    // Round 1 gives one point each to players 1, 4 and 5, the last through the bye. These are the
    // points the list for round 2 shows.
    Json info = history(5, {{game(1, 2, "1-0"), game(3, 4, "0-1"), bye(5, "pab")}});
    // Letter case and accents do not count: "Čeh" stands among the C, not after the Z.
    const char* names[] = {"Alder Ana", "brandt Bo", "Čeh Cleo", "Abel Ida", "P5"};
    for (int i = 0; i < 5; ++i) info["lop"][i]["name"] = names[i];
    info["lop"][2]["requested_byes"] = Json::array({{{"round", 2}, {"type", "zero"}}});
    // A withdrawn player keeps his row and his point and is marked as withdrawn, although the
    // pairings of the round do not mention him.
    info["lop"][4]["withdrawn"] = true;
    const Tournament tournament = tournament_of(info);
    const Json pairings = Json::array({game(4, 1, ""), bye(2, "pab"), bye(3, "zero")});
    // The rows follow the names and not the player numbers, so 4 comes before 1. Sorting by bytes
    // would put "brandt Bo" and "Čeh Cleo" after P5. The single game appears twice, once from each
    // side, with the same board number and opposite colours. The bye without a request reads "bye
    // (1)", the requested one "absent, bye (0)".
    const std::string rows[] = {
        "<tr><td class=\"num\">4</td><td class=\"name\">Abel Ida</td><td class=\"num\"></td><td class=\"num\">1</td>"
        "<td class=\"num\">1</td><td class=\"num\">White</td><td class=\"name\">Alder Ana</td></tr>",
        "<tr><td class=\"num\">1</td><td class=\"name\">Alder Ana</td><td class=\"num\"></td><td class=\"num\">1</td>"
        "<td class=\"num\">1</td><td class=\"num\">Black</td><td class=\"name\">Abel Ida</td></tr>",
        "<tr><td class=\"num\">2</td><td class=\"name\">brandt Bo</td><td class=\"num\"></td><td class=\"num\">0</td>"
        "<td class=\"num\">\u2014</td><td class=\"bye\" colspan=\"2\">bye (1)</td></tr>",
        "<tr><td class=\"num\">3</td><td class=\"name\">Čeh Cleo</td><td class=\"num\"></td><td class=\"num\">0</td>"
        "<td class=\"num\">\u2014</td><td class=\"bye\" colspan=\"2\">absent, bye (0)</td></tr>",
        "<tr><td class=\"num\">5</td><td class=\"name\">P5</td><td class=\"num\"></td><td class=\"num\">1</td>"
        "<td class=\"num\">\u2014</td><td class=\"bye\" colspan=\"2\">withdrawn</td></tr>",
    };
    std::string expected = "<h2>Round 2 \u2014 alphabetical list</h2><table><tr><th>No.</th><th>Name</th><th>Rtg</th>"
                           "<th>Pts</th><th>Board</th><th>Colour</th><th>Opponent</th></tr>";
    for (const std::string& row : rows) expected += row;
    EXPECT_EQ(alphabetical_section(tournament, pairings, 2), expected + "</table>");
    EXPECT_TRUE(contains(alphabetical_list_html(tournament, pairings, 2), "<title>Test \u2014 round 2</title>"));
}

TEST(Sections, TheLatestRoundIsTheOneBeingEnteredElseTheLastRecorded) {
    Tournament tournament = tournament_of(history(2, {{game(1, 2, "1-0")}}));
    // With no round being entered, both sections take the pairings of the last recorded round and
    // its number, 1.
    EXPECT_EQ(build_html(tournament, {"pairings", "alphabetical"}),
              _document("Test", _header(tournament) +
                                    pairings_section(tournament, tournament.get_info()["rounds_played"][0]["pairings"], 1) +
                                    alphabetical_section(tournament, tournament.get_info()["rounds_played"][0]["pairings"], 1)));
    // From here the pending round comes before the recorded one and is numbered one higher.
    tournament.set_pending_round(Json::array({game(2, 1, "")}));
    EXPECT_TRUE(contains(build_html(tournament, {"pairings"}), "<h2>Round 2 \u2014 pairings</h2>"));
    // With neither a pending nor a recorded round both sections come out empty, without even a
    // heading, and only the header is left.
    EXPECT_EQ(build_html(tournament_of(history(2, {})), {"pairings", "alphabetical"}),
              _document("Test", _header(tournament_of(history(2, {})))));
}

TEST(Sections, ColourDifferenceHistoryAndColourDue) {
    // Player 3 has two byes and no games, so his 2 points put him in the first row. Players 1 and
    // 2 met twice with the same colours and won once each.
    const Tournament tournament =
        tournament_of(history(3, {{game(1, 2, "1-0"), bye(3, "pab")}, {game(1, 2, "0-1"), bye(3, "pab")}}));
    // The first column holds the player's number and not a rank, as the opening 3 shows. Byes add
    // no colour, so player 3 has a difference of +0 and dashes for both history and colour due.
    // Two games in one colour give +2 or -2 and an absolute claim to the other colour.
    EXPECT_EQ(colours_section(tournament),
              "<h2>Colour allocation</h2><table><tr><th>#</th><th>Name</th><th>White</th><th>Black</th>"
              "<th>Diff</th><th>History</th><th>Due next</th></tr>"
              "<tr><td class=\"num\">3</td><td class=\"name\">P3</td><td class=\"num\">0</td>"
              "<td class=\"num\">0</td><td class=\"num\">+0</td><td class=\"num\">\u2014</td>"
              "<td class=\"num\">\u2014</td></tr>"
              "<tr><td class=\"num\">1</td><td class=\"name\">P1</td><td class=\"num\">2</td>"
              "<td class=\"num\">0</td><td class=\"num\">+2</td><td class=\"num\">WW</td>"
              "<td class=\"num\">Black (absolute)</td></tr>"
              "<tr><td class=\"num\">2</td><td class=\"name\">P2</td><td class=\"num\">0</td>"
              "<td class=\"num\">2</td><td class=\"num\">-2</td><td class=\"num\">BB</td>"
              "<td class=\"num\">White (absolute)</td></tr></table>");
}

TEST(Sections, UnratedPlayerAndUnknownTiebreakKeys) {
    Json info = history(2, {{game(1, 2, "1-0")}});
    info["lop"][0]["rating"] = "2105";
    // The unknown key is dropped without leaving a column. The koya key appears under the heading
    // KS.
    info["tiebreaks"] = {"koya", "nonsense"};
    const Tournament tournament = tournament_of(info);
    const std::string standings = standings_section(tournament);
    // With a rating in the event the standings end with the rating change, none for P2.
    EXPECT_TRUE(contains(standings, "<th>Pts</th><th>KS</th><th>Rtg+/-</th></tr>"));
    // One rated player is enough to bring in the rating change column. P1's only opponent has no
    // rating, so his change is 0, not empty.
    EXPECT_TRUE(contains(standings, "<td class=\"num\">2105</td><td class=\"num\"><b>1</b></td><td class=\"num\">0</td><td class=\"num\">0</td></tr>"));
    EXPECT_TRUE(contains(standings, "<td class=\"name\"></td><td class=\"num\"></td><td class=\"num\"><b>0</b>"));
    EXPECT_TRUE(contains(crosstable_section(tournament), "<th>Pts</th><th>KS</th></tr>"));
    // The CSV writes 0 for a missing rating where the HTML cell stays empty, but the rating change
    // of the unrated player is empty in both.
    EXPECT_EQ(standings_csv(tournament),
              "Rank,Name,Title,Club,Rating,Score,KS,Rating change\r\n1,P1,,,2105,1,0,0\r\n2,P2,,,0,0,0,\r\n");
    // A round cell joins opponent, colour and score: "2w1" is a win with White against 2, "1b0"
    // the same game seen from the other side. The crosstable has no rating change column.
    EXPECT_EQ(crosstable_csv(tournament), "Rank,Name,Rating,R1,Score,KS\r\n1,P1,2105,2w1,1,0\r\n2,P2,0,1b0,0,0\r\n");
}

TEST(Sections, NameWithACommaIsQuotedInCsv) {
    // Two rounds are planned and one is played, so the crosstable below gets an empty R2 column. A
    // draw is written as "=" in its cells and adds nothing under WIN. Nobody has a rating, so the
    // standings end without a rating change.
    Json info = history(2, {{game(1, 2, "0.5-0.5")}}, 2);
    info["lop"][1]["name"] = "Heath, Hal";
    info["tiebreaks"] = {"wins"};
    const Tournament tournament = tournament_of(info);
    EXPECT_EQ(standings_csv(tournament),
              "Rank,Name,Title,Club,Rating,Score,WIN\r\n1,P1,,,0,0.5,0\r\n2,\"Heath, Hal\",,,0,0.5,0\r\n");
    EXPECT_EQ(crosstable_csv(tournament),
              "Rank,Name,Rating,R1,R2,Score,WIN\r\n1,P1,0,2w=,,0.5,0\r\n2,\"Heath, Hal\",0,1b=,,0.5,0\r\n");
}

TEST(Sections, HostileTextNeverReachesTheDocumentUnescaped) {
    const std::string hostile = "<script>alert(\"x\")</script> & 'y'";
    const std::string escaped = "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; &#x27;y&#x27;";
    Json info = history(3, {{game(1, 2, "1-0"), bye(3, "half")}});
    // The text is put into each free text field that the header and the tables read, so that a
    // single place without escaping is enough to fail the checks below.
    info["name"] = hostile;
    info["location"] = hostile;
    info["date"] = hostile;
    info["pairing_system"]["name"] = hostile;
    for (Json& record : info["lop"]) {
        record["name"] = hostile;
        record["title"] = hostile;
        record["club"] = hostile;
    }
    const Tournament tournament = tournament_of(info);
    // tournament_of works on its own copy of the JSON, so info can still supply the pairings here.
    // The first document asks for every section there is.
    const std::string documents[] = {
        build_html(tournament, {"standings", "crosstable", "colours", "rounds", "pairings", "alphabetical"}),
        pairing_sheet_html(tournament, info["rounds_played"][0]["pairings"], 1),
    };
    for (const std::string& document : documents) {
        EXPECT_FALSE(contains(document, "<script"));
        EXPECT_FALSE(contains(document, hostile));
        // The search is for 'y' with its quotes because single quotes as such are legitimate: the
        // frame itself writes charset='utf-8'.
        EXPECT_FALSE(contains(document, "'y'"));
        // The closing tag is left out of the search since the pairing sheet goes on with the round
        // number after the name.
        EXPECT_TRUE(contains(document, "<title>" + escaped));
        EXPECT_TRUE(contains(document, "<h1>" + escaped + "</h1>"));
        EXPECT_TRUE(contains(document, "<td class=\"name\">" + escaped + "</td>"));
    }
    // CSV carries the text as it is, quoted because of the double quotes.
    EXPECT_TRUE(contains(standings_csv(tournament), "\"<script>alert(\"\"x\"\")</script> & 'y'\""));
}

TEST(Sections, OddlyTypedDataRendersWithoutFailing) {
    struct Case {
        const char* name;
        Json info;
    };
    // The first tournament is complete but has numbers and texts exchanged. The second has
    // unusable entries among the pairings, the rounds and the players. The third has nulls for its
    // lists and plain text where the list of tiebreaks belongs.
    Json typed = history(2, {{game(1, 2, "1-0")}});
    typed["lop"][0]["rating"] = 2105;
    typed["lop"][1]["id"] = "2";
    typed["rounds"] = "5";
    Json broken = history(2, {{game(1, 2, "1-0"), 7, nullptr}});
    broken["rounds_played"].push_back({{"round", "x"}, {"pairings", nullptr}});
    broken["rounds_played"].push_back(nullptr);
    broken["lop"].push_back(nullptr);
    broken["name"] = 42;
    Json empty = Json::object();
    empty["lop"] = nullptr;
    empty["rounds_played"] = nullptr;
    empty["tiebreaks"] = "buchholz";
    const Case cases[] = {{"numbers and texts swapped", typed}, {"broken entries", broken}, {"null lists", empty}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Tournament tournament = tournament_of(c.info);
        // The results are thrown away because this step is only about exceptions; what is made of
        // the data is checked after the loop.
        EXPECT_NO_THROW({
            build_html(tournament, {"standings", "crosstable", "colours", "rounds", "pairings", "alphabetical"});
            standings_csv(tournament);
            crosstable_csv(tournament);
        });
    }
    // Swapped types are still read for their value: the numeric rating is printed, the id "2" is
    // matched with the opponent in the game, and the text "5" serves as the number of planned
    // rounds.
    const std::string document = build_html(tournament_of(typed), {"standings", "rounds"});
    EXPECT_TRUE(contains(document, "<td class=\"num\">2105</td>"));
    EXPECT_TRUE(contains(document, "<td class=\"name\">P1</td><td class=\"name\">P2</td>"));
    EXPECT_TRUE(contains(document, "1 of 5 rounds played"));
    // The 7 and the null among the pairings add no row and take no board number, so the result
    // equals that of the one real game.
    EXPECT_EQ(pairings_section(tournament_of(broken), broken["rounds_played"][0]["pairings"], 1),
              pairings_section(tournament_of(broken), Json::array({game(1, 2, "1-0")}), 1));
}

TEST(Sections, ReportTables) {
    std::vector<std::string> sections, csv;
    for (const auto& [key, builder] : SECTIONS()) sections.push_back(key);
    for (const auto& [key, builder] : CSV_BUILDERS()) csv.push_back(key);
    // The order is part of the check, so adding or moving a report means changing these lists too.
    EXPECT_EQ(sections, (std::vector<std::string>{"standings", "crosstable", "colours", "rounds", "pairings",
                                                  "alphabetical"}));
    EXPECT_EQ(csv, (std::vector<std::string>{"standings", "crosstable"}));
    // "colours" is a known section but has no CSV form. The lookup answers with a null pointer,
    // which a caller has to test before calling the builder.
    EXPECT_EQ(find_builder(CSV_BUILDERS(), "colours"), nullptr);
    EXPECT_EQ(find_builder(SECTIONS(), "rounds"), &rounds_section);
}

// One notation of results for the window, the sheets and the reports.
TEST(ExportDocuments, ResultNotation) {
    // A draw may also be stored as a bare "=". Played results are joined by a dash and forfeits by
    // a slash, which keeps the two apart in print. An unknown text gives the same empty notation
    // as a game without a result, so it never shows up raw.
    const std::pair<const char*, const char*> notations[] = {
        {"1-0", "1 – 0"}, {"=", "½ – ½"},   {"0-1", "0 – 1"}, {"+:-", "+ / −"},
        {"-:+", "− / +"}, {"-:-", "− / −"}, {"", ""},         {"nonsense", ""}};
    for (const auto& [result, written] : notations) EXPECT_EQ(result_notation(result), written) << result;
}

}  // namespace
}  // namespace quorvane
