// quorvane-cli standings, crosstable, colours and report.
#include "cli/commands.h"
#include "support/helpers.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using test::data_file;
using test::run_cli;
using test::ScratchDir;

// Shared by most tests here and only read; a test that needs other data writes a changed copy to
// its scratch directory. It is initialised before main runs, so data_file must not depend on
// anything set up later.
const std::string FIXTURE = data_file("spring_cup_2026.json");

// Parses the whole of standard output, so any stray line there makes the parse fail. For
// crosstable the result is an object that holds the rows, not the array of rows itself.
Json rows_of(const test::CliRun& run) { return Json::parse(run.out); }

std::vector<int> ids_in_order(const Json& rows) {
    std::vector<int> ids;
    for (const Json& row : rows) ids.push_back(row["id"].get<int>());
    return ids;
}

TEST(ReportCli, PrintsTheStructuresAsJson) {
    const auto standings = run_cli({"standings", FIXTURE});
    ASSERT_EQ(standings.exit_code, cli::EXIT_OK) << standings.err;
    // Player 4 leads here, which the point adjustment test below relies on when it takes points
    // from that player.
    EXPECT_EQ(ids_in_order(rows_of(standings)), (std::vector<int>{4, 2, 1, 5, 3, 8, 6, 7}));
    EXPECT_EQ(rows_of(standings)[0]["tiebreak_keys"],
              Json::parse(R"(["buchholz_cut1","buchholz","sonneborn_berger","wins"])"));

    // The space after the comma is deliberate: it must be dropped from the key, and the keys must
    // keep the order they were given in.
    const auto chosen = run_cli({"standings", FIXTURE, "--tiebreaks", "koya, aro"});
    ASSERT_EQ(chosen.exit_code, cli::EXIT_OK) << chosen.err;
    EXPECT_EQ(rows_of(chosen)[0]["tiebreak_keys"], Json::parse(R"(["koya","aro"])"));

    const auto crosstable = run_cli({"crosstable", FIXTURE});
    ASSERT_EQ(crosstable.exit_code, cli::EXIT_OK) << crosstable.err;
    EXPECT_EQ(rows_of(crosstable)["rounds"], 5);
    // The first cell of the first row is the leader's round 1, the same entry the cross-table CSV
    // further down shows as "bye 1".
    EXPECT_EQ(rows_of(crosstable)["rows"][0]["cells"][0]["text"], "bye 1");

    const auto colours = run_cli({"colours", FIXTURE});
    ASSERT_EQ(colours.exit_code, cli::EXIT_OK) << colours.err;
    // Four letters for a tournament of five rounds: a round without a colour adds nothing to the
    // history.
    EXPECT_EQ(rows_of(colours)[0]["history"], "WBWB");
}

// The leader loses three points: the standings and the HTML report count them and say so.
TEST(ReportCli, PointAdjustmentsCountInTheStandingsAndAreMarkedInTheReport) {
    ScratchDir dir;
    Json info = Json::parse(test::read_file(FIXTURE));
    info["point_adjustments"] = Json::parse(R"([{"type": "", "points": -3.0, "round": null, "players": [4]}])");
    const std::string file = dir.file("adjusted.json");
    test::write_file(file, info.dump());

    // The unadjusted standings serve as the baseline, so the expected score follows the fixture
    // instead of being written out.
    const Json plain = rows_of(run_cli({"standings", FIXTURE}));
    const auto adjusted = run_cli({"standings", file});
    ASSERT_EQ(adjusted.exit_code, cli::EXIT_OK) << adjusted.err;
    const Json rows = rows_of(adjusted);
    EXPECT_NE(rows[0]["id"], 4);
    for (const Json& row : rows) {
        if (row["id"] != 4) {
            // Once a file has adjustments, the rows of the other players carry the key too, with
            // null as its value.
            EXPECT_EQ(row["adjustment"], nullptr);
            continue;
        }
        EXPECT_EQ(row["adjustment"], -3.0);
        // plain[0] is player 4, the leader of the unadjusted file: 4.5 points become 1.5. Both
        // numbers are exact in binary, so a plain comparison is enough.
        EXPECT_EQ(row["score"], plain[0]["score"].get<double>() - 3.0);
    }
    EXPECT_FALSE(plain[0].contains("adjustment")) << "a file without adjustments keeps its rows";

    ASSERT_EQ(run_cli({"report", file, "--html", dir.file("r.html"), "--sections", "standings"}).exit_code, cli::EXIT_OK);
    const std::string html = test::read_file(dir.file("r.html"));
    // The star follows the bold points within the same cell and refers to the note checked on the
    // next line.
    EXPECT_NE(html.find("</b>*</td>"), std::string::npos);
    EXPECT_NE(html.find("* The points include points the arbiter adjusted"), std::string::npos);
}

// A report of FIDE's tie-break reference read as import-trf reads it, ranked by codes under
// each edition: the values are the reference checker's (they differ between the editions).
TEST(ReportCli, StandingsByFideCodesUnderEachEdition) {
    ScratchDir dir;
    const std::string file = dir.file("a03.json");
    ASSERT_EQ(run_cli({"import-trf", data_file("tiebreak_reference/trf/a03-p11-r8.trf"), file}).exit_code,
              cli::EXIT_OK);
    const Json expected = Json::parse(test::read_file(data_file("tiebreak_reference/expected/a03-p11-r8.json")));
    // Both runs read the same imported file and differ only in the edition, so a switch that was
    // ignored would give one of them the wrong values.
    for (const char* edition : {"2024", "2026"}) {
        SCOPED_TRACE(edition);
        const auto run = run_cli({"standings", file, "--tiebreaks", "BH/C1,SB,FB,GE", "--tiebreak-rules", edition});
        ASSERT_EQ(run.exit_code, cli::EXIT_OK) << run.err;
        const Json rows = rows_of(run);
        // Eleven players, as the p11 in the file name says. The check also keeps the loop below
        // from passing on an empty list.
        ASSERT_EQ(rows.size(), 11u);
        EXPECT_EQ(rows[0]["tiebreak_keys"], Json::parse(R"(["BH/C1","SB","FB","GE"])"));
        // Values are looked up by player id, not by rank, so the import must number the players as
        // the expected file does. The id is turned into text because JSON object keys are strings.
        for (const Json& row : rows)
            for (const char* code : {"BH/C1", "SB", "FB", "GE"})
                EXPECT_EQ(row["tiebreaks"][code], expected["editions"][edition]["values"][code][std::to_string(
                                                      row["id"].get<int>())])
                    << "player " << row["id"] << " " << code;
    }
}

TEST(ReportCli, WritesDocuments) {
    ScratchDir dir;
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        // The bare name of the file the arguments write to; it must match the path given there,
        // since the test reads the result back through it.
        const char* file;
        const char* begins;
        const char* holds;
    };
    // The CSV header uses the short codes BH/C1, BH, SB and WIN where the JSON standings name the
    // keys buchholz_cut1, buchholz, sonneborn_berger and wins. Rows end in \r\n, and an empty
    // title or club still keeps its comma, as in "8,Grove Gus,,,0".
    const Case cases[] = {
        {"default sections", {"report", FIXTURE, "--html", dir.file("a.html")}, "a.html", "<html><head>",
         "<h2>Cross-table</h2>"},
        {"chosen sections", {"report", FIXTURE, "--html", dir.file("b.html"), "--sections", "rounds"}, "b.html",
         "<html><head>", "<h2>Round 5 \u2014 pairings</h2>"},
        {"the last round's lists", {"report", FIXTURE, "--html", dir.file("l.html"), "--sections", "pairings,alphabetical"},
         "l.html", "<html><head>", "<h2>Round 5 \u2014 alphabetical list</h2>"},
        {"standings CSV", {"report", FIXTURE, "--csv", "standings", dir.file("s.csv")}, "s.csv",
         "Rank,Name,Title,Club,Rating,Score,BH/C1,BH,SB,WIN,Rating change\r\n", "\r\n8,Grove Gus,,,0,0.5,"},
        {"cross-table CSV", {"report", FIXTURE, "--csv", "crosstable", dir.file("c.csv")}, "c.csv",
         "Rank,Name,Rating,R1,R2,R3,R4,R5,Score,", "1,Dale Dora,1900,bye 1,5w1,3b1,2w=,6b1,4.5,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = run_cli(c.arguments);
        ASSERT_EQ(run.exit_code, cli::EXIT_OK) << run.err;
        const std::string written = test::read_file(dir.file(c.file));
        EXPECT_EQ(written.rfind(c.begins, 0), 0u);
        EXPECT_NE(written.find(c.holds), std::string::npos);
    }
}

TEST(ReportCli, RejectsArgumentsThatDoNotFit) {
    ScratchDir dir;
    const std::string out = dir.file("out");
    // Each entry has one thing wrong: a missing or surplus argument, an option or name the command
    // does not take, a file that is not there, or an output folder that does not exist. Two
    // outputs at once are refused as well, although either would be accepted alone.
    const std::vector<std::string> cases[] = {
        {"standings"},
        {"standings", dir.file("missing.json")},
        {"crosstable", FIXTURE, "extra"},
        {"colours", FIXTURE, "--tiebreaks", "wins"},
        {"report", FIXTURE},
        {"report", FIXTURE, "--html", out, "--csv", "standings", out},
        {"report", FIXTURE, "--html", out, "--sections", "standings,nonsense"},
        {"report", FIXTURE, "--csv", "colours", out},
        {"report", FIXTURE, "--csv", "standings"},
        {"report", dir.file("missing.json"), "--html", out},
        {"report", FIXTURE, "--html", dir.file("no/such/dir/out.html")},
    };
    for (const auto& arguments : cases) {
        // The command and its last argument label the case; a case with one word has no second
        // part to show.
        SCOPED_TRACE(arguments.size() > 1 ? arguments[0] + " " + arguments.back() : arguments[0]);
        const auto run = run_cli(arguments);
        EXPECT_EQ(run.exit_code, cli::EXIT_BAD_INPUT);
        EXPECT_FALSE(run.err.empty());
    }
    // Checked once after all the cases: a refused report must leave neither its output nor a
    // temporary file behind.
    EXPECT_TRUE(test::list_directory(dir.path()).empty());
}

}  // namespace
}  // namespace quorvane
