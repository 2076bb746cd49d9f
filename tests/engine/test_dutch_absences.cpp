// The Dutch pairings of tournaments in which players ask for byes and withdraw,
// against the rounds a FIDE-endorsed engine paired, under each edition of the rules.
// Round r is paired from rounds 1 to r-1 with the round's requests (its half- and
// zero-point byes) and the players who have left (no entry from round r on); the
// boards (White, Black) and every bye must be the reference's, also in the rounds in
// which two players whose earlier game was forfeited meet again.
#include "pairing_engine/engine.h"
#include "pairing_engine/requests.h"
#include "support/boards.h"
#include "support/helpers.h"
#include "formats/trf.h"

#include <gtest/gtest.h>

#include <iostream>
#include <set>

namespace quorvane {
namespace {

using test::boards_of;
using test::ByesKept;
using test::joined;

// The ids with an entry in round `from` or later.
std::set<int> still_playing(const Json& rounds, std::size_t from) {
    std::set<int> ids;
    for (std::size_t r = from; r < rounds.size(); ++r) {
        for (const Json& entry : list_or_empty(rounds[r], "pairings")) {
            if (bye_type_of(entry)) {
                ids.insert(static_cast<int>(int_or(bye_player_of(entry), 0)));
            } else {
                ids.insert(static_cast<int>(int_or(entry, "white_id", 0)));
                ids.insert(static_cast<int>(int_or(entry, "black_id", 0)));
            }
        }
    }
    return ids;
}

// The tournament as the arbiter had it before pairing round index r (0-based).
Json before_round(const Json& full, std::size_t r, const std::string& edition) {
    const Json& rounds = full["rounds_played"];
    Json before = full;
    before["dutch_rules"] = edition;
    before["rounds_played"] = Json(rounds.begin(), rounds.begin() + static_cast<long>(r));
    const std::set<int> playing = still_playing(rounds, r);
    for (Json& player : before["lop"]) {
        const int id = static_cast<int>(int_or(player, "id", 0));
        player.erase(REQUESTED_BYES);
        player["withdrawn"] = !playing.count(id);
        for (const Json& entry : list_or_empty(rounds[r], "pairings")) {
            const std::optional<std::string> bye = bye_type_of(entry);
            if (bye && is_requestable_bye(*bye) && int_or(bye_player_of(entry), 0) == id)
                player[REQUESTED_BYES] = Json::array({Json{{"round", r + 1}, {"type", *bye}}});
        }
    }
    return before;
}

struct Mismatch {
    std::string file;
    int round_no;
    std::vector<std::string> expected, paired;
};

const std::vector<std::string> EDITIONS = {"2017", "2025"};

TEST(DutchAbsences, EveryRoundAsTheReferencePairsIt) {
    for (const std::string& edition : EDITIONS) {
        SCOPED_TRACE(edition);
        const std::string folder = "dutch_absences/" + edition + "/";
        const Json manifest = Json::parse(test::read_file(test::data_file(folder + "manifest.json")));
        ASSERT_FALSE(manifest.empty()) << "no tournaments in " << folder;
        int compared = 0, with_requests = 0, rematches = 0;
        std::vector<Mismatch> mismatches;
        for (const Json& entry : manifest) {
            const std::string file = text_or(entry, "file", "");
            const Json full = read_trf(test::read_file(test::data_file(folder + "trf/" + file)));
            const Json& rounds = list_or_empty(full, "rounds_played");
            ASSERT_FALSE(rounds.empty()) << file;
            for (std::size_t r = 0; r < rounds.size(); ++r) {
                const int round_no = static_cast<int>(r) + 1;
                const Json before = before_round(full, r, edition);
                if (!round_requests(before, round_no).empty()) ++with_requests;
                const std::vector<std::string> expected =
                    boards_of(list_or_empty(rounds[r], "pairings"), ByesKept::All);
                const std::vector<std::string> paired =
                    boards_of(generate_next_round(before).value_or(Json::array()), ByesKept::All);
                ++compared;
                for (const Json& rematch : list_or_empty(entry, "rematch_rounds")) rematches += int_or(rematch, 0) == round_no;
                if (paired != expected) mismatches.push_back({file, round_no, expected, paired});
            }
        }
        std::cout << "Dutch absences " << edition << " identity: " << compared - static_cast<int>(mismatches.size())
                  << " of " << compared << " rounds (" << with_requests << " with requested byes, " << rematches
                  << " with forfeit rematches)" << std::endl;
        EXPECT_GT(with_requests, 0) << "no round of " << folder << " has a requested bye";
        std::string previous_file;
        for (const Mismatch& mismatch : mismatches) {
            std::cout << "  differs: " << mismatch.file << " round " << mismatch.round_no << std::endl;
            // The first difference of each tournament; later ones may follow from the same cause.
            if (mismatch.file == previous_file) continue;
            previous_file = mismatch.file;
            ADD_FAILURE() << edition << " " << mismatch.file << " round " << mismatch.round_no
                          << "\n  reference: " << joined(mismatch.expected) << "\n  ours:      " << joined(mismatch.paired);
        }
    }
}

}  // namespace
}  // namespace quorvane
