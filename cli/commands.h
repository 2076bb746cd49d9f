// quorvane-cli: a thin command-line front end over the engine and the document.
#pragma once

#include "help/program_help.h"
#include "document/tournament.h"
#include "pairing_engine/errors.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvane::cli {

using Arguments = std::vector<std::string>;

// Exit codes shared by every command.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_PAIRING_ERROR = 1;
inline constexpr int EXIT_BAD_INPUT = 2;
inline constexpr int EXIT_UNKNOWN_SYSTEM = 3;
// The search stopped on its budget before it found the round: a pairing may exist.
inline constexpr int EXIT_BUDGET_SPENT = 4;

// Thrown by a command for a file that does not load or arguments that do not fit;
// the message goes to standard error as one line, the exit code is EXIT_BAD_INPUT.
struct BadInput : Error {
    using Error::Error;
};

// The file name that stands for standard input or standard output.
inline const std::string STANDARD_STREAM = "-";

// Refuses, with BadInput, an option the command's help does not list and an option
// without its value: the help is the one description of what a command takes.
void check_options(const Arguments& arguments, const help::Command& command);

// The whole text of a file, or of standard input for "-"; throws BadInput.
std::string read_input(const std::string& path);
// Writes a whole file through the atomic write, standard output for "-", and
// straight into a device or pipe (/dev/stdout); throws BadInput.
void write_output(const std::string& path, const std::string& content);
// Loads a tournament file ("-": standard input) or throws BadInput saying why.
Tournament load_tournament(const std::string& path);
// Reads any JSON file ("-": standard input) or throws BadInput.
Json load_json(const std::string& path);
// The value of "--name VALUE" among the arguments, or the fallback.
std::string option_value(const Arguments& arguments, const std::string& name,
                         const std::string& fallback = "");
// Arguments that are neither options nor option values.
Arguments positional(const Arguments& arguments, const std::vector<std::string>& options_with_value);
void print_json(const Json& value);
// The edition of the Dutch rules named by "--rules 2017|2025", or nothing without the
// option; any other value throws BadInput.
std::optional<std::string> rules_option(const Arguments& arguments);
// The tournament data with the edition of "--rules", when given, in place of its own.
Json with_rules_option(const Json& tournament_info, const Arguments& arguments);
// The edition of the tie-break regulations named by "--tiebreak-rules 2024|2026", or
// nothing without the option; any other value throws BadInput.
std::optional<std::string> tiebreak_rules_option(const Arguments& arguments);
// The tournament with the edition of "--tiebreak-rules", when given, in place of its own.
Tournament with_tiebreak_rules_option(Tournament tournament, const Arguments& arguments);
// The interface language named by "--lang CODE", English without the option; an
// unknown code throws BadInput.
std::string language_option(const Arguments& arguments);

// Document commands.
int resave(const Arguments& arguments);
int states(const Arguments& arguments);
int import_trf(const Arguments& arguments);
int export_trf(const Arguments& arguments);
int request(const Arguments& arguments);
int renumber(const Arguments& arguments);

// Report commands.
int standings(const Arguments& arguments);
int crosstable(const Arguments& arguments);
int colours(const Arguments& arguments);
int report(const Arguments& arguments);

// Pairing commands.
int pair(const Arguments& arguments);
int scheduled(const Arguments& arguments);

// Rule checks.
int validate(const Arguments& arguments);
int explain(const Arguments& arguments);
int check(const Arguments& arguments);
int check_file(const Arguments& arguments);

// Random tournaments.
int generate(const Arguments& arguments);

// The offline player database.
int players(const Arguments& arguments);

// The tournament website.
int publish(const Arguments& arguments);
int serve(const Arguments& arguments);

// One command: its help and what runs it. A new command is one more row of commands().
struct CommandEntry {
    help::Command help;
    int (*run)(const Arguments& arguments);
};

// Every command in the order the help lists them.
const std::vector<CommandEntry>& commands();
// The command of that name, or nullptr.
const CommandEntry* find_command(const std::string& name);
// The whole help of quorvane-cli, commands included.
const help::Program& program_help();

}  // namespace quorvane::cli
