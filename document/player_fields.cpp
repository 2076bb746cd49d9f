/*
 * Checks and normalises what is typed into a player's fields, and reads and writes them in the
 * player's JSON record. A FIDE field goes through fide_field_value first, and its result is what
 * set_fide_field expects, as the setter checks nothing itself. An empty value is valid and means
 * the field is to be removed, whereas no value means the text was rejected. Names are stored both
 * joined and in parts, and the parts are trusted only while they still match the joined name.
 */
#include "document/player_fields.h"

#include <algorithm>
#include <cctype>

namespace quorvane {

namespace {

constexpr std::size_t FIDE_ID_DIGITS = 11;

bool all_of(const std::string& text, int (*test)(int)) {
    // The character functions are undefined for negative values, which a plain char can hold for
    // non-ASCII bytes, hence the cast.
    return std::all_of(text.begin(), text.end(), [test](char c) { return test(static_cast<unsigned char>(c)) != 0; });
}

std::string with_case(std::string text, int (*change)(int)) {
    for (char& c : text) c = static_cast<char>(change(static_cast<unsigned char>(c)));
    return text;
}

int days_in_month(int year, int month) {
    static const int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // `month` must be 1 to 12, as it indexes the table. 2000 and 2024 are leap years, 1900 and
    // 2023 are not.
    return month == 2 && leap ? 29 : DAYS[month - 1];
}

bool has_date_shape(const std::string& text) {
    // Both separators must be the same, so "1990-05/07" does not have the shape.
    if (text.size() != 10 || text[4] != text[7] || (text[4] != '-' && text[4] != '/')) return false;
    return all_of(text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2), isdigit);
}

bool is_date(const std::string& text) {
    if (!has_date_shape(text)) return false;
    const std::string year = text.substr(0, 4), month = text.substr(5, 2), day = text.substr(8, 2);
    const int m = std::stoi(month), d = std::stoi(day);
    // The shape check ensures that stoi gets digits only, and the month is tested before
    // days_in_month uses it. 2023-02-29 fails here because that month has 28 days.
    return m >= 1 && m <= 12 && d >= 1 && d <= days_in_month(std::stoi(year), m);
}

}  // namespace

const char* fide_field_key(FideField field) {
    switch (field) {
        case FideField::Id: return TRF_FIDE_ID;
        case FideField::Federation: return TRF_FEDERATION;
        case FideField::BirthDate: return TRF_BIRTH_DATE;
        case FideField::Sex: return TRF_SEX;
    }
    return TRF_FIDE_ID;
}

std::optional<std::string> fide_field_value(FideField field, const std::string& text) {
    const std::string value = trim(text);
    if (value.empty()) return value;
    switch (field) {
        case FideField::Id:
            if (value.size() <= FIDE_ID_DIGITS && all_of(value, isdigit)) return value;
            break;
        case FideField::Federation:
            if (value.size() == 3 && all_of(value, isalpha)) return with_case(value, toupper);
            break;
        case FideField::BirthDate:
            // Either separator is accepted, but the value comes back with dashes: "1990/05/07"
            // becomes "1990-05-07".
            if (is_date(value)) return shown_date(value);
            break;
        case FideField::Sex: {
            const std::string lower = with_case(value, tolower);
            // "w" is accepted beside "f" and returned as it is, not converted.
            if (lower == "m" || lower == "f" || lower == "w") return lower;
            break;
        }
    }
    return std::nullopt;
}

void set_fide_field(Json& player_record, FideField field, const std::string& value) {
    if (!player_record.is_object()) return;
    if (value.empty())
        player_record.erase(fide_field_key(field));
    else
        player_record[fide_field_key(field)] = value;
}

// True just for text that looks like a full date but names no real day, such as "2023/02/30"; a
// bare "1990" is not reported.
bool is_impossible_date(const std::string& text) {
    const std::string value = trim(text);
    return has_date_shape(value) && !is_date(value);
}

std::string shown_date(const std::string& stored) {
    std::string shown = stored;
    if (has_date_shape(shown)) std::replace(shown.begin(), shown.end(), '/', '-');
    return shown;
}

std::string normalised_title(const std::string& text) {
    const std::string title = trim(text);
    const std::string upper = with_case(title, toupper);
    for (const char* fide : FIDE_TITLES)
        if (upper == fide) return upper;
    // A title not in the list keeps its own capitals and loses only the surrounding blanks.
    return title;
}

std::string full_name(const NameParts& parts) { return parts.last + " " + parts.first; }

void set_name(Json& player_record, const NameParts& parts) {
    player_record["name"] = full_name(parts);
    player_record[LAST_NAME_KEY] = parts.last;
    player_record[FIRST_NAME_KEY] = parts.first;
}

NameParts name_parts(const Json& player_record) {
    const std::string name = text_or(player_record, "name", "");
    const NameParts kept{text_or(player_record, LAST_NAME_KEY, ""), text_or(player_record, FIRST_NAME_KEY, "")};
    // If "name" was changed without its parts, they no longer join to it and the name is split
    // afresh.
    if (!kept.last.empty() && !kept.first.empty() && full_name(kept) == name) return kept;
    const std::size_t comma = name.find(',');
    if (comma != std::string::npos) return {trim(name.substr(0, comma)), trim(name.substr(comma + 1))};
    const std::string trimmed = trim(name);
    // Without a comma the last word is taken as the first name: "Van Dam Anna" gives "Van Dam" and
    // "Anna". A single word becomes the last name.
    const std::size_t space = trimmed.rfind(' ');
    if (space == std::string::npos) return {trimmed, ""};
    return {trim(trimmed.substr(0, space)), trim(trimmed.substr(space + 1))};
}

}  // namespace quorvane
