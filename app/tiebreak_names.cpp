/*
 * Turns a tie-break key into the texts shown for it: a name and a description from a translated
 * table, and a label that adds the short code. tiebreak_text tries three steps, from the key or
 * its code, through the bare name without modifiers, to the short code alone, so keys the table
 * does not know still get an answer. The table is rebuilt for each lookup and searched from the
 * top, so the first matching entry wins.
 */
#include "app/tiebreak_names.h"

#include "app/i18n.h"
#include "pairing_engine/tiebreaks.h"

#include <utility>
#include <vector>

namespace quorvane {

namespace {

// Built on each call, so that the texts follow the active language. Keys the
// registry does not hold (yet) are harmless: nothing asks for them.
std::vector<std::pair<std::string, TiebreakText>> tiebreak_texts() {
    // An entry is found by its key or by the code fide_code gives for that key, so of two entries
    // sharing a code the upper one answers for it.
    return {
        {"wins", {i18n::tr("Number of wins"), i18n::tr("Rounds won, with or without playing.")}},
        {"games_won", {i18n::tr("Games won"), i18n::tr("Games won over the board.")}},
        {"black_games", {i18n::tr("Games played with Black"), i18n::tr("Games played over the board with Black.")}},
        {"black_wins", {i18n::tr("Games won with Black"), i18n::tr("Games won over the board with Black.")}},
        {"progressive", {i18n::tr("Progressive score"), i18n::tr("The running score after each round, added up.")}},
        {"progressive_cut1",
         {i18n::tr("Progressive score cut 1"), i18n::tr("The progressive score without the first round.")}},
        {"buchholz", {i18n::tr("Buchholz"), i18n::tr("The sum of the opponents' scores.")}},
        {"buchholz_cut1", {i18n::tr("Buchholz cut 1"), i18n::tr("Buchholz without the lowest opponent's score.")}},
        {"buchholz_cut2",
         {i18n::tr("Buchholz cut 2"), i18n::tr("Buchholz without the two lowest opponents' scores.")}},
        {"buchholz_median1",
         {i18n::tr("Median Buchholz"), i18n::tr("Buchholz without the highest and the lowest opponent's score.")}},
        {"average_opponents_buchholz",
         {i18n::tr("Average Buchholz of opponents"), i18n::tr("The average of the opponents' Buchholz scores.")}},
        {"sonneborn_berger",
         {i18n::tr("Sonneborn-Berger"),
          i18n::tr("The scores of the opponents beaten, plus half the scores of those drawn.")}},
        {"sonneborn_berger_cut1",
         {i18n::tr("Sonneborn-Berger cut 1"), i18n::tr("Sonneborn-Berger without its smallest part.")}},
        {"koya",
         {i18n::tr("Koya score"), i18n::tr("Points scored against the opponents with at least half the maximum score.")}},
        {"aro", {i18n::tr("Average rating of opponents"), i18n::tr("The average rating of the opponents played.")}},
        {"aro_cut1",
         {i18n::tr("Average rating of opponents cut 1"),
          i18n::tr("The average rating of the opponents played, the lowest rated left out.")}},
        {"rating", {i18n::tr("Rating"), i18n::tr("The player's own rating.")}},
        {"direct_encounter",
         {i18n::tr("Direct encounter"), i18n::tr("Points scored among the tied players, when all of them have met.")}},
        {"performance_rating",
         {i18n::tr("Tournament performance rating"),
          i18n::tr("The rating that the score against the opponents played corresponds to.")}},
        {"perfect_performance",
         {i18n::tr("Perfect tournament performance"),
          i18n::tr("The lowest rating whose expected score against the opponents played reaches the score.")}},
        {"average_opponents_performance",
         {i18n::tr("Average performance of opponents"),
          i18n::tr("The average of the opponents' tournament performance ratings.")}},
        {"average_opponents_perfect_performance",
         {i18n::tr("Average perfect performance of opponents"),
          i18n::tr("The average of the opponents' perfect tournament performances.")}},
        {"FB",
         {i18n::tr("Fore Buchholz"), i18n::tr("Buchholz with every pairing of the last round counted as a draw.")}},
        {"GE",
         {i18n::tr("Games elected to play"),
          i18n::tr("Rounds the player chose to play: all but requested byes, absences and forfeits lost.")}},
    };
}

QString short_code(const std::string& key) {
    // An empty result means that there is no code for the key; the key itself then takes its
    // place.
    const std::string code = fide_code(key);
    return QString::fromStdString(code.empty() ? key : code);
}

}  // namespace

TiebreakText tiebreak_text(const std::string& key) {
    // A code has the texts of the key it stands for, or else those of its name without modifiers.
    const std::optional<TiebreakSpec> spec = parse_tiebreak(key);
    // Code and name both stay empty when the key does not parse.
    const std::string code = spec ? tiebreak_code(*spec) : std::string();
    const std::string name = spec ? spec->name : std::string();
    std::vector<std::pair<std::string, TiebreakText>> texts = tiebreak_texts();
    // The check for an empty code matters: a key that does not parse would otherwise match the
    // first entry for which fide_code gives nothing. The list is local to this call, so the text
    // can be moved out instead of copied.
    for (auto& [known, text] : texts)
        if (known == key || (!code.empty() && fide_code(known) == code)) return std::move(text);
    // For modifiers the table does not list, only the name is used; the description stays empty
    // because it would tell of the tie-break without them.
    for (auto& [known, text] : texts)
        if (!name.empty() && fide_code(known) == name) return {std::move(text.name), QString()};
    return {short_code(key), QString()};
}

QString tiebreak_label(const std::string& key) {
    const QString code = short_code(key);
    const QString name = tiebreak_text(key).name;
    // The name equals the code when tiebreak_text fell back to it: a key "xyz" with no entry and
    // no code shows as xyz, not as xyz (xyz).
    return name == code ? code : i18n::fill(QStringLiteral("%s (%s)"), {name, code});
}

}  // namespace quorvane
