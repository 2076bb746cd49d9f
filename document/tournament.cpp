/*
 * Keeps a whole tournament in one JSON value, `data_`, and does the editing, loading and saving of
 * it. Setters bring their input into a stored form, while the readers accept missing or malformed
 * members and fall back to defaults. The order of the top-level keys matters: the constructor and
 * load_text lay down the same sequence, and set_dutch_rules and set_extension rebuild the object
 * to put a key in its place. Such a rebuild ends the life of references and pointers into the old
 * data, so take them again afterwards. Recorded rounds and the pending round are tied together by
 * the round count.
 */
#include "document/tournament.h"

#include "document/atomic_file.h"
#include "document/json_text.h"
#include "pairing_engine/core.h"
#include "pairing_engine/point_adjustments.h"
#include "pairing_engine/tiebreaks.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <map>
#include <stdexcept>
#include <sys/stat.h>

namespace quorvane {

namespace {

// Used for a new document and for a loaded one whose acceleration is missing, empty or no object.
Json default_acceleration() {
    Json acceleration = Json::object();
    acceleration["mode"] = "none";
    acceleration["rounds"] = 2;
    return acceleration;
}

// stat follows symbolic links, so a link to a regular file counts as one; a path that cannot be
// examined gives false.
bool is_regular_file(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool is_directory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The size is compared first, because the unsigned subtraction would wrap around for a text
// shorter than `tail`.
bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Every player record needs an id of its own: pairings, results and reports refer
// to players by it, and the engines assume that no two share one. Entries that are
// no record at all are passed over here as everywhere else.
Refusal player_id_problem(const Json& players, const std::string& path) {
    // Maps each id to the entry where it was first seen, counted from 1 as the messages count.
    std::map<int, std::size_t> entry_of_id;
    for (std::size_t entry = 1; entry <= players.size(); ++entry) {
        if (!players[entry - 1].is_object()) continue;
        const std::optional<int> id = player_id(member(players[entry - 1], "id"));
        if (!id || *id < 1)
            return "In the file " + path + ", entry " + std::to_string(entry) +
                   " of the player list has no id that is a whole number of 1 or more.";
        // try_emplace leaves an existing id alone, so `known` still points at the earlier entry:
        // ids 4, 9, 4 are reported as entries 1 and 3.
        auto [known, first] = entry_of_id.try_emplace(*id, entry);
        if (!first)
            return "In the file " + path + ", entries " + std::to_string(known->second) + " and " +
                   std::to_string(entry) + " of the player list both have the id " + std::to_string(*id) + ".";
    }
    return std::nullopt;
}

// A value that player_id cannot read matches no id, so callers may pass members without checking
// them.
bool same_id(const Json& value, int id) {
    auto other = player_id(value);
    return other && *other == id;
}

}  // namespace

std::string today_text() {
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char buffer[32];
    // tm_mon counts from 0 and tm_year from 1900, hence the additions; 5 March 2026 becomes
    // "05.03.2026".
    std::snprintf(buffer, sizeof buffer, "%02d.%02d.%d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900);
    return buffer;
}

// Indents by four blanks and escapes everything outside ASCII. The replace handler puts U+FFFD for
// invalid UTF-8, where the default handler would throw and stop the save.
std::string tournament_file_text(const Json& info) {
    return info.dump(4, ' ', true, Json::error_handler_t::replace);
}

Tournament::Tournament() {
    // The keys are set in the order load_text uses, so that a new document and a reloaded one are
    // laid out alike.
    data_ = Json::object();
    data_["name"] = nullptr;
    data_["location"] = nullptr;
    data_["date"] = nullptr;
    data_["rounds"] = nullptr;
    data_["path"] = nullptr;
    data_["pairing_system"] = nullptr;
    data_["first_table_color"] = "white";
    data_["bye_points"] = 1.0;
    data_["tiebreaks"] = nullptr;
    data_["acceleration"] = default_acceleration();
    data_["lop"] = Json::array();
    data_["rounds_played"] = Json::array();
}

// The writable form replaces anything that is no array by an empty one, so callers can append at
// once. The const form below reads such a value as empty and leaves the document unchanged.
Json& Tournament::lop() {
    if (!data_["lop"].is_array()) data_["lop"] = Json::array();
    return data_["lop"];
}

const Json& Tournament::lop() const { return list_or_empty(data_, "lop"); }

Json& Tournament::rounds_played() {
    if (!data_["rounds_played"].is_array()) data_["rounds_played"] = Json::array();
    return data_["rounds_played"];
}

const Json& Tournament::rounds_played() const { return list_or_empty(data_, "rounds_played"); }

// Naming the tournament also dates it: a null or empty date becomes today, and a date already set
// stays.
void Tournament::set_name(const Json& name) {
    data_["name"] = name;
    const Json& date = data_["date"];
    if (date.is_null() || (date.is_string() && date.get_ref<const std::string&>().empty()))
        data_["date"] = today_text();
}

void Tournament::set_location(const Json& location) { data_["location"] = location; }
void Tournament::set_date(const Json& date) { data_["date"] = date; }
void Tournament::set_rounds(const Json& rounds) { data_["rounds"] = rounds; }
void Tournament::set_path(const Json& path) { data_["path"] = path; }

void Tournament::set_pairing_system(const Json& system) {
    // Takes over the two members that identify the system; whatever else the catalogue entry holds
    // is not stored.
    Json stored = Json::object();
    stored["key"] = member(system, "key");
    stored["name"] = member(system, "name");
    data_["pairing_system"] = stored;
}

void Tournament::set_dutch_rules(const std::string& edition) {
    // An existing key already has its place, so its value is changed there without a rebuild.
    if (has_member(data_, "dutch_rules")) {
        data_["dutch_rules"] = edition;
        return;
    }
    // Where a load would put it, so that a new document saves as it reloads.
    Json placed = Json::object();
    for (const auto& [key, value] : data_.items()) {
        placed[key] = value;
        if (key == "tiebreaks") placed["dutch_rules"] = edition;
    }
    // Reached without the key when the data has no "tiebreaks" to follow; the edition then goes to
    // the end.
    if (!has_member(placed, "dutch_rules")) placed["dutch_rules"] = edition;
    data_ = std::move(placed);
}

// This setter and the others that call set_extension rebuild `data_`, even when the value stays
// the same.
void Tournament::set_federation(const std::string& federation) { set_extension("federation", federation); }

void Tournament::set_chief_arbiter(const std::string& name) { set_extension("chief_arbiter", name); }

void Tournament::set_deputy_arbiters(const std::vector<std::string>& names) {
    set_extension("deputy_arbiters", Json(names));
}

void Tournament::set_time_control(const std::string& time_control) { set_extension("time_control", time_control); }

void Tournament::set_round_dates(const std::vector<std::string>& dates) { set_extension("round_dates", Json(dates)); }

void Tournament::set_rating_type(const std::string& type) { set_extension("rating_type", type); }

void Tournament::set_rating_list(const std::string& list) { set_extension("rating_list", list); }

void Tournament::set_tiebreak_rules(const std::string& edition) { set_extension(TIEBREAK_RULES_KEY, edition); }

void Tournament::set_scoring(const Json& scoring) {
    // Anything that is no object is passed on as an empty one, which set_extension takes as a
    // request to remove the key.
    set_extension("scoring", scoring.is_object() ? scoring : Json::object());
}

void Tournament::set_publishing(const Json& settings) { set_extension("publish", settings); }

void Tournament::set_extension(const std::string& key, Json value) {
    // Empty text, an empty array and an empty object mean removal; null, numbers and booleans are
    // stored as values.
    const bool keep = !(value.is_string() && value.get<std::string>().empty()) && !(value.is_array() && value.empty()) &&
                      !(value.is_object() && value.empty());
    Json placed = Json::object();
    // Copies the keys that are no extensions in their present order; the loop after it adds the
    // extensions in the order of EXTENSION_KEYS. Setting "federation" on data with "name" and
    // "publish" gives name, federation, publish. A `key` outside EXTENSION_KEYS is not stored.
    for (const auto& [name, stored] : data_.items())
        if (std::find(EXTENSION_KEYS.begin(), EXTENSION_KEYS.end(), name) == EXTENSION_KEYS.end())
            placed[name] = stored;
    for (const char* extension : EXTENSION_KEYS) {
        if (key == extension) {
            if (keep) placed[extension] = std::move(value);
        } else if (has_member(data_, extension)) {
            placed[extension] = data_[extension];
        }
    }
    // The old object goes away here, and with it whatever callers still refer to inside it.
    data_ = std::move(placed);
}

void Tournament::set_first_table_color(const Json& colour) {
    // The match is exact, so "Black", null or a number falls back to white.
    const std::string text = colour.is_string() ? colour.get<std::string>() : "";
    data_["first_table_color"] = (text == "white" || text == "black") ? text : "white";
}

void Tournament::set_bye_points(const Json& points) {
    data_["bye_points"] = to_number(points).value_or(1.0);
}

void Tournament::set_tiebreaks(const Json& keys) {
    // Keys that are no text or no known tie-break are dropped. When none is left, null is stored
    // and default_tiebreaks chooses by the pairing system.
    Json kept = Json::array();
    for (const Json& key : list_or_empty(keys))
        if (key.is_string() && is_tiebreak(key.get<std::string>())) kept.push_back(key);
    data_["tiebreaks"] = kept.empty() ? Json(nullptr) : kept;
}

void Tournament::set_acceleration(const Json& mode, const Json& rounds) {
    Json acceleration = Json::object();
    // An empty mode becomes "none", and a round count that cannot be read becomes 0, not the 2 of
    // the default.
    acceleration["mode"] = is_empty_value(mode) ? Json("none") : mode;
    acceleration["rounds"] = int_or(rounds, 0);
    data_["acceleration"] = acceleration;
}

std::optional<std::string> Tournament::system_key() const {
    const Json& key = member(member(data_, "pairing_system"), "key");
    if (key.is_string()) return key.get<std::string>();
    return std::nullopt;
}

// The stored keys win if there is at least one text among them. Otherwise the system decides, an
// unset system being looked up as empty text.
std::vector<std::string> Tournament::default_tiebreaks() const {
    std::vector<std::string> keys;
    for (const Json& key : list_or_empty(data_, "tiebreaks"))
        if (key.is_string()) keys.push_back(key.get<std::string>());
    if (!keys.empty()) return keys;
    return is_robin_like(system_key().value_or("")) ? DEFAULT_ROBIN_TIEBREAKS
                                                     : DEFAULT_SWISS_TIEBREAKS;
}

// The returned reference points into the player list and must not be kept across a change to that
// list or a rebuild of `data_`.
Json& Tournament::add_player(const std::string& name, const std::string& title,
                             const std::string& club, const Json& rating,
                             const std::optional<std::string>& team) {
    Json record = Json::object();
    record["id"] = next_player_id();
    record["name"] = name;
    record["title"] = title;
    record["club"] = club;
    // An empty rating and a text such as " 0 " are both stored as the text "0".
    record["rating"] = is_empty_value(rating) || (rating.is_string() && trim(rating.get<std::string>()) == "0")
                           ? std::string("0")
                           : text_or(rating, "0");
    if (team && !team->empty()) record["team"] = *team;
    Json& players = lop();
    players.push_back(std::move(record));
    return players.back();
}

int Tournament::next_player_id() const {
    // Starting from 0 gives the first player the number 1. Gaps are not filled, so ids 1 and 5
    // give 6, but the number of a removed last player is given out again.
    long long highest = 0;
    for (const Json& record : lop()) highest = std::max(highest, int_or(record, "id", 0));
    return static_cast<int>(highest + 1);
}

// `position` is the index in the player list, counted from 0, and not the player's id. A position
// outside the list or an entry that is no object changes nothing.
void Tournament::update_player_info(int position, const std::string& title, const std::string& name,
                                    const std::string& club, const Json& rating) {
    Json& players = lop();
    if (position < 0 || static_cast<std::size_t>(position) >= players.size()) return;
    Json& record = players[static_cast<std::size_t>(position)];
    if (!record.is_object()) return;
    record["name"] = name;
    record["title"] = title;
    record["club"] = club;
    record["rating"] = rating;
}

// Gives a pointer into the live list, or null for an unknown id; it holds until the list is
// changed or replaced.
Json* Tournament::player_by_id(int id) {
    for (Json& record : lop())
        if (record.is_object() && same_id(member(record, "id"), id)) return &record;
    return nullptr;
}

const Json* Tournament::player_by_id(int id) const {
    for (const Json& record : lop())
        if (record.is_object() && same_id(member(record, "id"), id)) return &record;
    return nullptr;
}

void Tournament::set_withdrawn(int id, bool withdrawn) {
    if (Json* record = player_by_id(id)) (*record)["withdrawn"] = withdrawn;
}

bool Tournament::is_withdrawn(int id) const {
    const Json* record = player_by_id(id);
    return record && flag_or(*record, "withdrawn", false);
}

// Searches the recorded rounds, where a bye counts as much as a game.
bool Tournament::has_played(int id) const {
    for (const Json& round_record : rounds_played()) {
        for (const Json& entry : list_or_empty(round_record, "pairings")) {
            if (!entry.is_object()) continue;
            // A bye entry names its player through bye_player_of, so its white and black fields
            // are not consulted.
            if (bye_type_of(entry)) {
                if (same_id(bye_player_of(entry), id)) return true;
            } else if (same_id(member(entry, "white_id"), id) || same_id(member(entry, "black_id"), id)) {
                return true;
            }
        }
    }
    return false;
}

bool Tournament::remove_player(int id) {
    // A player in a recorded round must keep his record, since the pairings refer to it by id; he
    // is marked as withdrawn instead.
    if (has_played(id)) {
        set_withdrawn(id, true);
        return false;
    }
    Json& players = lop();
    Json kept = Json::array();
    // Records are moved out of the old array, which is unusable until `kept` takes its place after
    // the loop.
    for (Json& record : players)
        if (!(record.is_object() && same_id(member(record, "id"), id))) kept.push_back(std::move(record));
    players = std::move(kept);
    // Comes last because it can rebuild `data_`, after which `players` no longer refers to
    // anything.
    drop_from_player_lists(id);
    return true;
}

void Tournament::drop_from_player_lists(int id) {
    // An entry left with too few players to mean anything goes with him.
    for (const auto& [key, fewest] : {std::pair{PROHIBITED_PAIRINGS_KEY, std::size_t{2}},
                                      std::pair{POINT_ADJUSTMENTS_KEY, std::size_t{1}}}) {
        if (!has_member(data_, key.c_str())) continue;
        Json kept = Json::array();
        for (const Json& entry : list_or_empty(data_, key.c_str())) {
            // An entry without a player list cannot name him and is kept as it is.
            if (!has_member(entry, "players")) {
                kept.push_back(entry);
                continue;
            }
            const Json& players = list_or_empty(entry, "players");
            Json others = Json::array();
            for (const Json& player : players)
                if (!same_id(player, id)) others.push_back(player);
            // Equal sizes mean he was not named. Without player 7, a prohibition for 3, 7, 9
            // shrinks to 3, 9, one for 3, 7 falls below two and is dropped, and a point adjustment
            // for 7 alone is dropped too.
            if (others.size() == players.size()) {
                kept.push_back(entry);
            } else if (others.size() >= fewest) {
                Json changed = entry;
                changed["players"] = std::move(others);
                kept.push_back(std::move(changed));
            }
        }
        // If no entry is left, the empty array makes set_extension remove the key.
        set_extension(key, std::move(kept));
    }
}

void Tournament::add_prohibited_pairing(const ProhibitedPairing& prohibition) {
    if (prohibition.players.size() < 2) return;
    // Works on a copy, since set_extension replaces the object that holds the stored list.
    Json entries = list_or_empty(data_, PROHIBITED_PAIRINGS_KEY.c_str());
    entries.push_back(prohibited_pairing_json(prohibition));
    set_extension(PROHIBITED_PAIRINGS_KEY, std::move(entries));
}

bool Tournament::remove_prohibited_pairing(std::size_t index) {
    Json entries = list_or_empty(data_, PROHIBITED_PAIRINGS_KEY.c_str());
    // The check must come before the erase, which needs an iterator to an existing element; it
    // also covers a missing list, read as empty.
    if (index >= entries.size()) return false;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    set_extension(PROHIBITED_PAIRINGS_KEY, std::move(entries));
    return true;
}

int Tournament::append_round(Json pairings) {
    Json& rounds = rounds_played();
    // The number follows from the count of recorded rounds. Recording round 3 raises the count to
    // 3, so a pending round numbered 3 no longer matches the expected 4 and pending_round() stops
    // returning it.
    const int number = static_cast<int>(rounds.size()) + 1;
    Json record = Json::object();
    record["round"] = number;
    record["pairings"] = std::move(pairings);
    rounds.push_back(std::move(record));
    return number;
}

bool Tournament::replace_round(int round_no, Json pairings) {
    // Replaces the pairings alone; the round number and other members of the record stay.
    Json* record = round(round_no);
    if (!record) return false;
    (*record)["pairings"] = std::move(pairings);
    return true;
}

std::optional<Json> Tournament::delete_last_round() {
    Json& rounds = rounds_played();
    if (rounds.empty()) return std::nullopt;
    // The record is moved out before its slot is erased, so the caller gets the whole round. The
    // next append_round gives the same number again if the rounds were numbered in sequence.
    Json last = std::move(rounds.back());
    rounds.erase(rounds.end() - 1);
    return last;
}

// Finds a round by its stored number, not by its place in the list, and gives null when no record
// carries it.
Json* Tournament::round(int round_no) {
    for (Json& record : rounds_played())
        if (record.is_object() && same_id(member(record, "round"), round_no)) return &record;
    return nullptr;
}

const Json* Tournament::round(int round_no) const {
    for (const Json& record : rounds_played())
        if (record.is_object() && same_id(member(record, "round"), round_no)) return &record;
    return nullptr;
}

int Tournament::played_rounds() const { return static_cast<int>(rounds_played().size()); }

const Json* Tournament::pending_round() const {
    const Json& pending = member(data_, "pending_round");
    // A missing or unreadable number reads as 0, which cannot match because the next round is at
    // least 1. With two recorded rounds, a pending round must be numbered 3.
    if (int_or(member(pending, "round"), 0) != played_rounds() + 1) return nullptr;
    const Json& pairings = member(pending, "pairings");
    return pairings.is_array() ? &pairings : nullptr;
}

void Tournament::set_pending_round(Json pairings) {
    // What else is kept beside the boards of the same round stays with them.
    Json& pending = data_["pending_round"];
    // Data kept for another round must not pass to this one, so the object starts afresh when its
    // number differs from the next round.
    if (!pending.is_object() || int_or(member(pending, "round"), 0) != played_rounds() + 1) pending = Json::object();
    pending["round"] = played_rounds() + 1;
    pending["pairings"] = std::move(pairings);
}

void Tournament::clear_pending_round() { data_.erase("pending_round"); }

Refusal Tournament::load(const std::string& path) {
    // Tested before the check for a regular file, which a folder would also fail, and then be
    // reported as not existing.
    if (is_directory(path)) return path + " is a folder, not a tournament file.";
    if (!is_regular_file(path)) return "There is no file " + path + ".";
    std::string text;
    // Read errors arrive as exceptions and are turned into the refusal text that callers expect.
    try {
        text = read_whole_file(path);
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
    return load_text(text, path, path);
}

Refusal Tournament::load_text(const std::string& text, const std::string& path,
                                                 const std::string& source) {
    Json loaded;
    try {
        // The parsed value goes into a local, and `data_` is assigned at the very end, so every
        // refusal before that leaves the open document as it was.
        loaded = parse_json_text<Json>(text, source);
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
    if (!loaded.is_object()) return "The file " + source + " holds no tournament: its data is not a JSON object.";
    // Checked before anything is taken over, because player_by_id stops at the first match and
    // could not reach a second player with the same id.
    if (auto problem = player_id_problem(list_or_empty(loaded, "lop"), source)) return problem;

    auto stored_or = [&loaded](const char* key, Json fallback) {
        return has_member(loaded, key) ? loaded[key] : fallback;
    };
    Json data = Json::object();
    for (const char* key : {"name", "location", "date", "rounds"}) data[key] = stored_or(key, nullptr);
    // The path comes from the caller and not from the file's own "path", so a file that was moved
    // or copied is saved where it was opened.
    data["path"] = path.empty() ? Json(nullptr) : Json(path);
    data["pairing_system"] = stored_or("pairing_system", nullptr);
    data["first_table_color"] = stored_or("first_table_color", "white");
    data["bye_points"] = stored_or("bye_points", 1.0);
    data["tiebreaks"] = stored_or("tiebreaks", nullptr);
    // The Dutch edition stays absent where the file has none: such events pair as before.
    if (has_member(loaded, "dutch_rules")) data["dutch_rules"] = loaded["dutch_rules"];
    const Json& acceleration = member(loaded, "acceleration");
    data["acceleration"] = acceleration.is_object() && !acceleration.empty() ? acceleration
                                                                              : default_acceleration();
    data["lop"] = list_or_empty(loaded, "lop");
    // A null or malformed round list reads as no rounds, as the engine reads it.
    data["rounds_played"] = list_or_empty(loaded, "rounds_played");
    // Going through EXTENSION_KEYS, and not through the file, gives the order that set_extension
    // also keeps.
    for (const char* key : EXTENSION_KEYS)
        if (has_member(loaded, key)) data[key] = loaded[key];
    data_ = std::move(data);
    return std::nullopt;
}

std::string Tournament::save(const std::string& path) {
    // Without an argument the document goes back to its stored path; a document that has none
    // either cannot be saved.
    std::string target = path.empty() ? text_or(data_, "path", "") : path;
    if (target.empty()) throw Error("no path to save to");
    // "open" becomes "open.json", while "open.tmf" stays; the comparison is case-sensitive, so
    // "open.JSON" becomes "open.JSON.json".
    if (!ends_with(target, ".json") && !ends_with(target, ".tmf")) target += ".json";
    // Set before the text is made, so that the file written holds its own final path.
    data_["path"] = target;
    write_file_atomically(target, tournament_file_text(data_));
    return target;
}

}  // namespace quorvane
