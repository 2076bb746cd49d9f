// Pairing a round away from the user-interface thread, so that a large field or
// a hard search never freezes the window.
#pragma once

#include "pairing_engine/json_read.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quorvane {

// The next round as generate_next_round gives it: the entries, an empty list when
// nothing can be paired, nothing for an unknown system; may throw PairingError.
using RoundGenerator = std::function<std::optional<Json>(const Json& tournament_info)>;

// What the engine answered for one round.
struct PairingOutcome {
    enum class Kind { Round, Unsupported, Empty, Failed };
    Kind kind = Kind::Failed;
    Json pairings = Json::array();  // Round: the entries in board order
    // Empty: the explanation of the failure, when there is one; Failed: the error's text.
    std::optional<std::string> text;
};

// Asks `generate` for the round and, when it has no boards, explain_failure why.
// Never throws: an error becomes a Failed outcome with its text.
PairingOutcome pair_round(const RoundGenerator& generate, const Json& tournament_info);

// One round being paired on a thread of its own, from a copy of the tournament
// data. `deliver` runs on the user-interface thread when the answer is in,
// unless the attempt has been dropped by then. A dropped attempt's thread runs
// to its end unobserved: the engine cannot be interrupted.
class BackgroundPairing {
public:
    using Delivery = std::function<void(PairingOutcome)>;

    BackgroundPairing(RoundGenerator generate, Json tournament_info, Delivery deliver);
    // Drops the attempt.
    ~BackgroundPairing();
    BackgroundPairing(const BackgroundPairing&) = delete;
    BackgroundPairing& operator=(const BackgroundPairing&) = delete;

    // The answer, whenever it comes, is thrown away.
    void drop();

private:
    struct Recipient;
    std::shared_ptr<Recipient> recipient_;
};

// How many pairing threads are still computing, dropped ones included.
int background_pairings_running();

}  // namespace quorvane
