#include "cli/commands.h"

#include "document/bye_requests.h"
#include "pairing_engine/core.h"
#include "document/seeding.h"
#include "formats/trf.h"

#include <algorithm>

#include <iostream>

namespace quorvane::cli {

namespace {

Json float_entry(char value) { return value == NO_FLOAT ? Json(nullptr) : Json(std::string(1, value)); }

Json state_json(const PlayerState& state) {
    Json out = Json::object();
    out["tpn"] = state.tpn;
    out["score"] = state.score;
    Json colours = Json::array();
    for (char colour : state.colours) colours.push_back(std::string(1, colour));
    out["colours"] = colours;
    Json floats = Json::array();
    for (char value : state.floats) floats.push_back(float_entry(value));
    out["floats"] = floats;
    out["float_scores"] = state.float_scores;
    Json byes = Json::array();
    for (const auto& [round, kind] : state.byes) byes.push_back(Json::array({round, kind}));
    out["byes"] = byes;
    out["vurs"] = state.vurs;
    out["unplayed"] = state.unplayed;
    out["has_unplayed_win"] = state.has_unplayed_win;
    out["withdrawn"] = state.withdrawn;
    out["round_scores"] = state.round_scores;
    const ColourPreference preference = state.colour_preference();
    out["colour_preference"] = Json::array(
        {preference.colour ? Json(std::string(1, preference.colour)) : Json(nullptr),
         strength_name(preference.strength)});
    return out;
}

// Saves the document to a file (".json" appended as the document does), or writes it to standard output.
void save_to(Tournament& tournament, const std::string& path) {
    if (path == STANDARD_STREAM) {
        write_output(path, tournament_file_text(tournament.get_info()));
        return;
    }
    try {
        tournament.save(path);
    } catch (const std::exception& error) {
        throw BadInput{path + ": " + error.what()};
    }
}

}  // namespace

int resave(const Arguments& arguments) {
    const Arguments files = positional(arguments, {});
    if (files.size() != 2) throw BadInput{"usage: quorvane-cli resave IN OUT"};
    Tournament tournament = load_tournament(files[0]);
    save_to(tournament, files[1]);
    return EXIT_OK;
}

int import_trf(const Arguments& arguments) {
    const Arguments files = positional(arguments, {"--encoding"});
    if (files.size() != 2) throw BadInput{"usage: quorvane-cli import-trf IN.trf OUT.json [--encoding NAME]"};
    const std::string forced = option_value(arguments, "--encoding");
    const std::optional<TrfEncoding> encoding = forced.empty() ? TrfEncoding::Detect : trf_encoding_named(forced);
    if (!encoding) throw BadInput{"unknown encoding " + forced + "; the encodings are utf-8, windows-1250 and windows-1252."};
    const std::string source = files[0] == STANDARD_STREAM ? "standard input" : files[0];
    const std::string content = read_input(files[0]);
    TrfImport imported;
    try {
        imported = read_trf_report(content, *encoding);
    } catch (const std::exception& error) {
        throw BadInput{source + ": " + error.what()};
    }
    Tournament tournament;
    tournament.get_info() = std::move(imported.info);
    save_to(tournament, files[1]);
    std::cerr << source << ": read as " << imported.encoding
              << (imported.encoding_certain ? "" : ", a guess that --encoding can overrule") << ".\n";
    for (const std::string& note : imported.notes) std::cerr << source << ": " << note << '\n';
    return EXIT_OK;
}

int export_trf(const Arguments& arguments) {
    Arguments without_form = arguments;
    without_form.erase(std::remove(without_form.begin(), without_form.end(), "--trf16"), without_form.end());
    const TrfForm form = without_form.size() < arguments.size() ? TrfForm::Trf16 : TrfForm::Trf2026;
    const Arguments files = positional(without_form, {});
    if (files.size() != 2) throw BadInput{"usage: quorvane-cli export-trf FILE OUT.trf [--trf16]"};
    const Tournament tournament = load_tournament(files[0]);
    TrfExport exported;
    try {
        exported = write_trf_report(tournament.get_info(), form);
    } catch (const std::exception& error) {
        throw BadInput{files[0] + ": " + error.what()};
    }
    write_output(files[1], exported.text);
    for (const std::string& note : exported.notes) std::cerr << note << '\n';
    return EXIT_OK;
}

int states(const Arguments& arguments) {
    const Arguments files = positional(arguments, {});
    if (files.size() != 1) throw BadInput{"usage: quorvane-cli states FILE"};
    const Tournament tournament = load_tournament(files[0]);
    Json out = Json::array();
    for (const PlayerState& state : build_states(tournament.get_info())) out.push_back(state_json(state));
    print_json(out);
    return EXIT_OK;
}

int request(const Arguments& arguments) {
    const Arguments values = positional(arguments, {});
    const std::string usage = "usage: quorvane-cli request FILE ID ROUND half|zero|clear";
    if (values.size() != 4) throw BadInput{usage};
    const std::optional<int> id = player_id(Json(values[1]));
    const std::optional<int> round_no = player_id(Json(values[2]));
    const std::string& kind = values[3];
    if (!id) throw BadInput{"ID must be a player number, not " + values[1]};
    if (!round_no) throw BadInput{"ROUND must be a round number, not " + values[2]};
    if (kind != BYE_HALF && kind != BYE_ZERO && kind != "clear") throw BadInput{usage};
    Tournament tournament = load_tournament(values[0]);
    const Refusal refusal = kind == "clear"
                                                   ? clear_requested_bye(tournament, *id, *round_no)
                                                   : set_requested_bye(tournament, *id, *round_no, kind);
    if (refusal) throw BadInput{*refusal};
    save_to(tournament, values[0]);
    return EXIT_OK;
}

int renumber(const Arguments& arguments) {
    const Arguments files = positional(arguments, {});
    if (files.size() != 1) throw BadInput{"usage: quorvane-cli renumber FILE"};
    Tournament tournament = load_tournament(files[0]);
    renumber_by_initial_order(tournament);
    save_to(tournament, files[0]);
    return EXIT_OK;
}

}  // namespace quorvane::cli
