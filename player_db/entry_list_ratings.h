// Players of the database in a tournament's entry list: the fields a picked player
// brings with him, and the changes a newer list makes to the players entered.
#pragma once

#include "player_db/player_database.h"
#include "document/tournament.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvane::players {

// The tournament's `rating_type`; standard when it has none or an unknown one.
RatingKind tournament_rating_kind(const Json& info);

// "Surname, First names" as the entry list writes names: "Surname First names".
std::string document_name(const std::string& listed_name);

// The record fields a picked player brings: name, title, rating (the event's
// kind as text, "0" without one), fide_id, federation, sex and birth_date (the
// year, all a list knows), each only where known.
Json player_fields(const StoredPlayer& player, RatingKind kind);

// The position in the entry list of the player with this FIDE ID.
std::optional<size_t> entered_position(const Json& entry_list, long long fide_id);

// What a newer list would change for one player entered with a FIDE ID.
struct RatingChange {
    int player_id = 0;
    std::string name;
    long long fide_id = 0;
    std::string old_rating;
    std::string new_rating;
    bool from_standard = false;  // a rapid or blitz event given the standard rating
    std::string old_title;
    std::string new_title;
    std::string old_federation;
    std::string new_federation;
    std::string list;  // where the new rating came from
};

// One change per entered player whose rating, title or federation the database
// gives otherwise; players without a FIDE ID or not in the database are left out.
std::vector<RatingChange> rating_changes(const Json& entry_list, const PlayerDatabase& database, RatingKind kind);

// Writes the changes into the entry list and records the lists they came from.
void apply_rating_changes(Tournament& tournament, const std::vector<RatingChange>& changes);

Json rating_changes_json(const std::vector<RatingChange>& changes);
Json stored_player_json(const StoredPlayer& player);

}  // namespace quorvane::players
