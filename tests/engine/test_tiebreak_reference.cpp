// Every tie-break value and rank of FIDE's reference checker, under both editions of
// C.07: each report of tests/data/tiebreak_reference/trf is read as import-trf reads it
// and compared, value by value (two decimals) and rank by rank, with expected/NAME.json.
#include "pairing_engine/reports.h"
#include "pairing_engine/tiebreaks.h"
#include "support/helpers.h"
#include "formats/trf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

namespace quorvane {
namespace {

const std::string REFERENCE = "tiebreak_reference";

long long hundredths(double value) { return std::llround(value * 100.0); }

struct Findings {
    int compared = 0;
    std::map<std::string, int> differing;  // by code, "rank" for the ranks
    std::vector<std::string> first;        // the first few, in words

    void differ(const std::string& what, const std::string& text) {
        ++differing[what];
        if (first.size() < 25) first.push_back(text);
    }
};

// Our standings may order players the reference leaves tied in any way, but each must
// stay within the places of his tie: from his shared rank to the last place of it.
void compare_ranks(const std::string& file, const Json& info, const Json& edition, Findings& findings) {
    std::vector<std::string> list;
    for (const Json& code : list_or_empty(edition, "rank_list"))
        if (code.is_string() && code != "PTS") list.push_back(code.get<std::string>());
    std::map<int, int> tie_size;
    for (const auto& [player, rank] : edition["ranks"].items()) ++tie_size[rank.get<int>()];
    for (const Json& row : compute_standings(info, list)) {
        const int id = row["id"].get<int>();
        const int ours = row["rank"].get<int>();
        const int shared = edition["ranks"][std::to_string(id)].get<int>();
        ++findings.compared;
        if (ours < shared || ours >= shared + tie_size[shared])
            findings.differ("rank", file + " player " + std::to_string(id) + ": rank " + std::to_string(ours) +
                                        ", the reference " + std::to_string(shared));
    }
}

void compare_file(const std::string& file, const std::string& edition_name, Findings& findings) {
    const std::string stem = file.substr(0, file.size() - 5);
    const Json expected = Json::parse(test::read_file(test::data_file(REFERENCE + "/expected/" + file)));
    Json info = read_trf_report(test::read_file(test::data_file(REFERENCE + "/trf/" + stem + ".trf"))).info;
    info[TIEBREAK_RULES_KEY] = edition_name;
    const Json& edition = expected["editions"][edition_name];

    const StateMap states = build_states(info);
    for (const auto& [code, values] : edition["values"].items()) {
        ASSERT_TRUE(is_tiebreak(code)) << code;
        std::map<int, double> ours;
        for (const Json& row : compute_standings(info, {code}, &states))
            ours[row["id"].get<int>()] = row["tiebreak_values"][0].get<double>();
        for (const auto& [player, value] : values.items()) {
            const double mine = ours[std::stoi(player)];
            ++findings.compared;
            if (hundredths(mine) != hundredths(value.get<double>())) {
                std::ostringstream text;
                text << file << " " << code << " player " << player << ": " << mine << ", the reference " << value;
                findings.differ(code, text.str());
            }
        }
    }
    compare_ranks(file, info, edition, findings);
}

class TiebreakReference : public testing::TestWithParam<std::string> {};

TEST_P(TiebreakReference, EveryValueAndRankAgrees) {
    const std::vector<std::string> files = test::list_directory(test::data_file(REFERENCE + "/expected"));
    ASSERT_FALSE(files.empty()) << "no expected values in " << test::data_file(REFERENCE + "/expected");
    Findings findings;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        compare_file(file, GetParam(), findings);
    }
    std::ostringstream summary;
    for (const auto& [what, count] : findings.differing) summary << " " << what << " " << count;
    for (const std::string& text : findings.first) summary << "\n  " << text;
    EXPECT_TRUE(findings.differing.empty()) << findings.compared << " compared under " << GetParam()
                                            << ", differing:" << summary.str();
}

INSTANTIATE_TEST_SUITE_P(Editions, TiebreakReference, testing::Values(TIEBREAK_EDITION_2024, TIEBREAK_EDITION_2026),
                         [](const testing::TestParamInfo<std::string>& info) { return "edition_" + info.param; });

}  // namespace
}  // namespace quorvane
