// The system catalogue: lookup by key, display names, the description HTML and
// the fixed example blocks.
#include "app/pairing_systems.h"

#include "app/i18n.h"
#include "pairing_engine/engine.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace quorvane {
namespace {

// The tests below install other languages, which would otherwise stay in force for later tests.
// The example block tests do without this fixture, as they read the stored text and never a
// translation.
class SystemCatalogue : public testing::Test {
protected:
    void SetUp() override { i18n::install("en"); }
    void TearDown() override { i18n::install("en"); }
};

// A line break at the very end adds no empty line, while an empty line in between is kept:
// "a\n\nb\n" gives "a", "" and "b". The line counts asserted below rest on this.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// An unknown key is reported as a failure, yet the caller still gets a valid reference to an empty
// text. Its own check of the line count then stops the test, and no null pointer is followed.
const std::string& example_of(const std::string& key) {
    const PairingSystem* system = system_by_key(key);
    EXPECT_NE(system, nullptr) << key;
    static const std::string none;
    return system ? system->example : none;
}

// The result starts with the opening tag and stops before the closing one. A page without an
// example gives a null string, so two such pages compare as equal.
QString pre_block(const QString& html) {
    const int start = html.indexOf("<pre>");
    return start < 0 ? QString() : html.mid(start, html.indexOf("</pre>") - start);
}

TEST_F(SystemCatalogue, KeysInDisplayOrderAndLookup) {
    const std::vector<std::string> keys = {"swiss_dutch",        "swiss_monrad", "swiss_danish",
                                           "round_robin",        "double_round_robin",
                                           "scheveningen",       "single_elimination",
                                           "double_elimination"};
    // The sizes are settled first because the loop uses one index for both lists.
    ASSERT_EQ(PAIRING_SYSTEMS.size(), keys.size());
    for (std::size_t index = 0; index < keys.size(); ++index) {
        SCOPED_TRACE(keys[index]);
        EXPECT_EQ(PAIRING_SYSTEMS[index].key, keys[index]);
        // Comparing addresses shows that the lookup returns the catalogue's own entry, and that no
        // earlier entry has the same key.
        EXPECT_EQ(system_by_key(keys[index]), &PAIRING_SYSTEMS[index]);
    }
    // Near misses: an empty key, a mere prefix, another case and a space for the underscore. The
    // lookup takes exact keys only.
    for (const char* unknown : {"", "swiss", "Swiss_Dutch", "round robin"}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(system_by_key(unknown), nullptr);
    }
}

// The order of choice is the translated name of a known key, then the fallback as given, then the
// key itself. "lottery" therefore gives "Lottery System" with that fallback and "lottery" without
// one, even in Serbian.
TEST_F(SystemCatalogue, SystemName) {
    struct Case {
        const char* name;
        const char* language;
        std::string key;
        std::string fallback;
        QString expected;
    };
    const Case cases[] = {
        {"known key in English", "en", "swiss_monrad", "", "Swiss System – Monrad"},
        {"known key in Serbian", "sr", "swiss_dutch", "", "Švajcarski sistem – holandski / FIDE"},
        {"known key ignores the fallback", "en", "round_robin", "Berger", "Round Robin"},
        {"unknown key, fallback given", "sr", "lottery", "Lottery System", "Lottery System"},
        {"unknown key, no fallback", "sr", "lottery", "", "lottery"},
        {"empty key, no fallback", "en", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is looked up when it is asked for, so the language has to be in place before
        // the call.
        i18n::install(c.language);
        EXPECT_EQ(system_name(c.key, c.fallback), c.expected);
    }
}

TEST_F(SystemCatalogue, DescriptionAssemblesTheSectionsInOrder) {
    // The inner braces hold the summary, the steps, the trade-off, the caption, the example and
    // the ideal use, in that order. The example has a line break and a leading space to show that
    // both reach the page untouched.
    const PairingSystem full{
        {"Summary.", {"One.", "Two."}, "Price.", "Caption", "a\n b", "Ideal."}, nullptr, "k", "Name"};
    EXPECT_EQ(describe(full),
              "<h2>Name</h2><p>Summary.</p><h3>How it works</h3><ul><li>One.</li><li>Two.</li></ul>"
              "<h3>Trade-off</h3><p>Price.</p><h3>Caption</h3><pre>a\n b</pre><h3>Ideal for</h3><p>Ideal.</p>");

    // An empty part takes its heading along. The caption is set here on purpose: without an
    // example below it, it must not appear.
    const PairingSystem bare{{"Summary.", {}, "", "Caption", "", ""}, nullptr, "k", "Name"};
    EXPECT_EQ(describe(bare), "<h2>Name</h2><p>Summary.</p>");

    // The reverse case: an example without a caption is shown, only with no heading above it.
    const PairingSystem uncaptioned{{"Summary.", {}, "", "", "x", ""}, nullptr, "k", "Name"};
    EXPECT_EQ(describe(uncaptioned), "<h2>Name</h2><p>Summary.</p><pre>x</pre>");
}

TEST_F(SystemCatalogue, SectionsEachSystemShows) {
    struct Case {
        const char* key;
        // Whether the optional section is expected; "How it works" and "Ideal for" are required of
        // every system and have no flag.
        bool trade_off;
        bool example;
    };
    const Case cases[] = {
        {"swiss_dutch", false, true},         {"swiss_monrad", false, true},
        {"swiss_danish", true, false},        {"round_robin", false, true},
        {"double_round_robin", false, false}, {"scheveningen", false, true},
        {"single_elimination", false, true},  {"double_elimination", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const QString html = describe(*system_by_key(c.key));
        EXPECT_TRUE(html.startsWith("<h2>" + system_name(c.key) + "</h2><p>"));
        EXPECT_TRUE(html.contains("<h3>How it works</h3><ul><li>"));
        EXPECT_EQ(html.contains("<h3>Trade-off</h3>"), c.trade_off);
        // Looks for the block itself and not for its caption, as an example may stand without one.
        EXPECT_EQ(html.contains("<pre>"), c.example);
        EXPECT_TRUE(html.contains("<h3>Ideal for</h3><p>"));
    }
}

// Every language translates every sentence of a description and keeps the example as stored.
TEST_F(SystemCatalogue, TranslatedDescriptionsKeepTheExamples) {
    for (const char* language : {"de", "fr", "hu", "ro", "sk", "sr"}) {
        for (const PairingSystem& system : PAIRING_SYSTEMS) {
            SCOPED_TRACE(std::string(language) + " " + system.key);
            // The previous round of the loop left another language installed, so English has to be
            // put back before the reference text is taken.
            i18n::install("en");
            const QString english = describe(system);
            i18n::install(language);
            const QString translated = describe(system);
            EXPECT_EQ(pre_block(translated), pre_block(english));
            QStringList sentences = {QString::fromStdString(system.name), QString::fromStdString(system.summary),
                                     QString::fromStdString(system.ideal), "How it works", "Ideal for"};
            for (const std::string& bullet : system.how) sentences << QString::fromStdString(bullet);
            // Optional texts are added only when they are set. An empty one would turn the search
            // below into "><", which occurs wherever two tags meet, and the check would fail for
            // no reason.
            if (!system.trade_off.empty()) sentences << QString::fromStdString(system.trade_off) << "Trade-off";
            if (!system.example_caption.empty()) sentences << QString::fromStdString(system.example_caption);
            // The angle brackets restrict the match to the full text of an element, so an English
            // word inside a translated sentence is no failure.
            for (const QString& sentence : sentences)
                EXPECT_FALSE(translated.contains(">" + sentence + "<")) << sentence.toStdString();
        }
    }
}

TEST_F(SystemCatalogue, SystemRecordKeepsKeyAndEnglishName) {
    // A language other than English is installed on purpose: the record must hold the English name
    // whatever the window shows.
    i18n::install("sr");
    EXPECT_EQ(system_record(*system_by_key("swiss_danish")),
              Json({{"key", "swiss_danish"}, {"name", "Swiss System – Danish"}}));
    // Files written by the window, by a report import and by the engine's own tools name systems alike.
    ASSERT_EQ(PAIRING_SYSTEMS.size(), PAIRING_SYSTEM_ROWS().size());
    // Equal sizes together with a match for each key mean that neither list has a system the other
    // lacks.
    for (const PairingSystem& system : PAIRING_SYSTEMS)
        EXPECT_EQ(system_record(system), pairing_system_record(system.key)) << system.key;
}

TEST(ExampleBlocks, DutchScoreLadder) {
    const auto lines = lines_of(example_of("swiss_dutch"));
    const std::vector<std::string> scores = {"3.0", "2.5", "2.0", "1.5", "1.0", "0.5"};
    // How many names stand on each score line, 14 in all.
    const std::vector<int> names_per_score = {2, 3, 3, 2, 2, 2};
    ASSERT_EQ(lines.size(), scores.size());
    for (std::size_t row = 0; row < lines.size(); ++row) {
        SCOPED_TRACE(lines[row]);
        const std::string head = "  " + scores[row] + "  │ ";
        // rfind with position 0 looks at the start only, which makes it a test for a prefix.
        ASSERT_EQ(lines[row].rfind(head, 0), 0u);
        const std::string names = lines[row].substr(head.size());
        // Names are counted by their separators, one more than there are: "A, B, C" has two and
        // counts as 3.
        int count = 1;
        for (std::size_t at = names.find(", "); at != std::string::npos; at = names.find(", ", at + 2)) ++count;
        EXPECT_EQ(count, names_per_score[row]);
    }
}

TEST(ExampleBlocks, MonradLadderPairsNeighbours) {
    const auto lines = lines_of(example_of("swiss_monrad"));
    const std::vector<std::string> scores = {"2.0", "2.0", "1.5", "1.5", "1.0", "1.0"};
    ASSERT_EQ(lines.size(), 6u);
    for (std::size_t row = 0; row < lines.size(); ++row) {
        SCOPED_TRACE(lines[row]);
        const std::string head = "  " + std::to_string(row + 1) + "  ";
        ASSERT_EQ(lines[row].rfind(head, 0), 0u);
        // Rows 0 and 1 form a pair, then 2 and 3, and so on: the even row opens the bracket and
        // the odd row closes it.
        const std::string corner = row % 2 == 0 ? "┐" : "┘";
        const std::string tail = scores[row] + "  " + corner;
        // The name field is 16 bytes wide and the score follows it. The length is checked first
        // because substr throws when it starts beyond the end.
        ASSERT_GT(lines[row].size(), head.size() + 16);
        EXPECT_EQ(lines[row].substr(head.size() + 16), tail);
        // Together with the fixed width this pins the name to the left edge of its field.
        EXPECT_NE(lines[row][head.size()], ' ');
    }
}

// Player i of team A meets player j of team B in round ((j - i) mod 4) + 1.
TEST(ExampleBlocks, ScheveningenGrid) {
    const auto lines = lines_of(example_of("scheveningen"));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "     │ B1  B2  B3  B4");
    EXPECT_NE(lines[1].find("┼"), std::string::npos);
    // The search compares bytes, so it shows that the rule is made of the bytes of these
    // characters and holds no letters or digits.
    EXPECT_EQ(lines[1].find_first_not_of(" ─┼"), std::string::npos);
    for (int i = 1; i <= 4; ++i) {
        std::string expected = "  A" + std::to_string(i) + " │";
        // Adding 4 keeps the remainder from going negative: for A3 against B1 it is (1 - 3 + 4) %
        // 4 + 1 = 3, where -2 % 4 would give -2.
        for (int j = 1; j <= 4; ++j) expected += (j == 1 ? " " : "  ") + std::to_string((j - i + 4) % 4 + 1) + ".";
        // The heading and the rule come first, so the row of player i is line i + 1.
        EXPECT_EQ(lines[static_cast<std::size_t>(i) + 1], expected);
    }
}

// Each round seats all six players once, and over five rounds every pair meets once.
TEST(ExampleBlocks, BergerTableForSix) {
    const auto lines = lines_of(example_of("round_robin"));
    ASSERT_EQ(lines.size(), 5u);
    std::set<std::pair<int, int>> pairs;
    const QRegularExpression game("(\\d)-(\\d)");
    for (std::size_t round = 0; round < lines.size(); ++round) {
        SCOPED_TRACE(lines[round]);
        const std::string head = "  " + std::to_string(round + 1) + ". │ ";
        ASSERT_EQ(lines[round].rfind(head, 0), 0u);
        std::set<int> seated;
        auto games = game.globalMatch(QString::fromStdString(lines[round].substr(head.size())));
        while (games.hasNext()) {
            const auto match = games.next();
            const int white = match.captured(1).toInt();
            const int black = match.captured(2).toInt();
            seated.insert(white);
            seated.insert(black);
            // The smaller number goes first, so 4-2 and 2-4 count as the same pair.
            pairs.insert({std::min(white, black), std::max(white, black)});
        }
        // Three games fill six seats, and a player seated twice would leave the set smaller.
        EXPECT_EQ(seated.size(), 6u);
    }
    // Six players form 6 · 5 / 2 = 15 pairs, just as many as five rounds of three games, which
    // leaves no room for a repeat.
    EXPECT_EQ(pairs.size(), 15u);
    // The sets above ignore colours and the order of the games; these two lines fix both for the
    // first and the last round.
    EXPECT_EQ(lines[0], "  1. │ 1-6   2-5   3-4");
    EXPECT_EQ(lines[4], "  5. │ 3-6   4-2   5-1");
}

TEST(ExampleBlocks, KnockoutBracketForEight) {
    const auto lines = lines_of(example_of("single_elimination"));
    // Eight seeds on the even lines and seven joining lines between them.
    ASSERT_EQ(lines.size(), 15u);
    // Neighbours add up to 9, as in 1 and 8 or 4 and 5, and seeds 1 and 2 stand in opposite
    // halves, so they can meet only in the final.
    const std::vector<std::string> seeds = {"1", "8", "4", "5", "2", "7", "3", "6"};
    for (std::size_t seed = 0; seed < seeds.size(); ++seed) {
        const std::string& line = lines[seed * 2];
        SCOPED_TRACE(line);
        const std::string connector = seed % 2 == 0 ? " ─┐" : " ─┘";
        EXPECT_EQ(line.rfind("  " + seeds[seed] + connector, 0), 0u);
    }
    // Odd lines only: each line between two seeds has to carry a branch to the next round.
    for (std::size_t between = 1; between < lines.size(); between += 2)
        EXPECT_NE(lines[between].find("├"), std::string::npos) << lines[between];
}

}  // namespace
}  // namespace quorvane
