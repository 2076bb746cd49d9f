#include "pairing_engine/entries.h"

#include "pairing_engine/core.h"

namespace quorvane {

Json game_entry(int white_id, int black_id) {
    Json entry = Json::object();
    entry["white_id"] = white_id;
    entry["black_id"] = black_id;
    entry["result"] = NO_RESULT;
    return entry;
}

Json pab_entry(int player_id) {
    Json entry = Json::object();
    entry["bye"] = player_id;
    entry["type"] = BYE_PAB;
    return entry;
}

}  // namespace quorvane
