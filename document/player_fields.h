// The FIDE identification of a player: the record keys a FIDE report carries
// (FIDE ID, federation, birth date, sex) and the check a typed value must pass.
#pragma once

#include "pairing_engine/json_read.h"

#include <optional>
#include <string>

namespace quorvane {

// Player keys for the FIDE fields, named as the exchange report names them.
inline constexpr const char* TRF_SEX = "sex";
inline constexpr const char* TRF_FEDERATION = "federation";
inline constexpr const char* TRF_FIDE_ID = "fide_id";
inline constexpr const char* TRF_BIRTH_DATE = "birth_date";

enum class FideField { Id, Federation, BirthDate, Sex };

// The player record key of the field.
const char* fide_field_key(FideField field);

// The value as it is stored, or nothing when `text` is no value of the field.
// Blanks around it are dropped and empty text is a value: it clears the field.
// A FIDE ID is up to 11 digits; a federation three letters, kept in upper case;
// a birth date YYYY-MM-DD (or YYYY/MM/DD as the report writes it, kept as YYYY-MM-DD), a real day;
// sex m or f (or w as the report writes it), kept in lower case.
std::optional<std::string> fide_field_value(FideField field, const std::string& text);

// A birth date of the right shape (YYYY-MM-DD or YYYY/MM/DD) that is no day of the calendar.
bool is_impossible_date(const std::string& text);
// A birth date as the list shows and takes it: YYYY-MM-DD, whichever form it is kept in.
std::string shown_date(const std::string& stored);

// FIDE's titles, as FIDE writes them.
inline constexpr const char* FIDE_TITLES[] = {"GM", "IM", "WGM", "FM", "WIM", "CM", "WFM", "WCM"};
// A title typed in any case as FIDE writes it ("wgm" is WGM); any other text as typed, trimmed.
std::string normalised_title(const std::string& text);

// Stores a value given by fide_field_value; empty text removes the key.
void set_fide_field(Json& player_record, FideField field, const std::string& value);

// A player's name as the form's two fields hold it.
struct NameParts {
    std::string last, first;
};

// The record keys under which the form keeps the two parts as they were typed: a last
// name of several words ("van der Berg") cannot be told from the first name in `name`.
inline constexpr const char* LAST_NAME_KEY = "last_name";
inline constexpr const char* FIRST_NAME_KEY = "first_name";

// The record's `name`: the last name, a space, the first name.
std::string full_name(const NameParts& parts);
// Stores `name` and the two parts it was made of.
void set_name(Json& player_record, const NameParts& parts);
// The parts kept on the record while `name` is still made of them; else a name written
// "Last, First" (as a report writes it) is split at the comma, and any other at its
// last space, the first name being the last word.
NameParts name_parts(const Json& player_record);

}  // namespace quorvane
