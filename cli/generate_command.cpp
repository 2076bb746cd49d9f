#include "cli/commands.h"

#include "pairing_engine/dutch_rules.h"
#include "tools/tournament_generator.h"
#include "formats/trf.h"

#include <iostream>
#include <limits>
#include <optional>

namespace quorvane::cli {

namespace {

// The whole number of the text if it lies between low and high.
std::optional<long long> whole_number(const std::string& text, long long low, long long high) {
    std::size_t used = 0;
    long long value = 0;
    try {
        value = std::stoll(text, &used);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (used != text.size() || text[0] == '+' || value < low || value > high) return std::nullopt;
    return value;
}

// The whole number of "--name N" between low and high, or the fallback without the option.
long long whole_option(const Arguments& arguments, const std::string& name, long long fallback, long long low,
                       long long high) {
    const std::string text = option_value(arguments, name);
    if (text.empty()) return fallback;
    if (auto value = whole_number(text, low, high)) return *value;
    throw BadInput{name + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                   ", not " + text};
}

constexpr long long HIGHEST_RATING = 4000;

// "--ratings LOW-HIGH".
void read_ratings(const Arguments& arguments, GeneratorOptions& options) {
    const std::string text = option_value(arguments, "--ratings");
    if (text.empty()) return;
    const std::size_t dash = text.find('-');
    const auto low = whole_number(text.substr(0, dash), 0, HIGHEST_RATING);
    const auto high = dash == std::string::npos ? std::nullopt : whole_number(text.substr(dash + 1), 0, HIGHEST_RATING);
    if (!low || !high || *low > *high)
        throw BadInput{"--ratings takes LOW-HIGH, two ratings from 0 to 4000 with the lower first, not " + text};
    options.rating_low = static_cast<int>(*low);
    options.rating_high = static_cast<int>(*high);
}

}  // namespace

int generate(const Arguments& arguments) {
    const Arguments rest = positional(arguments, {"-o", "--players", "--rounds", "--seed", "--rules", "--draws",
                                                  "--forfeits", "--half-byes", "--withdrawals", "--ratings"});
    const std::string out = option_value(arguments, "-o");
    if (!rest.empty() || out.empty())
        throw BadInput{"usage: quorvane-cli generate -o OUT.trf [--players N] [--rounds R] [--seed S] "
                       "[--rules 2017|2025] [--draws PCT] [--forfeits N] [--half-byes N] [--withdrawals N] "
                       "[--ratings LOW-HIGH]"};
    GeneratorOptions options;
    options.players = static_cast<int>(whole_option(arguments, "--players", options.players, 2, 100000));
    options.rounds = static_cast<int>(whole_option(arguments, "--rounds", options.rounds, 1, 99));
    options.seed = static_cast<std::uint64_t>(
        whole_option(arguments, "--seed", 1, 0, std::numeric_limits<long long>::max()));
    // A new tournament is paired by today's rules, and the report names them.
    options.dutch_rules = rules_option(arguments).value_or(DUTCH_RULES_2025);
    options.draw_percent = static_cast<int>(whole_option(arguments, "--draws", options.draw_percent, 0, 100));
    const long long most = std::numeric_limits<int>::max();
    options.forfeits = static_cast<int>(whole_option(arguments, "--forfeits", options.forfeits, 0, most));
    options.half_byes = static_cast<int>(whole_option(arguments, "--half-byes", options.half_byes, 0, most));
    options.withdrawals = static_cast<int>(whole_option(arguments, "--withdrawals", options.withdrawals, 0, most));
    read_ratings(arguments, options);

    const Json info = generate_tournament(options);
    const int paired = static_cast<int>(info["rounds_played"].size());
    if (paired < options.rounds)
        std::cerr << "round " << paired + 1 << " cannot be paired: the tournament ends after round " << paired
                  << std::endl;
    std::string report;
    try {
        report = write_trf(info);
    } catch (const std::exception& error) {
        throw BadInput{error.what()};
    }
    write_output(out, report);
    return EXIT_OK;
}

}  // namespace quorvane::cli
