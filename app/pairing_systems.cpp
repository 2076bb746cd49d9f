/*
 * Joins the pairing systems listed in the engine's table with descriptive texts kept here, and
 * renders the result as HTML for display. The joined list is built once, during static
 * initialisation, by looking up each engine row's key in a map of descriptions. Lookups by key
 * then return pointers into that constant list, and the display functions work from its entries.
 * The texts are stored in English and pass through i18n::tr each time a name or description is
 * asked for, so no translated text is kept in the list.
 */
#include "app/pairing_systems.h"

#include "app/i18n.h"

#include <map>
#include <string_view>

namespace quorvane {

namespace {

// One line per score group, highest score first. The constant is a plain pointer to a literal, so
// it is ready before any dynamic initialisation that builds the descriptions.
const char* const DUTCH_LADDER =
    "  3.0  │ Adler, Berg\n"
    "  2.5  │ Costa, Dorn, Eriksen\n"
    "  2.0  │ Falk, Greco, Horvat\n"
    "  1.5  │ Ivanov, Jansen\n"
    "  1.0  │ Kovač, Lindqvist\n"
    "  0.5  │ Moreau, Novak";

// The brackets at the right join the neighbours who are paired: 1 with 2, 3 with 4, 5 with 6. The
// padding after the names keeps the scores and brackets in columns.
const char* const MONRAD_LADDER =
    "  1  Adler           2.0  ┐\n"
    "  2  Berg            2.0  ┘\n"
    "  3  Costa           1.5  ┐\n"
    "  4  Dorn            1.5  ┘\n"
    "  5  Eriksen         1.0  ┐\n"
    "  6  Falk            1.0  ┘";

// Five rounds of three games give 15 games, which matches n × (n − 1) / 2 for n = 6, and each pair
// occurs once. An edit to one cell would break that.
const char* const BERGER_SIX =
    "  1. │ 1-6   2-5   3-4\n"
    "  2. │ 6-4   5-3   1-2\n"
    "  3. │ 2-6   3-1   4-5\n"
    "  4. │ 6-5   1-4   2-3\n"
    "  5. │ 3-6   4-2   5-1";

// Ai meets Bj in round ((j - i) mod 4) + 1.
const char* const SCHEVENINGEN_FOUR =
    "     │ B1  B2  B3  B4\n"
    "  ───┼───────────────\n"
    "  A1 │ 1.  2.  3.  4.\n"
    "  A2 │ 4.  1.  2.  3.\n"
    "  A3 │ 3.  4.  1.  2.\n"
    "  A4 │ 2.  3.  4.  1.";

// Seeds in bracket order, so that 1 and 2 can meet only in the final.
const char* const KNOCKOUT_EIGHT =
    "  1 ─┐\n"
    "     ├─┐\n"
    "  8 ─┘ │\n"
    "       ├─┐\n"
    "  4 ─┐ │ │\n"
    "     ├─┘ │\n"
    "  5 ─┘   │\n"
    "         ├─\n"
    "  2 ─┐   │\n"
    "     ├─┐ │\n"
    "  7 ─┘ │ │\n"
    "       ├─┘\n"
    "  3 ─┐ │\n"
    "     ├─┘\n"
    "  6 ─┘";

// Monrad and Danish rank the field the same way.
const char* const LADDER_ORDER = "Players are ranked by score, then by starting number.";

// The English text itself is handed to i18n::tr, so rewording a description here also changes what
// is looked up.
QString translated(const std::string& text) { return i18n::tr(text.c_str()); }

// Expects a heading that is already translated, unlike paragraph and bullet_list, which take the
// English source and translate it themselves.
QString section_heading(const QString& heading) { return "<h3>" + heading + "</h3>"; }

// Takes the English source text; passing a translated one would send it through i18n::tr a second
// time.
QString paragraph(const std::string& text) { return "<p>" + translated(text) + "</p>"; }

// Each item is translated on its own, so the unit of translation is one bullet and not the whole
// list. An empty vector would give a bare list element, which is why describe checks first.
QString bullet_list(const std::vector<std::string>& items) {
    QString html = "<ul>";
    for (const std::string& item : items) html += "<li>" + translated(item) + "</li>";
    return html + "</ul>";
}

// The descriptions by system key; key and name come from the engine's table.
const std::map<std::string_view, SystemDescription>& descriptions_by_key() {
    // A function-local static is built on first call, so it is ready when the list below is
    // initialised, whatever the order of definitions. Entries are filled by position: summary,
    // bullets, trade-off, example caption, example, ideal use. A field with nothing to say still
    // needs its place, or the later texts would move into the wrong fields. The string_view keys
    // refer to literals and so stay valid.
    static const std::map<std::string_view, SystemDescription> descriptions = {
        {"swiss_dutch",
         {"The most widely used pairing method in competitive chess, and the official system of FIDE.",
          {"There are no eliminations: everybody plays in every round.",
           "After each round the players are ranked by score, and players on equal or nearly equal "
           "scores are paired against each other.",
           "Two players never meet more than once.",
           "The numbers of games with White and with Black are kept in balance, and nobody receives "
           "the same colour three times in a row.",
           "With an odd number of players, one player receives a bye worth a win."},
          "",
          "Score ladder, round 3 of 7",
          DUTCH_LADDER,
          "Large open tournaments in which a full round robin is out of the question. About log₂(n) "
          "rounds are enough to produce a clear winner."}},
        {"swiss_monrad",
         {"The Scandinavian variant of Swiss-system pairing, used in Denmark, Norway and Sweden and in "
          "many sports outside chess.",
          {LADDER_ORDER,
           "The ladder is paired straight down: #1 v #2, #3 v #4, #5 v #6, not the top half against "
           "the bottom half. This is the difference from the Dutch system.",
           "When a pairing would repeat an earlier game, the ladder is changed as little as possible "
           "(#1 then takes #3, and so on).",
           "Colours follow the usual rules: balance first, then alternation, and never the same colour "
           "three times in a row.",
           "In an odd field the lowest-ranked player who has not yet had a bye receives it."},
          "",
          "Ladder, round 3",
          MONRAD_LADDER,
          "Club events and Scandinavian championships, where a simple ladder that every player can "
          "check matters more than the full Dutch rules."}},
        {"swiss_danish",
         {"Works like Monrad, but without the restriction that two players may not meet twice — so the "
          "ladder is never changed.",
          {LADDER_ORDER,
           "The ladder is paired strictly downwards, #1 v #2, #3 v #4 and so on, accepting a repeat "
           "pairing where one arises.",
           "When two players meet again, their colours are reversed.",
           "In an odd field the lowest-ranked player receives the bye."},
          "The simplest system to run and to explain: it always pairs neighbours in the standings. The "
          "price is that in a long event with a small field the same two players can be paired again "
          "and again, and, because the ladder is never changed, two players due the same colour can "
          "meet, so that one of them receives the wrong colour. Both FIDE colour rules (a colour "
          "difference of at most two, and never the same colour three times in a row) allow a system "
          "such exceptions, and this system needs them.",
          "",
          "",
          "Short club evenings, blitz ladders and training events, where simple administration is worth "
          "more than variety in the pairings."}},
        {"round_robin",
         {"Every participant plays every other participant exactly once.",
          {"Rounds = n − 1 for n players; with an odd number of players one player is free each round.",
           "Total games = n × (n − 1) / 2.",
           "The schedule follows the Berger tables published by FIDE, which spread the colours as "
           "evenly as the format allows."},
          "",
          "Berger table, 6 players",
          BERGER_SIX,
          "Small elite tournaments, such as candidates events and invitational round robins, where a "
          "fully comparative result is needed."}},
        {"double_round_robin",
         {"Every participant plays every other participant twice, once with each colour.",
          {"Rounds = 2 × (n − 1).",
           "The second cycle repeats the first with the colours reversed, so every pair of players "
           "meets once with each colour.",
           "As FIDE recommends, the last two rounds of the first cycle are swapped, so that nobody "
           "plays three games in a row with the same colour.",
           "A single bad result weighs less than in a single round robin."},
          "",
          "",
          "",
          "League formats and high-profile invitational events where an even distribution of colours "
          "matters."}},
        {"scheveningen",
         {"A team format: every member of team A plays every member of team B.",
          {"Two teams of equal size are required.",
           "Total games = n × n, where n is the size of a team.",
           "Rounds = n, arranged so every player has exactly one game a round.",
           "Colours alternate from round to round for both teams."},
          "",
          "Schedule for teams of 4",
          SCHEVENINGEN_FOUR,
          "Team matches, training camps and events in which a national team plays against the rest. "
          "The system is named after the 1923 tournament in Scheveningen."}},
        {"single_elimination",
         {"The loser of each match is out. One defeat ends the tournament for that player.",
          {"The bracket is rounded up to the next power of two, and the spare places become byes for "
           "the highest seeds.",
           "Rounds = log₂(bracket size).",
           "The seeding keeps the top two seeds apart until the final.",
           "A drawn match has to be played out before the next round can be paired."},
          "",
          "Bracket, 8 players",
          KNOCKOUT_EIGHT,
          "Fast side events, rapid and blitz tournaments, and the closing stages of larger "
          "competitions."}},
        {"double_elimination",
         {"A player is out only after a second defeat. The first defeat drops them into a second "
          "bracket.",
          {"Two brackets run side by side: the winners' bracket and the losers' bracket.",
           "A player who loses in the winners' bracket continues in the losers' bracket; a second "
           "defeat ends their tournament.",
           "The last unbeaten player meets the survivor of the losers' bracket in the grand final.",
           "Pairings avoid a rematch for as long as the field allows."},
          "",
          "",
          "",
          "Events where a single bad game should not eliminate a strong player."}},
    };
    return descriptions;
}

// The engine's table decides which systems exist and in what order. A description whose key
// matches no row is never used, and a row without a description is still listed, with its key and
// name alone.
std::vector<PairingSystem> described_systems() {
    std::vector<PairingSystem> systems;
    for (const PairingSystemRow& row : PAIRING_SYSTEM_ROWS()) {
        PairingSystem system;
        const auto description = descriptions_by_key().find(row.key);
        // Assigns only the SystemDescription base part, as a copy, and leaves the shared map
        // untouched. The row, key and name belong to the derived type and are set separately
        // below.
        if (description != descriptions_by_key().end()) static_cast<SystemDescription&>(system) = description->second;
        // Keeps a pointer to the engine's row and not a copy, so the table must outlive the list.
        system.row = &row;
        system.key = std::string(row.key);
        system.name = std::string(row.name);
        systems.push_back(std::move(system));
    }
    return systems;
}

}  // namespace

// Filled during dynamic initialisation, so static initialisers in other source files must not rely
// on it being filled yet. Being constant, it never reallocates, which keeps pointers to its
// elements valid.
const std::vector<PairingSystem> PAIRING_SYSTEMS = described_systems();

// Scans the list in order and needs an exact match of the key. The pointer refers to an element of
// PAIRING_SYSTEMS, so the caller must not delete it; an unknown key gives nullptr, which callers
// have to check.
const PairingSystem* system_by_key(const std::string& key) {
    for (const PairingSystem& system : PAIRING_SYSTEMS)
        if (system.key == key) return &system;
    return nullptr;
}

// A known key gives the translated name and ignores the fallback. For an unknown key the fallback
// is returned untranslated, or the key itself when the fallback is empty: "x" with "Club system"
// gives "Club system", and "x" with an empty fallback gives "x".
QString system_name(const std::string& key, const std::string& fallback) {
    if (const PairingSystem* system = system_by_key(key)) return translated(system->name);
    return QString::fromStdString(fallback.empty() ? key : fallback);
}

// Catalogue texts carry no markup characters, so they go in unescaped.
QString describe(const PairingSystem& system) {
    // The name and summary are written unconditionally; each later section appears only when its
    // field has text, so a heading never stands without content.
    QString html = "<h2>" + translated(system.name) + "</h2>" + paragraph(system.summary);
    if (!system.how.empty())
        html += section_heading(i18n::tr("How it works")) + bullet_list(system.how);
    if (!system.trade_off.empty())
        html += section_heading(i18n::tr("Trade-off")) + paragraph(system.trade_off);
    // The caption is tested inside this block, so a caption without an example is not shown, while
    // an example without a caption still is.
    if (!system.example.empty()) {
        if (!system.example_caption.empty())
            html += section_heading(translated(system.example_caption));
        // The diagrams depend on their spaces and line breaks, which HTML would collapse outside a
        // pre element. They bypass translation, and fromStdString decodes them as UTF-8, which the
        // box-drawing characters need.
        html += "<pre>" + QString::fromStdString(system.example) + "</pre>";
    }
    if (!system.ideal.empty()) html += section_heading(i18n::tr("Ideal for")) + paragraph(system.ideal);
    return html;
}

// Only the key is passed on, so the descriptive texts held here do not reach the record by this
// call.
Json system_record(const PairingSystem& system) {
    return pairing_system_record(system.key);
}

}  // namespace quorvane
