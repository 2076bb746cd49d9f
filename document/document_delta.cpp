/*
 * Compares two versions of a JSON object key by key and keeps just enough to go from one to the
 * other in either direction. A top-level value is recorded whole, except that two lists of equal
 * length are recorded by their differing elements. Undo and redo share one routine that writes
 * back the chosen side and then restores the key order of that side. The data given to them should
 * be in the state the other side describes, because elements are addressed by index.
 */
#include "document/document_delta.h"

namespace quorvane {

namespace {

// The key that names where the data lives, not what it says.
const char* const PATH_KEY = "path";

std::vector<std::string> key_order(const Json& data) {
    std::vector<std::string> keys;
    if (data.is_object())
        for (auto item = data.begin(); item != data.end(); ++item) keys.push_back(item.key());
    return keys;
}

// Puts the object's keys in `order`; keys the order does not name keep their place at the end.
void reorder(Json& data, const std::vector<std::string>& order) {
    Json ordered = Json::object();
    for (const std::string& key : order) {
        auto found = data.find(key);
        if (found != data.end()) ordered[key] = std::move(*found);
    }
    // Moved values are left behind as null under their old keys, so the check on `ordered` keeps
    // them from overwriting the real ones. The path can end up here when the recorded order lacks
    // it.
    for (auto item = data.begin(); item != data.end(); ++item)
        if (!ordered.contains(item.key())) ordered[item.key()] = std::move(item.value());
    data = std::move(ordered);
}

}  // namespace

DocumentDelta DocumentDelta::between(const Json& before, const Json& after) {
    DocumentDelta delta;
    std::vector<std::string> keys = key_order(before);
    for (const std::string& key : key_order(after))
        if (!before.contains(key)) keys.push_back(key);
    for (const std::string& key : keys) {
        if (key == PATH_KEY) continue;
        const bool was = before.contains(key);
        const bool is = after.contains(key);
        if (was && is) {
            const Json& old_value = before.at(key);
            const Json& new_value = after.at(key);
            if (old_value == new_value) continue;
            // In a list of 40 where only index 7 differs, one element is stored; had the list
            // grown to 41, both whole lists would be.
            if (old_value.is_array() && new_value.is_array() && old_value.size() == new_value.size()) {
                for (std::size_t index = 0; index < old_value.size(); ++index)
                    if (old_value[index] != new_value[index])
                        delta.elements_.push_back({key, index, old_value[index], new_value[index]});
                continue;
            }
        }
        KeyChange change{key, std::nullopt, std::nullopt};
        if (was) change.before = before.at(key);
        if (is) change.after = after.at(key);
        delta.keys_.push_back(std::move(change));
    }
    // The order alone does not make a change: if nothing but the key order or the path differs,
    // the delta stays empty.
    if (!delta.empty()) {
        delta.order_before_ = key_order(before);
        delta.order_after_ = key_order(after);
    }
    return delta;
}

void DocumentDelta::undo(Json& data) const { apply(data, false); }
void DocumentDelta::redo(Json& data) const { apply(data, true); }

void DocumentDelta::apply(Json& data, bool forward) const {
    if (empty() || !data.is_object()) return;
    // A key is recorded either whole or by elements, never both, so the two loops do not touch the
    // same value.
    for (const KeyChange& change : keys_) {
        const std::optional<Json>& target = forward ? change.after : change.before;
        if (target)
            data[change.key] = *target;
        else
            data.erase(change.key);
    }
    for (const ElementChange& change : elements_) {
        Json& list = data[change.key];
        if (list.is_array() && change.index < list.size())
            list[change.index] = forward ? change.after : change.before;
    }
    reorder(data, forward ? order_after_ : order_before_);
}

}  // namespace quorvane
