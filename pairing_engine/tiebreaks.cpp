/*
 * Turns the texts of a tournament's settings into the typed values that tie-breaks are worked out
 * from: the edition's rules, the event's points and a parsed code. A list entry is looked up among
 * the older keys first, and the code found there goes through the same parser as a code given
 * directly, so both spellings end as the same TiebreakSpec. Writing a spec back leaves out default
 * modifiers, which gives one spelling per tie-break. Text that is no tie-break gives an empty
 * optional, and callers turn that into false or an empty text.
 */
#include "pairing_engine/tiebreaks.h"

#include "pairing_engine/json_read.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace quorvane {

// ---- Editions -------------------------------------------------------------------------

std::optional<TiebreakRules> tiebreak_rules_named(const std::string& edition) {
    // The second value is dummy_capped, the one rule that differs between the editions.
    if (edition == TIEBREAK_EDITION_2024) return TiebreakRules{TIEBREAK_EDITION_2024, false};
    if (edition == TIEBREAK_EDITION_2026) return TiebreakRules{TIEBREAK_EDITION_2026, true};
    return std::nullopt;
}

namespace {

// "DD.MM.YYYY", "YYYY-MM-DD" or "YYYY/MM/DD" as "YYYY-MM-DD"; nothing for another text.
std::optional<std::string> iso_date(const std::string& text) {
    int year = 0, month = 0, day = 0;
    char tail = 0;
    // The trailing %c catches leftover text: a clean date converts exactly three values, while
    // "01.03.2026x" converts four and is refused. A failed attempt may leave numbers behind, but
    // the attempt that succeeds overwrites all three.
    const bool read = std::sscanf(text.c_str(), "%2d.%2d.%4d%c", &day, &month, &year, &tail) == 3 ||
                      std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) == 3 ||
                      std::sscanf(text.c_str(), "%4d/%2d/%2d%c", &year, &month, &day, &tail) == 3;
    // A year below 1000 is refused so that the result has four year digits. "01.03.26" reads as
    // year 26 and gives nothing.
    if (!read || year < 1000 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    const auto two = [](int value) { return std::string(value < 10 ? "0" : "") + std::to_string(value); };
    return std::to_string(year) + "-" + two(month) + "-" + two(day);
}

}  // namespace

TiebreakRules tiebreak_rules_of(const Json& tournament_info) {
    // A named edition wins over the date; an unknown name is ignored and the date decides.
    if (auto named = tiebreak_rules_named(text_or(tournament_info, TIEBREAK_RULES_KEY.c_str(), "")))
        return *named;
    const std::optional<std::string> date = iso_date(trim(text_or(tournament_info, "date", "")));
    // Comparing as text works because both sides are zero-padded with the year first: "2026-02-28"
    // sorts before "2026-03-01".
    const bool before_2026 = date && *date < TIEBREAK_2026_IN_FORCE;
    return *tiebreak_rules_named(before_2026 ? TIEBREAK_EDITION_2024 : TIEBREAK_EDITION_2026);
}

// ---- Scoring ------------------------------------------------------------------------------

double Scoring::points(const RoundRecord& record) const {
    // Without any points of its own the event keeps the recorded points, so the fallbacks below
    // matter only when at least one code is set.
    if (standard()) return record.points;
    using Type = RoundRecord::Type;
    switch (record.type) {
        case Type::Bye:
            // With W at 3 and no P, a pairing-allocated bye is worth 3; with neither, it keeps its
            // recorded points.
            if (record.bye == BYE_PAB) return pab.value_or(win.value_or(record.points));
            if (record.bye == BYE_FULL) return win.value_or(record.points);
            return (record.bye == BYE_HALF ? draw : absent).value_or(record.points);
        case Type::Absent: return absent.value_or(record.points);
        case Type::Game: break;
    }
    // The result is read back from the recorded points. This test comes before the one on played,
    // so a win by forfeit earns the full win.
    if (record.points >= 1.0) return win.value_or(record.points);
    // A forfeit lost, a double forfeit or no result yet.
    if (!record.played) return absent.value_or(record.points);
    return (record.points >= 0.5 ? draw : loss).value_or(record.points);
}

Scoring parse_scoring(const Json& scoring) {
    // Each code is filled on its own: a map with only W at 3 leaves a draw at its recorded 0.5.
    const auto code = [&scoring](const char* name) { return to_number(member(scoring, name)); };
    Scoring result;
    result.win = code("W");
    result.draw = code("D");
    result.loss = code("L");
    result.absent = code("A");
    result.pab = code("P");
    return result;
}

Scoring scoring_of(const Json& tournament_info) { return parse_scoring(member(tournament_info, SCORING_KEY.c_str())); }

// ---- Codes ----------------------------------------------------------------------------------

const std::vector<std::string>& TIEBREAK_NAMES() {
    static const std::vector<std::string> names = {"BH",  "FB", "AOB", "SB",  "DE",  "WIN",  "WON",
                                                   "BPG", "BWG", "GE", "PS",  "KS",  "ARO",  "TPR",
                                                   "PTP", "APRO", "APPO", "Rtg"};
    return names;
}

namespace {

bool one_of(const std::string& name, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&name](const char* candidate) { return name == candidate; });
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The name as FIDE writes it, whatever the letter case it was given in.
std::optional<std::string> known_name(const std::string& text) {
    // Both sides are upper-cased because the table itself holds a mixed-case name, "Rtg".
    for (const std::string& name : TIEBREAK_NAMES())
        if (upper(name) == upper(text)) return name;
    return std::nullopt;
}

// A modifier's number: digits only, at most four.
std::optional<int> modifier_number(const std::string& digits) {
    // Four digits cannot overflow an int, so stoi below cannot throw. The empty text is refused
    // too, which makes "BH/C" invalid.
    if (digits.empty() || digits.size() > 4) return std::nullopt;
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return std::stoi(digits);
}

// Splits at the slashes, then reads each modifier as a letter and a number: "bh/c1" gives the name
// BH with cut 1. One bad part rejects the whole code.
std::optional<TiebreakSpec> parse_code(const std::string& code) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = code.find('/', start);
        // For the last part slash is npos, and substr clamps the huge length to the end of the
        // text. After a trailing slash start equals the size, which substr allows, and the empty
        // part is refused below.
        parts.push_back(trim(code.substr(start, slash - start)));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    const std::optional<std::string> name = known_name(parts.front());
    if (!name) return std::nullopt;
    TiebreakSpec spec;
    spec.name = *name;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (part.empty()) return std::nullopt;
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(part[0])));
        const std::optional<int> number = modifier_number(part.substr(1));
        if (!number) return std::nullopt;
        // A modifier counts only for a name that takes it, so "AOB/C1" is refused, as are "BH/C0"
        // and "KS/L101". Modifiers may come in any order, and a repeated one overwrites the
        // earlier.
        if ((letter == 'C' || letter == 'M') && takes_cut(spec.name) && *number > 0)
            (letter == 'C' ? spec.cut : spec.median) = *number;
        else if (letter == 'L' && takes_limit(spec.name) && *number <= 100)
            spec.limit = *number;
        else if (letter == 'U' && takes_unrated(spec.name))
            spec.unrated_rating = *number;
        else
            return std::nullopt;
    }
    return spec;
}

}  // namespace

bool takes_cut(const std::string& name) { return one_of(name, {"BH", "FB", "SB", "PS", "ARO"}); }
bool takes_limit(const std::string& name) { return name == "KS"; }
bool takes_unrated(const std::string& name) { return one_of(name, {"ARO", "TPR", "PTP", "APRO", "APPO"}); }

std::optional<TiebreakSpec> parse_tiebreak(const std::string& entry) {
    // Older keys match in their exact letter case, whereas codes do not depend on it.
    if (const TiebreakEntry* legacy = find_tiebreak(entry)) return parse_code(legacy->code);
    return parse_code(entry);
}

// Modifiers come out in a fixed order, whatever the order they were read in. "KS/L50" becomes
// "KS", but "ARO/U0" keeps its modifier because presence, not the number, decides.
std::string tiebreak_code(const TiebreakSpec& spec) {
    std::string code = spec.name;
    if (spec.cut > 0) code += "/C" + std::to_string(spec.cut);
    if (spec.median > 0) code += "/M" + std::to_string(spec.median);
    if (spec.limit != 50) code += "/L" + std::to_string(spec.limit);
    if (spec.unrated_rating) code += "/U" + std::to_string(*spec.unrated_rating);
    return code;
}

std::string fide_code(const std::string& entry) {
    const std::optional<TiebreakSpec> spec = parse_tiebreak(entry);
    return spec ? tiebreak_code(*spec) : std::string();
}

// ---- Keys of older files -----------------------------------------------------------------

const std::vector<TiebreakEntry>& TIEBREAKS() {
    // Each code must be one parse_code accepts, or its key stops being a tie-break. FB and GE have
    // no older key.
    static const std::vector<TiebreakEntry> registry = {
        {"wins", "WIN"},
        {"games_won", "WON"},
        {"black_games", "BPG"},
        {"black_wins", "BWG"},
        {"progressive", "PS"},
        {"progressive_cut1", "PS/C1"},
        {"buchholz", "BH"},
        {"buchholz_cut1", "BH/C1"},
        {"buchholz_cut2", "BH/C2"},
        {"buchholz_median1", "BH/M1"},
        {"average_opponents_buchholz", "AOB"},
        {"sonneborn_berger", "SB"},
        {"sonneborn_berger_cut1", "SB/C1"},
        {"koya", "KS"},
        {"aro", "ARO"},
        {"aro_cut1", "ARO/C1"},
        {"performance_rating", "TPR"},
        {"perfect_performance", "PTP"},
        {"average_opponents_performance", "APRO"},
        {"average_opponents_perfect_performance", "APPO"},
        {"rating", "Rtg"},
        {"direct_encounter", "DE"},
    };
    return registry;
}

const TiebreakEntry* find_tiebreak(const std::string& key) {
    // The returned pointer stays valid because the registry is static and never changes.
    for (const TiebreakEntry& entry : TIEBREAKS())
        if (key == entry.key) return &entry;
    return nullptr;
}

bool is_tiebreak(const std::string& entry) { return parse_tiebreak(entry).has_value(); }

bool is_direct_encounter(const std::string& entry) {
    // Parsing first makes "direct_encounter", "DE" and "de" all count.
    const std::optional<TiebreakSpec> spec = parse_tiebreak(entry);
    return spec && spec->name == "DE";
}

std::vector<std::pair<std::string, std::string>> available_tiebreaks() {
    std::vector<std::pair<std::string, std::string>> pairs;
    // The pairs are copies, so sorting them leaves the registry's own order alone.
    for (const TiebreakEntry& entry : TIEBREAKS()) pairs.emplace_back(entry.key, entry.code);
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

}  // namespace quorvane
