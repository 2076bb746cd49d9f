// What one change did to a tournament's data, kept small enough to undo.
//
// A change usually touches one record of a long list (a result, a player), so
// a list whose length stayed the same keeps only the elements that differ;
// anything else keeps the whole top-level value before and after. The file
// path is not part of any change: undoing never moves the file.
#pragma once

#include "pairing_engine/json_read.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvane {

class DocumentDelta {
public:
    // The difference that turns `before` into `after` (both JSON objects).
    static DocumentDelta between(const Json& before, const Json& after);

    bool empty() const { return keys_.empty() && elements_.empty(); }
    // Turns the data as it was after the change back into the data before it, and forth.
    void undo(Json& data) const;
    void redo(Json& data) const;

private:
    // A top-level value before and after; absent where the key was missing.
    struct KeyChange {
        std::string key;
        std::optional<Json> before;
        std::optional<Json> after;
    };
    // One element of a top-level list that kept its length.
    struct ElementChange {
        std::string key;
        std::size_t index;
        Json before;
        Json after;
    };

    void apply(Json& data, bool forward) const;

    std::vector<KeyChange> keys_;
    std::vector<ElementChange> elements_;
    std::vector<std::string> order_before_;
    std::vector<std::string> order_after_;
};

}  // namespace quorvane
