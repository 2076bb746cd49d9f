// The one live tournament: metadata, entry list and recorded rounds, and its file.
//
// The data is kept as the generic JSON value the file holds, so older files load
// as they are and keys this program does not know survive a load and a save.
#pragma once

#include "pairing_engine/errors.h"
#include "pairing_engine/json_read.h"
#include "pairing_engine/prohibited.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {

// Top-level keys beyond the twelve and the Dutch edition: the round in progress, the
// event's records of a FIDE report, which rating the event uses and from which list,
// its points (`scoring`), the edition of the tie-break regulations, the pairings the
// arbiter prohibits, the points he gives or takes outside the games, and where the window
// publishes the event's website. A file that has them keeps them through a load and a
// save, after the twelve and in this order.
inline constexpr std::array<const char*, 20> EXTENSION_KEYS = {
    "pending_round",       "federation",        "chief_arbiter",       "deputy_arbiters",
    "time_control",        "round_dates",       "rating_type",         "rating_list",
    "scoring",             "tiebreak_rules",    "starting_rank_method", "pairing_controller",
    "type_code",           "standings_tiebreaks", "time_control_code", "prohibited_pairings",
    "point_adjustments",   "trf_comments",      "team_records",        "publish"};

class Tournament {
public:
    Tournament();

    void set_name(const Json& name);
    void set_location(const Json& location);
    void set_date(const Json& date);
    void set_rounds(const Json& rounds);
    void set_path(const Json& path);
    // A catalogue entry with at least `key` and `name`.
    void set_pairing_system(const Json& system);
    void set_first_table_color(const Json& colour);
    void set_bye_points(const Json& points);
    void set_tiebreaks(const Json& keys);
    void set_acceleration(const Json& mode, const Json& rounds = 2);
    // The edition of the Dutch rules, "2017" or "2025", in its place after the tie-breaks.
    void set_dutch_rules(const std::string& edition);
    // The event's officials and schedule, in the places a load gives them; an empty
    // text or list removes the key.
    void set_federation(const std::string& federation);
    void set_chief_arbiter(const std::string& name);
    void set_deputy_arbiters(const std::vector<std::string>& names);
    void set_time_control(const std::string& time_control);
    // One ISO date ("2026-05-01") per round, the first round first.
    void set_round_dates(const std::vector<std::string>& dates);
    // "standard", "rapid" or "blitz": the rating the event is rated by.
    void set_rating_type(const std::string& type);
    // The lists the ratings were brought up to date from ("FIDE 2026-12").
    void set_rating_list(const std::string& list);
    // The edition of the tie-break regulations, "2024" or "2026"; the empty text removes
    // the key, leaving the edition in force on the date.
    void set_tiebreak_rules(const std::string& edition);
    // The event's points by the codes of a report's scoring line ({"W": 3, "D": 1, "L": 0});
    // anything but a map with codes removes the key, leaving the standard points.
    void set_scoring(const Json& scoring);

    // Appends an entry to `prohibited_pairings`; one naming fewer than two players is no entry.
    void add_prohibited_pairing(const ProhibitedPairing& prohibition);
    // Removes the entry at `index` of `prohibited_pairings` (the key with the last one);
    // false when there is none.
    bool remove_prohibited_pairing(std::size_t index);

    // Where and in which language the website is published: {"folder": ..., "language": ...};
    // an empty object removes the key.
    void set_publishing(const Json& settings);

    std::optional<std::string> system_key() const;
    std::vector<std::string> default_tiebreaks() const;

    // Appends a player record numbered by next_player_id and returns it.
    Json& add_player(const std::string& name, const std::string& title = "",
                     const std::string& club = "", const Json& rating = "0",
                     const std::optional<std::string>& team = std::nullopt);
    int next_player_id() const;
    void update_player_info(int position, const std::string& title, const std::string& name,
                            const std::string& club, const Json& rating);
    Json* player_by_id(int id);
    const Json* player_by_id(int id) const;
    void set_withdrawn(int id, bool withdrawn = true);
    bool is_withdrawn(int id) const;
    bool has_played(int id) const;
    // Removes a player who never played, and him from the prohibited pairings and point
    // adjustments, so that a player added later under his number inherits neither;
    // withdraws (and answers false) otherwise.
    bool remove_player(int id);

    int append_round(Json pairings);
    bool replace_round(int round_no, Json pairings);
    std::optional<Json> delete_last_round();
    Json* round(int round_no);
    const Json* round(int round_no) const;
    int played_rounds() const;

    // The round on screen before it is saved, kept with the results entered so
    // far under `pending_round`: {"round": next round number, "pairings": [...]}.
    // The pairings of a kept round for the next round number; nothing when there
    // is none or when it was made for another round.
    const Json* pending_round() const;
    void set_pending_round(Json pairings);
    void clear_pending_round();

    // The twelve fields in file order; the live data, not a copy.
    Json& get_info() { return data_; }
    const Json& get_info() const { return data_; }

    // Loads a tournament file; refused, with the document unchanged, when the file
    // cannot be read or used.
    Refusal load(const std::string& path);
    // The same load from text already read: `path` becomes the document's path (null
    // when empty), `source` names where the text came from in messages.
    Refusal load_text(const std::string& text, const std::string& path, const std::string& source);
    // Writes the file and returns the path written (".json" appended unless the
    // name ends in ".json" or ".tmf"). Throws Error on failure.
    std::string save(const std::string& path = "");

private:
    // Sets or removes one of EXTENSION_KEYS, keeping them after the others in their order.
    void set_extension(const std::string& key, Json value);
    Json& lop();
    const Json& lop() const;
    Json& rounds_played();
    const Json& rounds_played() const;
    // Takes a removed player out of the entries of an extension list of players.
    void drop_from_player_lists(int id);

    Json data_;
};

// The exact text of the tournament file for a document's data.
std::string tournament_file_text(const Json& info);

// Today's local date written as the system writes dates ("%02d.%02d.%d").
std::string today_text();

}  // namespace quorvane
