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

}  // namespace quorvane
