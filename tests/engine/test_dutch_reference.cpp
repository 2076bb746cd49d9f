// The Dutch pairings against reference tournaments paired by a FIDE-endorsed engine,
// one corpus per edition of the rules: every round, paired from the rounds before it,
// must give the same boards (White, Black) and the same bye.
#include "pairing_engine/engine.h"
#include "support/boards.h"
#include "support/helpers.h"

#include <gtest/gtest.h>

#include <iostream>
#include <set>

namespace quorvane {
namespace {

using test::boards_of;
using test::ByesKept;
using test::joined;

struct Round {
    std::string file;
    int round_no;
};

struct Mismatch {
    Round round;
    std::vector<std::string> expected, paired;
};

// One corpus walked under one edition of the rules: an empty `rules` leaves the key out
// of the data, as files written before the editions were told apart do. Without the
// key a forfeited pairing counts as a meeting, so the rounds that pair such players
// again cannot be reproduced and are skipped.
struct Corpus {
    std::string directory;
    std::string rules;
    bool rematch_rounds_included;
};

struct Walk {
    int compared = 0;
    int unpaired = 0;  // rounds the reference pairs and we leave empty
    std::vector<Mismatch> mismatches;
};

// The tournament as it stood before round r (1-based): earlier rounds as recorded, the
// players with a requested bye in round r left out of it.
Json before_round(const Json& full, const Json& rounds, std::size_t r, const std::string& rules) {
    Json before = full;
    before["rounds_played"] = Json(rounds.begin(), rounds.begin() + static_cast<long>(r));
    if (!rules.empty()) before["dutch_rules"] = rules;
    for (const Json& entry : list_or_empty(rounds[r], "pairings")) {
        const std::optional<std::string> bye = bye_type_of(entry);
        if (!bye || *bye == BYE_PAB) continue;
        for (Json& player : before["lop"])
            if (int_or(player, "id", 0) == int_or(bye_player_of(entry), -1)) player["withdrawn"] = true;
    }
    return before;
}

Walk walk(const Corpus& corpus) {
    const Json manifest = Json::parse(test::read_file(test::data_file(corpus.directory + "/manifest.json")));
    Walk result;
    for (const Json& entry : list_or_empty(manifest)) {
        const std::string file = text_or(entry, "file", "");
        const Json full = Json::parse(test::read_file(test::data_file(corpus.directory + "/" + file)));
        std::set<long long> skipped;
        if (!corpus.rematch_rounds_included)
            for (const Json& round : list_or_empty(entry, "rematch_rounds")) skipped.insert(int_or(round, 0));
        const Json& rounds = list_or_empty(full, "rounds_played");
        for (std::size_t r = 0; r < rounds.size(); ++r) {
            const int round_no = static_cast<int>(r) + 1;
            if (skipped.count(round_no)) continue;
            // The requested byes were left out of the field: only the pairing's own bye is compared.
            const std::vector<std::string> expected =
                boards_of(list_or_empty(rounds[r], "pairings"), ByesKept::PairingAllocated);
            const Json pairings = generate_next_round(before_round(full, rounds, r, corpus.rules)).value_or(Json::array());
            const std::vector<std::string> paired = boards_of(pairings, ByesKept::PairingAllocated);
            ++result.compared;
            if (pairings.empty() && !expected.empty()) ++result.unpaired;
            if (paired != expected) result.mismatches.push_back({{file, round_no}, expected, paired});
        }
    }
    return result;
}

class DutchReference : public testing::TestWithParam<Corpus> {};

TEST_P(DutchReference, EveryRoundAsTheReferencePairsIt) {
    const Corpus& corpus = GetParam();
    const Walk result = walk(corpus);
    ASSERT_GT(result.compared, 0) << "no rounds in " << corpus.directory;
    std::cout << "Dutch reference identity, " << corpus.directory << " under "
              << (corpus.rules.empty() ? "no edition" : corpus.rules) << ": "
              << result.compared - static_cast<int>(result.mismatches.size()) << " of " << result.compared
              << " rounds; left unpaired by the search although the reference pairs them: " << result.unpaired
              << std::endl;
    for (const Mismatch& mismatch : result.mismatches)
        std::cout << "  differs: " << mismatch.round.file << " round " << mismatch.round.round_no << std::endl;
    EXPECT_EQ(result.unpaired, 0);
    std::string previous_file;
    for (const Mismatch& mismatch : result.mismatches) {
        // The first difference of each tournament; later ones may follow from the same cause.
        if (mismatch.round.file == previous_file) continue;
        previous_file = mismatch.round.file;
        ADD_FAILURE() << mismatch.round.file << " round " << mismatch.round.round_no << "\n  reference: "
                      << joined(mismatch.expected) << "\n  ours:      " << joined(mismatch.paired);
    }
}

std::string corpus_name(const testing::TestParamInfo<Corpus>& info) {
    return info.param.directory + "_" + (info.param.rules.empty() ? "no_edition" : info.param.rules);
}

INSTANTIATE_TEST_SUITE_P(Corpora, DutchReference,
                         testing::Values(Corpus{"dutch_reference", "", false},
                                         Corpus{"dutch_reference", "2017", true},
                                         Corpus{"dutch_reference_2025", "2025", true}),
                         corpus_name);

}  // namespace
}  // namespace quorvane
