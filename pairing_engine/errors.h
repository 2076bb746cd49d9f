// The program's one family of errors, and the refusal an operation answers with.
//
// An operation that cannot give its result throws a kind of Error whose message is
// one sentence shown to the user as it is. A check that finds problems returns them
// as a list of sentences instead, and an operation that may be refused for a reason
// the user reads returns a Refusal.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace quorvane {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Why an operation was not done, one sentence; nothing when it was done.
using Refusal = std::optional<std::string>;

// Why the next round cannot be paired; the message is shown to the arbiter unchanged.
class PairingError : public Error {
public:
    using Error::Error;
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
