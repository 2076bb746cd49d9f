#include "cli/commands.h"

#include "formats/export_documents.h"
#include "pairing_engine/reports.h"
#include "pairing_engine/tiebreaks.h"

namespace quorvane::cli {

namespace {

std::vector<std::string> comma_list(const std::string& text) {
    std::vector<std::string> items;
    std::string item;
    for (char c : text + ",") {
        if (c != ',') {
            item += c;
            continue;
        }
        item = trim(item);
        if (!item.empty()) items.push_back(item);
        item.clear();
    }
    return items;
}

Tournament single_file(const Arguments& arguments, const std::vector<std::string>& options,
                             const char* usage) {
    const Arguments files = positional(arguments, options);
    if (files.size() != 1) throw BadInput{usage};
    return load_tournament(files[0]);
}

// The entries of --tiebreaks, each one a key of the registry or a code as FIDE writes it.
std::vector<std::string> tiebreak_keys(const std::string& text) {
    const std::vector<std::string> keys = comma_list(text);
    for (const std::string& key : keys)
        if (!is_tiebreak(key)) throw BadInput{"unknown tie-break key " + key + "."};
    if (keys.empty() && !text.empty()) throw BadInput{"--tiebreaks names no tie-break key."};
    return keys;
}

constexpr const char* REPORT_USAGE =
    "usage: quorvane-cli report FILE --html OUT [--sections standings,crosstable,colours,rounds,pairings,alphabetical] "
    "[--tiebreak-rules 2024|2026]\n"
    "       quorvane-cli report FILE --csv standings|crosstable OUT [--tiebreak-rules 2024|2026]";

}  // namespace

int standings(const Arguments& arguments) {
    const Tournament tournament = with_tiebreak_rules_option(
        single_file(arguments, {"--tiebreaks", "--tiebreak-rules"},
                    "usage: quorvane-cli standings FILE [--tiebreaks k1,k2,...] [--tiebreak-rules 2024|2026]"),
        arguments);
    const std::vector<std::string> keys = tiebreak_keys(option_value(arguments, "--tiebreaks"));
    print_json(compute_standings(tournament.get_info(), keys));
    return EXIT_OK;
}

int crosstable(const Arguments& arguments) {
    const Tournament tournament = with_tiebreak_rules_option(
        single_file(arguments, {"--tiebreak-rules"}, "usage: quorvane-cli crosstable FILE [--tiebreak-rules 2024|2026]"),
        arguments);
    print_json(build_crosstable(tournament.get_info()));
    return EXIT_OK;
}

int colours(const Arguments& arguments) {
    const Tournament tournament = single_file(arguments, {}, "usage: quorvane-cli colours FILE");
    print_json(colour_balance_report(tournament.get_info()));
    return EXIT_OK;
}

int report(const Arguments& arguments) {
    const Arguments files = positional(arguments, {"--html", "--csv", "--sections", "--tiebreak-rules"});
    const std::string html_path = option_value(arguments, "--html");
    const std::string csv_kind = option_value(arguments, "--csv");
    if (html_path.empty() == csv_kind.empty()) throw BadInput{REPORT_USAGE};

    if (!html_path.empty()) {
        if (files.size() != 1) throw BadInput{REPORT_USAGE};
        std::vector<std::string> sections = comma_list(option_value(arguments, "--sections"));
        if (sections.empty()) sections = {"standings", "crosstable"};
        for (const std::string& key : sections)
            if (!find_builder(SECTIONS(), key)) throw BadInput{"unknown section: " + key};
        const Tournament tournament = with_tiebreak_rules_option(load_tournament(files[0]), arguments);
        write_output(html_path, build_html(tournament, sections));
        return EXIT_OK;
    }

    if (files.size() != 2) throw BadInput{REPORT_USAGE};
    const ReportBuilder builder = find_builder(CSV_BUILDERS(), csv_kind);
    if (!builder) throw BadInput{"unknown CSV report: " + csv_kind};
    const Tournament tournament = with_tiebreak_rules_option(load_tournament(files[0]), arguments);
    write_output(files[1], builder(tournament));
    return EXIT_OK;
}

}  // namespace quorvane::cli
