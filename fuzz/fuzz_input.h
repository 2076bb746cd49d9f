// Fuzz bytes turned into a tournament the way a file from anyone arrives: written
// to disk and opened through the document's own loader.
#pragma once

#include "document/tournament.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quorvane::fuzz {

// The bytes loaded as a tournament file, or nothing when the loader refuses them.
std::optional<Tournament> load_bytes(const std::uint8_t* data, std::size_t size);

// Aborts with the message: a broken property is a finding like a crash.
[[noreturn]] void fail(const char* message);

}  // namespace quorvane::fuzz
