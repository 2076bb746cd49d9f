// What one change did to the data, undone and redone.
#include "document/document_delta.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// Checks that the difference between two documents can be applied backwards and forwards. A sample
// tournament is copied and the copy changed, and a delta is taken between the two. Undoing it on
// the changed copy must give the original and redoing it the changed copy again, while a different
// path alone must give an empty delta.
Json document() {
    return Json::parse(R"({
        "name": "City Open", "path": "a.json", "rounds": 7,
        "lop": [{"id": 1, "name": "Ilić Ana", "rating": "2100"}, {"id": 2, "name": "Kovač Marko", "rating": "0"},
                {"id": 3, "name": "Stone Lee", "rating": "1900"}],
        "rounds_played": [{"round": 1, "pairings": [{"white_id": 1, "black_id": 2, "result": "1-0"}]}]
    })");
}

// Every kind of change comes back exactly, key order included, and goes forth again.
TEST(DocumentDelta, UndoAndRedoRestoreEveryKindOfChange) {
    struct Case {
        const char* name;
        // A plain function pointer, so a case captures nothing and can only change the document
        // handed to it.
        void (*change)(Json&);
    };
    const Case cases[] = {
        {"a value", [](Json& data) { data["rounds"] = 9; }},
        {"one record of a list", [](Json& data) { data["lop"][1]["name"] = "Smith"; }},
        {"a key added inside a record", [](Json& data) { data["lop"][2]["withdrawn"] = true; }},
        {"a record removed from the middle", [](Json& data) { data["lop"].erase(1); }},
        {"a record appended", [](Json& data) { data["rounds_played"].push_back({{"round", 2}}); }},
        {"a top-level key added", [](Json& data) { data["pending_round"] = {{"round", 2}, {"pairings", Json::array()}}; }},
        {"a top-level key removed", [](Json& data) { data.erase("rounds"); }},
        {"a result of a recorded round", [](Json& data) { data["rounds_played"][0]["pairings"][0]["result"] = "0-1"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json before = document();
        Json after = before;
        c.change(after);
        const DocumentDelta delta = DocumentDelta::between(before, after);
        EXPECT_FALSE(delta.empty());
        Json data = after;
        delta.undo(data);
        // Comparing the written text makes the position of a key count: "rounds" put back at the
        // end instead of between "path" and "lop" would fail here.
        EXPECT_EQ(data.dump(), before.dump());
        delta.redo(data);
        EXPECT_EQ(data.dump(), after.dump());
    }
}

// Undoing never moves the file: the path is where the data lives, not what it says.
TEST(DocumentDelta, ThePathIsNoPartOfAChange) {
    const Json before = document();
    Json after = before;
    after["path"] = "b.json";
    EXPECT_TRUE(DocumentDelta::between(before, after).empty());
    after["name"] = "Spring Cup";
    // Name and path both differ now, so the undo has to take back the one and leave the other.
    const DocumentDelta delta = DocumentDelta::between(before, after);
    delta.undo(after);
    EXPECT_EQ(after["name"], "City Open");
    EXPECT_EQ(after["path"], "b.json");
}

}  // namespace
}  // namespace quorvane
