/*
 * Turns a tournament into a set of HTML pages, a style sheet, a search index, a search script and
 * a JSON feed, returned as name and content pairs. SiteBuilder::build first fingerprints the
 * recorded rounds and keeps their facts and pages between calls, so a change that touches just the
 * round being played redoes the index, that round's pages, the player pages and the feed. Page
 * functions produce a body, PageMaker puts the head, navigation and footer around it, and
 * add_paged cuts long lists into numbered files. The shared EventFacts must be told of the round
 * being played before pages are made, since the navigation reads it.
 */
#include "site/site_pages.h"

#include "formats/export_documents.h"
#include "pairing_engine/ratings.h"
#include "site/event_facts.h"
#include "site/feed.h"
#include "site/site_assets.h"
#include "translations/words.h"

#include <algorithm>

namespace quorvane::site {

using translations::fill;
using translations::Words;

// Both name_link and build() take the name from here, so a link to a player and the file it points
// at stay in step. Player 12 gives "player-12.html".
std::string player_page(int id) { return "player-" + std::to_string(id) + ".html"; }

namespace {

// ---- Names of pages --------------------------------------------------------------

const std::string INDEX = "index.html";
// These three are bases without an extension, meant for numbered_page. INDEX is a complete file
// name, because the index is not split into pages.
const std::string PLAYERS = "players";
const std::string CROSSTABLE = "crosstable";
const std::string COLOURS = "colours";

// The bases carry the round number, and numbered_page adds the page number after it. The second
// page of round 3 is "round-3-2.html" and cannot clash with the first page of round 32,
// "round-32.html".
std::string round_base(int round) { return "round-" + std::to_string(round); }
std::string alphabetical_base(int round) { return "round-" + std::to_string(round) + "-alphabetical"; }
std::string standings_base(int round) { return "standings-" + std::to_string(round); }

// The first page of a list is BASE.html, the next ones BASE-2.html and so on.
std::string numbered_page(const std::string& base, std::size_t page) {
    // The page argument counts from 0 while the names count from 1: for "players", page 0 gives
    // "players.html" and page 1 gives "players-2.html".
    return page == 0 ? base + ".html" : base + "-" + std::to_string(page + 1) + ".html";
}

// Rounds up, so a last page may be partly filled: with 100 rows to a page, 250 rows would need
// (250 + 99) / 100 = 3 pages. An empty list still counts as one page, so links to BASE.html have a
// file to open.
std::size_t page_count(std::size_t rows) { return std::max<std::size_t>(1, (rows + ROWS_PER_PAGE - 1) / ROWS_PER_PAGE); }

// ---- Pieces of markup ------------------------------------------------------------------

std::string attribute(const std::string& text) { return escape_html(text); }

// Takes plain text for both arguments and escapes them here. Passing text that is already escaped
// or contains tags would show the markup to the reader.
std::string link(const std::string& href, const std::string& text) {
    return "<a href=\"" + attribute(href) + "\">" + escape_html(text) + "</a>";
}

std::string name_link(const PlayerState& player) { return link(player_page(player.tpn), player.name); }

// The cell helpers insert their content as it stands, because it may hold links. Plain text from
// the tournament has to go through escape_html before it gets here.
std::string td(const std::string& content) { return "<td>" + content + "</td>"; }
std::string td_num(const std::string& content) { return "<td class=\"n\">" + content + "</td>"; }
// The class name is not escaped either, so pass fixed class names as the callers in this file do.
std::string td_class(const char* cls, const std::string& content) {
    return std::string("<td class=\"") + cls + "\">" + content + "</td>";
}

// Column headings; an abbreviation carries its full words for screen readers and a hover.
struct Heading {
    // Plain text, escaped by table_start.
    std::string text;
    // Left empty when the heading needs no explanation; table_start then writes the text without
    // an abbr element.
    std::string full;
};

// Leaves the div, table and tbody open for the caller's rows, which must be followed by TABLE_END.
// The caption also labels the surrounding region, and tabindex lets the keyboard reach that region
// to scroll a table too wide for the screen.
std::string table_start(const std::string& caption, const std::vector<Heading>& headings) {
    std::string out = "<div class=\"wide\" role=\"region\" tabindex=\"0\" aria-label=\"" + attribute(caption) +
                      "\"><table><caption>" + escape_html(caption) + "</caption><thead><tr>";
    for (const Heading& heading : headings) {
        out += "<th scope=\"col\">";
        out += heading.full.empty() ? escape_html(heading.text)
                                    : "<abbr title=\"" + attribute(heading.full) + "\">" + escape_html(heading.text) + "</abbr>";
        out += "</th>";
    }
    return out + "</tr></thead><tbody>";
}

// Closes what table_start opened, in reverse order. A change to the wrapping elements has to be
// made in both places.
const std::string TABLE_END = "</tbody></table></div>";

// A rating of 0 counts as having none and leaves the cell blank. In a player's list of facts the
// blank value makes the whole entry disappear.
std::string rating_text(int rating) { return rating == 0 ? std::string() : std::to_string(rating); }

// Expects a result already passed through normalise_result. The spaces are non-breaking, so a
// score does not wrap inside its cell, and none of the texts contains a markup character, which
// lets pairings_page insert them without escaping.
std::string result_text(const std::string& result) {
    if (result == WHITE_WIN) return "1\u00a0\u2013\u00a00";
    if (result == DRAW) return "\u00bd\u00a0\u2013\u00a0\u00bd";
    if (result == BLACK_WIN) return "0\u00a0\u2013\u00a01";
    if (result == WHITE_FORFEIT_WIN) return "+\u00a0/\u00a0\u2212";
    if (result == BLACK_FORFEIT_WIN) return "\u2212\u00a0/\u00a0+";
    if (result == DOUBLE_FORFEIT) return "\u2212\u00a0/\u00a0\u2212";
    if (result == DOUBLE_LOSS) return "0\u00a0\u2013\u00a00";
    if (result == WHITE_HALF_BLACK_ZERO) return "\u00bd\u00a0\u2013\u00a00";
    if (result == WHITE_ZERO_BLACK_HALF) return "0\u00a0\u2013\u00a0\u00bd";
    // Anything not matched above gives an empty text. player_lookups relies on this to tell that a
    // board has no result to show.
    return "";
}

// Only exactly half a point becomes the single ½ sign; other values, such as 1.5, are left to
// format_number.
std::string points_text(double points) {
    if (points == 0.5) return "\u00bd";
    return format_number(points);
}

// ---- The page around the content ---------------------------------------------------------

class PageMaker {
public:
    // Keeps references to facts and words, so both must outlive the maker. The facts are read
    // again for each page, which means a round set later than this constructor still reaches the
    // navigation. The event name, by contrast, is settled here, with a translated "Tournament"
    // when the name is empty.
    PageMaker(const EventFacts& facts, const Words& words) : facts_(facts), words_(words) {
        const std::string name = text_or(facts.info, "name", "");
        event_ = name.empty() ? words.tr("Tournament") : name;
    }

    const Words& words() const { return words_; }
    std::string tr(const char* text) const { return words_.tr(text); }
    const std::string& event() const { return event_; }

    // The title is plain text and is escaped here, while the body must be finished markup. The
    // browser title is "Title — Event", shortened to the event name when the two are equal, as on
    // the index.
    std::string page(const std::string& title, const std::string& body, bool searchable = false) const {
        std::string out = "<!DOCTYPE html>\n<html lang=\"" + attribute(words_.language()) +
                          "\">\n<head>\n<meta charset=\"utf-8\">\n"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                          "<meta name=\"color-scheme\" content=\"light dark\">\n<title>" +
                          escape_html(title == event_ ? event_ : title + " \u2014 " + event_) +
                          "</title>\n<link rel=\"stylesheet\" href=\"" + STYLE_FILE + "\">\n";
        // Deferred scripts run in document order once the page is parsed, so the index data is
        // loaded before the search script, and both run after the form exists. Keep this order.
        if (searchable)
            out += "<script src=\"" + SEARCH_INDEX_FILE + "\" defer></script>\n<script src=\"" + SEARCH_SCRIPT_FILE +
                   "\" defer></script>\n";
        out += "</head>\n<body>\n<header>\n<p class=\"event\">" + link(INDEX, event_) + "</p>\n" + navigation() +
               "</header>\n<main>\n<h1>" + escape_html(title) + "</h1>\n" + body + "</main>\n<footer>" +
               escape_html(tr("Published")) + " <time datetime=\"" + MACHINE_STAMP + "\">" + READER_STAMP +
               "</time></footer>\n</body>\n</html>\n";
        return out;
    }

    // Goes with a page built with searchable set, which loads the scripts. If the form is
    // submitted in the ordinary way, it opens the first players page with the typed text as q. The
    // aria-live list is empty in the markup and announces entries when they are added.
    std::string search_form() const {
        return "<form class=\"search\" role=\"search\" action=\"" + numbered_page(PLAYERS, 0) +
               "\"><label for=\"find\">" + escape_html(tr("Find a player")) +
               "</label> <input id=\"find\" name=\"q\" type=\"search\" autocomplete=\"off\"> <button type=\"submit\">" +
               escape_html(tr("Search")) + "</button></form>\n<ul id=\"found\" aria-live=\"polite\"></ul>\n";
    }

    // Links to the other pages of a list, the current one marked.
    std::string pager(const std::string& base, std::size_t pages, std::size_t current) const {
        // A list that fits on one page gets no pager, so callers can add it above and below their
        // table without checking.
        if (pages < 2) return "";
        std::string out = "<nav class=\"pages\" aria-label=\"" + attribute(tr("Pages")) + "\"><ul>";
        for (std::size_t page = 0; page < pages; ++page) {
            out += "<li>";
            const std::string number = std::to_string(page + 1);
            // The current page's link is written by hand because link() has no room for the
            // aria-current attribute. Its parts are a base name and numbers, which need no
            // escaping.
            out += page == current ? "<a href=\"" + numbered_page(base, page) + "\" aria-current=\"page\">" + number + "</a>"
                                   : link(numbered_page(base, page), number);
            out += "</li>";
        }
        return out + "</ul></nav>\n";
    }

private:
    // What this returns depends on the facts at the moment the page is made, and it ends up inside
    // the pages that SiteBuilder keeps. Anything new read here must therefore also be reflected in
    // recorded_key, or kept pages would go on showing the old links.
    std::string navigation() const {
        std::string out = "<nav aria-label=\"" + attribute(tr("Site")) + "\"><ul>";
        out += "<li>" + link(INDEX, tr("Tournament")) + "</li>";
        // Pairings leads to the last round in the list, which may be the one being played, while
        // Standings leads to the last recorded round. With four rounds recorded and a fifth in
        // play the links go to round 5 and to the standings after round 4. The emptiness check
        // also guards back().
        if (!facts_.rounds.empty())
            out += "<li>" + link(numbered_page(round_base(facts_.rounds.back().number), 0), tr("Pairings")) + "</li>";
        if (facts_.recorded > 0)
            out += "<li>" + link(numbered_page(standings_base(facts_.recorded), 0), tr("Standings")) + "</li>";
        out += "<li>" + link(numbered_page(CROSSTABLE, 0), tr("Cross-table")) + "</li>";
        out += "<li>" + link(numbered_page(PLAYERS, 0), tr("Players")) + "</li>";
        return out + "</ul></nav>\n";
    }

    const EventFacts& facts_;
    const Words& words_;
    std::string event_;
};

// Splits rows into pages of ROWS_PER_PAGE, each page made by `render(first, last, page_no)`.
template <typename Render>
void add_paged(std::vector<SiteFile>& files, const std::string& base, std::size_t rows, Render render) {
    // There is at least one page, so an empty list calls render once with first and last both 0
    // and yields a table without rows. With 100 rows to a page, 250 rows would be rendered as
    // 0–100, 100–200 and 200–250, last being exclusive. Render also gets the number of pages,
    // which the pager needs.
    const std::size_t pages = page_count(rows);
    for (std::size_t page = 0; page < pages; ++page) {
        const std::size_t first = page * ROWS_PER_PAGE;
        files.push_back({numbered_page(base, page), render(first, std::min(rows, first + ROWS_PER_PAGE), page, pages)});
    }
}

// ---- The index ------------------------------------------------------------------------

std::string round_dates_text(const Json& info, int round) {
    // Rounds count from 1 and the list from 0, so round 3 reads dates[2]. A missing or short list
    // gives an empty text, and the index then leaves out the brackets. Testing for round >= 1
    // first keeps a zero or negative number from being cast to a huge unsigned one.
    const Json& dates = list_or_empty(info, "round_dates");
    return round >= 1 && static_cast<std::size_t>(round) <= dates.size() ? text_or(dates[round - 1], "") : "";
}

// Rebuilt on each call of build(), because it mentions the round being played and its list of
// rounds includes it.
std::string index_page(const EventFacts& facts, const PageMaker& maker) {
    const Json& info = facts.info;
    std::string facts_list = "<dl class=\"facts\">";
    // Escapes both texts and drops the entry when the value is empty, so the lines below can pass
    // on missing fields without a check of their own.
    auto add = [&](const std::string& label, const std::string& value) {
        if (!value.empty()) facts_list += "<dt>" + escape_html(label) + "</dt><dd>" + escape_html(value) + "</dd>";
    };
    add(maker.tr("Location"), text_or(info, "location", ""));
    add(maker.tr("Date"), text_or(info, "date", ""));
    const std::string system = text_or(member(info, "pairing_system"), "name", "");
    // The name of the system is itself looked up for translation. An empty name skips the lookup
    // and is then dropped by add().
    add(maker.tr("Pairing system"), system.empty() ? system : maker.tr(system.c_str()));
    add(maker.tr("Federation"), text_or(info, "federation", ""));
    add(maker.tr("Chief arbiter"), text_or(info, "chief_arbiter", ""));
    std::string deputies;
    for (const Json& deputy : list_or_empty(info, "deputy_arbiters"))
        deputies += (deputies.empty() ? "" : ", ") + text_or(deputy, "");
    add(maker.tr("Deputy arbiters"), deputies);
    add(maker.tr("Time control"), text_or(info, "time_control", ""));
    add(maker.tr("Players"), std::to_string(facts.states.size()));
    // If the planned number of rounds is unknown a question mark takes its place: five recorded
    // rounds read "5 of 9" or "5 of ?" in English.
    add(maker.tr("Rounds played"),
        fill(maker.tr("%s of %s"), {std::to_string(facts.recorded), facts.planned ? std::to_string(*facts.planned) : "?"}));
    facts_list += "</dl>\n";

    std::string body = facts_list;
    if (const PublishedRound* current = facts.round_being_played())
        body += "<p class=\"now\">" +
                link(numbered_page(round_base(current->number), 0),
                     fill(maker.tr("Round %s is being played"), {std::to_string(current->number)})) +
                "</p>\n";
    body += maker.search_form();
    body += "<h2>" + escape_html(maker.tr("Rounds")) + "</h2>\n";
    if (facts.rounds.empty()) body += "<p>" + escape_html(maker.tr("No round has been paired yet.")) + "</p>\n";
    else {
        body += "<ul class=\"rounds\">";
        // Walks backwards so that the last round in the list comes first.
        for (auto round = facts.rounds.rbegin(); round != facts.rounds.rend(); ++round) {
            const std::string number = std::to_string(round->number);
            const std::string when = round_dates_text(info, round->number);
            body += "<li><strong>" + escape_html(fill(maker.tr("Round %s"), {number})) + "</strong>";
            if (!when.empty()) body += " (" + escape_html(when) + ")";
            body += ": " + link(numbered_page(round_base(round->number), 0), maker.tr("Pairings")) + " \u00b7 " +
                    link(numbered_page(alphabetical_base(round->number), 0), maker.tr("Alphabetical list"));
            // The round being played has no standings pages, as add_recorded_pages makes them for
            // the recorded rounds, so a link here would lead nowhere.
            if (!round->in_progress)
                body += " \u00b7 " + link(numbered_page(standings_base(round->number), 0), maker.tr("Standings"));
            body += "</li>";
        }
        body += "</ul>\n";
    }
    body += "<h2>" + escape_html(maker.tr("Reports")) + "</h2>\n<ul>";
    body += "<li>" + link(numbered_page(CROSSTABLE, 0), maker.tr("Cross-table")) + "</li>";
    body += "<li>" + link(numbered_page(COLOURS, 0), maker.tr("Colour report")) + "</li>";
    body += "<li>" + link(numbered_page(PLAYERS, 0), maker.tr("Players")) + "</li>";
    body += "<li>" + link(FEED_FILE, maker.tr("Data for other programs (JSON)")) + "</li>";
    body += "</ul>\n";
    // Passing the event name as the title is what makes page() write it once in the browser title.
    return maker.page(maker.event(), body, true);
}

// ---- Rounds -------------------------------------------------------------------------------

// A board or a bye of a round's pairing sheet.
struct SheetLine {
    int board = 0;  // 0 for a bye
    // Points into the pairings of the round the line was made from, so those must stay in place
    // while the lines are in use.
    const Json* entry = nullptr;
};

// Puts the boards first, then the byes that were not requested, then the requested ones, each
// group in the order of the file. Board numbers count the games alone: game, bye, game becomes
// boards 1 and 2 followed by the bye with board 0.
std::vector<SheetLine> sheet_lines(const EventFacts& facts, const PublishedRound& round) {
    std::vector<SheetLine> boards, byes, absent;
    int board = 0;
    for (const Json& entry : list_or_empty(*round.pairings)) {
        if (!entry.is_object()) continue;  // the replay skips such entries too
        if (bye_type_of(entry)) {
            (facts.is_requested(entry, round.number) ? absent : byes).push_back({0, &entry});
            continue;
        }
        boards.push_back({++board, &entry});
    }
    boards.insert(boards.end(), byes.begin(), byes.end());
    boards.insert(boards.end(), absent.begin(), absent.end());
    return boards;
}

// Returns plain text that the caller must escape. The last branch takes zero-point byes and also
// any kind not named above it. With requested set, the half-point text becomes "absent: Requested
// bye (half point)" in English.
std::string bye_words(const PageMaker& maker, const std::string& kind, bool requested) {
    std::string text;
    if (kind == BYE_PAB) text = maker.tr("Pairing-allocated bye (full point)");
    else if (kind == BYE_FULL) text = maker.tr("Full-point bye outside the pairing");
    else if (kind == BYE_HALF) text = maker.tr("Requested bye (half point)");
    else text = maker.tr("Requested bye / withdrawal (zero)");
    return requested ? maker.tr("absent") + ": " + text : text;
}

// Gives four cells in either case, which the ten columns of pairings_page count on. White's cells
// run number, name, rating, points and Black's run the other way round, so that both scores stand
// next to the result in the middle.
std::string player_cells(const EventFacts& facts, const Json& id, int round, bool black_side) {
    const std::optional<int> tpn = player_id(id);
    const PlayerState* player = tpn ? facts.states.find(*tpn) : nullptr;
    if (!player) return td_num(escape_html(text_or(id, ""))) + td("") + td_num("") + td_num("");
    const std::string number = td_num(std::to_string(player->tpn));
    const std::string name = td(name_link(*player));
    const std::string rating = td_num(rating_text(player->rating));
    const std::string points = td_num(points_text(score_before_round(*player, round)));
    return black_side ? points + name + rating + number : number + name + rating + points;
}

// Draws the lines from first up to but not including last. A game fills ten columns: the board,
// four cells for White, the result and four for Black. When adding a column, change the headings,
// player_cells and the colspan of the bye row together.
std::string pairings_page(const EventFacts& facts, const PageMaker& maker, const PublishedRound& round,
                          const std::vector<SheetLine>& lines, std::size_t first, std::size_t last, std::size_t page,
                          std::size_t pages) {
    const std::string number = std::to_string(round.number);
    const std::string base = round_base(round.number);
    std::string body;
    if (round.in_progress) body += "<p class=\"now\">" + escape_html(maker.tr("Being played: the results so far.")) + "</p>\n";
    body += "<p>" + link(numbered_page(alphabetical_base(round.number), 0), maker.tr("Alphabetical list")) + "</p>\n";
    body += maker.pager(base, pages, page);
    body += table_start(fill(maker.tr("Round %s"), {number}),
                        {{maker.tr("Board"), ""}, {maker.tr("No."), ""}, {maker.tr("White"), ""},
                         {maker.tr("Rtg"), maker.tr("Rating")}, {maker.tr("Pts"), maker.tr("Points before this round")},
                         {maker.tr("Result"), ""}, {maker.tr("Pts"), maker.tr("Points before this round")},
                         {maker.tr("Black"), ""}, {maker.tr("Rtg"), maker.tr("Rating")}, {maker.tr("No."), ""}});
    for (std::size_t i = first; i < last; ++i) {
        const Json& entry = *lines[i].entry;
        // A bye row has a dash for the board, the player's four cells and one cell spanning five
        // columns, where the result and Black would be. That again makes ten.
        if (lines[i].board == 0) {
            const std::string kind = bye_type_of(entry).value_or("");
            body += "<tr class=\"bye\">" + td_num("\u2014") + player_cells(facts, bye_player_of(entry), round.number, false) +
                    "<td colspan=\"5\">" +
                    escape_html(bye_words(maker, kind, facts.is_requested(entry, round.number))) +
                    "</td></tr>";
            continue;
        }
        body += "<tr>" + td_num(std::to_string(lines[i].board)) +
                player_cells(facts, member(entry, "white_id"), round.number, false) +
                td_class("n result", result_text(normalise_result(member(entry, "result")))) +
                player_cells(facts, member(entry, "black_id"), round.number, true) + "</tr>";
    }
    body += TABLE_END + maker.pager(base, pages, page);
    return maker.page(fill(maker.tr("Round %s"), {number}) + " \u2014 " + maker.tr("Pairings"), body);
}

// Draws one part of the list that add_round_pages made, one row to a player. The board, colour and
// opponent columns have two layouts, depending on whether the player has a board.
std::string alphabetical_page(const PageMaker& maker, const PublishedRound& round,
                              const std::vector<AlphabeticalLine>& lines, std::size_t first, std::size_t last,
                              std::size_t page, std::size_t pages) {
    const std::string number = std::to_string(round.number);
    const std::string base = alphabetical_base(round.number);
    std::string body = "<p>" + link(numbered_page(round_base(round.number), 0), maker.tr("Pairings")) + "</p>\n" +
                       maker.pager(base, pages, page);
    body += table_start(fill(maker.tr("Round %s"), {number}) + " \u2014 " + maker.tr("Alphabetical list"),
                        {{maker.tr("Name"), ""}, {maker.tr("No."), ""}, {maker.tr("Board"), ""},
                         {maker.tr("Colour"), ""}, {maker.tr("Opponent"), ""}});
    for (std::size_t i = first; i < last; ++i) {
        const AlphabeticalLine& line = lines[i];
        body += "<tr>" + td(name_link(*line.player)) + td_num(std::to_string(line.player->tpn));
        if (line.board > 0) {
            // An opponent who is not among the known players is shown by his number, without a
            // link.
            body += td_num(std::to_string(line.board)) + td(escape_html(maker.tr(line.colour == 'W' ? "White" : "Black"))) +
                    td(line.opponent ? name_link(*line.opponent) : std::to_string(line.opponent_id));
        } else {
            // The order decides what is shown: a bye is reported even for a player who has
            // withdrawn, and "not paired" is left for those with neither. The text spans the
            // colour and opponent columns.
            const std::string text = !line.bye.empty()       ? bye_words(maker, line.bye, line.absent)
                                     : line.player->withdrawn ? maker.tr("withdrawn")
                                                              : maker.tr("not paired");
            body += td_num("\u2014") + "<td colspan=\"2\">" + escape_html(text) + "</td>";
        }
        body += "</tr>";
    }
    body += TABLE_END + maker.pager(base, pages, page);
    return maker.page(fill(maker.tr("Round %s"), {number}) + " \u2014 " + maker.tr("Alphabetical list"), body);
}

// Serves both the recorded rounds, whose pages are kept, and the round being played, whose pages
// are made again on each build. The two lists are made once and captured by reference, which works
// because add_paged calls the lambda before it returns.
void add_round_pages(std::vector<SiteFile>& files, const EventFacts& facts, const PageMaker& maker,
                     const PublishedRound& round) {
    const std::vector<SheetLine> lines = sheet_lines(facts, round);
    add_paged(files, round_base(round.number), lines.size(),
              [&](std::size_t first, std::size_t last, std::size_t page, std::size_t pages) {
                  return pairings_page(facts, maker, round, lines, first, last, page, pages);
              });
    const std::vector<AlphabeticalLine> alphabetical =
        alphabetical_list(facts.info, facts.states, *round.pairings, round.number);
    add_paged(files, alphabetical_base(round.number), alphabetical.size(),
              [&](std::size_t first, std::size_t last, std::size_t page, std::size_t pages) {
                  return alphabetical_page(maker, round, alphabetical, first, last, page, pages);
              });
}

// ---- Standings and cross-table --------------------------------------------------------------

std::vector<Heading> tiebreak_headings(const EventFacts& facts) {
    std::vector<Heading> headings;
    // Follows the order of facts.columns, the same order in which the standings and the
    // cross-table write their values. Headings and values line up for that reason, so neither loop
    // may filter or sort on its own.
    for (const TiebreakColumn& column : facts.columns) headings.push_back({column.code, ""});
    return headings;
}

// Returns markup with the name already escaped, ready for td().
std::string name_with_state(const PageMaker& maker, const PlayerState& player) {
    return name_link(player) + (player.withdrawn ? " (" + escape_html(maker.tr("withdrawn")) + ")" : "");
}

// The rows belong to the given round, so an earlier round shows its own ranking. The tie-break
// headings are added after the points, and the rating change comes last, just when facts.rated is
// set. The row cells below must follow the same conditions.
std::string standings_page(const EventFacts& facts, const PageMaker& maker, int round, const std::vector<StandingsRow>& rows,
                           std::size_t first, std::size_t last, std::size_t page, std::size_t pages) {
    std::vector<Heading> headings = {{maker.tr("#"), ""},       {maker.tr("Name"), ""},
                                     {maker.tr("Title"), ""},   {maker.tr("Fed."), maker.tr("Federation")},
                                     {maker.tr("Rtg"), maker.tr("Rating")}, {maker.tr("Pts"), ""}};
    for (Heading& heading : tiebreak_headings(facts)) headings.push_back(std::move(heading));
    if (facts.rated) headings.push_back({maker.tr("Rtg+/-"), ""});
    const std::string title = fill(maker.tr("Standings after round %s"), {std::to_string(round)});
    const std::string base = standings_base(round);
    std::string body = maker.pager(base, pages, page) + table_start(title, headings);
    for (std::size_t i = first; i < last; ++i) {
        const StandingsRow& row = rows[i];
        const PlayerState& player = *row.state;
        body += std::string(player.withdrawn ? "<tr class=\"out\">" : "<tr>") + td_num(std::to_string(row.rank)) +
                td(name_with_state(maker, player)) + td_num(escape_html(player.title)) +
                td_num(escape_html(player.player ? text_or(*player.player, "federation", "") : "")) +
                td_num(rating_text(player.rating)) + td_class("n pts", format_number(row.points));
        // column.position picks the value, as a column's place in the table need not equal its
        // place in row.values.
        for (const TiebreakColumn& column : facts.columns) body += td_num(format_number(row.values[column.position]));
        // A player without a rating change gets an empty cell, so the row keeps its width. The
        // plus sign is added to gains only: zero stays bare, and a loss has its minus from the
        // number itself.
        if (facts.rated)
            body += td_num(row.rating_change ? (*row.rating_change > 0 ? "+" : "") + format_number(*row.rating_change) : "");
        body += "</tr>";
    }
    body += TABLE_END + maker.pager(base, pages, page);
    return maker.page(title, body);
}

// The record is read for games alone, so the other kinds do not need one. A forfeited game is
// marked as such before its colour is looked at, and so does not get a colour class.
const char* crosstable_cell_class(const CrosstableCell& cell) {
    switch (cell.kind) {
        case CellKind::Game:
            if (!cell.record->played) return "n ff";
            return cell.record->colour == 'W' ? "n w" : "n b";
        case CellKind::Bye: return "n bye";
        case CellKind::Absent:
        case CellKind::Pending: break;
    }
    return "n";
}

std::string crosstable_page(const EventFacts& facts, const PageMaker& maker, std::size_t first, std::size_t last,
                            std::size_t page, std::size_t pages) {
    // The number of round columns comes from the tournament's data and is used for both the
    // headings and the cells of each row, so the two loops agree. Round 3 gets the short heading
    // "R3" with "Round 3" as its full words.
    const int columns = crosstable_columns(facts.info);
    std::vector<Heading> headings = {{maker.tr("#"), ""}, {maker.tr("Name"), ""}, {maker.tr("Rtg"), maker.tr("Rating")}};
    for (int round = 1; round <= columns; ++round)
        headings.push_back({maker.tr("R") + std::to_string(round), fill(maker.tr("Round %s"), {std::to_string(round)})});
    headings.push_back({maker.tr("Pts"), ""});
    for (Heading& heading : tiebreak_headings(facts)) headings.push_back(std::move(heading));
    std::string body = "<p>" + escape_html(maker.tr("w / b = colour · upper case = forfeit · 1 = win, = draw, 0 = loss")) +
                       "</p>\n" + maker.pager(CROSSTABLE, pages, page) + table_start(maker.tr("Cross-table"), headings);
    for (std::size_t i = first; i < last; ++i) {
        // Uses the ranking in facts, the same rows as the standings after the last recorded round,
        // so ranks and points agree between the two tables.
        const StandingsRow& row = facts.rows[i];
        const PlayerState& player = *row.state;
        body += "<tr>" + td_num(std::to_string(row.rank)) + td(name_with_state(maker, player)) +
                td_num(rating_text(player.rating));
        for (int round = 1; round <= columns; ++round) {
            const CrosstableCell cell = crosstable_cell(player, round, facts.ranks);
            body += td_class(crosstable_cell_class(cell), escape_html(cell.text));
        }
        body += td_class("n pts", format_number(row.points));
        for (const TiebreakColumn& column : facts.columns) body += td_num(format_number(row.values[column.position]));
        body += "</tr>";
    }
    body += TABLE_END + maker.pager(CROSSTABLE, pages, page);
    return maker.page(maker.tr("Cross-table"), body);
}

// Returns plain text for the caller to escape. A dash means no preference; otherwise "W" gives
// White and any other value Black, with the strength in brackets when there is one.
std::string colour_due_text(const PageMaker& maker, const Json& row) {
    const std::string preference = text_or(row, "preference", "");
    if (preference.empty()) return "\u2014";
    const std::string strength = text_or(row, "strength", "");
    return maker.tr(preference == "W" ? "White" : "Black") + (strength.empty() ? "" : " (" + maker.tr(strength.c_str()) + ")");
}

// The rows are the JSON report of colour_balance_report, not player states, so fields are read
// with defaults. The player is looked up for the link, and without a match the name in the row is
// shown as text.
std::string colours_page(const EventFacts& facts, const PageMaker& maker, const Json& rows, std::size_t first,
                         std::size_t last, std::size_t page, std::size_t pages) {
    std::string body = maker.pager(COLOURS, pages, page) +
                       table_start(maker.tr("Colour report"),
                                   {{maker.tr("No."), ""}, {maker.tr("Name"), ""}, {maker.tr("White"), ""},
                                    {maker.tr("Black"), ""}, {maker.tr("Diff"), ""}, {maker.tr("Colour history"), ""},
                                    {maker.tr("Due next"), ""}});
    for (std::size_t i = first; i < last; ++i) {
        const Json& row = rows[i];
        const int id = static_cast<int>(int_or(row, "id", 0));
        const PlayerState* player = facts.states.find(id);
        // Shown with a sign, and here zero also gets a plus: 2 is "+2", 0 is "+0" and -1 is "-1".
        const long long difference = int_or(row, "difference", 0);
        const std::string history = text_or(row, "history", "");
        body += "<tr>" + td_num(std::to_string(id)) +
                td(player ? name_link(*player) : escape_html(text_or(row, "name", ""))) +
                td_num(std::to_string(int_or(row, "whites", 0))) + td_num(std::to_string(int_or(row, "blacks", 0))) +
                td_num((difference >= 0 ? "+" : "") + std::to_string(difference)) +
                td_class("n mono", history.empty() ? "\u2014" : escape_html(history)) +
                td_num(escape_html(colour_due_text(maker, row))) + "</tr>";
    }
    body += TABLE_END + maker.pager(COLOURS, pages, page);
    return maker.page(maker.tr("Colour report"), body);
}

// ---- Players ------------------------------------------------------------------------------------

std::string players_page(const PageMaker& maker, const std::vector<AlphabeticalLine>& lines, std::size_t first,
                         std::size_t last, std::size_t page, std::size_t pages) {
    // Reads nothing but the player from the lines, which here serve to give the alphabetical
    // order. Together with the index this is a page that has the search form, hence the searchable
    // flag below.
    std::string body = maker.search_form() + maker.pager(PLAYERS, pages, page) +
                       table_start(maker.tr("Players"), {{maker.tr("Name"), ""}, {maker.tr("No."), ""},
                                                         {maker.tr("Title"), ""}, {maker.tr("Rtg"), maker.tr("Rating")},
                                                         {maker.tr("Club"), ""}});
    for (std::size_t i = first; i < last; ++i) {
        const PlayerState& player = *lines[i].player;
        body += "<tr>" + td(name_with_state(maker, player)) + td_num(std::to_string(player.tpn)) +
                td_num(escape_html(player.title)) + td_num(rating_text(player.rating)) + td(escape_html(player.club)) +
                "</tr>";
    }
    body += TABLE_END + maker.pager(PLAYERS, pages, page);
    return maker.page(maker.tr("Players"), body, true);
}

// A game that was not played keeps its points and gets a remark: a win by forfeit worth one point
// reads "1 (forfeit)" in English. The text still has to be escaped, as it contains a translation.
std::string player_result_text(const PageMaker& maker, const RoundRecord& record) {
    const std::string points = points_text(record.points);
    return record.played ? points : points + " (" + maker.tr("forfeit") + ")";
}

// Per player, found once for every player page: his standings row and his line in the round being played.
struct PlayerLookups {
    // Points into facts.rows, so the lookups may be used only while those rows stay unchanged.
    std::unordered_map<int, const StandingsRow*> rows;
    std::unordered_map<int, AlphabeticalLine> current;
    // Holds the result as result_text writes it, with White's score first, so both players of a
    // board have the same text. A player without an entry has no result to show.
    std::unordered_map<int, std::string> current_results;  // the result entered on his board, if any
};

// Made after the facts know the round being played; without such a round the two maps for it stay
// empty. Building the maps once saves searching the standings and the pairings again for each
// player.
PlayerLookups player_lookups(const EventFacts& facts) {
    PlayerLookups lookups;
    for (const StandingsRow& row : facts.rows) lookups.rows.emplace(row.state->tpn, &row);
    if (const PublishedRound* current = facts.round_being_played()) {
        // The lines are copied into the map because the list is a temporary that is gone after the
        // loop.
        for (const AlphabeticalLine& line : alphabetical_list(facts.info, facts.states, *current->pairings, current->number))
            lookups.current.emplace(line.player->tpn, line);
        for (const Json& entry : list_or_empty(*current->pairings)) {
            if (!entry.is_object() || bye_type_of(entry)) continue;
            const std::string result = result_text(normalise_result(member(entry, "result")));
            // A board without a recognised result leaves no entry, and player_current_line then
            // shows the pairing alone.
            if (result.empty()) continue;
            for (const char* side : {"white_id", "black_id"})
                if (const std::optional<int> id = player_id(member(entry, side))) lookups.current_results[*id] = result;
        }
    }
    return lookups;
}

// A player's data and games: what the recorded rounds give.
std::string player_record_body(const EventFacts& facts, const PageMaker& maker, const PlayerLookups& lookups,
                               const PlayerState& player) {
    // The text made here is kept by SiteBuilder and used again while the round being played
    // changes. It may therefore use lookups.rows but not the maps for the current round;
    // player_current_line adds that part. When the player has no JSON record an empty one stands
    // in, so the fields below read as empty, and the reference keeps the temporary alive.
    const Json& record = player.player ? *player.player : Json();
    std::string body = "<dl class=\"facts\">";
    auto add = [&](const std::string& label, const std::string& value) {
        if (!value.empty()) body += "<dt>" + escape_html(label) + "</dt><dd>" + escape_html(value) + "</dd>";
    };
    add(maker.tr("No."), std::to_string(player.tpn));
    add(maker.tr("Title"), player.title);
    add(maker.tr("Rating"), rating_text(player.rating));
    add(maker.tr("Federation"), text_or(record, "federation", ""));
    add(maker.tr("FIDE ID"), text_or(record, "fide_id", ""));
    add(maker.tr("Club"), player.club);
    if (player.withdrawn) add(maker.tr("Status"), maker.tr("withdrawn"));
    const auto row = lookups.rows.find(player.tpn);
    // A player without a standings row simply has no rank and points entries.
    if (row != lookups.rows.end()) {
        add(maker.tr("Rank"), std::to_string(row->second->rank));
        add(maker.tr("Pts"), format_number(row->second->points));
    }
    // The performance and the rating change below are optional values, and their entries are left
    // out when there is nothing to give.
    if (const auto performance = tournament_performance(player, facts.states))
        add(maker.tr("Performance rating"), std::to_string(*performance));
    if (const auto change = rating_change(player, facts.states))
        add(maker.tr("Rating change"), (*change > 0 ? "+" : "") + format_number(*change));
    body += "</dl>\n";

    body += table_start(maker.tr("Games"), {{maker.tr("Round"), ""}, {maker.tr("Colour"), ""}, {maker.tr("Opponent"), ""},
                                          {maker.tr("Rtg"), maker.tr("Rating")}, {maker.tr("Result"), ""},
                                          {maker.tr("Score"), maker.tr("Score after the round")}});
    for (const auto& [round, result] : player.results) {
        body += "<tr>" + td_num(link(numbered_page(round_base(round), 0), std::to_string(round)));
        // Forfeits are also of this type; player_result_text tells them apart. The three types
        // fill the same six columns: a bye or an unpaired round spans colour, opponent and rating
        // with one cell.
        if (result.type == RoundRecord::Type::Game) {
            const PlayerState* opponent = facts.states.find(result.opponent);
            body += td(escape_html(maker.tr(result.colour == 'W' ? "White" : "Black"))) +
                    td(opponent ? name_link(*opponent) : std::to_string(result.opponent)) +
                    td_num(opponent ? rating_text(opponent->rating) : "") + td_num(player_result_text(maker, result));
        } else if (result.type == RoundRecord::Type::Bye) {
            body += "<td colspan=\"3\">" + escape_html(bye_words(maker, result.bye, false)) + "</td>" +
                    td_num(points_text(result.points));
        } else {
            body += "<td colspan=\"3\">" + escape_html(maker.tr("not paired")) + "</td>" + td_num("0");
        }
        // The score after a round is the score before the next one, so the line for round 3 asks
        // for round 4.
        body += td_num(points_text(score_before_round(player, round + 1))) + "</tr>";
    }
    return body + TABLE_END;
}

// His board in the round being played, with the result once entered.
std::string player_current_line(const EventFacts& facts, const PageMaker& maker, const PlayerLookups& lookups,
                                const PlayerState& player) {
    std::string body;
    const PublishedRound* current = facts.round_being_played();
    const auto line_found = lookups.current.find(player.tpn);
    // Both tests are needed: the round supplies the link, and the line says what to report. If
    // either is missing the player's page gets no extra paragraph.
    if (current && line_found != lookups.current.end()) {
        const AlphabeticalLine& line = line_found->second;
        std::string text;
        if (line.board > 0) {
            // Names and translations go in as plain text, because the whole sentence is escaped
            // once when the paragraph is written. Escaping here as well would show the entities to
            // the reader.
            text = fill(maker.tr("Board %s, %s against %s"),
                        {std::to_string(line.board), maker.tr(line.colour == 'W' ? "White" : "Black"),
                         line.opponent ? line.opponent->name : std::to_string(line.opponent_id)});
            const auto result = lookups.current_results.find(player.tpn);
            if (result != lookups.current_results.end()) text += ": " + result->second;
        }
        else if (!line.bye.empty())
            text = bye_words(maker, line.bye, line.absent);
        // The text stays empty for a player with neither a board nor a bye, and nothing is written
        // about the round.
        if (!text.empty())
            body += "<p class=\"now\">" +
                    link(numbered_page(round_base(current->number), 0),
                         fill(maker.tr("Round %s"), {std::to_string(current->number)})) +
                    ": " + escape_html(text) + "</p>\n";
    }
    return body;
}

// A fingerprint of everything the pages take from the recorded rounds: the file less the
// round being played, whether there is one (every page links to it), and the language.
std::size_t recorded_key(const Tournament& tournament, const std::string& language) {
    // The language comes first because the kept pages contain translated words: the same
    // tournament in another language must not match.
    std::string text = language;
    for (const auto& [key, value] : tournament.get_info().items()) {
        // Leaving this out is what makes the reuse work: a result entered in the round being
        // played does not alter the key.
        if (key == "pending_round") continue;
        text += key;
        // By default dump() throws on text that is not valid UTF-8. With replace it puts a
        // substitute character there, so such a name does not stop the build.
        text += value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    // Says whether a round is being played but not what is in it. When round 5 is paired after
    // four recorded rounds, the Pairings link in the navigation moves from round 4 to round 5, so
    // the kept pages have to be made again.
    text += tournament.pending_round() ? "+" : "-";
    return std::hash<std::string>{}(text);
}

// The pages only the recorded rounds decide, and each player's data and games.
void add_recorded_pages(std::vector<SiteFile>& files, std::unordered_map<int, std::string>& player_bodies,
                        const EventFacts& facts, const PageMaker& maker, const PlayerLookups& lookups) {
    files.push_back({STYLE_FILE, site_style()});
    files.push_back({SEARCH_SCRIPT_FILE, search_script()});
    files.push_back({SEARCH_INDEX_FILE, search_index(facts.states)});
    // The round being played is left out here because these files are kept; build() adds its pages
    // separately to the copy it returns.
    for (const PublishedRound& round : facts.rounds)
        if (!round.in_progress) add_round_pages(files, facts, maker, round);
    for (int round = 1; round <= facts.recorded; ++round) {
        // Rounds before the last recorded one are ranked afresh, while the last uses the ranking
        // facts already holds. With five recorded rounds, 1 to 4 call ranking_after and 5 reads
        // facts.rows. The ranking must stay a named variable, since rows refers into it until the
        // pages are made.
        const Ranking earlier = round < facts.recorded ? facts.ranking_after(round) : Ranking{};
        const std::vector<StandingsRow>& rows = round < facts.recorded ? earlier.rows : facts.rows;
        add_paged(files, standings_base(round), rows.size(),
                  [&](std::size_t first, std::size_t last, std::size_t page, std::size_t pages) {
                      return standings_page(facts, maker, round, rows, first, last, page, pages);
                  });
    }
    add_paged(files, CROSSTABLE, facts.rows.size(), [&](std::size_t first, std::size_t last, std::size_t page, std::size_t pages) {
        return crosstable_page(facts, maker, first, last, page, pages);
    });
    const Json colours = colour_balance_report(facts.info);
    add_paged(files, COLOURS, colours.size(), [&](std::size_t first, std::size_t last, std::size_t page, std::size_t pages) {
        return colours_page(facts, maker, colours, first, last, page, pages);
    });
    // The list is wanted for its players and their order, so it is made with no pairings and round
    // 0. The board and bye fields of these lines mean nothing and players_page does not read them.
    const std::vector<AlphabeticalLine> everyone = alphabetical_list(facts.info, facts.states, Json::array(), 0);
    add_paged(files, PLAYERS, everyone.size(), [&](std::size_t first, std::size_t last, std::size_t page, std::size_t pages) {
        return players_page(maker, everyone, first, last, page, pages);
    });
    // Stores the inner part of the player's page instead of a finished file, as build() still has
    // to add the line for the round being played.
    for (const PlayerState& player : facts.states)
        player_bodies[player.tpn] = player_record_body(facts, maker, lookups, player);
}

}  // namespace

// What stays while only the round being played changes: the facts of the recorded
// rounds (made from a copy of the tournament without that round) and every page they
// alone decide.
struct SiteBuilder::Recorded {
    std::size_t key = 0;
    // Declared before facts, which is made from it. Members are destroyed in reverse order, so the
    // facts go first and the copy outlives them.
    Tournament copy;
    std::unique_ptr<EventFacts> facts;
    std::vector<SiteFile> pages;
    // Keyed by the player's tpn, the number that also names his page.
    std::unordered_map<int, std::string> player_bodies;
};

// Defined here, after Recorded, because destroying the owned object needs the complete type, which
// is known in this file only.
SiteBuilder::SiteBuilder() = default;
SiteBuilder::~SiteBuilder() = default;

// Returns the full set of files on each call, whether or not the kept ones were used. It changes
// the kept facts while it runs, so one builder must not run two builds at the same time.
std::vector<SiteFile> SiteBuilder::build(const Tournament& tournament, const std::string& language) {
    const std::size_t key = recorded_key(tournament, language);
    const bool reuse = recorded_ && recorded_->key == key;
    if (!reuse) {
        // Starts from an empty Recorded, so no page or player text of an earlier state can remain.
        // The pending round is cleared from the copy before the facts are made, which keeps it out
        // of the standings and the players' games.
        recorded_ = std::make_unique<Recorded>();
        recorded_->key = key;
        recorded_->copy = tournament;
        recorded_->copy.clear_pending_round();
        recorded_->facts = std::make_unique<EventFacts>(recorded_->copy);
    }
    EventFacts& facts = *recorded_->facts;
    const Json* pending = tournament.pending_round();
    // Must come before the lookups and the pages, as both read the round from the facts, and it is
    // done on reused facts too. The round takes the number after the last played one: with four
    // played it is 5. The pointer is null when no round is pending.
    facts.set_round_being_played(pending, tournament.played_rounds() + 1);
    const Words words(language);
    const PageMaker maker(facts, words);
    const PlayerLookups lookups = player_lookups(facts);
    // Done after the round is set, so that the navigation in the kept pages already links to it.
    if (!reuse) add_recorded_pages(recorded_->pages, recorded_->player_bodies, facts, maker, lookups);

    // A copy, so the files added below do not pile up in the kept list from one build to the next.
    std::vector<SiteFile> files = recorded_->pages;
    files.push_back({INDEX, index_page(facts, maker)});
    if (const PublishedRound* current = facts.round_being_played()) add_round_pages(files, facts, maker, *current);
    // The key covers the players, and the texts were made from these same facts, so there is a
    // stored text for each player here. The paragraph on the round being played follows the table
    // of games.
    for (const PlayerState& player : facts.states)
        files.push_back({player_page(player.tpn),
                         maker.page(player.name, recorded_->player_bodies[player.tpn] +
                                                     player_current_line(facts, maker, lookups, player))});
    files.push_back({FEED_FILE, feed_text(facts)});
    // The pairings belong to the caller's tournament, which the next build may not have.
    facts.set_round_being_played(nullptr, 0);
    return files;
}

// For a single build: the temporary builder and its kept pages are gone on return. Keep a
// SiteBuilder instead when the same tournament is published repeatedly, as reuse happens only
// within one builder.
std::vector<SiteFile> build_site(const Tournament& tournament, const std::string& language) {
    return SiteBuilder().build(tournament, language);
}

}  // namespace quorvane::site
