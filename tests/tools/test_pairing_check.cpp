// The pairing checker: every round paired afresh from the rounds before it and
// compared with the file; tampered rounds are named with what differs.
#include "tools/pairing_check.h"
#include "tools/tournament_generator.h"
#include "formats/trf.h"

#include "pairing_engine/core.h"
#include "support/helpers.h"
#include "support/histories.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace quorvane::test {
namespace {

Json reference(const std::string& file) {
    return Json::parse(read_file(data_file("dutch_reference/" + file)));
}

Json& entries_of(Json& info, int round_no) { return info["rounds_played"][round_no - 1]["pairings"]; }

void swap_blacks(Json& pairings, int board_a, int board_b) {
    std::swap(pairings[board_a - 1]["black_id"], pairings[board_b - 1]["black_id"]);
}

void reverse_colours(Json& pairings, int board) {
    std::swap(pairings[board - 1]["white_id"], pairings[board - 1]["black_id"]);
}

TEST(PairingCheck, TamperedRoundsAreNamed) {
    struct Case {
        const char* name;
        const char* file;
        int round_no;
        std::function<void(Json& pairings)> tamper;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"untouched", "r06-p16-r5.json", 3, [](Json&) {}, "round 3: as the rules pair it"},
        {"two Black players swapped within a score group", "r06-p16-r5.json", 3,
         [](Json& p) { swap_blacks(p, 1, 2); },
         "round 3: differs: board 3 the rules give 1-11, the file has 1-2; board 4 the rules give 12-2, the file "
         "has 12-11; the two pairings weigh the same on every criterion over the whole round, so the rules' order "
         "of transpositions and exchanges decides between them, bracket by bracket"},
        {"two Black players swapped across score groups", "r06-p16-r5.json", 3,
         [](Json& p) { swap_blacks(p, 6, 7); },
         "round 3: differs: board 6 the rules give 7-9, the file has 7-13; board 7 the rules give 16-13, the file "
         "has 16-9; the file's pairing has 2 downfloaters where the rules' pairing has 0 (C5)"},
        {"two Black players swapped: a float repeated", "r08-p20-r11.json", 6, [](Json& p) { swap_blacks(p, 4, 5); },
         "round 6: differs: board 3 the rules give 12-4, the file has 12-6; board 4 the rules give 10-6, the file "
         "has 10-4; the file's pairing has 3 upfloaters who floated up the round before where the rules' pairing "
         "has 2 (C13)"},
        {"two Black players swapped: better over the round, worse in a bracket above", "r08-p20-r11.json", 6,
         [](Json& p) { swap_blacks(p, 6, 9); },
         "round 6: differs: board 6 the rules give 7-13, the file has 7-16; board 8 the rules give 19-16, the file "
         "has 19-13; the file's pairing has 4 downfloaters where the rules' pairing has 5 (C5), but the rules weigh "
         "the brackets one at a time from the top"},
        {"a colour reversed", "r06-p16-r5.json", 3, [](Json& p) { reverse_colours(p, 5); },
         "round 3: differs: board 2 the rules give 5-6, the file has 6-5; the file's colours go against the colour "
         "allocation rules"},
        {"the bye given to another player", "r05-p13-r5.json", 3,
         [](Json& p) {
             p[5]["black_id"] = 7;
             p[6]["bye"] = 9;
         },
         "round 3: differs: board 6 the rules give 11-9, the file has 11-7; the rules give the bye to 7, the file "
         "to 9; the file gives the bye to 9 with 0.5 points where the rules give it to 7 with 0 (C6)"},
        {"players who met before paired again", "r05-p13-r5.json", 3, [](Json& p) { swap_blacks(p, 2, 6); },
         "round 3: cannot be checked: it pairs 3 and 9, who played each other in round 1"},
        {"a forfeited game paired again", "r06-p16-r5.json", 3, [](Json& p) { swap_blacks(p, 3, 4); },
         "round 3: cannot be checked: it pairs 8 and 3 again after their forfeited game in round 2, which counts "
         "as a meeting unless the 2017 or 2025 rules are chosen"},
        {"a player not in the entry list", "r05-p13-r5.json", 3, [](Json& p) { p[6]["bye"] = 99; },
         "round 3: cannot be checked: it names player 99, who is not in the entry list"},
        {"a player paired twice", "r05-p13-r5.json", 3, [](Json& p) { p[6]["bye"] = 1; },
         "round 3: cannot be checked: it pairs player 1 twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json info = reference(c.file);
        c.tamper(entries_of(info, c.round_no));
        EXPECT_EQ(check_line(check_round(info, c.round_no)), c.expected);
    }
}

// Six players who kept their colours in rounds 1 and 2: 1 to 3 must have Black in round
// 3, 4 to 6 White; the rules pair 5-1, 6-2, 4-3.
Json kept_colours() {
    return history(6, {{game(1, 4, WHITE_WIN), game(2, 5, WHITE_WIN), game(3, 6, WHITE_WIN)},
                       {game(1, 6, WHITE_WIN), game(2, 4, WHITE_WIN), game(3, 5, WHITE_WIN)},
                       {game(1, 2, WHITE_WIN), game(4, 3, WHITE_WIN), game(5, 6, WHITE_WIN)}},
                   9);
}

// Five players: 4 lost his first game by forfeit, 5 over the board; either may have
// the bye of round 2, and the file gives it to 4.
Json bye_after_a_forfeit() {
    return history(5, {{game(1, 4, WHITE_FORFEIT_WIN), game(5, 2, BLACK_WIN), bye(3)},
                       {game(1, 2, WHITE_WIN), game(3, 5, WHITE_WIN), bye(4)}},
                   5);
}

// A sentence that names a criterion cites its article of the edition the file is
// checked under; one that edition does not have, it leaves without.
TEST(PairingCheck, CriteriaAreCitedByTheEditionChecked) {
    struct Case {
        const char* name;
        std::function<Json()> tournament;
        int round_no;
        std::function<void(Json& pairings)> tamper;
        std::string differences;  // the boards and the bye, the same under both
        std::string under_2017, under_2025;
    };
    auto reference_file = [](const char* file) { return [file] { return reference(file); }; };
    const std::vector<Case> cases = {
        {"more downfloaters", reference_file("r06-p16-r5.json"), 3, [](Json& p) { swap_blacks(p, 6, 7); },
         "board 6 the rules give 7-9, the file has 7-13; board 7 the rules give 16-13, the file has 16-9",
         "the file's pairing has 2 downfloaters where the rules' pairing has 0 (C5)",
         "the file's pairing has 2 downfloaters where the rules' pairing has 0 (C6)"},
        {"a float repeated", reference_file("r08-p20-r11.json"), 6, [](Json& p) { swap_blacks(p, 4, 5); },
         "board 3 the rules give 12-4, the file has 12-6; board 4 the rules give 10-6, the file has 10-4",
         "the file's pairing has 3 upfloaters who floated up the round before where the rules' pairing has 2 (C13)",
         "the file's pairing has 3 upfloaters who floated up the round before where the rules' pairing has 2 (C15)"},
        {"the bye to a higher score", reference_file("r05-p13-r5.json"), 3,
         [](Json& p) {
             p[5]["black_id"] = 7;
             p[6]["bye"] = 9;
         },
         "board 6 the rules give 11-9, the file has 11-7; the rules give the bye to 7, the file to 9",
         "the file gives the bye to 9 with 0.5 points where the rules give it to 7 with 0 (C6)",
         "the file gives the bye to 9 with 0.5 points where the rules give it to 7 with 0 (C5)"},
        {"a second bye", reference_file("r05-p13-r5.json"), 3,
         [](Json& p) {
             p[4]["black_id"] = 7;
             p[6]["bye"] = 12;
         },
         "board 5 the rules give 8-12, the file has 8-7; the rules give the bye to 7, the file to 12",
         "the file gives the bye to 12, who has already had one or won without playing (C2)",
         "the file gives the bye to 12, who has already had one or won without playing (C2)"},
        {"absolute colours clash", kept_colours, 3, [](Json&) {},
         "board 1 the rules give 5-1, the file has 5-6; board 2 the rules give 6-2, the file has 5-6",
         "the file pairs 1 and 2, who must both have Black (C3)",
         "the file pairs 1 and 2, who must both have Black (C3)"},
        {"the bye to a player with more unplayed rounds", bye_after_a_forfeit, 2, [](Json&) {},
         "board 1 the rules give 1-3, the file has 1-2; board 2 the rules give 2-4, the file has 1-2; the rules "
         "give the bye to 5, the file to 4",
         // The 2017 criteria have no article on unplayed rounds: 4's forfeit is a downfloat there.
         "the file's pairing has 1 downfloater who floated down the round before where the rules' pairing has 0 (C12)",
         "the file gives the bye to 4, who has not played 1 round, where the rules give it to 5, who has not "
         "played 0 rounds (C9)"},
    };
    for (const Case& c : cases) {
        for (const auto& [edition, criterion] : {std::pair{"2017", c.under_2017}, std::pair{"2025", c.under_2025}}) {
            SCOPED_TRACE(std::string(c.name) + " under " + edition);
            Json info = c.tournament();
            info["dutch_rules"] = edition;
            c.tamper(entries_of(info, c.round_no));
            EXPECT_EQ(check_line(check_round(info, c.round_no)),
                      "round " + std::to_string(c.round_no) + ": differs: " + c.differences + "; " + criterion);
        }
    }
}

// Every round of the reference tournaments agrees under its edition. Without an
// edition a forfeit counts as a meeting, so the rounds in which the reference pairs
// such players again cannot be checked.
TEST(PairingCheck, ReferenceTournamentsCheckClean) {
    struct Corpus {
        std::string directory;
        std::string rules;
    };
    const std::vector<Corpus> corpora = {{"dutch_reference", ""}, {"dutch_reference", "2017"}, {"dutch_reference_2025", "2025"}};
    for (const Corpus& corpus : corpora) {
        const Json manifest = Json::parse(read_file(data_file(corpus.directory + "/manifest.json")));
        ASSERT_FALSE(list_or_empty(manifest).empty()) << corpus.directory;
        for (const Json& entry : manifest) {
            const std::string file = text_or(entry, "file", "");
            SCOPED_TRACE(corpus.directory + "/" + file + " under '" + corpus.rules + "'");
            std::set<int> rematches;
            if (corpus.rules.empty())
                for (const Json& round : list_or_empty(entry, "rematch_rounds"))
                    rematches.insert(static_cast<int>(int_or(round, 0)));
            Json info = Json::parse(read_file(data_file(corpus.directory + "/" + file)));
            if (!corpus.rules.empty()) info["dutch_rules"] = corpus.rules;
            const std::vector<RoundCheck> checks = check_rounds(info);
            ASSERT_EQ(static_cast<long long>(checks.size()), int_or(entry, "rounds", 0));
            for (const RoundCheck& check : checks)
                EXPECT_EQ(check.verdict, rematches.count(check.round_no) ? RoundVerdict::Unchecked : RoundVerdict::Agrees)
                    << check_line(check);
        }
    }
}

// The same tournaments as the reference engine wrote them, read from its reports.
TEST(PairingCheck, ReferenceReportsCheckClean) {
    const std::string directory = data_file("dutch_reference_trf");
    const std::vector<std::string> files = list_directory(directory);
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        Json info = read_trf(read_file(directory + "/" + file));
        info["dutch_rules"] = "2017";
        const std::vector<RoundCheck> checks = check_rounds(info);
        EXPECT_FALSE(checks.empty());
        for (const RoundCheck& check : checks) EXPECT_EQ(check.verdict, RoundVerdict::Agrees) << check_line(check);
    }
}

// Reports in which players ask for byes and withdraw, each checked under the edition
// that paired it: those players are left out of the round, and every round agrees.
TEST(PairingCheck, AbsenceReportsCheckClean) {
    for (const std::string edition : {"2017", "2025"}) {
        const std::string folder = "dutch_absences/" + edition + "/";
        const Json manifest = Json::parse(read_file(data_file(folder + "manifest.json")));
        ASSERT_FALSE(list_or_empty(manifest).empty()) << folder;
        for (const Json& entry : manifest) {
            const std::string file = text_or(entry, "file", "");
            SCOPED_TRACE(folder + file);
            Json info = read_trf(read_file(data_file(folder + "trf/" + file)));
            info["dutch_rules"] = edition;
            const std::vector<RoundCheck> checks = check_rounds(info);
            EXPECT_EQ(static_cast<long long>(checks.size()), int_or(entry, "rounds", 0));
            for (const RoundCheck& check : checks) EXPECT_EQ(check.verdict, RoundVerdict::Agrees) << check_line(check);
        }
    }
}

// Our own tournaments, through the report file and back, check clean under each edition.
TEST(PairingCheck, GeneratedTournamentsCheckClean) {
    for (const std::string edition : {"", "2017", "2025"}) {
        for (std::uint64_t seed = 1; seed <= 50; ++seed) {
            GeneratorOptions options;
            options.seed = seed;
            options.players = 9 + static_cast<int>(seed % 23);
            options.rounds = 5 + static_cast<int>(seed % 5);
            options.dutch_rules = edition;
            options.forfeits = 12;
            options.half_byes = 25;
            options.withdrawals = 8;
            SCOPED_TRACE("edition '" + edition + "', seed " + std::to_string(seed));
            Json info = read_trf(write_trf(generate_tournament(options)));
            // A report does not say which edition paired it: each is checked under its own.
            if (edition.empty())
                info.erase("dutch_rules");
            else
                info["dutch_rules"] = edition;
            for (const RoundCheck& check : check_rounds(info))
                EXPECT_EQ(check.verdict, RoundVerdict::Agrees) << check_line(check);
        }
    }
}

TEST(PairingCheck, Summary) {
    const std::vector<RoundCheck> checks = {{1, RoundVerdict::Agrees, ""},
                                            {2, RoundVerdict::Differs, "board 1 the rules give 1-2, the file has 2-1"},
                                            {3, RoundVerdict::Unchecked, "nobody is paired in it"},
                                            {4, RoundVerdict::Agrees, ""}};
    EXPECT_EQ(check_summary(checks), "4 rounds: 2 as the rules pair them, 1 differing, 1 that cannot be checked");
    EXPECT_EQ(check_summary({checks[0]}), "1 round: 1 as the rules pair them, 0 differing, 0 that cannot be checked");
}

}  // namespace
}  // namespace quorvane::test
