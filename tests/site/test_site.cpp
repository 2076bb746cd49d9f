// The published website: its pages and links, its numbers beside the engine's, long
// lists on several pages, the feed, and writing only what changed.
#include "pairing_engine/engine.h"
#include "pairing_engine/reports.h"
#include "site/publisher.h"
#include "site/site_pages.h"
#include "support/helpers.h"
#include "tools/tournament_generator.h"
#include "translations/catalogues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <regex>
#include <set>

namespace quorvane {
namespace {

using site::SiteFile;
using Site = std::map<std::string, std::string>;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A generated Swiss event: `recorded` rounds played and the next one paired, with
// results entered on its first `entered` boards.
Tournament event_in_progress(int players, int recorded, int entered) {
    GeneratorOptions options;
    options.players = players;
    // The event is one round longer than its recorded part, so a next round is left to pair: with
    // `recorded` 8 the event has nine rounds and the ninth becomes the pending one.
    options.rounds = recorded + 1;
    options.unpaired_rounds = 1;
    options.seed = 39;
    Tournament tournament;
    tournament.get_info() = generate_tournament(options);
    // The result is dereferenced unchecked, so the arguments must describe an event whose next
    // round can be paired.
    Json pairings = *generate_next_round(tournament.get_info());
    // Counts games, not entries: the bye test comes first and short-circuits, so a bye neither
    // gets a result nor uses up one of the `entered` boards. The count has already been raised
    // when `board % 2` is read, so the first game gets "1-0", the second a draw, and with
    // `entered` 5 the sixth game and those after it stay without a result.
    int board = 0;
    for (Json& entry : pairings)
        if (!bye_type_of(entry) && board++ < entered) entry["result"] = board % 2 ? "1-0" : "0.5-0.5";
    tournament.set_pending_round(std::move(pairings));
    return tournament;
}

// Built on the first call and then shared by the tests through a const reference, since generating
// and pairing eight rounds for each test would be wasteful. Tests that change the event take a
// copy first. Eight rounds are recorded and round 9 is pending with five results, which is where
// the 8, 9 and 40 in the tests below come from.
const Tournament& forty_players() {
    static const Tournament tournament = event_in_progress(40, 8, 5);
    return tournament;
}

// Turns the list of files into a map so that tests can look pages up by path. Test failures are
// recorded here too, so each test that goes through this helper also checks that paths are unique.
Site site_of(const Tournament& tournament, const std::string& language = "en") {
    Site site;
    for (SiteFile& file : site::build_site(tournament, language)) {
        // Has to come before the assignment: `site[file.path]` would silently overwrite a
        // duplicate and the clash would go unseen.
        EXPECT_EQ(site.count(file.path), 0u) << file.path;
        site[file.path] = std::move(file.content);
    }
    return site;
}

// Returns the first capture group of each match, not the whole match, so a pattern passed here
// needs at least one group. Matches come from left to right and repeats are kept.
std::vector<std::string> matches(const std::string& text, const std::regex& pattern) {
    std::vector<std::string> found;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), pattern); match != std::sregex_iterator(); ++match)
        found.push_back((*match)[1]);
    return found;
}

// The player ids linked from a page, in the order of the page.
std::vector<int> linked_players(const std::string& page) {
    // Digits must follow the hyphen directly, so "player-12.html" gives 12 while "players.html"
    // and "players-2.html" give nothing. A player linked twice appears twice in the result, which
    // lets a comparison with a ranking also catch repeated rows.
    static const std::regex link(R"re(href="player-([0-9]+)\.html")re");
    std::vector<int> ids;
    for (const std::string& id : matches(page, link)) ids.push_back(std::stoi(id));
    return ids;
}

// The ranking counts whatever rounds the given Json holds, so callers choose the moment in the
// event by trimming it with `first_rounds` beforehand.
std::vector<int> standings_ids(const Json& info) {
    std::vector<int> ids;
    for (const Json& row : compute_standings(info)) ids.push_back(static_cast<int>(int_or(row, "id", 0)));
    return ids;
}

// Works on a copy, dropping the pending round and the recorded rounds after the first `rounds`.
// For 3 of 8 rounds it keeps indexes 0 to 2, and for 8 the erased range is empty. `rounds` must
// not exceed the number recorded, or the start of the range would lie past the end.
Json first_rounds(const Json& info, int rounds) {
    Json earlier = info;
    earlier.erase("pending_round");
    Json& recorded = earlier["rounds_played"];
    recorded.erase(recorded.begin() + rounds, recorded.end());
    return earlier;
}

// Counts row openings from the first table body to the end of the page, so header rows above it
// are left out and rows of any later table are included. A page without a body gives 0, because a
// search starting at `npos` finds nothing.
std::size_t body_rows(const std::string& page) {
    const std::size_t body = page.find("<tbody>");
    std::size_t rows = 0;
    for (std::size_t at = page.find("<tr", body); at != std::string::npos; at = page.find("<tr", at + 1)) ++rows;
    return rows;
}

// ---- Pages ------------------------------------------------------------------------------

TEST(SitePages, EveryLinkAndScriptLeadsToAFileOfTheSite) {
    const Site site = site_of(forty_players());
    // The captured part stops at "#" or "?", so a link to "round-3.html#x" is looked up as
    // "round-3.html". A bare "#x" does not match at all, because at least one character must come
    // before the fragment. Any other target has to be a path in the site, so a link to another
    // host would fail the test.
    static const std::regex reference(R"re((?:href|src|action)="([^"#?]+)[^"]*")re");
    std::size_t links = 0;
    for (const auto& [path, content] : site) {
        // The length is tested first because `path.size() - 5` is unsigned and would wrap around
        // for a shorter path.
        if (path.size() < 5 || path.substr(path.size() - 5) != ".html") continue;
        SCOPED_TRACE(path);
        EXPECT_TRUE(contains(content, "<!DOCTYPE html>"));
        for (const std::string& target : matches(content, reference)) {
            ++links;
            EXPECT_EQ(site.count(target), 1u) << target;
        }
    }
    // Keeps the loop from passing for lack of work: if the pattern stopped matching, no link would
    // be checked and nothing else would fail.
    EXPECT_GT(links, site.size());
}

TEST(SitePages, TheIndexLinksEveryRoundAndReport) {
    const Site site = site_of(forty_players());
    const std::string& index = site.at("index.html");
    for (int round = 1; round <= 9; ++round) {
        SCOPED_TRACE(round);
        const std::string number = std::to_string(round);
        EXPECT_TRUE(contains(index, "href=\"round-" + number + ".html\""));
        EXPECT_TRUE(contains(index, "href=\"round-" + number + "-alphabetical.html\""));
        // Compares two booleans, so this line demands the link for rounds 1 to 8 and its absence
        // for round 9, which has no final standings while it is being played.
        EXPECT_EQ(contains(index, "href=\"standings-" + number + ".html\""), round <= 8);
    }
    EXPECT_TRUE(contains(index, "Round 9 is being played"));
    for (const char* page : {"crosstable.html", "colours.html", "players.html", "tournament.json"})
        EXPECT_TRUE(contains(index, std::string("href=\"") + page + "\"")) << page;
    EXPECT_EQ(site.count("standings-9.html"), 0u);
}

TEST(SitePages, StandingsFollowTheEngineAfterEveryRound) {
    const Tournament& tournament = forty_players();
    const Site site = site_of(tournament);
    // The first round, one in the middle and the last recorded one. For each, the expected order
    // is recomputed from an event cut off after that round, so a page that used later results
    // would show a different order.
    for (int round : {1, 3, 8}) {
        SCOPED_TRACE(round);
        EXPECT_EQ(linked_players(site.at("standings-" + std::to_string(round) + ".html")),
                  standings_ids(first_rounds(tournament.get_info(), round)));
    }
    // The cross-table ranks as the standings do, each player once.
    const std::vector<int> crosstable = linked_players(site.at("crosstable.html"));
    EXPECT_EQ(crosstable, standings_ids(first_rounds(tournament.get_info(), 8)));
}

TEST(SitePages, StandingsHeadTheTiebreaksWithTheirCodes) {
    const Site site = site_of(forty_players());
    const std::string& standings = site.at("standings-8.html");
    // The codes are taken from the engine for the tiebreaks this event uses, so a change of the
    // defaults needs no change here. Each key must be known to `find_tiebreak`, whose result is
    // dereferenced directly.
    for (const std::string& key : forty_players().default_tiebreaks()) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(contains(standings, std::string("<th scope=\"col\">") + find_tiebreak(key)->code + "</th>"));
    }
}

TEST(SitePages, TheRoundBeingPlayedShowsTheResultsEnteredSoFar) {
    const Tournament& tournament = forty_players();
    const Site site = site_of(tournament);
    // Both kinds of score are present because `event_in_progress` gives wins to games 1, 3 and 5
    // and draws to games 2 and 4. The page sets them with no-break spaces around an en dash, and
    // "0.5" as the half sign, so a search for the stored "1-0" would not do.
    const std::string& round = site.at("round-9.html");
    EXPECT_TRUE(contains(round, "Being played"));
    EXPECT_TRUE(contains(round, "1\u00a0\u2013\u00a00"));
    EXPECT_TRUE(contains(round, "\u00bd\u00a0\u2013\u00a0\u00bd"));
    // Every player is on the alphabetical list, and each board on the sheet.
    const std::vector<int> listed = linked_players(site.at("round-9-alphabetical.html"));
    // The set counts a player once however often the page links him, so this asks for 40 different
    // players, not 40 links.
    EXPECT_EQ(std::set<int>(listed.begin(), listed.end()).size(), 40u);
    const Json& pairings = *tournament.pending_round();
    // Byes have a row on the sheet but are not games, so two numbers are needed: the rows must
    // equal all entries, while a number cell must show the count of games alone.
    std::size_t games = 0;
    for (const Json& entry : pairings) games += bye_type_of(entry) ? 0 : 1;
    EXPECT_EQ(body_rows(round), pairings.size());
    EXPECT_TRUE(contains(round, "<td class=\"n\">" + std::to_string(games) + "</td>"));
}

TEST(SitePages, APlayersPageHasEveryRoundAndHisCurrentBoard) {
    const Tournament& tournament = forty_players();
    const Site site = site_of(tournament);
    const Json& first = (*tournament.pending_round())[0];
    const int white = static_cast<int>(int_or(first, "white_id", 0));
    const std::string& page = site.at(site::player_page(white));
    for (int round = 1; round <= 8; ++round)
        EXPECT_TRUE(contains(page, "href=\"round-" + std::to_string(round) + ".html\">" + std::to_string(round) + "<"))
            << round;
    EXPECT_TRUE(contains(page, "Board 1, White against"));
    EXPECT_TRUE(contains(page, "<dt>Performance rating</dt>"));
    // The event numbers its players from 1 to 40, so 41 is the first id that must have no page.
    EXPECT_EQ(site.count(site::player_page(41)), 0u);
}

TEST(SitePages, LongListsGoOnToFurtherPagesOfAtMost200Rows) {
    const Tournament tournament = event_in_progress(450, 1, 0);
    const Site site = site_of(tournament);
    struct Case {
        const char* base;
        std::size_t pages;
    };
    // With 200 rows to a page, 450 players need three pages (200, 200 and 50). The round sheet has
    // a row for each pairing, about half as many, and so fits on two.
    const Case cases[] = {{"crosstable", 3}, {"standings-1", 3}, {"players", 3}, {"round-2-alphabetical", 3},
                          {"round-2", 2}, {"colours", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        std::size_t rows = 0;
        for (std::size_t page = 1; page <= c.pages; ++page) {
            // The first page carries no number and the later ones add theirs to the base:
            // "crosstable.html", then "crosstable-2.html". For the base "round-2" the second page
            // is therefore "round-2-2.html", where the first 2 is the round.
            const std::string name =
                std::string(c.base) + (page == 1 ? "" : "-" + std::to_string(page)) + ".html";
            ASSERT_EQ(site.count(name), 1u) << name;
            EXPECT_LE(body_rows(site.at(name)), site::ROWS_PER_PAGE) << name;
            rows += body_rows(site.at(name));
        }
        EXPECT_EQ(site.count(std::string(c.base) + "-" + std::to_string(c.pages + 1) + ".html"), 0u);
        // Shows that the last page is needed: three pages must hold more than 400 rows together.
        // With the limit checked on each page above, this rules out pages that are missing rows as
        // well as pages split too early.
        EXPECT_GT(rows, (c.pages - 1) * site::ROWS_PER_PAGE);
    }
    // The limit of 200 KiB, 204,800 bytes, holds for each file of the site, the data files
    // included, and not just for the lists above.
    for (const auto& [path, content] : site) EXPECT_LT(content.size(), 200u * 1024) << path;
}

TEST(SitePages, TextsAreInTheChosenLanguage) {
    const translations::CatalogueTable serbian = translations::catalogue_table("sr");
    std::string standings;
    // The expected heading is read from the catalogue instead of being written here, so a reworded
    // translation does not break the test. The assertion after it stops the test if the entry is
    // gone, since an empty text would make the heading check meaningless.
    for (std::size_t i = 0; i < serbian.size; ++i)
        if (std::strcmp(serbian.entries[i].source, "Cross-table") == 0) standings = serbian.entries[i].translation;
    ASSERT_FALSE(standings.empty());
    const Site english = site_of(forty_players(), "en");
    const Site local = site_of(forty_players(), "sr");
    EXPECT_TRUE(contains(english.at("index.html"), "<html lang=\"en\">"));
    EXPECT_TRUE(contains(english.at("crosstable.html"), "<h1>Cross-table</h1>"));
    EXPECT_TRUE(contains(local.at("index.html"), "<html lang=\"sr\">"));
    EXPECT_TRUE(contains(local.at("crosstable.html"), "<h1>" + standings + "</h1>"));
}

TEST(SitePages, NamesFromTheFileAreEscaped) {
    // A copy, so that the markup put into the names stays out of the event shared by the other
    // tests.
    Tournament tournament = forty_players();
    tournament.get_info()["name"] = "<b>Open</b>";
    (*tournament.player_by_id(1))["name"] = "<script>alert(1)</script> \"Q\"";
    for (const auto& [path, content] : site_of(tournament)) {
        if (path.substr(path.size() - 5) != ".html") continue;
        SCOPED_TRACE(path);
        // Looks for the raw opening followed by the text from the name, so the site's own script
        // elements do not trip it, while an escaped "&lt;script&gt;alert" passes.
        EXPECT_FALSE(contains(content, "<script>alert"));
        EXPECT_FALSE(contains(content, "<b>Open"));
    }
}

TEST(SiteBuilder, BuildingAgainAfterEachChangeGivesWhatAFreshBuildGives) {
    Tournament tournament = forty_players();
    // One builder serves all the steps, so whatever it keeps from one build is still there for the
    // next. That is what is tested: its output must equal that of `build_site`, which starts anew
    // each time.
    site::SiteBuilder builder;
    struct Step {
        const char* name;
        std::function<void(Tournament&)> change;
    };
    // The changes add up, each step starting from the event the previous one left. The order
    // matters: the pending result is entered before the round is dropped, because that step
    // dereferences the pending round.
    const Step steps[] = {
        {"as it is", [](Tournament&) {}},
        {"a result entered", [](Tournament& t) {
             Json pairings = *t.pending_round();
             pairings[7]["result"] = "0-1";
             t.set_pending_round(pairings);
         }},
        {"the same again", [](Tournament&) {}},
        {"a recorded result corrected", [](Tournament& t) {
             // Index 2 is round 3, well before the last recorded round, so the correction also
             // reaches the standings of the rounds after it.
             t.get_info()["rounds_played"][2]["pairings"][0]["result"] = "0.5-0.5";
         }},
        {"the round in progress dropped", [](Tournament& t) { t.clear_pending_round(); }},
        {"a player renamed", [](Tournament& t) { (*t.player_by_id(3))["name"] = "Renamed Player"; }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(tournament);
        const std::vector<SiteFile> again = builder.build(tournament, "en");
        const std::vector<SiteFile> fresh = site::build_site(tournament, "en");
        // Must stop the test on a difference, because the loop indexes both lists by the size of
        // one.
        ASSERT_EQ(again.size(), fresh.size());
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            EXPECT_EQ(again[i].path, fresh[i].path);
            // Compared inside `EXPECT_TRUE` so that a failure prints the path and not two whole
            // pages.
            EXPECT_TRUE(again[i].content == fresh[i].content) << fresh[i].path;
        }
    }
    // Equal builds alone would not show that a change had any effect, so the last one is looked
    // for in a page.
    EXPECT_TRUE(contains(site_of(tournament).at("standings-3.html"), "Renamed Player"));
}

// ---- Feed -------------------------------------------------------------------------------------

TEST(SiteFeed, HoldsTheStandingsAndEveryRoundWithItsVersion) {
    const Tournament& tournament = forty_players();
    const Site site = site_of(tournament);
    // Built files hold placeholders where the time belongs, and `stamped` fills them in. Time 0
    // gives the start of 1970, a fixed value that can be compared exactly.
    const std::string text = site::stamped(site.at(site::FEED_FILE), site::stamps_at(0));
    const Json feed = Json::parse(text);
    EXPECT_EQ(feed["format"], "quorvane-tournament-feed");
    EXPECT_EQ(feed["version"], 1);
    EXPECT_EQ(feed["published"], "1970-01-01T00:00:00Z");
    EXPECT_EQ(feed["tournament"]["rounds_recorded"], 8);
    EXPECT_EQ(feed["tournament"]["round_in_progress"], 9);
    EXPECT_EQ(feed["players"].size(), 40u);
    std::vector<int> ranked;
    for (const Json& row : feed["standings"]["rows"]) ranked.push_back(row["id"].get<int>());
    EXPECT_EQ(ranked, standings_ids(tournament.get_info()));
    ASSERT_EQ(feed["rounds"].size(), 9u);
    EXPECT_EQ(feed["rounds"][0]["status"], "recorded");
    // Index 8 is round 9, the pending one. Its first five games have results, so board index 0 has
    // "1-0" and index 5 is the first with null.
    const Json& current = feed["rounds"][8];
    EXPECT_EQ(current["status"], "in_progress");
    EXPECT_EQ(current["boards"][0]["result"], "1-0");
    EXPECT_EQ(current["boards"][5]["result"], nullptr);
}

// ---- Publishing --------------------------------------------------------------------------------

TEST(SitePublishing, StampsAreComparedWhateverTheTime) {
    const std::string page = "<time datetime=\"" + site::MACHINE_STAMP + "\">" + site::READER_STAMP + "</time>";
    // 1,780,000,000 seconds after the epoch is 20:26:40 UTC on 28 May 2026. The machine form keeps
    // the seconds and the reader's form drops them.
    const std::string at_noon = site::stamped(page, site::stamps_at(1'780'000'000));
    EXPECT_EQ(at_noon, "<time datetime=\"2026-05-28T20:26:40Z\">2026-05-28 20:26 UTC</time>");
    struct Case {
        const char* name;
        std::string published;
        bool same;
    };
    // Each published text is compared with the page before stamping. Only the first differs in
    // nothing but its time; one character more or less, or an empty file, must count as a change.
    const Case cases[] = {
        {"another time", site::stamped(page, site::stamps_at(0)), true},
        {"other text", site::stamped(page + "x", site::stamps_at(0)), false},
        {"cut short", at_noon.substr(0, at_noon.size() - 1), false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(site::same_apart_from_stamps(page, c.published), c.same);
    }
}

TEST(SitePublishing, KnowsItsOwnPageNames) {
    for (const char* name : {"round-3.html", "round-12-alphabetical-2.html", "standings-4.html", "crosstable-3.html",
                             "colours.html", "players-2.html", "player-117.html"})
        EXPECT_TRUE(site::is_generated_page(name)) << name;
    // The whole name has to fit, so a trailing ".bak" or a letter in place of the round number is
    // refused. "index.html" and "style.css" are refused too, although the site contains an index.
    for (const char* name : {"index.html", "style.css", "round-x.html", "notes.html", "player-1.html.bak"})
        EXPECT_FALSE(site::is_generated_page(name)) << name;
}

TEST(SitePublishing, RewritesOnlyWhatChangedAndRemovesWhatIsGone) {
    test::ScratchDir folder;
    Tournament tournament = forty_players();
    site::Publisher publisher(folder.path());
    const site::PublishCounts first = publisher.publish(site::build_site(tournament, "en"), 1'780'000'000);
    EXPECT_EQ(first.unchanged, 0u);
    // Kept to compare with later: after a new result the index must still be this very text, old
    // time included.
    const std::string index = test::read_file(folder.file("index.html"));
    EXPECT_TRUE(contains(index, "<time datetime=\"2026-05-28T20:26:40Z\">2026-05-28 20:26 UTC</time>"));
    EXPECT_FALSE(contains(index, "\x01"));

    // Published 100 seconds later with the same content. Nothing may be written, so a new time by
    // itself is no reason to rewrite a file.
    EXPECT_EQ(publisher.publish(site::build_site(tournament, "en"), 1'780'000'100).written, 0u);
    // A fresh publisher compares with the files on disk.
    EXPECT_EQ(site::Publisher(folder.path()).publish(site::build_site(tournament, "en"), 1'780'000'200).written, 0u);

    // One more result: the round's sheet, the two players, the feed.
    Json pairings = *tournament.pending_round();
    pairings[6]["result"] = "0-1";
    tournament.set_pending_round(pairings);
    const site::PublishCounts after_result = publisher.publish(site::build_site(tournament, "en"), 1'780'000'300);
    // The sheet, two player pages and the feed make four. The index is not among them, which the
    // next line confirms, while the sheet carries the new time: 300 seconds after 20:26:40 is
    // 20:31:40.
    EXPECT_EQ(after_result.written, 4u);
    EXPECT_EQ(test::read_file(folder.file("index.html")), index);
    EXPECT_TRUE(contains(test::read_file(folder.file("round-9.html")), "2026-05-28 20:31 UTC"));

    tournament.clear_pending_round();
    const site::PublishCounts without_round = publisher.publish(site::build_site(tournament, "en"), 1'780'000'400);
    // The two files are the sheet of round 9 and its alphabetical list. The directory is read
    // afterwards to see that the files really went and that round 8 stayed.
    EXPECT_EQ(without_round.removed, 2u);
    const std::vector<std::string> left = test::list_directory(folder.path());
    EXPECT_EQ(std::count(left.begin(), left.end(), "round-9.html"), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), "round-8.html"), 1);
}

TEST(SitePublishing, AFolderThatCannotBeMadeIsAnError) {
    test::ScratchDir folder;
    // A plain file stands where the parent folder would have to be, so no folder can be created
    // below it. `EXPECT_THROW` also accepts classes derived from `std::runtime_error`, such as the
    // filesystem library's own error.
    test::write_file(folder.file("taken"), "a file");
    site::Publisher publisher(folder.file("taken") + "/site");
    EXPECT_THROW(publisher.publish(site::build_site(forty_players(), "en"), 0), std::runtime_error);
}

TEST(SitePublishing, TheCommandLinePublishesInTheLanguageAsked) {
    test::ScratchDir folder;
    const std::string file = folder.file("event.json");
    Tournament tournament = forty_players();
    tournament.save(file);
    const test::CliRun first = test::run_cli({"publish", file, folder.file("site"), "--lang", "de"});
    ASSERT_EQ(first.exit_code, 0) << first.err;
    EXPECT_TRUE(contains(test::read_file(folder.file("site/index.html")), "<html lang=\"de\">"));
    EXPECT_TRUE(contains(test::run_cli({"publish", file, folder.file("site"), "--lang", "de"}).out, "0 written"));

    // An unknown language must end with exit code 2 and a message listing the choices, unlike the
    // run above, which has to return 0.
    const test::CliRun unknown = test::run_cli({"publish", file, folder.file("site"), "--lang", "xx"});
    EXPECT_EQ(unknown.exit_code, 2);
    EXPECT_TRUE(contains(unknown.err, "--lang needs one of sr, en"));
}

}  // namespace
}  // namespace quorvane
