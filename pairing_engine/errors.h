// The engine's errors: the one kind of failure the arbiter is shown as it is.
#pragma once

#include <stdexcept>
#include <string>

namespace quorvane {

// Why the next round cannot be paired; the message is shown to the arbiter unchanged.
class PairingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A pairing system the engine does not implement.
class UnsupportedSystemError : public PairingError {
public:
    using PairingError::PairingError;
};

// A search that ran out of its budget before it found the round's pairing: unlike an
// empty round, which means that no legal pairing exists, a pairing may exist.
class SearchBudgetExhausted : public PairingError {
public:
    explicit SearchBudgetExhausted(int round_no)
        : PairingError("The search for round " + std::to_string(round_no) +
                       " stopped before it finished: its budget ran out. The pairing may exist; try again "
                       "with a larger budget or pair the round by hand."),
          round_no_(round_no) {}
    int round_no() const { return round_no_; }

private:
    int round_no_;
};

}  // namespace quorvane
