// quorvane-cli refuses what does not fit, and each command's help describes its parser.
#include "support/helpers.h"
#include "support/tournament_builder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quorvane::test {
namespace {

// GoogleTest builds a new fixture object for each test, so each one gets its own scratch directory
// and two tests may use the same file names.
struct CliStrictTest : ::testing::Test {
    ScratchDir scratch;

    // Returns the full path, so a case in a table can create its input file in the middle of its
    // argument list.
    std::string file(const std::string& name, const Json& info) {
        const std::string path = scratch.file(name);
        write_file(path, info.dump());
        return path;
    }
};

TEST_F(CliStrictTest, ArgumentsThatDoNotFitAreRefused) {
    const std::string city = data_file("city_open_2026.json");
    // Two players who met already: the next round cannot be paired.
    const std::string blocked = file("blocked.json", tournament("swiss_dutch", 2, {Json::array({game(1, 2, "1-0")})}));
    // Two rounds planned and recorded: nothing is left to pair.
    const std::string finished = file(
        "finished.json", tournament("swiss_dutch", 2, {Json::array({game(1, 2, "1-0")}), Json::array({game(2, 1, "1-0")})}, 2));
    Json everybody_away = tournament("swiss_dutch", 2);
    // The loop takes each player by reference, because the request has to land in the document
    // itself. Player 1 asks for a half-point bye and the other player for a zero-point one, so the
    // expected message must tell the two kinds apart.
    for (Json& player : everybody_away["lop"])
        player["requested_byes"] = Json::array({Json{{"round", 1}, {"type", player["id"] == 1 ? "half" : "zero"}}});
    const std::string away = file("away.json", everybody_away);
    // Player 1 sits on boards 1 and 2 of the same round, which is the one inconsistency the
    // check-file and validate cases expect to be named.
    Json twice = tournament("swiss_dutch", 4, {Json::array({game(1, 2, "1-0"), game(1, 3, "1-0")})});
    const std::string inconsistent = file("twice.json", twice);
    // This is a bare array of games, the form validate takes as its second file. It pairs each of
    // the four players once and repeats no earlier game, so the one problem validate reports must
    // come from the history.
    const std::string round = file("round.json", Json::array({game(4, 1), game(2, 3)}));
    struct Case {
        std::string name;
        std::vector<std::string> arguments;
        int exit_code;
        // An empty text here matches whatever was printed, because only as many characters as it
        // holds are compared.
        std::string err;  // what standard error begins with
        std::string out;  // standard output, when it matters
    };
    // Exit code 2 marks arguments or input that are refused, and 1 a command that ran and found
    // against the tournament: no pairing possible, or an inconsistent file. validate differs from
    // check-file here: it prints the same problem but exits with 0. The request case gets a
    // scratch copy of the city file, so the shared data file is not the one it could change. Four
    // players in a round robin make 3 rounds, which is why round 4 is refused.
    const std::vector<Case> cases = {
        {"a code with a modifier it does not take", {"standings", city, "--tiebreaks", "BH,WIN/C1"}, 2,
         "unknown tie-break key WIN/C1.\n", ""},
        {"an unknown key", {"standings", city, "--tiebreaks", "koya,bogus"}, 2, "unknown tie-break key bogus.\n", ""},
        {"an edition of the tie-break rules there is not", {"crosstable", city, "--tiebreak-rules", "2025"}, 2,
         "--tiebreak-rules needs 2024 or 2026, not \"2025\"\n", ""},
        {"only commas", {"standings", city, "--tiebreaks", ",,"}, 2, "--tiebreaks names no tie-break key.\n", ""},
        {"a missing value at the end", {"pair", city, "--round"}, 2, "--round needs a value: --round N.\n", ""},
        {"an option for a value", {"standings", city, "--tiebreaks", "--round"}, 2,
         "--tiebreaks needs a value: --tiebreaks KEYS.\n", ""},
        {"an option of another command", {"pair", city, "--tiebreaks", "koya"}, 2, "pair has no option --tiebreaks.\n", ""},
        {"an unknown option", {"states", city, "--bogus"}, 2, "states has no option --bogus.\n", ""},
        {"a short unknown option", {"colours", city, "-x"}, 2, "colours has no option -x.\n", ""},
        {"a past Swiss round", {"pair", city, "--round", "1"}, 2,
         "round 1 cannot be paired: the next round is 2, and a swiss_dutch round is paired from all the rounds "
         "before it.\n", ""},
        {"round zero", {"pair", city, "--round", "0"}, 2, "--round needs a round number of 1 or more, not 0.\n", ""},
        {"a round past the planned ones", {"pair", finished, "--round", "3"}, 2,
         "round 3 is beyond the 2 planned rounds.\n", ""},
        {"an option given twice", {"pair", city, "--rules", "2017", "--rules", "2025"}, 2,
         "--rules is given more than once.\n", ""},
        {"clearing round zero", {"request", file("request.json", Json::parse(read_file(city))), "1", "0", "clear"}, 2,
         "Round 0 is out of range: round numbers start at 1.\n", ""},
        {"everybody asked to miss the round", {"pair", away}, 1,
         "At least two players who have not withdrawn are needed to pair a round. Asked to miss round 1: " +
             player_name(1) + " (half-point bye), " + player_name(2) + " (zero-point bye).\n",
         ""},
        {"a round beyond the schedule",
         {"pair", file("robin.json", tournament("round_robin", 4)), "--round", "4"}, 2,
         "round 4 is beyond the 3 rounds of the schedule.\n", ""},
        {"a folder as input", {"crosstable", scratch.path()}, 2, scratch.path() + " is a folder, not a tournament file.\n", ""},
        {"a folder as the round", {"validate", city, scratch.path()}, 2, scratch.path() + " is a folder, not a file.\n", ""},
        {"an unknown encoding", {"import-trf", "in.trf", "out.json", "--encoding", "latin-2"}, 2,
         "unknown encoding latin-2; the encodings are utf-8, windows-1250 and windows-1252.\n", ""},
        {"a round that cannot be paired", {"pair", blocked}, 1,
         "", ""},
        {"every planned round recorded", {"pair", finished}, 0, "", "[]\n"},
        {"an inconsistent file", {"check-file", inconsistent}, 1, "",
         "[\"Round 1 pairs player 1 twice, on boards 1 and 2.\"]\n"},
        {"a consistent file", {"check-file", city}, 0, "", "[]\n"},
        {"the history's problems first", {"validate", inconsistent, round}, 0, "",
         "[\"Round 1 pairs player 1 twice, on boards 1 and 2.\"]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = run_cli(c.arguments);
        EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
        // Comparing the beginning leaves room for further text after the message, such as a usage
        // hint.
        EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
        // A failing run must print exactly the expected output, which for an empty text means
        // nothing at all. A successful run with an empty text is not compared, so a case that
        // exits with 0 has to name its output to have it checked.
        if (!c.out.empty() || c.exit_code != 0) {
            EXPECT_EQ(run.out, c.out);
        }
    }
    // The blocked round's reason is the diagnosis, on standard error.
    const CliRun blocked_run = run_cli({"pair", blocked});
    const CliRun explained = run_cli({"explain", blocked});
    // Without this check two empty texts would count as equal below, and the comparison would
    // prove nothing.
    EXPECT_FALSE(explained.out.empty());
    EXPECT_EQ(blocked_run.err, explained.out);
}

TEST_F(CliStrictTest, DashIsStandardInputAndOutput) {
    const std::string city = read_file(data_file("city_open_2026.json"));
    // The second argument of run_cli is the text the command reads as its standard input.
    const CliRun resaved = run_cli({"resave", "-", "-"}, city);
    ASSERT_EQ(resaved.exit_code, 0) << resaved.err;
    Json expected = Json::parse(city);
    // A tournament read from standard input has no file behind it, so its path comes out as null.
    // Everything else must survive the resave unchanged; both sides are compared as parsed JSON,
    // so spacing does not matter.
    expected["path"] = nullptr;
    EXPECT_EQ(Json::parse(resaved.out), expected);

    const CliRun exported = run_cli({"export-trf", "-", "-"}, city);
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    EXPECT_EQ(exported.out.rfind("012 ", 0), 0u) << exported.out;
    // The import reads what the export just printed, so a change to either command's format can
    // fail here.
    const CliRun imported = run_cli({"import-trf", "-", "-"}, exported.out);
    ASSERT_EQ(imported.exit_code, 0) << imported.err;
    // The note on the encoding goes to standard error, which keeps standard output pure JSON for
    // the parse below.
    EXPECT_EQ(imported.err, "standard input: read as UTF-8.\n");
    // Only the number of players is compared: this shows that the data went through the pipe, not
    // that every field survives the trip through TRF.
    EXPECT_EQ(Json::parse(imported.out)["lop"].size(), expected["lop"].size());

    // A generated report on standard output, by name or through the device, and
    // checked from standard input.
    const std::vector<std::string> generate = {"generate", "--players", "9", "--rounds", "3", "-o"};
    // The shared arguments end in -o, so the one item pushed onto each copy becomes the value of
    // that option.
    std::vector<std::string> to_dash = generate, to_device = generate;
    to_dash.push_back("-");
    to_device.push_back("/dev/stdout");
    const CliRun generated = run_cli(to_dash);
    ASSERT_EQ(generated.exit_code, 0) << generated.err;
    EXPECT_EQ(generated.out.rfind("012 ", 0), 0u) << generated.out;
    // These are two separate runs, so they can only agree if generate gives the same report for
    // the same arguments. A seed taken from the clock would break this line.
    EXPECT_EQ(run_cli(to_device).out, generated.out);
    const CliRun checked = run_cli({"check", "-"}, generated.out);
    EXPECT_EQ(checked.exit_code, 0) << checked.err;
    EXPECT_NE(checked.out.find("3 rounds: 3 as the rules pair them"), std::string::npos) << checked.out;
    // The city file is JSON, not a TRF report. The test leaves the verdict open and rules out just
    // exit code 2.
    EXPECT_NE(run_cli({"check", "-"}, city).exit_code, 2);

    const CliRun standings = run_cli({"standings", "-"}, city);
    EXPECT_EQ(standings.exit_code, 0) << standings.err;
    const CliRun csv = run_cli({"report", "-", "--csv", "standings", "/dev/stdout"}, city);
    EXPECT_EQ(csv.exit_code, 0) << csv.err;
    EXPECT_EQ(csv.out.rfind("Rank,Name", 0), 0u) << csv.out;
}

// Each option line of a command's help, as "--name VALUE" or "--name".
std::vector<std::string> help_options(const std::string& command) {
    // An option ends at the first double space after its indent. In "  --round N  text" that gap
    // is at index 11, so 9 characters are taken from index 2, giving "--round N". Where no gap
    // follows, the length becomes huge and substr stops at the end of the line. An option with a
    // short name alone, such as "  -o", is skipped.
    std::vector<std::string> out;
    std::istringstream lines(run_cli({"help", command}).out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("  --", 0) == 0) out.push_back(line.substr(2, line.find("  ", 2) - 2));
    return out;
}

TEST_F(CliStrictTest, EveryCommandsHelpDescribesItsParser) {
    // Commands as the whole help lists them.
    std::vector<std::string> commands;
    std::istringstream lines(run_cli({"--help"}).out);
    // Rows count from the line "commands:" until the next unindented line, and a blank line does
    // not end the list. A row has exactly two spaces before the name; deeper indented lines
    // continue a description and are passed over. From "  pair  text" the name is characters 2 to
    // 5, "pair".
    bool listing = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == "commands:") listing = true;
        else if (listing && line.rfind("  ", 0) == 0 && line.size() > 2 && line[2] != ' ')
            commands.push_back(line.substr(2, line.find(' ', 2) - 2));
        else if (listing && !line.empty() && line[0] != ' ') listing = false;
    }
    // An empty list would let the loop below pass without testing anything, for instance after the
    // heading is reworded.
    ASSERT_FALSE(commands.empty());
    std::size_t options = 0;
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        // An option the help does not list is refused by name.
        EXPECT_EQ(run_cli({command, "--not-an-option"}).err, command + " has no option --not-an-option.\n");
        for (const std::string& option : help_options(command)) {
            SCOPED_TRACE(option);
            ++options;
            // "--round N" splits into the name "--round" and a placeholder. A space in the help
            // text is thus what marks an option as taking a value.
            const std::string name = option.substr(0, option.find(' '));
            const bool takes_value = option.find(' ') != std::string::npos;
            // Without its value the option is refused as the help writes it.
            if (takes_value) {
                // The option stands last, so there is nothing to take as its value. The error must
                // repeat the help's wording, placeholder included, so the two texts have to be
                // changed together.
                EXPECT_EQ(run_cli({command, name}).err, name + " needs a value: " + option + ".\n");
            }
            // With a value the command's own parser takes it: whatever else fails, the option is known.
            const CliRun given = run_cli({command, name, "value", "missing.json"});
            // A refusal of an unknown option reads "has no option ...", so the missing word is the
            // proof that the parser knew it. Any other error these arguments can cause must
            // therefore avoid the word "option".
            EXPECT_EQ(given.err.find("option"), std::string::npos) << given.err;
        }
    }
    // Guards against a help layout from which help_options reads nothing, when the inner loop
    // would never run.
    EXPECT_GT(options, 0u);
}

}  // namespace
}  // namespace quorvane::test
