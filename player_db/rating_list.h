// Reading the rating lists FIDE and the federations publish, one player at a time.
//
// FIDE's lists come as fixed-width text, whose columns are found from the header
// line, or as XML, either plain or zipped; a national list is CSV with a header
// naming its columns. Nothing is held but the player being read.
#pragma once

#include "player_db/byte_stream.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvane::players {

enum class RatingKind { Standard, Rapid, Blitz };
inline constexpr std::array<RatingKind, 3> RATING_KINDS = {RatingKind::Standard, RatingKind::Rapid, RatingKind::Blitz};
// "standard", "rapid", "blitz": the names of the tournament's rating types.
const char* rating_kind_name(RatingKind kind);
std::optional<RatingKind> rating_kind_named(const std::string& name);

// Which ratings a FIDE list holds: all three, or one.
enum class ListKind { Combined, Standard, Rapid, Blitz };
std::optional<ListKind> list_kind_named(const std::string& name);

struct RatingValue {
    std::optional<int> rating;
    std::optional<int> games;
    std::optional<int> k_factor;
    bool operator==(const RatingValue& other) const {
        return rating == other.rating && games == other.games && k_factor == other.k_factor;
    }
};

// One player as a list gives him. A national list's players may lack a FIDE ID.
struct ListedPlayer {
    long long fide_id = 0;
    std::string national_id;
    std::string name;  // as listed: "Surname, First names"
    std::string federation;
    std::string sex;  // "m" or "f", or empty
    std::string title;
    std::string women_title;
    std::string other_titles;
    std::optional<int> birth_year;
    bool inactive = false;
    // The ratings the list holds, an empty value where it lists the player unrated.
    std::array<std::optional<RatingValue>, 3> ratings;
    std::optional<int> national_rating;
};

struct RefusedLine {
    long long line = 0;
    std::string reason;
};

struct ReadOptions {
    // Which ratings the list holds; by default what its columns say, or the
    // standard rating for a single list that does not say.
    std::optional<ListKind> kind;
    // Set for a national list (CSV): its federation.
    std::string national_federation;
};

// What was found in the file: its form and the columns read.
struct ListLayout {
    std::string form;  // "text", "xml" or "csv"
    bool zipped = false;
    std::vector<std::string> columns;
    // The month a single list names in its rating column ("2026-12"), else empty.
    std::string month;
};

struct ListReader {
    std::function<void(const ListedPlayer&)> player;
    std::function<void(const RefusedLine&)> refused;
    // Bytes of the file read so far and its size; false stops the reading.
    std::function<bool(uint64_t done, uint64_t total)> progress;
};

// Reads the list at `path`, giving each player and each refused line to `reader`
// and filling `layout` as it is found (the header before the first player).
// Throws ListError for a file that is no list, an unknown layout, or a zip or XML
// cut short; false when `progress` stopped it.
bool read_rating_list(const std::string& path, const ReadOptions& options, const ListReader& reader,
                      ListLayout& layout);

}  // namespace quorvane::players
