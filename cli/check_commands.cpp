#include "cli/commands.h"

#include "pairing_engine/consistency.h"
#include "pairing_engine/diagnosis.h"
#include "pairing_engine/engine.h"
#include "pairing_engine/tiebreaks.h"
#include "pairing_engine/validation.h"
#include "tools/pairing_check.h"
#include "formats/trf.h"

#include <algorithm>
#include <cctype>

#include <iostream>

namespace quorvane::cli {

namespace {

// A proposed round is a list of pairing entries, or a round record holding one.
const Json& proposed_entries(const Json& round) {
    return round.is_object() ? list_or_empty(round, "pairings") : list_or_empty(round);
}

bool is_report_file(std::string path) {
    std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return std::tolower(c); });
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".trf") == 0;
}

// Standard input holds a tournament file when its first character opens a JSON object.
bool holds_json(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string::npos && text[first] == '{';
}

// A FIDE report (by its ".trf" name, or on standard input) or a tournament file.
Json load_event(const std::string& path) {
    const bool from_input = path == STANDARD_STREAM;
    std::string input;
    if (from_input) {
        input = read_input(path);
        if (holds_json(input)) {
            Tournament tournament;
            if (const auto failure = tournament.load_text(input, "", "standard input")) throw BadInput{*failure};
            return tournament.get_info();
        }
    } else if (!is_report_file(path)) {
        return load_tournament(path).get_info();
    }
    try {
        return from_input ? read_trf(input) : import_trf_file(path).get_info();
    } catch (const std::exception& error) {
        throw BadInput{(from_input ? std::string("standard input") : path) + ": " + error.what()};
    }
}

}  // namespace

int validate(const Arguments& arguments) {
    const Arguments files = positional(arguments, {"--rules"});
    if (files.size() != 2) throw BadInput{"usage: quorvane-cli validate FILE ROUND.json [--rules 2017|2025]"};
    const Json info = with_rules_option(load_tournament(files[0]).get_info(), arguments);
    const Json round = load_json(files[1]);
    if (!round.is_array() && !round.is_object())
        throw BadInput{files[1] + ": not a list of pairing entries"};
    // The history's own inconsistencies come first: the round is checked against it.
    Json problems = check_document(info);
    for (const std::string& problem : validate_round(info, proposed_entries(round)))
        problems.push_back(problem);
    print_json(problems);
    return EXIT_OK;
}

int check_file(const Arguments& arguments) {
    const Arguments files = positional(arguments, {});
    if (files.size() != 1) throw BadInput{"usage: quorvane-cli check-file FILE"};
    const Tournament tournament = load_tournament(files[0]);
    const std::vector<std::string> problems = file_problems(tournament.get_info());
    print_json(problems);
    return problems.empty() ? EXIT_OK : EXIT_PAIRING_ERROR;
}

int explain(const Arguments& arguments) {
    const Arguments files = positional(arguments, {"--rules"});
    if (files.size() != 1) throw BadInput{"usage: quorvane-cli explain FILE [--rules 2017|2025]"};
    const Json info = with_rules_option(load_tournament(files[0]).get_info(), arguments);
    if (auto sentence = explain_failure(info)) std::cout << *sentence << std::endl;
    return EXIT_OK;
}

int check(const Arguments& arguments) {
    const Arguments files = positional(arguments, {"--rules", "--system", "--tiebreak-rules"});
    if (files.size() != 1)
        throw BadInput{"usage: quorvane-cli check FILE [--rules 2017|2025] [--system dutch] [--tiebreak-rules 2024|2026]"};
    const std::optional<std::string> rules = rules_option(arguments);
    const std::optional<std::string> tiebreak_rules = tiebreak_rules_option(arguments);
    const std::string system = option_value(arguments, "--system");
    if (!system.empty() && system != "dutch") throw BadInput{"--system takes dutch, not " + system};
    Json info = load_event(files[0]);
    if (rules) info["dutch_rules"] = *rules;
    if (tiebreak_rules) info[TIEBREAK_RULES_KEY] = *tiebreak_rules;
    if (!system.empty()) info["pairing_system"] = pairing_system_record(std::string(dutch_system().key));
    const std::vector<RoundCheck> checks = check_rounds(info);
    bool differs = false;
    for (const RoundCheck& round : checks) {
        std::cout << check_line(round) << '\n';
        differs |= round.verdict == RoundVerdict::Differs;
    }
    std::cout << check_summary(checks) << '\n';
    const StandingsCheck standings = is_report_file(files[0]) ? check_standings(info, report_ranks(read_input(files[0])))
                                                              : check_standings(info);
    std::cout << standings_line(standings) << std::endl;
    differs |= !standings.differences.empty();
    return differs ? EXIT_PAIRING_ERROR : EXIT_OK;
}

}  // namespace quorvane::cli
