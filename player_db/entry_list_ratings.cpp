#include "player_db/entry_list_ratings.h"

#include "document/player_fields.h"

#include <set>

namespace quorvane::players {

namespace {

std::string rating_text(const std::optional<int>& rating) { return rating ? std::to_string(*rating) : "0"; }

// A rating stored as typed ("2100", 2100, "" or missing) in the text the list gives.
std::string entered_rating(const Json& record) {
    const long long rating = int_or(member(record, "rating"), 0);
    return std::to_string(rating > 0 ? rating : 0);
}

Json optional_json(const std::optional<int>& value) { return value ? Json(*value) : Json(nullptr); }

}  // namespace

RatingKind tournament_rating_kind(const Json& info) {
    return rating_kind_named(text_or(member(info, "rating_type"), "standard")).value_or(RatingKind::Standard);
}

std::string document_name(const std::string& listed_name) {
    std::string name;
    bool blank = false;
    for (const char c : listed_name) {
        if (c == ',' || c == ' ' || c == '\t') {
            blank = !name.empty();
            continue;
        }
        if (blank) name += ' ';
        blank = false;
        name += c;
    }
    return name;
}

Json player_fields(const StoredPlayer& player, RatingKind kind) {
    Json fields = Json::object();
    fields["name"] = document_name(player.name);
    fields["title"] = shown_title(player);
    fields["rating"] = rating_text(chosen_rating(player, kind).rating);
    if (player.fide_id > 0) fields[TRF_FIDE_ID] = std::to_string(player.fide_id);
    if (!player.federation.empty()) fields[TRF_FEDERATION] = player.federation;
    if (!player.sex.empty()) fields[TRF_SEX] = player.sex;
    if (player.birth_year) fields[TRF_BIRTH_DATE] = std::to_string(*player.birth_year);
    return fields;
}

std::optional<size_t> entered_position(const Json& entry_list, long long fide_id) {
    const Json& players = list_or_empty(entry_list);
    for (size_t i = 0; i < players.size(); ++i)
        if (int_or(member(players[i], TRF_FIDE_ID), 0) == fide_id) return i;
    return std::nullopt;
}

std::vector<RatingChange> rating_changes(const Json& entry_list, const PlayerDatabase& database, RatingKind kind) {
    std::vector<RatingChange> changes;
    for (const Json& record : list_or_empty(entry_list)) {
        const long long fide_id = int_or(member(record, TRF_FIDE_ID), 0);
        if (fide_id <= 0) continue;
        const std::optional<StoredPlayer> stored = database.by_fide_id(fide_id);
        if (!stored) continue;
        const ChosenRating chosen = chosen_rating(*stored, kind);
        RatingChange change;
        change.player_id = static_cast<int>(int_or(member(record, "id"), 0));
        change.name = text_or(member(record, "name"), "");
        change.fide_id = fide_id;
        change.old_rating = entered_rating(record);
        change.new_rating = rating_text(chosen.rating);
        change.from_standard = chosen.rating && chosen.from != kind;
        change.old_title = text_or(member(record, "title"), "");
        change.new_title = shown_title(*stored);
        change.old_federation = text_or(member(record, TRF_FEDERATION), "");
        change.new_federation = stored->federation.empty() ? change.old_federation : stored->federation;
        change.list = stored->ratings[static_cast<size_t>(chosen.from)].list;
        if (change.old_rating != change.new_rating || change.old_title != change.new_title ||
            change.old_federation != change.new_federation)
            changes.push_back(std::move(change));
    }
    return changes;
}

void apply_rating_changes(Tournament& tournament, const std::vector<RatingChange>& changes) {
    std::set<std::string> lists;
    for (const RatingChange& change : changes) {
        Json* record = tournament.player_by_id(change.player_id);
        if (!record) continue;
        (*record)["rating"] = change.new_rating;
        (*record)["title"] = change.new_title;
        set_fide_field(*record, FideField::Federation, change.new_federation);
        if (!change.list.empty()) lists.insert(change.list);
    }
    if (lists.empty()) return;
    std::string text;
    for (const std::string& list : lists) text += (text.empty() ? "" : ", ") + list;
    tournament.set_rating_list(text);
}

Json rating_changes_json(const std::vector<RatingChange>& changes) {
    Json list = Json::array();
    for (const RatingChange& change : changes) {
        Json entry = Json::object();
        entry["id"] = change.player_id;
        entry["name"] = change.name;
        entry["fide_id"] = std::to_string(change.fide_id);
        entry["rating"] = {change.old_rating, change.new_rating};
        if (change.from_standard) entry["rating_from"] = "standard";
        entry["title"] = {change.old_title, change.new_title};
        entry["federation"] = {change.old_federation, change.new_federation};
        entry["list"] = change.list;
        list.push_back(std::move(entry));
    }
    return list;
}

Json stored_player_json(const StoredPlayer& player) {
    Json entry = Json::object();
    entry["fide_id"] = player.fide_id > 0 ? Json(std::to_string(player.fide_id)) : Json(nullptr);
    if (!player.national_id.empty()) entry["national_id"] = player.national_id;
    entry["name"] = player.name;
    entry["federation"] = player.federation;
    entry["sex"] = player.sex;
    entry["title"] = player.title;
    entry["women_title"] = player.women_title;
    entry["other_titles"] = player.other_titles;
    entry["birth_year"] = optional_json(player.birth_year);
    entry["inactive"] = player.inactive;
    for (const RatingKind kind : RATING_KINDS) {
        const StoredRating& rating = player.ratings[static_cast<size_t>(kind)];
        Json value = Json::object();
        value["rating"] = optional_json(rating.value.rating);
        value["games"] = optional_json(rating.value.games);
        value["k"] = optional_json(rating.value.k_factor);
        value["list"] = rating.list;
        entry[rating_kind_name(kind)] = std::move(value);
    }
    if (player.national_rating || !player.national_list.empty()) {
        entry["national"] = {{"rating", optional_json(player.national_rating)}, {"list", player.national_list}};
    }
    return entry;
}

}  // namespace quorvane::players
