// The offline player database: every player of the rating lists imported, in one
// SQLite file with a name index, so that the arbiter picks a player instead of
// typing him. Nothing else in the program needs it.
#pragma once

#include "pairing_engine/errors.h"
#include "player_db/rating_list.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace quorvane::players {

inline constexpr const char* DATABASE_OVERRIDE_VARIABLE = "QUORVANE_PLAYERS_DB";

// $QUORVANE_PLAYERS_DB when set, else players.sqlite in the user's data directory
// ($XDG_DATA_HOME/quorvane, else ~/.local/share/quorvane).
std::string database_path();

// A database that cannot be opened, read or written; one sentence.
struct DatabaseError : Error {
    using Error::Error;
};

struct StoredRating {
    RatingValue value;
    std::string list;  // "FIDE 2026-12": where the value came from
};

struct StoredPlayer {
    long long fide_id = 0;
    std::string national_id;
    std::string name;
    std::string federation;
    std::string sex;
    std::string title;
    std::string women_title;
    std::string other_titles;
    std::optional<int> birth_year;
    bool inactive = false;
    std::array<StoredRating, 3> ratings;
    std::optional<int> national_rating;
    std::string national_list;
};

// The rating a tournament of `kind` gives the player: his rating of that kind, or
// for rapid and blitz his standard rating when he has none (`from` says which).
struct ChosenRating {
    std::optional<int> rating;
    RatingKind from = RatingKind::Standard;
};
ChosenRating chosen_rating(const StoredPlayer& player, RatingKind kind);

// The title shown with the player: his FIDE title, else his women's title.
std::string shown_title(const StoredPlayer& player);

struct ImportOptions {
    ReadOptions read;
    // "YYYY-MM"; by default the month the list names, else the current one.
    std::string month;
};

struct ImportReport {
    ListLayout layout;
    std::string list;  // the label the values were stored under
    long long added = 0;
    long long updated = 0;
    long long unchanged = 0;
    long long refused_count = 0;
    // The first refused lines, with their numbers and why.
    std::vector<RefusedLine> refused;
    bool cancelled = false;
};

// How many refused lines a report keeps word for word; the rest are counted.
inline constexpr size_t REFUSED_LINES_KEPT = 1000;

class PlayerDatabase {
public:
    // Opens the database at `path`, creating it (and its directory) when
    // `create` is true; throws DatabaseError.
    PlayerDatabase(const std::string& path, bool create);
    ~PlayerDatabase();
    PlayerDatabase(const PlayerDatabase&) = delete;
    PlayerDatabase& operator=(const PlayerDatabase&) = delete;

    // The database at `path` when its file exists.
    static std::unique_ptr<PlayerDatabase> open_existing(const std::string& path);

    // Imports a list in one transaction: a later list replaces the values it
    // holds and keeps the others. Throws ListError (the database untouched) for a
    // file that cannot be read; `progress` returning false cancels, also leaving
    // the database as it was.
    ImportReport import_list(const std::string& file, const ImportOptions& options,
                             const std::function<bool(uint64_t done, uint64_t total)>& progress = {});

    // The best matches for typed text: name parts in any order, without regard to
    // accents or case, the highest rated first; or a FIDE ID (digits).
    std::vector<StoredPlayer> find(const std::string& text, int limit) const;
    std::optional<StoredPlayer> by_fide_id(long long fide_id) const;
    long long player_count() const;

private:
    struct Statements;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> statements_;
};

// Imports into the database at `path`, which the first import creates: a first
// import that fails or is cancelled leaves no file behind.
ImportReport import_into(const std::string& path, const std::string& file, const ImportOptions& options,
                         const std::function<bool(uint64_t done, uint64_t total)>& progress = {});

}  // namespace quorvane::players
