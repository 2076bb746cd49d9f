// quorvane-cli --version, --help and the help of each command.
#include "support/helpers.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using test::run_cli;

// The tests check these names one way: each name here must be in the help, but a command the help
// lists and this array lacks goes unnoticed here, so a new command has to be added by hand.
const char* const COMMANDS[] = {"resave",   "pair",       "scheduled", "states",     "standings",
                                "crosstable", "colours",  "report",    "validate",   "check-file",
                                "explain",  "import-trf", "export-trf", "help"};

TEST(CliHelp, VersionComesFromTheBuild) {
    const auto run = run_cli({"--version"});
    EXPECT_EQ(run.exit_code, 0);
    // The whole output is compared, so the closing newline counts, and the macro must expand to
    // something that can be appended to a std::string.
    EXPECT_EQ(run.out, std::string("quorvane-cli ") + QUORVANE_VERSION + "\n");
}

TEST(CliHelp, TheWholeHelpListsEveryCommand) {
    const auto help = run_cli({"--help"});
    ASSERT_EQ(help.exit_code, 0);
    // rfind with position 0 can match only at the very start, so a result of 0 means the help
    // begins with this text.
    EXPECT_EQ(help.out.rfind("usage: quorvane-cli COMMAND", 0), 0u) << help.out;
    for (const char* command : COMMANDS) {
        SCOPED_TRACE(command);
        // The newline, two spaces and closing space tie the match to a whole name at the start of
        // its row: "pair" is looked for as "\n  pair ", which neither a longer name nor a mention
        // in a sentence can satisfy.
        EXPECT_NE(help.out.find(std::string("\n  ") + command + " "), std::string::npos);
    }
    EXPECT_EQ(run_cli({"help"}).out, help.out);
    // Without a command the same help goes to standard error, as a usage mistake.
    const auto bare = run_cli({});
    EXPECT_EQ(bare.exit_code, 2);
    EXPECT_EQ(bare.err, help.out);
}

TEST(CliHelp, EachCommandHasItsOwnHelpBothWays) {
    for (const char* command : COMMANDS) {
        SCOPED_TRACE(command);
        const auto asked = run_cli({"help", command});
        const auto flagged = run_cli({command, "--help"});
        EXPECT_EQ(asked.exit_code, 0);
        EXPECT_EQ(flagged.exit_code, 0);
        EXPECT_EQ(asked.out, flagged.out);
        EXPECT_EQ(asked.out.rfind(std::string("usage: quorvane-cli ") + command, 0), 0u) << asked.out;
    }
    // --help wins over the command's own arguments: nothing is loaded or written.
    const auto run = run_cli({"resave", "missing.json", "out.json", "--help"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.err, "");
}

TEST(CliHelp, OptionsOfACommandAreExplained) {
    const auto report = run_cli({"help", "report"});
    for (const char* option : {"--html OUT", "--sections LIST", "--csv KIND"}) {
        SCOPED_TRACE(option);
        EXPECT_NE(report.out.find(std::string("  ") + option), std::string::npos) << report.out;
    }
}

TEST(CliHelp, HelpForAnUnknownCommandIsAUsageMistake) {
    const auto run = run_cli({"help", "no-such-command"});
    EXPECT_EQ(run.exit_code, 2);
    // The complaint belongs on standard error alone, so a caller reading standard output gets
    // nothing.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "unknown command: no-such-command\n");
}

}  // namespace
}  // namespace quorvane
