#include "fixtures/tournament_data.h"
#include "pairing_engine/engine.h"
#include "pairing_engine/systems.h"

#include <gtest/gtest.h>

#include <set>

namespace quorvane {
namespace {

using namespace test::data;

// A field every system can pair: two teams of four for the team system.
Json field_of(const PairingSystemRow& system) {
    Json info = tournament(std::string(system.key), 8);
    if (system.teams)
        for (std::size_t i = 0; i < info["lop"].size(); ++i) info["lop"][i]["team"] = i < 4 ? "North" : "South";
    return info;
}

// The file stores the key and the name, and a report is read back by its name: both
// must name one row only, and each row must pair through a function of its own.
TEST(SystemTable, KeysNamesAndFunctionsBelongToOneRowEach) {
    std::set<std::string_view> keys, names;
    std::set<PairingFunction> functions;
    for (const PairingSystemRow& system : PAIRING_SYSTEM_ROWS()) {
        SCOPED_TRACE(system.key);
        EXPECT_TRUE(keys.insert(system.key).second);
        EXPECT_TRUE(names.insert(system.name).second);
        EXPECT_TRUE(functions.insert(system.pair).second);
        EXPECT_EQ(find_system(system.key), &system);
        EXPECT_EQ(pairing_system_record(std::string(system.key)),
                  Json({{"key", std::string(system.key)}, {"name", std::string(system.name)}}));
    }
    EXPECT_TRUE(dutch_system().dutch_edition);
}

// Each key pairs a first round, the whole-field systems give every player a board,
// and a fixed schedule is as long as its row says.
TEST(SystemTable, EveryKeyPairsItsFirstRound) {
    for (const PairingSystemRow& system : PAIRING_SYSTEM_ROWS()) {
        SCOPED_TRACE(system.key);
        const Json info = field_of(system);
        const std::optional<Json> round = generate_next_round(info);
        ASSERT_TRUE(round.has_value());
        EXPECT_FALSE(round->empty());
        if (system.whole_field) {
            EXPECT_EQ(round->size(), 4u);
        }
        if (system.fixed_rounds) {
            EXPECT_EQ(scheduled_rounds(info), system.fixed_rounds(8));
        }
    }
}

TEST(SystemTable, AKeyNoRowHasAnswersAsNoSystem) {
    for (const char* key : {"", "swiss", "Swiss_Dutch", "round robin"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(find_system(key), nullptr);
        EXPECT_TRUE(pairing_system_record(key).is_null());
        EXPECT_FALSE(is_swiss_system(key));
        EXPECT_FALSE(is_robin_like(key));
        EXPECT_FALSE(ignores_prohibitions(key));
        EXPECT_EQ(request_handling(key), RequestHandling::LeaveOut);
    }
    EXPECT_EQ(system_of(Json{{"pairing_system", {{"key", 3}}}}), nullptr);
}

}  // namespace
}  // namespace quorvane
