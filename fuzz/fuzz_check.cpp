// The rule check, the pairing checker and the diagnosis on any loaded tournament: its
// last recorded round is checked as the rules would pair it and proposed again over
// the rounds before it, and the failure of the next round is explained.
#include "fuzz/fuzz_input.h"

#include "pairing_engine/diagnosis.h"
#include "pairing_engine/validation.h"
#include "tools/pairing_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvane;
    std::optional<Tournament> loaded = fuzz::load_bytes(data, size);
    if (!loaded) return 0;
    explain_failure(loaded->get_info());
    check_round(loaded->get_info(), static_cast<int>(list_or_empty(loaded->get_info(), "rounds_played").size()));
    const std::optional<Json> last = loaded->delete_last_round();
    if (!last) return 0;
    const Json& proposal = last->is_object() ? list_or_empty(*last, "pairings") : list_or_empty(*last);
    validate_round(loaded->get_info(), proposal);
    return 0;
}
