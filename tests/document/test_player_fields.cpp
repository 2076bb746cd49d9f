// The FIDE identification fields of a player record: what a typed value is kept
// as, and what is refused.
#include "document/player_fields.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quorvane {
namespace {

// Checks how typed text becomes a stored player field and how stored fields are read back. A typed
// value is either normalised or refused; setting an empty one takes the key out of the record.
// Names are read from their stored parts while these still match the full name, and are split
// otherwise. Dates and titles have helpers of their own, which leave text they do not recognise as
// it is.
TEST(PlayerFields, TypedValuesAreKeptInTheirStoredFormOrRefused) {
    struct Case {
        FideField field;
        std::string typed;
        // No value means refused, while an empty string is an accepted value that clears the
        // field.
        std::optional<std::string> kept;
    };
    // The cases sit on the borders: an id of 11 digits is kept and one of 12 refused. 2000 is a
    // leap year but 1900 is not, as a century must divide by 400. A date may use dashes or
    // slashes, but not one of each.
    const std::vector<Case> cases = {
        {FideField::Id, " 14109603 ", "14109603"},
        {FideField::Id, "12345678901", "12345678901"},
        {FideField::Id, "123456789012", std::nullopt},
        {FideField::Id, "1410-9603", std::nullopt},
        {FideField::Id, "   ", ""},
        {FideField::Federation, "srb", "SRB"},
        {FideField::Federation, "SR", std::nullopt},
        {FideField::Federation, "SRB1", std::nullopt},
        {FideField::Federation, "S1B", std::nullopt},
        {FideField::BirthDate, "1990-05-21", "1990-05-21"},
        {FideField::BirthDate, "1990/05/21", "1990-05-21"},
        {FideField::BirthDate, "2000-02-29", "2000-02-29"},
        {FideField::BirthDate, "1900-02-29", std::nullopt},
        {FideField::BirthDate, "1990-13-01", std::nullopt},
        {FideField::BirthDate, "1990-04-31", std::nullopt},
        {FideField::BirthDate, "1990-05/21", std::nullopt},
        {FideField::BirthDate, "21.05.1990", std::nullopt},
        {FideField::Sex, "M", "m"},
        {FideField::Sex, "f", "f"},
        {FideField::Sex, "w", "w"},
        {FideField::Sex, "male", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(fide_field_key(c.field)) + " '" + c.typed + "'");
        EXPECT_EQ(fide_field_value(c.field, c.typed), c.kept);
    }
}

TEST(PlayerFields, EmptyValueRemovesTheKeyAndOthersStay) {
    Json record = {{"id", 1}, {"name", "Ilić Ana"}, {"rating", "2105"}};
    set_fide_field(record, FideField::Federation, "SRB");
    set_fide_field(record, FideField::Id, "931");
    // Compared as text because the order counts: new keys go to the end in the order they were
    // set, and taking one out leaves the others in place.
    EXPECT_EQ(record.dump(), R"({"id":1,"name":"Ilić Ana","rating":"2105","federation":"SRB","fide_id":"931"})");
    set_fide_field(record, FideField::Federation, "");
    EXPECT_EQ(record.dump(), R"({"id":1,"name":"Ilić Ana","rating":"2105","fide_id":"931"})");
}

TEST(PlayerNames, PartsAsKeptOrSplit) {
    struct Case {
        const char* name;
        Json record;
        const char* last;
        const char* first;
    };
    // Stored parts are used only while they join to the full name. "van der Berg" and "Jan" do not
    // give "Berg Jan", so that name is split afresh. A comma decides the split, otherwise the last
    // word is the first name.
    const Case cases[] = {
        {"kept parts", {{"name", "van der Berg Jan Willem"}, {"last_name", "van der Berg"}, {"first_name", "Jan Willem"}},
         "van der Berg", "Jan Willem"},
        {"parts outgrown by a renamed player", {{"name", "Berg Jan"}, {"last_name", "van der Berg"}, {"first_name", "Jan"}},
         "Berg", "Jan"},
        {"report's comma", {{"name", "Ilić Marković, Ana"}}, "Ilić Marković", "Ana"},
        {"no comma: the last word", {{"name", " van der Berg Jan "}}, "van der Berg", "Jan"},
        {"one word", {{"name", "Tisane"}}, "Tisane", ""},
        {"no name", Json::object(), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NameParts parts = name_parts(c.record);
        EXPECT_EQ(parts.last, c.last);
        EXPECT_EQ(parts.first, c.first);
    }
    Json record = {{"name", "old"}};
    // Writes the full name and both parts together, so that the parts agree with the name when
    // they are read again.
    set_name(record, {"van der Berg", "Jan"});
    EXPECT_EQ(record, (Json{{"name", "van der Berg Jan"}, {"last_name", "van der Berg"}, {"first_name", "Jan"}}));
}

// One form of birth date in the list, and an impossible day told from a wrong form.
TEST(PlayerFields, BirthDatesShownAndRefused) {
    const std::pair<const char*, const char*> shown[] = {
        {"2009/09/19", "2009-09-19"}, {"2009-09-19", "2009-09-19"}, {"", ""}, {"19.09.2009", "19.09.2009"}};
    // A date in another form, such as 19.09.2009, is shown as stored instead of being dropped.
    for (const auto& [stored, expected] : shown) EXPECT_EQ(shown_date(stored), expected) << stored;
    const std::pair<const char*, bool> impossible[] = {
        {"2004-02-30", true}, {"2004/04/31", true}, {"1990-13-01", true}, {"2004-02-29", false},
        {"2004-2-30", false}, {"30.02.2004", false}};
    // True only for the right form with a day or month that does not exist. "2004-2-30" has a
    // one-digit month, so it counts as a wrong form.
    for (const auto& [text, expected] : impossible) EXPECT_EQ(is_impossible_date(text), expected) << text;
}

TEST(PlayerFields, TitlesAsFideWritesThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"im", "IM"}, {" wgm ", "WGM"}, {"Gm", "GM"}, {"wcm", "WCM"}, {"", ""}, {"AGM", "AGM"}, {"dr.", "dr."}};
    // Known titles are trimmed and put in capitals; "dr." is not one of them and stays as typed.
    for (const auto& [typed, kept] : cases) EXPECT_EQ(normalised_title(typed), kept) << typed;
}

}  // namespace
}  // namespace quorvane
