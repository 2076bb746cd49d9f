#include "cli/commands.h"

#include "pairing_engine/diagnosis.h"
#include "pairing_engine/dutch/dutch.h"
#include "pairing_engine/engine.h"
#include "pairing_engine/prohibited.h"

#include <iostream>

namespace quorvane::cli {

namespace {

// The round asked for with --round, checked against what the tournament can pair.
std::optional<int> asked_round(const Arguments& arguments, const Json& info) {
    const std::string text = option_value(arguments, "--round");
    if (text.empty()) return std::nullopt;
    const std::optional<int> round_no = player_id(Json(text));
    if (!round_no || *round_no < 1) throw BadInput{"--round needs a round number of 1 or more, not " + text + "."};
    const std::string key = system_key(info).value_or("");
    const int next = next_round_number(info);
    // A round robin's schedule does not hang on results: any of its rounds can be paired by number.
    const PairingSystemRow* system = find_system(key);
    const bool scheduled = system && system->family == SystemFamily::RoundRobin;
    if (!scheduled && *round_no != next)
        throw BadInput{"round " + text + " cannot be paired: the next round is " + std::to_string(next) + ", and a " +
                       (key.empty() ? std::string("tournament") : key) +
                       " round is paired from all the rounds before it."};
    const std::optional<int> planned = scheduled_rounds(info);
    if (planned && *planned > 0 && *round_no > *planned)
        throw BadInput{"round " + text + " is beyond the " + std::to_string(*planned) +
                       (scheduled ? " rounds of the schedule." : " planned rounds.")};
    return round_no;
}

// The tournament with --search-budget as its bracket searches' budget.
Json with_search_budget(Json info, const Arguments& arguments) {
    const std::string text = option_value(arguments, "--search-budget");
    if (text.empty()) return info;
    const std::optional<int> budget = player_id(Json(text));
    if (!budget || *budget < 1)
        throw BadInput{"--search-budget needs a whole number of 1 or more, not " + text + "."};
    info[SEARCH_BUDGET_KEY] = *budget;
    return info;
}

// All planned rounds are recorded (the schedule's, or the tournament's `rounds`).
bool finished(const Json& info, std::optional<int> round_no) {
    const std::optional<int> planned = scheduled_rounds(info);
    return !round_no && planned && *planned > 0 && next_round_number(info) > *planned;
}

}  // namespace

int pair(const Arguments& arguments) {
    const Arguments files = positional(arguments, {"--round", "--rules", "--search-budget"});
    if (files.size() != 1)
        throw BadInput{"usage: quorvane-cli pair FILE [--round N] [--rules 2017|2025] [--search-budget NODES]"};
    const Json info =
        with_search_budget(with_rules_option(load_tournament(files[0]).get_info(), arguments), arguments);
    const std::optional<int> round_no = asked_round(arguments, info);
    if (!system_of(info)) {
        std::cerr << "unsupported pairing system: " << system_key(info).value_or("(none)") << '\n';
        return EXIT_UNKNOWN_SYSTEM;
    }
    try {
        const std::optional<Json> pairings = generate_next_round(info, round_no);
        // A pairing error (an undecided knockout match) is told even when the schedule looks done.
        if (finished(info, round_no)) {
            print_json(Json::array());
            return EXIT_OK;
        }
        if (pairings->empty()) {
            const int round = round_no.value_or(next_round_number(info));
            std::cerr << explain_failure(info).value_or("Round " + std::to_string(round) + " cannot be paired.")
                      << '\n';
            return EXIT_PAIRING_ERROR;
        }
        if (ignores_prohibitions(*system_key(info)) && !prohibited_pairings(info).empty())
            std::cerr << "The prohibited pairings are ignored: this system pairs by its own schedule.\n";
        print_json(*pairings);
    } catch (const SearchBudgetExhausted& exhausted) {
        std::cerr << exhausted.what() << " The budget was " << search_budget(info)
                  << " nodes per bracket search; --search-budget gives another.\n";
        return EXIT_BUDGET_SPENT;
    } catch (const PairingError& error) {
        std::cerr << error.what() << '\n';
        return EXIT_PAIRING_ERROR;
    }
    return EXIT_OK;
}

int scheduled(const Arguments& arguments) {
    const Arguments files = positional(arguments, {});
    if (files.size() != 1) throw BadInput{"usage: quorvane-cli scheduled FILE"};
    const Tournament tournament = load_tournament(files[0]);
    const std::optional<int> rounds = scheduled_rounds(tournament.get_info());
    print_json(rounds ? Json(*rounds) : Json(nullptr));
    return EXIT_OK;
}

}  // namespace quorvane::cli
