#include "formats/trf.h"

#include "document/atomic_file.h"
#include "pairing_engine/consistency.h"
#include "pairing_engine/core.h"
#include "pairing_engine/dutch/rules.h"
#include "pairing_engine/engine.h"
#include "pairing_engine/requests.h"
#include "pairing_engine/validation.h"
#include "pairing_engine/reports.h"
#include "pairing_engine/tiebreaks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvane {

namespace {

// The codes of a scoring line (162): win, draw, loss, absence, pairing-allocated bye, unknown.
const std::string SCORING_CODES = "WDLAPX";
// Columns of a scoring line: the first code, then a code every nine columns.
constexpr int SCORING_FIRST = 6, SCORING_WIDTH = 9;

// 1-based columns of the player record (001).
constexpr int START_RANK_FIRST = 5, START_RANK_LAST = 8;
constexpr int SEX_COLUMN = 10;
constexpr int TITLE_FIRST = 11, TITLE_LAST = 13;
constexpr int NAME_FIRST = 15, NAME_LAST = 47;
constexpr int RATING_FIRST = 49, RATING_LAST = 52;
constexpr int FEDERATION_FIRST = 54, FEDERATION_LAST = 56;
constexpr int FIDE_ID_FIRST = 58, FIDE_ID_LAST = 68;
constexpr int BIRTH_DATE_FIRST = 70, BIRTH_DATE_LAST = 79;
constexpr int POINTS_LAST = 84;
// Round n's block: two blanks, the opponent (4), a blank, the colour, a blank, the result.
constexpr int ROUND_BLOCK_FIRST = 90;
constexpr int ROUND_BLOCK_WIDTH = 10;
constexpr int OPPONENT_OFFSET = 2, COLOUR_OFFSET = 7, RESULT_OFFSET = 9;
// 1-based columns of the team record (013): the name, then a start rank every five columns.
constexpr int TEAM_NAME_FIRST = 5, TEAM_NAME_LAST = 36;
constexpr int TEAM_MEMBER_FIRST = 37, TEAM_MEMBER_WIDTH = 5;

// ---- Text ---------------------------------------------------------------------

std::optional<std::u32string> decode_utf8(const std::string& bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    std::size_t i = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            length = 1, code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07;
        } else {
            return std::nullopt;
        }
        if (i + static_cast<std::size_t>(length) > bytes.size()) return std::nullopt;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            code = (code << 6) | (next & 0x3F);
        }
        static constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < SMALLEST[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        out.push_back(code);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// Our own texts are UTF-8; anything else is taken byte for byte.
std::u32string decode(const std::string& bytes) {
    if (auto text = decode_utf8(bytes)) return *text;
    std::u32string out;
    out.reserve(bytes.size());
    for (char byte : bytes) out.push_back(static_cast<unsigned char>(byte));
    return out;
}

// Windows-1250 from 0x80 on; 0 where the code page has no character.
constexpr char16_t WINDOWS_1250[128] = {
    0x20AC, 0, 0x201A, 0, 0x201E, 0x2026, 0x2020, 0x2021,
    0, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Windows-1252 from 0x80 to 0x9F; from 0xA0 on it is Latin-1.
constexpr char16_t WINDOWS_1252[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

constexpr char32_t REPLACEMENT = 0xFFFD;

std::u32string decode_windows(const std::string& bytes, TrfEncoding encoding) {
    std::u32string out;
    out.reserve(bytes.size());
    for (char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        char32_t character = code;
        if (code >= 0x80 && encoding == TrfEncoding::Windows1250) character = WINDOWS_1250[code - 0x80];
        else if (code >= 0x80 && code < 0xA0) character = WINDOWS_1252[code - 0x80];
        out.push_back(character ? character : REPLACEMENT);
    }
    return out;
}

// The letters beyond ASCII of the languages each code page is written for, lower case.
// A word is a plausible name when one language has every such letter of it: a reading
// that mixes alphabets ("Jiøí", "Šæepanoviæ") is the wrong code page.
struct Alphabet {
    TrfEncoding page;
    std::u32string letters;
};
const std::vector<Alphabet>& alphabets() {
    static const std::vector<Alphabet> all = {
        {TrfEncoding::Windows1250, U"áčďéěíňóřšťúůýž"},         // Czech
        {TrfEncoding::Windows1250, U"áäčďéíĺľňóôŕšťúýž"},       // Slovak
        {TrfEncoding::Windows1250, U"ąćęłńóśźż"},               // Polish
        {TrfEncoding::Windows1250, U"áéíóöőúüű"},               // Hungarian
        {TrfEncoding::Windows1250, U"čćđšž"},                   // Croatian, Serbian, Bosnian, Slovene
        {TrfEncoding::Windows1250, U"ăâîşţ"},                   // Romanian
        {TrfEncoding::Windows1252, U"äöüß"},                    // German
        {TrfEncoding::Windows1252, U"àâæçéèêëîïôœùûüÿ"},        // French
        {TrfEncoding::Windows1252, U"áéíñóúü"},                 // Spanish
        {TrfEncoding::Windows1252, U"áâãàçéêíóôõú"},            // Portuguese
        {TrfEncoding::Windows1252, U"àèéìíòóù"},                // Italian
        {TrfEncoding::Windows1252, U"åäæöø"},                   // Danish, Norwegian, Swedish
        {TrfEncoding::Windows1252, U"áæéíóöúýðþ"},              // Icelandic
        {TrfEncoding::Windows1252, U"áéëïóö"},                  // Dutch
    };
    return all;
}

// Federations whose names are written in the languages of each page.
const std::set<std::string> CENTRAL_EUROPEAN_FEDERATIONS = {"CZE", "SVK", "POL", "HUN", "SLO", "CRO",
                                                            "SRB", "BIH", "MNE", "ROU", "MDA"};
const std::set<std::string> WESTERN_FEDERATIONS = {
    "GER", "AUT", "SUI", "LIE", "LUX", "FRA", "BEL", "NED", "ESP", "AND", "POR", "ITA", "SMR", "MNC",
    "DEN", "NOR", "SWE", "FIN", "ISL", "FAI", "ENG", "SCO", "WLS", "IRL", "USA", "CAN", "BRA", "ARG",
    "MEX", "CHI", "PER", "COL", "VEN", "URU", "PAR", "BOL", "ECU", "CUB"};

char32_t lower_letter(char32_t c) {
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    if (c == 0x178) return 0xFF;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138) {
        // Latin Extended-A pairs upper and lower case as even and odd, shifted at Ĺ-Ň and Ÿ-Ž.
        const bool odd_upper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (odd_upper ? c % 2 == 1 : c % 2 == 0) return c + 1;
    }
    return c;
}

bool is_letter(char32_t c) {
    return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c < 0x80 && std::isalpha(static_cast<int>(c)));
}

// How well one line read in one page fits names: each letter beyond ASCII of a word
// that one language of the page spells counts 2, of a word no language spells 0, and a
// sign or a gap where a letter belongs costs 4.
int plausibility(const std::u32string& line, TrfEncoding page) {
    int score = 0;
    std::u32string word;
    auto weigh_word = [&] {
        std::u32string beyond_ascii;
        for (char32_t c : word)
            if (c >= 0x80) beyond_ascii += lower_letter(c);
        const bool spelled = std::any_of(alphabets().begin(), alphabets().end(), [&](const Alphabet& alphabet) {
            return alphabet.page == page && std::all_of(beyond_ascii.begin(), beyond_ascii.end(), [&](char32_t c) {
                       return alphabet.letters.find(c) != std::u32string::npos;
                   });
        });
        if (spelled) score += 2 * static_cast<int>(beyond_ascii.size());
        word.clear();
    };
    for (char32_t c : line) {
        if (is_letter(c)) {
            word += c;
            continue;
        }
        weigh_word();
        if (c >= 0x80) score -= 4;
    }
    weigh_word();
    return score;
}

// The federation a line's names most likely come from: a player's own, else the event's.
std::string federation_of(const std::string& line, const std::string& event_federation) {
    if (line.rfind("001", 0) == 0 && line.size() >= 56) {
        const std::string own = line.substr(53, 3);
        if (std::all_of(own.begin(), own.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)); }))
            return own;
    }
    return event_federation;
}

struct Decoded {
    std::u32string text;
    std::string encoding;
    bool certain = true;
};

// A federation tips a line's weighing as much as two letters do.
constexpr int FEDERATION_WEIGHT = 4;

// Which page reads the report's lines beyond ASCII as names, and by how much: the
// spelling of each line's words, and the federation its names come from.
struct PageWeights {
    int central = 0, western = 0;
    bool any_beyond_ascii = false;
};

PageWeights weigh_pages(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string event_federation;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = std::min(bytes.find_first_of("\r\n", at), bytes.size());
        lines.push_back(bytes.substr(at, end - at));
        if (lines.back().rfind("032 ", 0) == 0) event_federation = trim(lines.back().substr(4, 3));
        at = end + 1;
    }
    PageWeights weights;
    for (const std::string& line : lines) {
        if (std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            continue;
        weights.any_beyond_ascii = true;
        weights.central += plausibility(decode_windows(line, TrfEncoding::Windows1250), TrfEncoding::Windows1250);
        weights.western += plausibility(decode_windows(line, TrfEncoding::Windows1252), TrfEncoding::Windows1252);
        const std::string federation = federation_of(line, event_federation);
        if (CENTRAL_EUROPEAN_FEDERATIONS.count(federation)) weights.central += FEDERATION_WEIGHT;
        if (WESTERN_FEDERATIONS.count(federation)) weights.western += FEDERATION_WEIGHT;
    }
    return weights;
}

// UTF-8 when the bytes are valid UTF-8, otherwise the Windows page whose reading
// fits the names better; Western on a tie, the more common of the two. The guess is
// certain when the weights are at least two letters apart.
Decoded decode_report(const std::string& bytes, TrfEncoding encoding) {
    if (encoding == TrfEncoding::Detect || encoding == TrfEncoding::Utf8) {
        if (auto text = decode_utf8(bytes)) return {*text, "UTF-8"};
        if (encoding == TrfEncoding::Utf8)
            throw TrfError("The file is not valid UTF-8; read it as windows-1250 or windows-1252.");
    }
    if (encoding == TrfEncoding::Windows1250) return {decode_windows(bytes, encoding), "Windows-1250"};
    if (encoding == TrfEncoding::Windows1252) return {decode_windows(bytes, encoding), "Windows-1252"};
    const PageWeights weights = weigh_pages(bytes);
    const bool certain = !weights.any_beyond_ascii || std::abs(weights.central - weights.western) >= FEDERATION_WEIGHT;
    if (weights.central > weights.western)
        return {decode_windows(bytes, TrfEncoding::Windows1250), "Windows-1250", certain};
    return {decode_windows(bytes, TrfEncoding::Windows1252), "Windows-1252", certain};
}

void append_utf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

std::string encode(const std::u32string& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t code : text) append_utf8(out, code);
    return out;
}

struct Line {
    int number = 0;
    std::u32string text;
};

// Lines ended by CR, LF or CR LF.
std::vector<Line> split_lines(const std::u32string& text) {
    std::vector<Line> lines;
    int number = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != U'\r' && text[i] != U'\n') continue;
        lines.push_back({number++, text.substr(start, i - start)});
        if (i + 1 < text.size() && text[i] == U'\r' && text[i + 1] == U'\n') ++i;
        start = i + 1;
    }
    return lines;
}

// The text of the 1-based columns first..last (as far as the line reaches), blanks trimmed.
std::string field(const std::u32string& line, int first, int last) {
    const auto from = static_cast<std::size_t>(first - 1);
    if (from >= line.size()) return "";
    return trim(encode(line.substr(from, static_cast<std::size_t>(last - first + 1))));
}

char32_t column(const std::u32string& line, int at) {
    const auto index = static_cast<std::size_t>(at - 1);
    return index < line.size() ? line[index] : U' ';
}

std::string in_quotes(const std::string& text) { return "\"" + text + "\""; }

std::string in_quotes(char32_t code) {
    std::string out;
    append_utf8(out, code);
    return in_quotes(out);
}

bool all_digits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// "YYYY?MM?DD" in digits with `separator` between them.
bool is_full_date(const std::string& text, char separator) {
    return text.size() == 10 && text[4] == separator && text[7] == separator && all_digits(text.substr(0, 4)) &&
           all_digits(text.substr(5, 2)) && all_digits(text.substr(8, 2));
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// ---- Reading --------------------------------------------------------------------

// The report's code of a bye kind when the entry keeps none of its own.
char default_bye_code(const std::string& kind) {
    if (kind == BYE_HALF) return 'H';
    if (kind == BYE_ZERO) return 'Z';
    if (kind == BYE_FULL) return 'F';
    return 'U';
}

[[noreturn]] void fail(int line, const std::string& sentence) {
    throw TrfError("Line " + std::to_string(line) + ": " + sentence);
}

struct RoundEntry {
    enum class Kind { Absent, Bye, Game };
    Kind kind = Kind::Absent;
    int opponent = 0;
    char colour = 0;   // 'w', 'b', or 0 when none is given
    char code = ' ';   // the result code, letters upper-cased
    std::string bye;   // the bye kind
    bool from_bye_record = false;  // a bye record (240), not the round column, gave it
};

struct PlayerLine {
    int line = 0;
    int rank = 0;
    std::string points;  // the points column as written
    Json record;
    std::vector<RoundEntry> rounds;
    bool marked_withdrawn = false;  // by the mark our own reports write after the last round
};

// A game, a pairing-allocated or full-point bye or a marked absence ("-") is only
// written of a round that was paired; half- and zero-point byes may be requests for a later one.
bool is_paired(const RoundEntry& entry) {
    if (entry.kind == RoundEntry::Kind::Game) return true;
    return entry.kind == RoundEntry::Kind::Bye && (entry.bye == BYE_PAB || entry.bye == BYE_FULL || entry.code == '-');
}

bool is_played_or_allocated(const RoundEntry& entry) {
    return entry.kind == RoundEntry::Kind::Game || (entry.kind == RoundEntry::Kind::Bye && entry.bye == BYE_PAB);
}

bool is_marked_absence(const RoundEntry& entry) { return entry.kind == RoundEntry::Kind::Bye && entry.code == '-'; }

// The last round with an entry of any kind, 0 for none.
std::size_t last_entry(const PlayerLine& player) {
    for (std::size_t r = player.rounds.size(); r > 0; --r)
        if (player.rounds[r - 1].kind != RoundEntry::Kind::Absent) return r;
    return 0;
}

// Our reports mark a withdrawn player absent in the round after the last one paired
// ("0000 - -", which keeps a pairing engine from pairing him). A last round of nothing
// but such marks, each ending its line, and requests, after rounds with games, is no
// round of its own: its marks are withdrawals. Answers the number of paired rounds.
std::size_t take_withdrawal_marks(std::vector<PlayerLine>& players, std::size_t rounds_in_file) {
    std::size_t played = 0;
    for (const PlayerLine& player : players)
        for (std::size_t r = player.rounds.size(); r > played; --r)
            if (is_played_or_allocated(player.rounds[r - 1])) played = r;
    if (played == 0 || rounds_in_file != played + 1) return rounds_in_file;
    for (const PlayerLine& player : players)
        if (player.rounds.size() > played && is_marked_absence(player.rounds[played]) &&
            last_entry(player) != played + 1)
            return rounds_in_file;
    for (PlayerLine& player : players) {
        if (player.rounds.size() <= played || !is_marked_absence(player.rounds[played])) continue;
        player.rounds.resize(played);
        player.marked_withdrawn = true;
    }
    return played;
}

RoundEntry read_round(const Line& line, int rank, int round_no) {
    const int block = ROUND_BLOCK_FIRST + (round_no - 1) * ROUND_BLOCK_WIDTH;
    const int opponent_first = block + OPPONENT_OFFSET;
    const int result_at = block + RESULT_OFFSET;
    const std::string round_text = "round " + std::to_string(round_no);
    const bool cut_short = static_cast<int>(line.text.size()) < result_at;
    if (cut_short && !field(line.text, opponent_first, result_at).empty())
        fail(line.number, "the entry of " + round_text + " is cut short; it must reach column " +
                              std::to_string(result_at) + ".");

    RoundEntry entry;
    const std::string opponent = field(line.text, opponent_first, opponent_first + 3);
    if (!opponent.empty() && !all_digits(opponent))
        fail(line.number, "the opponent " + in_quotes(opponent) + " in " + round_text + " is not a start rank.");
    entry.opponent = opponent.empty() ? 0 : std::stoi(opponent);

    const char32_t colour = column(line.text, block + COLOUR_OFFSET);
    if (colour == U'w' || colour == U'W') entry.colour = 'w';
    else if (colour == U'b' || colour == U'B') entry.colour = 'b';
    else if (colour != U'-' && colour != U' ')
        fail(line.number, "the colour " + in_quotes(colour) + " in " + round_text + " is none of w, b and -.");

    const char32_t result = column(line.text, result_at);
    static const std::u32string CODES = U"10=+-WDLHFUZ ";
    const char32_t code = result < 0x80 ? static_cast<char32_t>(std::toupper(static_cast<int>(result))) : result;
    if (CODES.find(code) == std::u32string::npos)
        fail(line.number, "the result code " + in_quotes(result) + " in " + round_text + " is unknown.");
    entry.code = static_cast<char>(code);

    const bool bye_code = entry.code == 'U' || entry.code == 'F' || entry.code == 'H' || entry.code == 'Z';
    if (entry.opponent == 0) {
        if (entry.code == 'U' || entry.code == '+') {
            entry.kind = RoundEntry::Kind::Bye, entry.bye = BYE_PAB;
        } else if (entry.code == 'F') {
            entry.kind = RoundEntry::Kind::Bye, entry.bye = BYE_FULL;
        } else if (entry.code == 'H') {
            entry.kind = RoundEntry::Kind::Bye, entry.bye = BYE_HALF;
        } else if (entry.code == 'Z' || entry.code == '-') {
            // "0000 - -", a forfeit with nobody, is an absence the report marks: kept as a zero bye.
            entry.kind = RoundEntry::Kind::Bye, entry.bye = BYE_ZERO;
        } else if (entry.code != ' ') {
            fail(line.number, round_text + " has the result " + in_quotes(result) + " but no opponent.");
        }
        return entry;
    }
    if (bye_code)
        fail(line.number, round_text + " gives the bye code " + in_quotes(result) + " together with opponent " +
                              opponent + ".");
    if (entry.opponent == rank)
        fail(line.number, "player " + std::to_string(rank) + " is named as their own opponent in " +
                              round_text + ".");
    entry.kind = RoundEntry::Kind::Game;
    return entry;
}

// The blanks between the fields of a player line: a longer field runs into them.
void check_player_separators(const Line& line) {
    static const std::pair<int, const char*> SEPARATORS[] = {
        {NAME_FIRST - 1, "title"}, {NAME_LAST + 1, "name"},       {RATING_LAST + 1, "rating"},
        {FEDERATION_LAST + 1, "federation"}, {FIDE_ID_LAST + 1, "FIDE id"}, {BIRTH_DATE_LAST + 1, "birth date"},
    };
    for (const auto& [at, name] : SEPARATORS)
        if (column(line.text, at) != U' ')
            fail(line.number, std::string("the ") + name + " runs into column " + std::to_string(at) +
                                  ", which must stay blank; the field is longer than its columns.");
}

PlayerLine read_player(const Line& line) {
    if (static_cast<int>(line.text.size()) < POINTS_LAST)
        fail(line.number, "the player line is too short (" + std::to_string(line.text.size()) +
                              " characters); the player fields reach column " + std::to_string(POINTS_LAST) +
                              ".");
    check_player_separators(line);
    PlayerLine player;
    player.line = line.number;
    const std::string rank = field(line.text, START_RANK_FIRST, START_RANK_LAST);
    if (!all_digits(rank) || std::stoi(rank) == 0)
        fail(line.number, "the start rank " + in_quotes(rank) + " is not a number from 1 to 9999.");
    player.rank = std::stoi(rank);
    player.points = field(line.text, POINTS_LAST - 3, POINTS_LAST);

    const std::string rating = field(line.text, RATING_FIRST, RATING_LAST);
    if (!rating.empty() && !all_digits(rating))
        fail(line.number, "the rating " + in_quotes(rating) + " is not a number.");

    Json& record = player.record = Json::object();
    record["id"] = player.rank;
    record["name"] = field(line.text, NAME_FIRST, NAME_LAST);
    record["title"] = field(line.text, TITLE_FIRST, TITLE_LAST);
    record["club"] = "";
    record["rating"] = rating.empty() ? std::string("0") : std::to_string(std::stoi(rating));
    const std::pair<const char*, std::string> kept[] = {
        {TRF_SEX, field(line.text, SEX_COLUMN, SEX_COLUMN)},
        {TRF_FEDERATION, field(line.text, FEDERATION_FIRST, FEDERATION_LAST)},
        {TRF_FIDE_ID, field(line.text, FIDE_ID_FIRST, FIDE_ID_LAST)},
        {TRF_BIRTH_DATE, field(line.text, BIRTH_DATE_FIRST, BIRTH_DATE_LAST)},
    };
    for (const auto& [key, value] : kept)
        if (!value.empty()) record[key] = value;

    // A round is there once the line reaches its opponent column.
    const int length = static_cast<int>(line.text.size());
    for (int round_no = 1;
         length >= ROUND_BLOCK_FIRST + (round_no - 1) * ROUND_BLOCK_WIDTH + OPPONENT_OFFSET + 1; ++round_no)
        player.rounds.push_back(read_round(line, player.rank, round_no));
    return player;
}

// "YYYY/MM/DD" as the system writes dates, "DD.MM.YYYY"; other texts as they are.
std::string date_from_trf(const std::string& text) {
    if (is_full_date(text, '/')) return text.substr(8, 2) + "." + text.substr(5, 2) + "." + text.substr(0, 4);
    return text;
}

// The system a report's type code names, with the edition of a Dutch code.
struct NamedType {
    const PairingSystemRow* system;
    std::string_view dutch_rules;
};

std::optional<NamedType> type_code(const std::string& type) {
    for (const PairingSystemRow& system : PAIRING_SYSTEM_ROWS())
        for (const TrfTypeCode& code : system.trf_codes)
            if (lower(type) == lower(std::string(code.code))) return NamedType{&system, code.dutch_rules};
    return std::nullopt;
}

// By a type code, by a system's name, else by the longest system word the type holds
// (so that a double round robin is not read as a round robin), else the default system.
std::string system_key_of(const std::string& type) {
    if (const std::optional<NamedType> code = type_code(type)) return std::string(code->system->key);
    for (const PairingSystemRow& system : PAIRING_SYSTEM_ROWS())
        if (type == system.name) return std::string(system.key);
    std::string words = lower(type);
    std::replace_if(words.begin(), words.end(), [](char c) { return c == '_' || c == '-'; }, ' ');
    const PairingSystemRow* named = &dutch_system();
    std::size_t longest = 0;
    for (const PairingSystemRow& system : PAIRING_SYSTEM_ROWS())
        for (std::string_view word : system.trf_words)
            if (word.size() > longest && words.find(word) != std::string::npos) {
                named = &system;
                longest = word.size();
            }
    return std::string(named->key);
}

// A tie-break line (202, 212) as its list of codes, as FIDE writes them (a dash taken for the slash).
Json tiebreak_codes(const std::string& text) {
    Json codes = Json::array();
    std::string code;
    for (char c : text + ",") {
        if (c != ',' && c != ' ') {
            code.push_back(c);
        } else if (!code.empty()) {
            std::string slashed = code;
            std::replace(slashed.begin(), slashed.end(), '-', '/');
            const std::string known = fide_code(slashed);
            codes.push_back(known.empty() ? code : known);
            code.clear();
        }
    }
    return codes;
}

struct Header {
    Json name = nullptr, location = nullptr;
    std::string start_date, end_date;
    std::string type;
    Json rounds = nullptr;
    int rounds_line = 0;
    std::optional<std::string> first_colour;
    double bye_points = 1.0;
    Json tiebreaks = nullptr;
    Json standings_tiebreaks = nullptr;
    // The event's lines kept under the document's keys of the same meaning.
    Json kept = Json::object();
    // Records that name players, read once every player line is known.
    std::vector<Line> byes, accelerations, prohibitions, adjustments, absences;
};

// "YY/MM/DD" of a round date as ISO "20YY-MM-DD"; other texts as they are.
std::string round_date_from_trf(const std::string& text) {
    if (text.size() == 8 && text[2] == '/' && text[5] == '/' && all_digits(text.substr(0, 2)) &&
        all_digits(text.substr(3, 2)) && all_digits(text.substr(6, 2)))
        return "20" + text.substr(0, 2) + "-" + text.substr(3, 2) + "-" + text.substr(6, 2);
    return text;
}

// The dates of line 132, one per round block.
Json round_dates_from_trf(const Line& line) {
    Json dates = Json::array();
    for (int at = ROUND_BLOCK_FIRST + OPPONENT_OFFSET; at <= static_cast<int>(line.text.size());
         at += ROUND_BLOCK_WIDTH)
        dates.push_back(round_date_from_trf(field(line.text, at, at + 7)));
    while (!dates.empty() && dates.back().get<std::string>().empty()) dates.erase(dates.end() - 1);
    return dates;
}

// "W 3.0    D 1.0" as the columns place them, or with any blanks between: codes and points.
Json scoring_from_trf(const std::string& text, const Line& line) {
    Json scoring = Json::object();
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        const char code = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
        if (SCORING_CODES.find(code) == std::string::npos)
            fail(line.number, "the scoring code " + in_quotes(word.substr(0, 1)) + " is none of W, D, L, A, P and X.");
        std::string value = word.substr(1);
        if (value.empty()) words >> value;
        const std::optional<double> points = to_number(Json(value));
        if (!points || !std::isfinite(*points))
            fail(line.number, "the points " + in_quotes(value) + " for " + std::string(1, code) + " are not a number.");
        scoring[std::string(1, code)] = *points;
    }
    return scoring;
}

// Starting-rank methods of line 172.
const std::vector<std::string> STARTING_RANK_METHODS = {"FIDE", "NRO", "FIDON", "NIDOF", "HBFN", "LBFN", "OTHER"};

void read_starting_rank_method(const Line& line, Header& header) {
    const std::string federation = field(line.text, 5, 7), method = field(line.text, 9, 13);
    const bool in_columns = column(line.text, 8) == U' ' && field(line.text, 14, static_cast<int>(line.text.size())).empty();
    if (!in_columns || federation.size() != 3)
        fail(line.number, "record 172 gives the federation at columns 5-7 and the method at columns 9-13.");
    if (std::find(STARTING_RANK_METHODS.begin(), STARTING_RANK_METHODS.end(), method) == STARTING_RANK_METHODS.end())
        fail(line.number, "the starting-rank method " + in_quotes(method) +
                              " is none of FIDE, NRO, FIDON, NIDOF, HBFN, LBFN and OTHER.");
    if (has_member(header.kept, TRF_STARTING_RANK_METHOD))
        fail(line.number, "a second record 172; a report has one starting-rank method.");
    header.kept[TRF_STARTING_RANK_METHOD] = Json{{"federation", federation}, {"method", method}};
}

void read_rounds(const std::string& text, const Line& line, Header& header) {
    if (!all_digits(text) || text.size() > 4 || std::stoi(text) == 0)
        fail(line.number, "the number of rounds " + in_quotes(text) + " is not a whole number from 1 to 9999.");
    header.rounds = std::stoi(text);
    header.rounds_line = line.number;
}

void read_header_line(const std::string& tag, const Line& line, Header& header) {
    const std::string text = field(line.text, 5, static_cast<int>(line.text.size()));
    if (tag == "012") {
        header.name = text.empty() ? Json(nullptr) : Json(text);
    } else if (tag == "022") {
        header.location = text.empty() ? Json(nullptr) : Json(text);
    } else if (tag == "042") {
        header.start_date = date_from_trf(text);
    } else if (tag == "052") {
        header.end_date = date_from_trf(text);
    } else if (tag == "092") {
        header.type = text;
    } else if (tag == "202") {
        header.tiebreaks = tiebreak_codes(text);
    } else if (tag == "212") {
        header.standings_tiebreaks = tiebreak_codes(text);
    } else if (tag == "172") {
        read_starting_rank_method(line, header);
    } else if (tag == "182" || tag == "192" || tag == "222") {
        const char* key = tag == "182" ? TRF_PAIRING_CONTROLLER : tag == "192" ? TRF_TYPE_CODE : TRF_TIME_CONTROL_CODE;
        if (!text.empty()) header.kept[key] = text;
    } else if (tag == "240") {
        header.byes.push_back(line);
    } else if (tag == "250") {
        header.accelerations.push_back(line);
    } else if (tag == "260") {
        header.prohibitions.push_back(line);
    } else if (tag == "299") {
        header.adjustments.push_back(line);
    } else if (tag == "XXZ") {
        header.absences.push_back(line);
    } else if (tag == "032" || tag == "102" || tag == "122") {
        const char* key = tag == "032" ? "federation" : tag == "102" ? "chief_arbiter" : "time_control";
        if (!text.empty()) header.kept[key] = text;
    } else if (tag == "112") {
        if (!text.empty()) header.kept["deputy_arbiters"].push_back(text);
    } else if (tag == "132") {
        header.kept["round_dates"] = round_dates_from_trf(line);
    } else if (tag == "162") {
        const Json scoring = scoring_from_trf(text, line);
        if (!scoring.empty()) header.kept[SCORING_KEY] = scoring;
    } else if (tag == "XXR" || tag == "142") {
        read_rounds(text, line, header);
    } else if (tag == "152") {
        const std::string colour = lower(text);
        if (colour == "w") header.first_colour = "white";
        else if (colour == "b") header.first_colour = "black";
        else fail(line.number, "the initial colour " + in_quotes(text) + " is neither W nor B.");
    } else if (tag == "XXC") {
        const std::string words = lower(text);
        if (words.find("white1") != std::string::npos) header.first_colour = "white";
        else if (words.find("black1") != std::string::npos) header.first_colour = "black";
        else fail(line.number, "the first-round colour " + in_quotes(text) + " is neither white1 nor black1.");
    } else if (tag == "XXS") {
        std::istringstream words(text);
        for (std::string word; words >> word;) {
            if (lower(word.substr(0, 4)) != "pab=") continue;
            auto points = to_number(Json(word.substr(4)));
            if (!points || !std::isfinite(*points))
                fail(line.number, "the points " + in_quotes(word.substr(4)) +
                                      " of a pairing-allocated bye are not a number.");
            header.bye_points = *points;
        }
    }
}

struct TeamLine {
    int line = 0;
    std::string name;
    std::vector<int> members;
};

TeamLine read_team(const Line& line) {
    TeamLine team;
    team.line = line.number;
    team.name = field(line.text, TEAM_NAME_FIRST, TEAM_NAME_LAST);
    for (int at = TEAM_MEMBER_FIRST; at <= static_cast<int>(line.text.size()); at += TEAM_MEMBER_WIDTH) {
        const std::string member = field(line.text, at, at + TEAM_MEMBER_WIDTH - 2);
        if (member.empty()) continue;
        if (!all_digits(member))
            fail(line.number, "team " + in_quotes(team.name) + " lists " + in_quotes(member) +
                                  ", which is not a start rank.");
        team.members.push_back(std::stoi(member));
    }
    return team;
}

// The stored result of a game from White's and Black's codes, absent when they disagree.
std::optional<std::string> game_result(char white, char black) {
    static const std::map<std::pair<char, char>, std::string> RESULTS = {
        {{'1', '0'}, WHITE_WIN},         {{'0', '1'}, BLACK_WIN},         {{'=', '='}, DRAW},
        {{'W', 'L'}, WHITE_WIN},         {{'L', 'W'}, BLACK_WIN},         {{'D', 'D'}, DRAW},
        {{'0', '0'}, DOUBLE_LOSS},       {{'=', '0'}, WHITE_HALF_BLACK_ZERO}, {{'0', '='}, WHITE_ZERO_BLACK_HALF},
        {{'L', 'L'}, DOUBLE_LOSS},       {{'D', 'L'}, WHITE_HALF_BLACK_ZERO}, {{'L', 'D'}, WHITE_ZERO_BLACK_HALF},
        {{'+', '-'}, WHITE_FORFEIT_WIN}, {{'-', '+'}, BLACK_FORFEIT_WIN}, {{'-', '-'}, DOUBLE_FORFEIT},
        {{' ', ' '}, NO_RESULT},
    };
    auto it = RESULTS.find({white, black});
    if (it == RESULTS.end()) return std::nullopt;
    return it->second;
}

std::string code_text(char code) { return code == ' ' ? "blank" : in_quotes(std::string(1, code)); }

class RoundBuilder {
public:
    explicit RoundBuilder(const std::vector<PlayerLine>& players) : players_(players) {
        for (std::size_t i = 0; i < players.size(); ++i) index_[players[i].rank] = i;
    }

    // The pairing entries of a round, games in the order the players are listed, byes after.
    Json pairings(int round_no) const {
        check_single_claims(round_no);
        Json games = Json::array(), byes = Json::array();
        for (const PlayerLine& player : players_) {
            const RoundEntry* entry = entry_of(player, round_no);
            if (!entry) continue;
            if (entry->kind == RoundEntry::Kind::Bye) {
                Json bye = {{"bye", player.rank}, {"type", entry->bye}};
                if (entry->code != default_bye_code(entry->bye)) bye[TRF_CODE] = std::string(1, entry->code);
                byes.push_back(std::move(bye));
            } else if (entry->kind == RoundEntry::Kind::Game) {
                const PlayerLine& opponent = opponent_of(player, *entry, round_no);
                if (player.rank < opponent.rank) games.push_back(game(player, opponent, round_no));
            }
        }
        for (Json& bye : byes) games.push_back(std::move(bye));
        return games;
    }

private:
    const RoundEntry* entry_of(const PlayerLine& player, int round_no) const {
        const auto index = static_cast<std::size_t>(round_no - 1);
        return index < player.rounds.size() ? &player.rounds[index] : nullptr;
    }

    void check_single_claims(int round_no) const {
        std::unordered_map<int, const PlayerLine*> claimed_by;
        for (const PlayerLine& player : players_) {
            const RoundEntry* entry = entry_of(player, round_no);
            if (!entry || entry->kind != RoundEntry::Kind::Game) continue;
            auto [it, fresh] = claimed_by.emplace(entry->opponent, &player);
            if (!fresh)
                fail(player.line, "player " + std::to_string(entry->opponent) + " would play twice in round " +
                                      std::to_string(round_no) + ", against " + std::to_string(it->second->rank) +
                                      " (line " + std::to_string(it->second->line) + ") and against " +
                                      std::to_string(player.rank) + ".");
        }
    }

    const PlayerLine& opponent_of(const PlayerLine& player, const RoundEntry& entry, int round_no) const {
        const std::string round_text = "round " + std::to_string(round_no);
        auto it = index_.find(entry.opponent);
        if (it == index_.end())
            fail(player.line, round_text + " names opponent " + std::to_string(entry.opponent) +
                                  ", who has no player line.");
        const PlayerLine& opponent = players_[it->second];
        const RoundEntry* answer = entry_of(opponent, round_no);
        const std::string pairs = round_text + " pairs " + std::to_string(player.rank) + " with " +
                                  std::to_string(opponent.rank) + ", but line " + std::to_string(opponent.line);
        if (!answer || answer->kind != RoundEntry::Kind::Game)
            fail(player.line, pairs + " has no game for " + std::to_string(opponent.rank) + " in that round.");
        if (answer->opponent != player.rank)
            fail(player.line, pairs + " pairs " + std::to_string(opponent.rank) + " with " +
                                  std::to_string(answer->opponent) + ".");
        return opponent;
    }

    Json game(const PlayerLine& first, const PlayerLine& second, int round_no) const {
        const RoundEntry& a = *entry_of(first, round_no);
        const RoundEntry& b = *entry_of(second, round_no);
        const std::string round_text = "round " + std::to_string(round_no);
        const std::string first_rank = std::to_string(first.rank), second_rank = std::to_string(second.rank);
        if (a.colour && a.colour == b.colour)
            fail(second.line, round_text + " gives both " + first_rank + " and " + second_rank +
                                  (a.colour == 'w' ? " White." : " Black."));
        if (!a.colour && !b.colour)
            fail(second.line, round_text + " gives neither " + first_rank + " nor " + second_rank + " a colour.");
        const bool first_white = a.colour == 'w' || b.colour == 'b';
        const PlayerLine& white = first_white ? first : second;
        const PlayerLine& black = first_white ? second : first;
        const RoundEntry& white_entry = first_white ? a : b;
        const RoundEntry& black_entry = first_white ? b : a;
        auto result = game_result(white_entry.code, black_entry.code);
        if (!result)
            fail(second.line, "in " + round_text + " player " + std::to_string(second.rank) + " has the result " +
                                  code_text(b.code) + " against " + std::to_string(first.rank) +
                                  ", which does not fit the result " + code_text(a.code) + " on line " +
                                  std::to_string(first.line) + ".");
        Json game = {{"white_id", white.rank}, {"black_id", black.rank}, {"result", *result}};
        if (std::string("WDL").find(white_entry.code) != std::string::npos) game[TRF_UNRATED] = true;
        return game;
    }

    const std::vector<PlayerLine>& players_;
    std::unordered_map<int, std::size_t> index_;
};

// A points column that is not what the results give is named, not corrected: the results decide.
void note_points_that_disagree(const std::vector<PlayerLine>& players, const StateMap& replayed,
                               const Json& scoring, std::vector<std::string>& notes) {
    for (const PlayerLine& player : players) {
        if (player.points.empty()) continue;
        const std::optional<double> written = to_number(Json(player.points));
        const double score = standings_points(*replayed.find(player.rank), scoring);
        if (written && std::fabs(*written - score) < 1e-9) continue;
        char given[32];
        std::snprintf(given, sizeof given, "%.1f", score);
        notes.push_back("line " + std::to_string(player.line) + ": the points column of player " +
                        std::to_string(player.rank) + " says " + player.points + ", but the results give " + given +
                        ".");
    }
}

// The colour of the best-ranked player paired in round 1: the format's own default.
std::string first_colour_of(const Json& first_round) {
    int best = 0;
    std::string colour = "white";
    for (const Json& entry : list_or_empty(first_round, "pairings")) {
        if (bye_type_of(entry)) continue;
        const int white = static_cast<int>(int_or(entry, "white_id", 0));
        const int black = static_cast<int>(int_or(entry, "black_id", 0));
        if (best == 0 || white < best) best = white, colour = "white";
        if (black < best) best = black, colour = "black";
    }
    return colour;
}

// ---- Records of TRF-2026 that name players -------------------------------------------

// The layout of the player line serves the national rating records, tagged with the
// federation instead of 001; the TRF(x) families XX? and BB? are no federations.
bool is_national_tag(const std::string& tag) {
    return tag.size() == 3 && std::all_of(tag.begin(), tag.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) &&
           tag.compare(0, 2, "XX") != 0 && tag.compare(0, 2, "BB") != 0;
}

// Records kept as they stand until team events are built: teams, their boards and matches.
bool is_team_tag(const std::string& tag) {
    static const std::vector<std::string> TAGS = {"013", "300", "310", "320", "330", "352", "362", "801", "802"};
    return std::find(TAGS.begin(), TAGS.end(), tag) != TAGS.end();
}

struct NationalLine {
    int line = 0;
    int rank = 0;
    Json rating;
    Json person;  // the sex, title, name and birth date as the national record gives them
};

NationalLine read_national(const Line& line, const std::string& federation) {
    if (static_cast<int>(line.text.size()) < START_RANK_LAST)
        fail(line.number, "the national rating record is too short; its start rank stands at columns 5-8.");
    check_player_separators(line);
    NationalLine national;
    national.line = line.number;
    const std::string rank = field(line.text, START_RANK_FIRST, START_RANK_LAST);
    if (!all_digits(rank) || std::stoi(rank) == 0)
        fail(line.number, "the start rank " + in_quotes(rank) + " is not a number from 1 to 9999.");
    national.rank = std::stoi(rank);
    const std::string rating = field(line.text, RATING_FIRST, RATING_LAST);
    if (!rating.empty() && !all_digits(rating))
        fail(line.number, "the national rating " + in_quotes(rating) + " is not a number.");
    national.rating = {{"federation", federation},
                       {"rating", rating.empty() ? Json(nullptr) : Json(std::stoi(rating))},
                       {"number", field(line.text, FIDE_ID_FIRST, FIDE_ID_LAST)},
                       {"origin", field(line.text, FEDERATION_FIRST, FEDERATION_LAST)}};
    national.person = {{TRF_SEX, field(line.text, SEX_COLUMN, SEX_COLUMN)},
                       {"title", field(line.text, TITLE_FIRST, TITLE_LAST)},
                       {"name", field(line.text, NAME_FIRST, NAME_LAST)},
                       {TRF_BIRTH_DATE, field(line.text, BIRTH_DATE_FIRST, BIRTH_DATE_LAST)}};
    return national;
}

// The national record on the player's record; of its person only what differs from the player line.
void attach_national(const NationalLine& national, Json& player) {
    if (has_member(player, TRF_NATIONAL_RATING))
        fail(national.line, "start rank " + std::to_string(national.rank) + " already has a national rating record.");
    Json rating = national.rating;
    for (const auto& [key, value] : national.person.items())
        if (value != text_or(player, key.c_str(), "")) rating[key] = value;
    player[TRF_NATIONAL_RATING] = std::move(rating);
}

// Fixed columns of the records that name players: the record's tag in the sentences.
class RecordReader {
public:
    RecordReader(const Line& line, const std::unordered_map<int, std::size_t>& ranks)
        : line_(line), ranks_(ranks), tag_("record " + encode(line.text.substr(0, 3))) {}

    [[noreturn]] void refuse(const std::string& sentence) const { fail(line_.number, tag_ + " " + sentence); }

    // A whole number in its columns; `blank` answers a blank field.
    int whole(int first, int last, const char* what, std::optional<int> blank = std::nullopt) const {
        const std::string text = field(line_.text, first, last);
        if (text.empty() && blank) return *blank;
        check_right_aligned(text, first, last);
        if (!all_digits(text))
            refuse("has " + in_quotes(text) + " for the " + what + " at columns " + columns(first, last) +
                   ", which is no whole number.");
        return std::stoi(text);
    }

    // Points in their columns ("1.0", "-0.5"); absent when blank.
    std::optional<double> points(int first, int last, const char* what) const {
        const std::string text = field(line_.text, first, last);
        if (text.empty()) return std::nullopt;
        check_right_aligned(text, first, last);
        const std::optional<double> value = to_number(Json(text));
        if (!value || !std::isfinite(*value))
            refuse("has " + in_quotes(text) + " for the " + what + " at columns " + columns(first, last) +
                   ", which are no points.");
        return value;
    }

    // The letter at its column, one of `letters` (upper case; blank when allowed).
    char letter(int at, const std::string& letters, const char* what) const {
        const char32_t found = column(line_.text, at);
        const char32_t upper = found < 0x80 ? static_cast<char32_t>(std::toupper(static_cast<int>(found))) : found;
        if (upper >= 0x80 || letters.find(static_cast<char>(upper)) == std::string::npos)
            refuse("has " + in_quotes(found) + " for the " + what + " at column " + std::to_string(at) + ".");
        return static_cast<char>(upper);
    }

    // Columns between fields stay blank: a field out of its columns runs into them.
    void blank(int first, int last) const {
        for (int at = first; at <= last; ++at)
            if (column(line_.text, at) != U' ')
                refuse("has " + in_quotes(column(line_.text, at)) + " at column " + std::to_string(at) +
                       ", which must stay blank; a field stands outside its columns.");
    }

    // Start ranks of four columns each, a blank between, from `first` to the end of the line.
    std::vector<int> players(int first) const {
        std::vector<int> ranks;
        for (int at = first; at <= static_cast<int>(line_.text.size()); at += 5) {
            blank(at - 1, at - 1);
            if (field(line_.text, at, at + 3).empty()) continue;
            const int rank = whole(at, at + 3, "start rank");
            if (!ranks_.count(rank)) refuse("names start rank " + std::to_string(rank) + ", which has no player line.");
            ranks.push_back(rank);
        }
        return ranks;
    }

    // A round of the event, from 1 to the planned rounds when the report gives them.
    int round(int first, int last, const Json& planned) const {
        const int round_no = whole(first, last, "round");
        if (round_no == 0) refuse("names round 0; rounds count from 1.");
        if (!planned.is_null() && round_no > planned.get<int>())
            refuse("names round " + std::to_string(round_no) + ", beyond the " + planned.dump() +
                   " rounds of the report.");
        return round_no;
    }

private:
    static std::string columns(int first, int last) { return std::to_string(first) + "-" + std::to_string(last); }

    // Numbers end at the last column of their field; one that does not was shifted out of it.
    void check_right_aligned(const std::string& text, int first, int last) const {
        if (column(line_.text, last) != U' ') return;
        refuse("has " + in_quotes(text) + " at columns " + columns(first, last) + " where it must end at column " +
               std::to_string(last) + "; a field stands outside its columns.");
    }

    const Line& line_;
    const std::unordered_map<int, std::size_t>& ranks_;
    std::string tag_;
};

// 260: players of one entry may not meet in the rounds it names.
Json read_prohibition(const RecordReader& record, const Json& planned) {
    record.blank(8, 8);
    const int first = record.round(5, 7, planned), last = record.round(9, 11, planned);
    if (last < first) record.refuse("ends in round " + std::to_string(last) + " before it begins.");
    const std::vector<int> players = record.players(13);
    if (players.size() < 2) record.refuse("names fewer than two players.");
    return {{"first_round", first}, {"last_round", last}, {"players", Json(players)}};
}

// 299: abnormal points, a round's or (round 0 or blank) the whole event's.
Json read_adjustment(const RecordReader& record, const Json& planned) {
    const char type = record.letter(5, "WDLFHZ+- ", "type");
    record.blank(6, 7);
    record.blank(12, 13);
    record.blank(18, 19);
    const std::optional<double> match_points = record.points(8, 11, "match points");
    const std::optional<double> points = record.points(14, 17, "points");
    if (!points) record.refuse("gives no points at columns 14-17.");
    const int round_no = record.whole(20, 22, "round", 0);
    if (round_no > 0) record.round(20, 22, planned);
    const std::vector<int> players = record.players(24);
    if (players.empty()) record.refuse("names no player.");
    Json adjustment = {{"type", type == ' ' ? std::string() : std::string(1, type)},
                       {"points", *points},
                       {"round", round_no > 0 ? Json(round_no) : Json(nullptr)},
                       {"players", Json(players)}};
    if (match_points) adjustment["match_points"] = *match_points;
    return adjustment;
}

// 250: fictitious points for a range of start ranks in a range of rounds.
Json read_virtual_points(const RecordReader& record, const Json& planned) {
    for (int at : {9, 14, 18, 22, 27}) record.blank(at, at);
    const std::optional<double> match_points = record.points(5, 8, "match points");
    const std::optional<double> points = record.points(10, 13, "points");
    if (!points) record.refuse("gives no points at columns 10-13.");
    const int first_round = record.round(15, 17, planned), last_round = record.round(19, 21, planned);
    const int first_rank = record.whole(23, 26, "first start rank"), last_rank = record.whole(28, 31, "last start rank");
    if (last_round < first_round || last_rank < first_rank || first_rank == 0)
        record.refuse("gives a range that ends before it begins.");
    Json entry = {{"points", *points},          {"first_round", first_round}, {"last_round", last_round},
                  {"first_rank", first_rank},   {"last_rank", last_rank}};
    if (match_points) entry["match_points"] = *match_points;
    return entry;
}

// 240: byes given; for a round already paired they stand in the players' round columns.
struct ByeRecord {
    int line = 0;
    char type = 'H';
    int round = 0;
    std::vector<int> players;
};

ByeRecord read_bye_record(const RecordReader& record, const Line& line, const Json& planned) {
    ByeRecord bye;
    bye.line = line.number;
    bye.type = record.letter(5, "FHZ", "type of bye");
    record.blank(6, 6);
    bye.round = record.round(7, 9, planned);
    bye.players = record.players(11);
    if (bye.players.empty()) record.refuse("names no player.");
    return bye;
}

// A bye record enters the players' round columns: for a round already paired as the bye
// given, for a later one as the request it is. A column that says otherwise is refused.
void enter_bye_record(const ByeRecord& bye, std::vector<PlayerLine>& players,
                      const std::unordered_map<int, std::size_t>& index, std::size_t rounds_in_file) {
    const bool paired = static_cast<std::size_t>(bye.round) <= rounds_in_file;
    const std::string round_text = "round " + std::to_string(bye.round);
    if (!paired && bye.type == 'F')
        fail(bye.line, "record 240 gives a full-point bye in " + round_text +
                           ", which is not paired yet; only half- and zero-point byes can be requested.");
    RoundEntry entry;
    entry.kind = RoundEntry::Kind::Bye;
    entry.from_bye_record = true;
    entry.code = bye.type;
    entry.bye = bye.type == 'H' ? BYE_HALF : bye.type == 'Z' ? BYE_ZERO : BYE_FULL;
    for (int rank : bye.players) {
        PlayerLine& player = players[index.at(rank)];
        const auto at = static_cast<std::size_t>(bye.round - 1);
        if (player.rounds.size() <= at) player.rounds.resize(at + 1);
        RoundEntry& column = player.rounds[at];
        if (column.kind == RoundEntry::Kind::Absent) column = entry;
        else if (column.kind != RoundEntry::Kind::Bye || column.code != entry.code)
            fail(bye.line, "record 240 gives player " + std::to_string(rank) + " a bye in " + round_text +
                               ", but line " + std::to_string(player.line) + " has another entry there.");
    }
}

// XXZ: the players absent from the round to be paired, unless they asked for another bye.
void enter_absences(const Line& line, std::vector<PlayerLine>& players,
                    const std::unordered_map<int, std::size_t>& index, std::size_t rounds_in_file,
                    const Json& planned) {
    const int round_no = static_cast<int>(rounds_in_file) + 1;
    if (!planned.is_null() && round_no > planned.get<int>())
        fail(line.number, "XXZ marks players absent from round " + std::to_string(round_no) + ", beyond the " +
                              planned.dump() + " rounds of the report.");
    std::istringstream words(field(line.text, 5, static_cast<int>(line.text.size())));
    for (std::string word; words >> word;) {
        if (!all_digits(word) || word.size() > 4 || !index.count(std::stoi(word)))
            fail(line.number, "XXZ names " + in_quotes(word) + ", which is no start rank of a player line.");
        PlayerLine& player = players[index.at(std::stoi(word))];
        const auto at = static_cast<std::size_t>(round_no - 1);
        if (player.rounds.size() <= at) player.rounds.resize(at + 1);
        if (player.rounds[at].kind != RoundEntry::Kind::Absent) continue;
        player.rounds[at].kind = RoundEntry::Kind::Bye;
        player.rounds[at].code = 'Z';
        player.rounds[at].bye = BYE_ZERO;
    }
}

// Our TRF-2026 reports write a withdrawn player as absent, by bye records, from every
// round left: no round column is written for a round not yet paired.
bool absent_from_every_round_left(const PlayerLine& player, std::size_t rounds_in_file, const Json& planned) {
    if (planned.is_null() || planned.get<int>() <= static_cast<int>(rounds_in_file)) return false;
    const auto last = static_cast<std::size_t>(planned.get<int>());
    if (player.rounds.size() < last) return false;
    for (std::size_t r = rounds_in_file; r < last; ++r) {
        const RoundEntry& entry = player.rounds[r];
        if (entry.kind != RoundEntry::Kind::Bye || entry.bye != BYE_ZERO || !entry.from_bye_record) return false;
    }
    return true;
}

// A request beyond the planned rounds could never be honoured: refused as the request command refuses it.
void refuse_requests_beyond(const std::vector<PlayerLine>& players, const Json& planned) {
    if (planned.is_null()) return;
    const auto last = static_cast<std::size_t>(planned.get<int>());
    for (const PlayerLine& player : players)
        for (std::size_t r = last; r < player.rounds.size(); ++r)
            if (player.rounds[r].kind != RoundEntry::Kind::Absent)
                fail(player.line, "player " + std::to_string(player.rank) + " has an entry in round " +
                                      std::to_string(r + 1) + ", beyond the " + planned.dump() +
                                      " rounds of the report.");
}

// The tie-breaks of line 212 without the points that head them.
Json without_points(const Json& codes) {
    if (codes.is_null()) return codes;
    Json out = Json::array();
    for (const Json& code : codes)
        if (lower(text_or(code, "")) != "pts") out.push_back(code);
    return out.empty() ? Json(nullptr) : out;
}

// Where a comment stood: before the record of this tag and start rank (player and national
// lines) or this tag and count among its kind (other records); "" at the end of the report.
class CommentAnchors {
public:
    std::string anchor_of(const std::string& line) {
        const std::string tag = line.substr(0, 3);
        if (tag == "001" || is_national_tag(tag)) {
            const std::string rank = trim(line.substr(std::min<std::size_t>(line.size(), 4), 4));
            return tag + " " + (all_digits(rank) ? std::to_string(std::stoi(rank)) : rank);
        }
        return tag + " " + std::to_string(++seen_[tag]);
    }

private:
    std::map<std::string, int> seen_;
};

bool is_comment(const std::string& line) { return line.compare(0, 3, "###") == 0; }

// ---- Writing --------------------------------------------------------------------

// Appends text as a field of `width` characters, cut or padded; control characters become blanks.
void append_field(std::string& out, const std::string& text, std::size_t width, bool right_aligned = false) {
    const std::u32string characters = decode(text);
    std::u32string cut = characters.substr(0, width);
    for (char32_t& c : cut)
        if (c < 0x20 || c == 0x7F) c = U' ';
    const std::string padding(width - cut.size(), ' ');
    if (right_aligned) out += padding;
    out += encode(cut);
    if (!right_aligned) out += padding;
}

std::string number_text(double value, const char* format) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// "DD.MM.YYYY" as the format writes dates, "YYYY/MM/DD"; other texts as they are.
std::string date_to_trf(const std::string& text) {
    if (text.size() == 10 && text[2] == '.' && text[5] == '.' && all_digits(text.substr(0, 2)) &&
        all_digits(text.substr(3, 2)) && all_digits(text.substr(6, 4)))
        return text.substr(6, 4) + "/" + text.substr(3, 2) + "/" + text.substr(0, 2);
    return text;
}

void append_line(std::string& out, const std::string& tag, const std::string& text) {
    out += tag + " ";
    append_field(out, text, decode(text).size());
    out += '\r';
}

char result_code(const RoundRecord& record) {
    const bool white = record.colour == 'W';
    if (record.result == WHITE_WIN) return white ? '1' : '0';
    if (record.result == BLACK_WIN) return white ? '0' : '1';
    if (record.result == DRAW) return '=';
    if (record.result == DOUBLE_LOSS) return '0';
    if (record.result == WHITE_HALF_BLACK_ZERO) return white ? '=' : '0';
    if (record.result == WHITE_ZERO_BLACK_HALF) return white ? '0' : '=';
    if (record.result == WHITE_FORFEIT_WIN) return white ? '+' : '-';
    if (record.result == BLACK_FORFEIT_WIN) return white ? '-' : '+';
    if (record.result == DOUBLE_FORFEIT) return '-';
    return ' ';
}

// The codes a pairing entry keeps of its own, by round and player: F or + for a
// bye, - for a marked absence, and for an unrated game a mark that turns its
// result into W, D or L.
using OwnCodes = std::map<std::pair<int, int>, char>;

char unrated_code(char rated) { return rated == '1' ? 'W' : rated == '0' ? 'L' : rated == '=' ? 'D' : rated; }

OwnCodes own_codes(const Json& rounds) {
    OwnCodes codes;
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        const int round_no = static_cast<int>(r + 1);
        for (const Json& entry : list_or_empty(rounds[r], "pairings")) {
            const std::string code = text_or(entry, TRF_CODE, "");
            if (bye_type_of(entry) && code.size() == 1) {
                if (auto id = player_id(bye_player_of(entry))) codes[{round_no, *id}] = code[0];
            } else if (!bye_type_of(entry) && flag_or(entry, TRF_UNRATED, false)) {
                for (const char* side : {"white_id", "black_id"})
                    if (auto id = player_id(member(entry, side))) codes[{round_no, *id}] = 'u';
            }
        }
    }
    return codes;
}

void append_round(std::string& out, const RoundRecord* record, std::optional<char> own_code) {
    if (!record || record->type == RoundRecord::Type::Absent) {
        out += std::string(ROUND_BLOCK_WIDTH, ' ');
        return;
    }
    out += "  ";
    if (record->type == RoundRecord::Type::Bye) {
        out += "0000 - ";
        out += own_code.value_or(default_bye_code(record->bye));
        return;
    }
    append_field(out, std::to_string(record->opponent), 4, true);
    out += record->colour == 'W' ? " w " : " b ";
    out += own_code ? unrated_code(result_code(*record)) : result_code(*record);
}

// A player's rank and points in the standings, as his line gives them.
struct Standing {
    int rank = 0;
    double points = 0.0;
};

// The window takes a birth date as YYYY-MM-DD and a woman as "f"; a report writes
// YYYY/MM/DD and "w". Forms read from a report pass as they are.
std::string birth_date_to_trf(const std::string& text) {
    if (is_full_date(text, '-')) return text.substr(0, 4) + "/" + text.substr(5, 2) + "/" + text.substr(8, 2);
    return text;
}

std::string sex_to_trf(const std::string& text) { return text == "f" || text == "F" ? "w" : text; }

// The fields a player line and a national rating record share, columns 5 to 79.
struct PersonFields {
    int rank = 0;
    std::string sex, title, name, rating, federation, number, birth_date;
};

void append_person(std::string& out, const std::string& tag, const PersonFields& person) {
    out += tag + ' ';
    append_field(out, std::to_string(person.rank), 4, true);
    out += ' ';
    append_field(out, person.sex, 1);
    append_field(out, person.title, 3);
    out += ' ';
    append_field(out, person.name, NAME_LAST - NAME_FIRST + 1);
    out += ' ';
    append_field(out, person.rating, 4, true);
    out += ' ';
    append_field(out, person.federation, 3);
    out += ' ';
    append_field(out, person.number, FIDE_ID_LAST - FIDE_ID_FIRST + 1, true);
    out += ' ';
    append_field(out, person.birth_date, BIRTH_DATE_LAST - BIRTH_DATE_FIRST + 1);
}

PersonFields person_of(const PlayerState& state) {
    const Json& record = state.player ? *state.player : Json::object();
    const int rating = state.rating > 0 && state.rating <= 9999 ? state.rating : 0;
    return {state.tpn,
            sex_to_trf(text_or(record, TRF_SEX, "")),
            state.title,
            state.name,
            rating ? std::to_string(rating) : "",
            text_or(record, TRF_FEDERATION, ""),
            text_or(record, TRF_FIDE_ID, ""),
            birth_date_to_trf(text_or(record, TRF_BIRTH_DATE, ""))};
}

// `mark_withdrawal`: the player has withdrawn and a round is still to come, in which the
// TRF-16 form marks him absent.
void append_player(std::string& out, const PlayerState& state, const Standing& standing, int recorded_rounds,
                   bool mark_withdrawal, const OwnCodes& codes) {
    append_person(out, "001", person_of(state));
    out += ' ';
    append_field(out, number_text(standing.points, "%.1f"), 4, true);
    out += ' ';
    append_field(out, std::to_string(standing.rank), 4, true);

    // A withdrawn player's line ends with the last round he took part in, or, when a
    // round follows, with his marked absence from it after blanks for the rounds between.
    int last = recorded_rounds;
    if (state.withdrawn) {
        last = 0;
        for (const auto& [round_no, result] : state.results)
            if (result.type != RoundRecord::Type::Absent && round_no <= recorded_rounds)
                last = std::max(last, round_no);
    }
    for (int round_no = 1; round_no <= last; ++round_no) {
        auto it = state.results.find(round_no);
        auto own = codes.find({round_no, state.tpn});
        append_round(out, it == state.results.end() ? nullptr : &it->second,
                     own == codes.end() ? std::nullopt : std::optional<char>(own->second));
    }
    if (mark_withdrawal) {
        for (int round_no = last + 1; round_no <= recorded_rounds; ++round_no) append_round(out, nullptr, std::nullopt);
        out += "  0000 - -";
    }
    out += '\r';
}

// The national rating record under the player line: the player's fields where it gives none of its own.
void append_national(std::string& out, const PlayerState& state) {
    const Json& national = state.player ? member(*state.player, TRF_NATIONAL_RATING) : Json::object();
    if (!national.is_object()) return;
    const std::string federation = text_or(national, "federation", "");
    if (!is_national_tag(federation))
        throw TrfError("The national rating of player " + std::to_string(state.tpn) + " names the federation " +
                       in_quotes(federation) + ", which is no three-letter code.");
    PersonFields person = person_of(state);
    person.sex = text_or(national, TRF_SEX, person.sex);
    person.title = text_or(national, "title", person.title);
    person.name = text_or(national, "name", person.name);
    person.birth_date = text_or(national, TRF_BIRTH_DATE, person.birth_date);
    const std::optional<long long> rating = to_integer(member(national, "rating"));
    person.rating = rating && *rating > 0 && *rating <= 9999 ? std::to_string(*rating) : "";
    person.federation = text_or(national, "origin", "");
    person.number = text_or(national, "number", "");
    append_person(out, federation, person);
    out += '\r';
}
}  // namespace

std::optional<TrfEncoding> trf_encoding_named(const std::string& name) {
    const std::string word = lower(name);
    if (word == "utf-8" || word == "utf8") return TrfEncoding::Utf8;
    if (word == "windows-1250" || word == "cp1250") return TrfEncoding::Windows1250;
    if (word == "windows-1252" || word == "cp1252") return TrfEncoding::Windows1252;
    return std::nullopt;
}

TrfImport read_trf_report(const std::string& content, TrfEncoding encoding) {
    TrfImport imported;
    Decoded decoded = decode_report(content, encoding);
    imported.encoding = decoded.encoding;
    imported.encoding_certain = decoded.certain;
    Header header;
    std::vector<PlayerLine> players;
    std::vector<TeamLine> teams;
    std::vector<NationalLine> nationals;
    Json team_records = Json::array(), comments = Json::array();
    std::vector<std::string> waiting_comments;
    CommentAnchors anchors;
    for (const Line& line : split_lines(decoded.text)) {
        const std::string text = encode(line.text);
        if (is_comment(text)) {
            waiting_comments.push_back(text);
            continue;
        }
        if (trim(text).empty()) continue;
        const std::string anchor = anchors.anchor_of(text);
        for (const std::string& comment : waiting_comments) comments.push_back({{"before", anchor}, {"text", comment}});
        waiting_comments.clear();
        const std::string tag = encode(line.text.substr(0, 3));
        if (tag == "001") {
            players.push_back(read_player(line));
        } else if (is_team_tag(tag)) {
            team_records.push_back(text);
            if (tag == "013") teams.push_back(read_team(line));
        } else if (is_national_tag(tag)) {
            nationals.push_back(read_national(line, tag));
        } else {
            read_header_line(tag, line, header);
        }
    }
    for (const std::string& comment : waiting_comments) comments.push_back({{"before", ""}, {"text", comment}});
    if (players.empty()) throw TrfError("The file holds no player line (001), so it is no tournament report.");

    std::stable_sort(players.begin(), players.end(),
                     [](const PlayerLine& a, const PlayerLine& b) { return a.rank < b.rank; });
    std::unordered_map<int, std::size_t> index;
    for (std::size_t i = 0; i < players.size(); ++i) {
        if (i > 0 && players[i].rank == players[i - 1].rank) {
            const PlayerLine& later = players[i].line > players[i - 1].line ? players[i] : players[i - 1];
            const PlayerLine& earlier = players[i].line > players[i - 1].line ? players[i - 1] : players[i];
            fail(later.line, "start rank " + std::to_string(later.rank) + " is already taken by line " +
                                 std::to_string(earlier.line) + ".");
        }
        index[players[i].rank] = i;
    }
    for (const TeamLine& team : teams) {
        for (int member : team.members) {
            auto it = index.find(member);
            if (it == index.end())
                fail(team.line, "team " + in_quotes(team.name) + " lists start rank " + std::to_string(member) +
                                    ", which has no player line.");
            players[it->second].record["team"] = team.name;
        }
    }
    for (const NationalLine& national : nationals) {
        auto it = index.find(national.rank);
        if (it == index.end())
            fail(national.line, "the national rating record names start rank " + std::to_string(national.rank) +
                                    ", which has no player line.");
        attach_national(national, players[it->second].record);
    }

    // The last paired round is the last with a game or a pairing-allocated bye; blank
    // blocks at the ends of lines (padding) make no round of their own, and half- and
    // zero-point byes after it are requests for rounds still to be paired.
    std::size_t rounds_in_file = 0;
    for (const PlayerLine& player : players)
        for (std::size_t r = player.rounds.size(); r > rounds_in_file; --r)
            if (is_paired(player.rounds[r - 1])) rounds_in_file = r;
    rounds_in_file = take_withdrawal_marks(players, rounds_in_file);
    if (!header.rounds.is_null() && header.rounds.get<int>() < static_cast<int>(rounds_in_file))
        fail(header.rounds_line, "the report plans " + header.rounds.dump() + " rounds but records " +
                                     std::to_string(rounds_in_file) + ".");
    for (const Line& line : header.byes)
        enter_bye_record(read_bye_record(RecordReader(line, index), line, header.rounds), players, index,
                         rounds_in_file);
    for (const Line& line : header.absences) enter_absences(line, players, index, rounds_in_file, header.rounds);
    refuse_requests_beyond(players, header.rounds);
    std::size_t rounds_named = rounds_in_file;
    for (const PlayerLine& player : players) rounds_named = std::max(rounds_named, last_entry(player));

    Json info = Tournament().get_info();
    info["name"] = header.name;
    info["location"] = header.location;
    if (!header.start_date.empty())
        info["date"] = header.end_date.empty() || header.end_date == header.start_date
                           ? header.start_date
                           : header.start_date + " - " + header.end_date;
    // Without a number of rounds the tournament ends with the rounds it records.
    info["rounds"] = !header.rounds.is_null() ? header.rounds
                     : rounds_named > 0       ? Json(static_cast<int>(rounds_named))
                                              : Json(nullptr);
    info["pairing_system"] = pairing_system_record(system_key_of(header.type));
    info["bye_points"] = header.bye_points;
    info["tiebreaks"] = !header.tiebreaks.is_null() ? header.tiebreaks : without_points(header.standings_tiebreaks);
    Json virtual_points = Json::array();
    for (const Line& line : header.accelerations)
        virtual_points.push_back(read_virtual_points(RecordReader(line, index), header.rounds));
    if (!virtual_points.empty()) info["acceleration"][TRF_VIRTUAL_POINTS] = std::move(virtual_points);
    const PairingSystemRow* system = system_of(info);
    const bool pairs_whole_field = !system || system->whole_field;
    Json& lop = info["lop"];
    for (PlayerLine& player : players) {
        const bool absent_to_the_end = absent_from_every_round_left(player, rounds_in_file, header.rounds);
        if (absent_to_the_end) player.rounds.resize(rounds_in_file);
        Json requests = Json::array();
        for (std::size_t r = rounds_in_file; r < player.rounds.size(); ++r)
            if (player.rounds[r].kind == RoundEntry::Kind::Bye)
                requests.push_back(Json{{"round", static_cast<int>(r) + 1}, {"type", player.rounds[r].bye}});
        if (!requests.empty()) player.record[REQUESTED_BYES] = requests;
        // A player without entries from some paired round on has withdrawn, except
        // where the system itself leaves players out (knockouts, team matches): there
        // only a line that ends early says so.
        const bool left = absent_to_the_end || player.marked_withdrawn || (pairs_whole_field ? last_entry(player) < rounds_in_file
                                                                        : player.rounds.size() < rounds_in_file);
        if (left) player.record["withdrawn"] = true;
        lop.push_back(player.record);
    }

    const RoundBuilder builder(players);
    Json& rounds = info["rounds_played"];
    for (int round_no = 1; round_no <= static_cast<int>(rounds_in_file); ++round_no)
        rounds.push_back(Json{{"round", round_no}, {"pairings", builder.pairings(round_no)}});
    // Boards in publication order, by the scores before each round; one replay gives them all.
    const StateMap replayed = build_states(info);
    StateMap before;
    for (const Json& record : lop) before.insert(PlayerState(record));
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        for (PlayerState& state : before)
            state.score = r == 0 ? 0.0 : replayed.find(state.tpn)->round_scores[r - 1];
        rounds[r]["pairings"] = sort_boards(rounds[r]["pairings"], before);
    }
    info["first_table_color"] = header.first_colour   ? *header.first_colour
                                : rounds.empty()      ? std::string("white")
                                                      : first_colour_of(rounds.front());
    // Reports are paired by today's rules unless their type names the edition: only games
    // played over the board count as meetings under either.
    const std::optional<NamedType> code = type_code(header.type);
    info["dutch_rules"] = code && !code->dutch_rules.empty() ? std::string(code->dutch_rules) : DUTCH_RULES_2025;
    for (const auto& [key, value] : header.kept.items()) info[key] = value;
    if (!header.standings_tiebreaks.is_null()) info[TRF_STANDINGS_TIEBREAKS] = header.standings_tiebreaks;
    Json prohibited = Json::array(), adjustments = Json::array();
    for (const Line& line : header.prohibitions)
        prohibited.push_back(read_prohibition(RecordReader(line, index), header.rounds));
    for (const Line& line : header.adjustments)
        adjustments.push_back(read_adjustment(RecordReader(line, index), header.rounds));
    if (!prohibited.empty()) info[TRF_PROHIBITED_PAIRINGS] = std::move(prohibited);
    if (!adjustments.empty()) info[TRF_POINT_ADJUSTMENTS] = std::move(adjustments);
    if (!team_records.empty()) info[TRF_TEAM_RECORDS] = std::move(team_records);
    if (!comments.empty()) info[TRF_COMMENTS] = std::move(comments);
    note_points_that_disagree(players, replayed, member(info, SCORING_KEY.c_str()), imported.notes);
    imported.info = std::move(info);
    return imported;
}

Json read_trf(const std::string& content) { return read_trf_report(content).info; }

namespace {

std::string join(const std::vector<std::string>& sentences) {
    std::string out;
    for (const std::string& sentence : sentences) out += (out.empty() ? "" : " ") + sentence;
    return out;
}

// The data with the rounds from the first one whose results are not all in left out.
Json finished_rounds_only(const Json& info, std::vector<std::string>& notes) {
    const Json& rounds = list_or_empty(info, "rounds_played");
    std::size_t finished = 0;
    for (; finished < rounds.size(); ++finished) {
        const Json& pairings = list_or_empty(rounds[finished], "pairings");
        const bool open = std::any_of(pairings.begin(), pairings.end(), [](const Json& entry) {
            return !bye_type_of(entry) && normalise_result(member(entry, "result")).empty();
        });
        if (open) break;
    }
    if (finished == rounds.size()) return info;
    const std::string first = std::to_string(finished + 1), last = std::to_string(rounds.size());
    notes.push_back((first == last ? "Round " + first + " is" : "Rounds " + first + " to " + last + " are") +
                    " left out of the report: the results of round " + first + " are not all in.");
    Json copy = info;
    Json& kept = copy["rounds_played"];
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(finished), kept.end());
    return copy;
}

// A field longer than its column would be cut, and another program would read a different value.
void check_field_widths(const StateMap& states) {
    struct Width {
        const char* key;
        const char* name;
        std::size_t columns;
    };
    static const Width WIDTHS[] = {
        {"name", "name", NAME_LAST - NAME_FIRST + 1},
        {"title", "title", TITLE_LAST - TITLE_FIRST + 1},
        {TRF_SEX, "sex", 1},
        {TRF_FEDERATION, "federation", FEDERATION_LAST - FEDERATION_FIRST + 1},
        {TRF_FIDE_ID, "FIDE id", FIDE_ID_LAST - FIDE_ID_FIRST + 1},
        {TRF_BIRTH_DATE, "birth date", BIRTH_DATE_LAST - BIRTH_DATE_FIRST + 1},
    };
    for (const PlayerState& state : states) {
        for (const Width& width : WIDTHS) {
            const std::string text = text_or(member(*state.player, width.key), "");
            if (decode(text).size() <= width.columns) continue;
            throw TrfError("The " + std::string(width.name) + " " + in_quotes(text) + " of player " +
                           std::to_string(state.tpn) + " is longer than the " + std::to_string(width.columns) +
                           " characters of its column in a report.");
        }
    }
}

// "YYYY-MM-DD" as a round date of line 132, "YY/MM/DD"; other texts as they are.
std::string round_date_to_trf(const std::string& text) {
    if (is_full_date(text, '-')) return text.substr(2, 2) + "/" + text.substr(5, 2) + "/" + text.substr(8, 2);
    return text;
}

void append_round_dates(std::string& out, const Json& dates) {
    out += "132";
    out += std::string(ROUND_BLOCK_FIRST - 4, ' ');
    for (const Json& date : dates) {
        out += "  ";
        append_field(out, round_date_to_trf(text_or(date, "")), 8);
    }
    while (out.back() == ' ') out.pop_back();
    out += '\r';
}

using Teams = std::vector<std::pair<std::string, std::vector<int>>>;

Teams teams_of(const std::vector<const PlayerState*>& by_rank) {
    Teams teams;
    for (const PlayerState* state : by_rank) {
        if (!state->team || state->team->empty()) continue;
        auto team = std::find_if(teams.begin(), teams.end(), [&](const auto& t) { return t.first == *state->team; });
        if (team == teams.end()) team = teams.insert(teams.end(), {*state->team, {}});
        team->second.push_back(state->tpn);
    }
    return teams;
}

// The type code of the report's table for a system that has one (the Dutch system by the
// edition that pairs it), otherwise the system's own name.
std::string tournament_type(const Json& info) {
    const std::string rules = text_or(info, DUTCH_RULES_KEY.c_str(), "") == DUTCH_RULES_2025 ? DUTCH_RULES_2025
                                                                                            : DUTCH_RULES_2017;
    const PairingSystemRow* system = system_of(info);
    if (!system) return text_or(member(info, "pairing_system"), "name", "");
    for (const TrfTypeCode& code : system->trf_codes)
        if (!system->dutch_edition || rules == code.dutch_rules) return std::string(code.code);
    return std::string(system->name);
}

// "162  W 3.0    D 1.0": each code with its points, nine columns apart, in the stored order.
void append_scoring(std::string& out, const Json& scoring) {
    std::string line = "162";
    int pairs = 0;
    for (const auto& [code, value] : scoring.items()) {
        const std::optional<double> points = to_number(value);
        if (code.size() != 1 || SCORING_CODES.find(code[0]) == std::string::npos || !points) continue;
        line.resize(static_cast<std::size_t>(SCORING_FIRST - 1 + SCORING_WIDTH * pairs++), ' ');
        // "11.5" as the format writes points; finer values keep their digits.
        line += code + number_text(*points, *points * 10 == std::trunc(*points * 10) ? "%4.1f" : "%4g");
    }
    if (pairs > 0) out += line + '\r';
}

// A tie-break line (202, 212) of the list's entries as FIDE codes.
void append_tiebreak_line(std::string& out, const char* tag, const Json& entries) {
    std::string codes;
    for (const Json& entry : entries) {
        const std::string code = trim(text_or(entry, ""));
        const std::string fide_code = fide_tiebreak_code(code);
        if (!fide_code.empty()) codes += (codes.empty() ? "" : ",") + fide_code;
    }
    if (!codes.empty()) append_line(out, tag, codes);
}

// The rounds a report plans: never fewer than the document holds, which readers refuse.
long long planned_rounds(const Json& info, long long rounds_in_document) {
    return std::max(int_or(info, "rounds", 0), rounds_in_document);
}

// The planned rounds (142), the initial colour (152) and the other event records of TRF-2026.
void append_event_records(std::string& out, const Json& info, long long planned) {
    if (planned > 0) append_line(out, "142", std::to_string(planned));
    append_line(out, "152", text_or(info, "first_table_color", "") == "black" ? "B" : "W");
    append_scoring(out, member(info, SCORING_KEY.c_str()));
    const Json& method = member(info, TRF_STARTING_RANK_METHOD);
    if (method.is_object()) {
        std::string line = "172 ";
        append_field(line, text_or(method, "federation", ""), 3);
        out += line + ' ' + text_or(method, "method", "") + '\r';
    }
    const std::string controller = trim(text_or(info, TRF_PAIRING_CONTROLLER, ""));
    append_line(out, "182", controller.empty() ? std::string("Quorvane ") + QUORVANE_VERSION : controller);
    const std::string type_code = trim(text_or(info, TRF_TYPE_CODE, ""));
    if (!type_code.empty()) append_line(out, "192", type_code);
    append_tiebreak_line(out, "202", list_or_empty(info, "tiebreaks"));
    append_tiebreak_line(out, "212", list_or_empty(info, TRF_STANDINGS_TIEBREAKS));
    const std::string time_control = trim(text_or(info, TRF_TIME_CONTROL_CODE, ""));
    if (!time_control.empty()) append_line(out, "222", time_control);
}

// The TRF(x) lines pairing engines read: planned rounds, first colour, the bye's points
// and the players to leave out of the round to be paired.
void append_engine_extensions(std::string& out, const Json& info, long long planned, const std::vector<int>& absent) {
    if (planned > 0) append_line(out, "XXR", std::to_string(planned));
    append_line(out, "XXC", text_or(info, "first_table_color", "") == "black" ? "black1" : "white1");
    const double bye_points = bye_points_for(info).at(BYE_PAB);
    if (bye_points != 1.0) append_line(out, "XXS", "PAB=" + number_text(bye_points, "%g"));
    if (absent.empty()) return;
    std::string ranks;
    for (int rank : absent) ranks += (ranks.empty() ? "" : " ") + std::to_string(rank);
    append_line(out, "XXZ", ranks);
}

void append_header(std::string& out, const Json& info, const StateMap& states, std::size_t teams) {
    const auto line_of = [&out, &info](const char* tag, const char* key) {
        const std::string text = trim(text_or(info, key, ""));
        if (!text.empty()) append_line(out, tag, text);
    };
    line_of("012", "name");
    line_of("022", "location");
    line_of("032", "federation");
    const std::string date = trim(text_or(info, "date", ""));
    if (!date.empty()) {
        const auto dash = date.find(" - ");
        append_line(out, "042", date_to_trf(date.substr(0, dash)));
        if (dash != std::string::npos) append_line(out, "052", date_to_trf(date.substr(dash + 3)));
    }
    append_line(out, "062", std::to_string(states.size()));
    const auto rated = std::count_if(states.begin(), states.end(), [](const PlayerState& s) { return s.rating > 0; });
    append_line(out, "072", std::to_string(rated));
    if (teams > 0) append_line(out, "082", std::to_string(teams));
    const std::string type = tournament_type(info);
    if (!type.empty()) append_line(out, "092", type);
    line_of("102", "chief_arbiter");
    for (const Json& deputy : list_or_empty(info, "deputy_arbiters"))
        if (!trim(text_or(deputy, "")).empty()) append_line(out, "112", trim(text_or(deputy, "")));
    line_of("122", "time_control");
    if (!list_or_empty(info, "round_dates").empty()) append_round_dates(out, list_or_empty(info, "round_dates"));
}

// The byes still to come, by round and kind: requests, and a withdrawn player's absence
// from every round left.
using ComingByes = std::map<std::pair<int, char>, std::vector<int>>;

ComingByes coming_byes(const StateMap& states, int recorded, long long planned) {
    ComingByes byes;
    for (const PlayerState& state : states) {
        for (int round_no = recorded + 1; round_no <= planned; ++round_no) {
            if (state.withdrawn) {
                byes[{round_no, 'Z'}].push_back(state.tpn);
            } else if (const auto kind = state.player ? requested_bye(*state.player, round_no) : std::nullopt) {
                if (*kind == BYE_HALF || *kind == BYE_ZERO) byes[{round_no, default_bye_code(*kind)}].push_back(state.tpn);
            }
        }
    }
    return byes;
}

// Start ranks of four columns each, a blank before every one.
std::string rank_columns(const std::vector<int>& ranks) {
    std::string out;
    for (int rank : ranks) {
        out += ' ';
        append_field(out, std::to_string(rank), 4, true);
    }
    return out;
}

// "1.0" in four columns, "-0.5" too; values that need more keep their digits.
std::string points_field(double points) {
    std::string text = number_text(points, "%.1f");
    if (text.size() > 4) text = number_text(points, "%g");
    return std::string(text.size() < 4 ? 4 - text.size() : 0, ' ') + text;
}

std::string three_digits(long long value) {
    std::string out;
    append_field(out, std::to_string(value), 3, true);
    return out;
}

void append_bye_records(std::string& out, const ComingByes& byes) {
    for (const auto& [round_and_kind, ranks] : byes)
        out += "240 " + std::string(1, round_and_kind.second) + " " + three_digits(round_and_kind.first) +
               rank_columns(ranks) + '\r';
}

void append_acceleration_records(std::string& out, const Json& info) {
    for (const Json& entry : list_or_empty(member(info, "acceleration"), TRF_VIRTUAL_POINTS)) {
        const std::optional<double> match_points = to_number(member(entry, "match_points"));
        out += "250 " + (match_points ? points_field(*match_points) : std::string(4, ' ')) + ' ' +
               points_field(number_or(entry, "points", 0.0)) + ' ' + three_digits(int_or(entry, "first_round", 0)) +
               ' ' + three_digits(int_or(entry, "last_round", 0)) + rank_columns({static_cast<int>(int_or(entry, "first_rank", 0)),
                                                                               static_cast<int>(int_or(entry, "last_rank", 0))}) +
               '\r';
    }
}

std::vector<int> ranks_of(const Json& entry) {
    std::vector<int> ranks;
    for (const Json& id : list_or_empty(entry, "players"))
        if (const auto rank = player_id(id)) ranks.push_back(*rank);
    return ranks;
}

void append_prohibition_records(std::string& out, const Json& info) {
    for (const Json& entry : list_or_empty(info, TRF_PROHIBITED_PAIRINGS))
        out += "260 " + three_digits(int_or(entry, "first_round", 0)) + ' ' +
               three_digits(int_or(entry, "last_round", 0)) + rank_columns(ranks_of(entry)) + '\r';
}

void append_adjustment_records(std::string& out, const Json& info) {
    for (const Json& entry : list_or_empty(info, TRF_POINT_ADJUSTMENTS)) {
        const std::string type = text_or(entry, "type", "");
        const std::optional<double> match_points = to_number(member(entry, "match_points"));
        out += "299 " + (type.size() == 1 ? type : std::string(" ")) + "  " +
               (match_points ? points_field(*match_points) : std::string(4, ' ')) + "  " +
               points_field(number_or(entry, "points", 0.0)) + "  " + three_digits(int_or(entry, "round", 0)) +
               rank_columns(ranks_of(entry)) + '\r';
    }
}

// The comments of the read report put back before the records they stood before; those
// whose record is no longer written close the report.
std::string with_comments(const std::string& text, const Json& comments) {
    std::unordered_map<std::string, std::vector<std::size_t>> by_anchor;
    for (std::size_t i = 0; i < comments.size(); ++i) by_anchor[text_or(comments[i], "before", "")].push_back(i);
    std::vector<bool> placed(comments.size(), false);
    std::string out;
    CommentAnchors anchors;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\r', start);
        const std::string line = text.substr(start, end - start);
        auto found = by_anchor.find(anchors.anchor_of(line));
        if (found != by_anchor.end()) {
            for (std::size_t i : found->second) out += text_or(comments[i], "text", "") + '\r', placed[i] = true;
            by_anchor.erase(found);
        }
        out += line + '\r';
        start = end + 1;
    }
    for (std::size_t i = 0; i < comments.size(); ++i)
        if (!placed[i]) out += text_or(comments[i], "text", "") + '\r';
    return out;
}

}  // namespace

TrfExport write_trf_report(const Json& document, TrfForm form) {
    const std::vector<std::string> problems = check_document(document);
    if (!problems.empty()) throw TrfError("The tournament cannot be written as a report: " + join(problems));
    TrfExport exported;
    const Json info = finished_rounds_only(document, exported.notes);
    const StateMap states = build_states(info);
    check_field_widths(states);
    const std::vector<StandingsRow> rows = rank_players(info, _default_tiebreaks(info), states);
    std::unordered_map<int, Standing> standings;
    for (const StandingsRow& row : rows) standings[row.state->tpn] = {row.rank, row.points};
    const Json& rounds = list_or_empty(info, "rounds_played");
    const OwnCodes codes = own_codes(rounds);

    std::vector<const PlayerState*> by_rank;
    for (const PlayerState& state : states) by_rank.push_back(&state);
    std::stable_sort(by_rank.begin(), by_rank.end(),
                     [](const PlayerState* a, const PlayerState* b) { return a->tpn < b->tpn; });
    const Teams teams = teams_of(by_rank);

    std::string& out = exported.text;
    const bool trf2026 = form == TrfForm::Trf2026;
    const long long planned =
        planned_rounds(info, static_cast<long long>(list_or_empty(document, "rounds_played").size()));
    const int recorded = static_cast<int>(rounds.size());
    // Before the first round there is no paired round for a mark to follow.
    const bool round_follows = recorded > 0 && planned > recorded;
    const ComingByes coming = coming_byes(states, recorded, planned);
    // Left out of the round to be paired; the TRF-16 form marks a withdrawn player in his line instead.
    std::vector<int> absent_next;
    for (const auto& [round_and_kind, ranks] : coming) {
        if (round_and_kind.first != recorded + 1) continue;
        for (int rank : ranks)
            if (trf2026 || !round_follows || !states.find(rank)->withdrawn) absent_next.push_back(rank);
    }
    std::sort(absent_next.begin(), absent_next.end());

    append_header(out, info, states, teams.size());
    if (trf2026) {
        append_event_records(out, info, planned);
    } else {
        append_scoring(out, member(info, SCORING_KEY.c_str()));
        append_tiebreak_line(out, "202", list_or_empty(info, "tiebreaks"));
    }
    append_engine_extensions(out, info, planned, absent_next);
    if (trf2026) {
        append_bye_records(out, coming);
        append_acceleration_records(out, info);
        append_prohibition_records(out, info);
        append_adjustment_records(out, info);
    }
    for (const PlayerState* state : by_rank) {
        append_player(out, *state, standings.at(state->tpn), recorded, !trf2026 && state->withdrawn && round_follows,
                      codes);
        if (trf2026) append_national(out, *state);
    }
    const Json& team_records = list_or_empty(info, TRF_TEAM_RECORDS);
    if (trf2026 && !team_records.empty()) {
        for (const Json& record : team_records) out += text_or(record, "") + '\r';
    } else {
        for (const auto& [team, members] : teams) {
            out += "013 ";
            append_field(out, team, TEAM_NAME_LAST - TEAM_NAME_FIRST + 1);
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (i > 0) out += ' ';
                append_field(out, std::to_string(members[i]), TEAM_MEMBER_WIDTH - 1, true);
            }
            out += '\r';
        }
    }
    if (trf2026 && !list_or_empty(info, TRF_COMMENTS).empty()) out = with_comments(out, list_or_empty(info, TRF_COMMENTS));
    return exported;
}

std::string write_trf(const Json& info, TrfForm form) { return write_trf_report(info, form).text; }

Tournament import_trf_file(const std::string& path) {
    Tournament tournament;
    tournament.get_info() = read_trf_report(read_whole_file(path)).info;
    return tournament;
}

void export_trf_file(const Json& tournament_info, const std::string& path, TrfForm form) {
    write_file_atomically(path, write_trf(tournament_info, form));
}

std::string fide_tiebreak_code(const std::string& entry) {
    const std::string known = fide_code(entry);
    if (!known.empty()) return known;
    // A code we cannot compute is kept as the report wrote it; an unknown key of ours is no tie-break.
    const bool code = std::none_of(entry.begin(), entry.end(), [](unsigned char c) { return std::islower(c) || c == '_'; });
    return code ? entry : "";
}

}  // namespace quorvane
